/*
 * Builds the file trees the save-step tests run in and reads them back. A list of situations makes
 * each starting tree under a fresh root, and a list of changes holds what another program might do
 * between the save's steps. Each change pairs a test of whether it can be made now with an action
 * that returns what it put in the tree. Readers record, for every entry, its key, links, owner,
 * mode and type, and for files also their bytes and extended attributes. Trees are made as root
 * and owned by the narrator or a group member where the process can change its user, with
 * narratorPlaying tracking which identity is current.
 */
#include "Audio/SaveStepsFixtures.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "Support/Bytes.hpp"

namespace tavren::audio::saveStepsFixtures {
namespace {
// True while the process runs under the narrator's ids; become and leave check it first, so a
// second become or leave does nothing.
bool narratorPlaying = false;

[[noreturn]] void failed(const std::string& what) {
    // Takes errno as the failed call left it, so it must be called before anything else can change
    // errno.
    throw std::system_error(errno, std::generic_category(), what);
}

// Any nonzero result counts as failure, which fits calls that return 0 or -1.
void check(int result, const std::string& what) {
    if (result != 0) failed(what);
}

/// A process that changes its user is no longer one a debugger or /proc may look into as its own user's; a narrator's
/// program is.
void keepDumpable() { static_cast<void>(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0)); }

// Groups and group ids are set while the user ids are still root's, since the process could no
// longer set them after. The saved ids stay 0, which is what lets becomeRoot take root back.
bool becomeNarrator() {
    const gid_t groups[] = {Narrator::sharedGroup};
    if (::setgroups(1, groups) != 0 || ::setresgid(Narrator::group, Narrator::group, 0) != 0) return false;
    if (::setresuid(Narrator::user, Narrator::user, 0) != 0) return false;
    keepDumpable();
    return true;
}

// The user ids come back first, through the saved id 0, because setting group ids and clearing the
// supplementary groups needs root's privilege.
bool becomeRoot() {
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 || ::setgroups(0, nullptr) != 0) return false;
    keepDumpable();
    return true;
}

/// The bytes of the file at `path`, `size` of them as it was looked at (read to its end all the same).
Bytes contentOf(const std::string& path, bool follow, std::uint64_t size) {
    // Without `follow`, O_NOFOLLOW makes a symbolic link at `path` fail to open and throw, rather
    // than reading what it leads to.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (descriptor < 0) throw std::runtime_error("cannot read " + path);
    // One byte beyond the size looked at, so a file that grew since is still read whole. With size
    // 10 the buffer holds 11; if all 11 fill, it doubles to 22 and reading goes on.
    Bytes bytes(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t read = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        // An interrupted read is retried rather than treated as an error.
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            ::close(descriptor);
            throw std::runtime_error("cannot read " + path);
        }
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    ::close(descriptor);
    // Trimmed to what was read, so a file that shrank since the look yields fewer bytes than
    // `size`.
    bytes.resize(got);
    return bytes;
}

// A failed listing returns a negative length, so the loop never runs and the map stays empty. A
// value that cannot be read is kept as "(unreadable)" rather than dropped.
std::map<std::string, std::string> attributesOf(const std::string& path, bool follow) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t length =
        follow ? ::listxattr(path.c_str(), names, sizeof names) : ::llistxattr(path.c_str(), names, sizeof names);
    // The listing is a run of NUL-terminated names; each step moves past one name and its
    // terminator.
    for (ssize_t at = 0; at < length;) {
        const std::string name(names + at);
        char value[4096];
        const ssize_t size = follow ? ::getxattr(path.c_str(), name.c_str(), value, sizeof value)
                                    : ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        attributes[name] = size < 0 ? "(unreadable)" : std::string(value, static_cast<std::size_t>(size));
        at += static_cast<ssize_t>(name.size()) + 1;
    }
    return attributes;
}

// ---- Making trees, as root.

/// Who owns what a tree holds: the narrator, or (for a shared recording) another member of its group.
struct Owner {
    uid_t user;
    gid_t group;
};
// Where the process cannot change its user, trees belong to its own ids, so every owner falls back
// to them.
Owner narrator() { return Narrator::available() ? Owner{Narrator::user, Narrator::group} : Owner{::getuid(), ::getgid()}; }
Owner groupMember() { return {Narrator::otherUser, Narrator::sharedGroup}; }

void own(const std::string& path, Owner owner) {
    // lchown, so a symbolic link itself changes owner and not what it leads to; nothing is chowned
    // where users cannot be changed.
    if (Narrator::available()) check(::lchown(path.c_str(), owner.user, owner.group), "lchown " + path);
}

void makeFolder(const std::string& path, mode_t mode, Owner owner) {
    // Made private first, then owned, and given its mode last, since a change of owner can clear
    // set-ID bits such as the setgid of 02775.
    check(::mkdir(path.c_str(), 0700), "mkdir " + path);
    own(path, owner);
    check(::chmod(path.c_str(), mode), "chmod " + path);
}

/// A file of `bytes` at `path`, written under a name beside it and renamed there (over whatever was there).
FileKey makeFile(const std::string& path, const Bytes& bytes, mode_t mode, Owner owner) {
    // Written under a name beside it and renamed over the path, so the path switches to the whole
    // new file in one step.
    const std::string made = path + ".making";
    testing::writeBytes(made, bytes);
    own(made, owner);
    check(::chmod(made.c_str(), mode), "chmod " + made);
    check(::rename(made.c_str(), path.c_str()), "rename " + made);
    // The key is taken without following links, so it is the new file's own.
    return *saveStepHooks::keyOfPath(path, false);
}

void makeLink(const std::string& path, const std::string& target, Owner owner) {
    check(::symlink(target.c_str(), path.c_str()), "symlink " + path);
    own(path, owner);
}

/// The places of a tree whose path is `root`/`path` in the real folder `root`/`folder`.
Places placesIn(const std::string& root, const std::string& path, const std::string& folder) {
    Places places;
    places.root = root;
    places.path = root + "/" + path;
    places.backup = places.path + "~";
    places.folder = root + "/" + folder;
    places.keep = root + "/keep.wav";
    places.moved = root + "/moved";
    places.elsewhere = root + "/elsewhere";
    return places;
}

/// The usual tree: the recording at book/take.wav, a file of the narrator's (mode `mode`) in a folder of the
/// narrator's.
Places plainTree(const std::string& root, const Contents& contents, mode_t folderMode = 0755) {
    // The folder's own mode is set only after the file is in it; 0311, for example, lets the
    // folder be searched but not listed.
    makeFolder(root + "/book", 0755, narrator());
    makeFile(root + "/book/take.wav", contents.recording, 0644, narrator());
    check(::chmod((root + "/book").c_str(), folderMode), "chmod book");
    return placesIn(root, "book/take.wav", "book");
}

/// A recording shared through its group: owned by another member of it, writable by the group, in a folder of the
/// group's (setgid with `folderMode` 02775).
Places sharedTree(const std::string& root, const Contents& contents, mode_t folderMode) {
    // With 02775 the folder is setgid, so names made in it take its group.
    makeFolder(root + "/book", folderMode, groupMember());
    makeFile(root + "/book/take.wav", contents.recording, 0660, groupMember());
    return placesIn(root, "book/take.wav", "book");
}

bool isDirectory(const std::optional<Entry>& entry) { return entry && entry->type == Entry::Type::Directory; }

/// The real folder holding `path`'s last name, where it exists.
bool folderOfExists(const std::string& path) {
    // The parent is looked at with links followed, so a folder reached through a link counts as
    // existing.
    return isDirectory(entryAt(std::filesystem::path(path).parent_path(), true));
}

/// Another program's file, written beside the tree's root and renamed to `path`, over whatever name stood there.
std::vector<Put> renamedOver(const Places& places, const std::string& path, const Bytes& bytes) {
    // Written at a fixed name under the root, outside the folders the save works in.
    const std::string made = places.root + "/theirs.new";
    testing::writeBytes(made, bytes);
    own(made, narrator());
    check(::chmod(made.c_str(), 0644), "chmod " + made);
    // The key is taken while the file still has the name it was made under, before the rename
    // moves it.
    const FileKey key = *saveStepHooks::keyOfPath(made, false);
    check(::rename(made.c_str(), path.c_str()), "rename over " + path);
    // Named as the tree lists it: in its real folder, where a link to a folder led the rename.
    const std::filesystem::path name(path);
    return {Put{(std::filesystem::canonical(name.parent_path()) / name.filename()).string(), key, bytes}};
}
}  // namespace

bool Narrator::available() {
    // Worked out once per process. A process that is not root cannot switch, so the answer is
    // false; otherwise it tries to become the narrator, must get back to root, and answers whether
    // the first switch worked.
    static const bool canChange = [] {
        if (::geteuid() != 0) return false;
        const bool became = becomeNarrator();
        const bool back = becomeRoot();
        if (!back) std::abort();  // the test cannot go on as another user than it began as
        return became;
    }();
    return canChange;
}

void Narrator::become() {
    // Does nothing where the narrator cannot be used or is already playing.
    if (!available() || narratorPlaying) return;
    if (!becomeNarrator()) failed("becoming the narrator");
    narratorPlaying = true;
}

void Narrator::leave() {
    if (!narratorPlaying) return;
    if (!becomeRoot()) std::abort();  // nothing can be checked or cleaned as another user
    narratorPlaying = false;
}

bool Narrator::playing() { return narratorPlaying; }

// Nested scopes restore the identity they found: the destructor becomes the narrator again only
// where the narrator was playing as the scope began.
AsRoot::AsRoot() : wasNarrator_(Narrator::playing()) { Narrator::leave(); }

AsRoot::~AsRoot() {
    if (wasNarrator_) Narrator::become();
}

std::filesystem::path treesParent() {
    // /dev/shm is used only where statfs shows tmpfs and the process may write and search it;
    // otherwise the system temporary folder.
    const char* memory = "/dev/shm";
    struct statfs system {};
    if (::statfs(memory, &system) == 0 && system.f_type == TMPFS_MAGIC && ::access(memory, W_OK | X_OK) == 0)
        return memory;
    return std::filesystem::temp_directory_path();
}

std::optional<Entry> entryAt(const std::string& path, bool follow) {
    // One look for everything the entry tells: the rows read trees tens of thousands of times.
    struct statx info {};
    // One statx call; a failure, including a missing name, gives no entry.
    if (::statx(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Entry entry;
    // Device major in the high 32 bits and minor in the low. The birth time joins the inode in the
    // key, so a new file given a freed inode number differs where the file system reports birth
    // times.
    entry.key = FileKey{(std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor, info.stx_ino,
                        info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
    entry.links = info.stx_nlink;
    entry.owner = info.stx_uid;
    entry.group = info.stx_gid;
    // Keeps the permission, set-ID and sticky bits; the type is read from the same field below.
    entry.mode = info.stx_mode & 07777;
    // Only regular files get bytes and attributes; types other than these three keep Entry's
    // default type.
    if (S_ISREG(info.stx_mode)) {
        entry.type = Entry::Type::File;
        entry.bytes = contentOf(path, follow, info.stx_size);
        entry.attributes = attributesOf(path, follow);
    } else if (S_ISDIR(info.stx_mode)) {
        entry.type = Entry::Type::Directory;
    } else if (S_ISLNK(info.stx_mode)) {
        entry.type = Entry::Type::Link;
        entry.target = std::filesystem::read_symlink(path).string();
    }
    return entry;
}

Tree snapshotOf(const std::string& root) {
    Tree tree;
    // Depth first, with an explicit stack of folders. Entries are looked at without following
    // links, so a link to a folder is recorded as a link and not entered.
    std::vector<std::string> folders{root};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
        // A folder that cannot be listed adds none of its names, though its own entry stays
        // recorded; a 0311 folder shows as an empty one.
        if (!listing) continue;
        while (const dirent* found = ::readdir(listing.get())) {
            const std::string name = found->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "/" + name;
            auto entry = entryAt(path, false);
            // A name gone between the listing and the look is skipped.
            if (!entry) continue;
            if (entry->type == Entry::Type::Directory) folders.push_back(path);
            tree.emplace(path, std::move(*entry));
        }
    }
    return tree;
}

const std::vector<Situation>& situations() {
    static const std::vector<Situation> all = {
        {"PlainFile", "a plain file", false, [](const std::string& root, const Contents& contents) {
             return plainTree(root, contents);
         }},
        {"SymbolicLink", "reached through a symbolic link", false,
         [](const std::string& root, const Contents& contents) {
             makeFolder(root + "/book", 0755, narrator());
             makeFolder(root + "/store", 0755, narrator());
             makeFile(root + "/store/real.wav", contents.recording, 0644, narrator());
             // The target is relative to book, so it leads to store/real.wav.
             makeLink(root + "/book/take.wav", "../store/real.wav", narrator());
             Places places = placesIn(root, "book/take.wav", "book");
             // Each symbolic link on the path's way is recorded with its target.
             places.links = {{places.path, "../store/real.wav"}};
             return places;
         }},
        {"FolderLink", "reached through a link to its folder", false,
         [](const std::string& root, const Contents& contents) {
             plainTree(root, contents);
             // A relative link at the root to book, so a/take.wav reaches book/take.wav.
             makeLink(root + "/a", "book", narrator());
             Places places = placesIn(root, "a/take.wav", "book");
             places.links = {{root + "/a", "book"}};
             return places;
         }},
        {"SecondHardLink", "with a second hard link", false,
         [](const std::string& root, const Contents& contents) {
             Places places = plainTree(root, contents);
             makeFolder(root + "/other", 0755, narrator());
             // A second name for the same file in another folder, so the file has two links.
             check(::link(places.path.c_str(), (root + "/other/second.wav").c_str()), "link");
             return places;
         }},
        {"SharedThroughItsGroup", "shared through its group", true,
         [](const std::string& root, const Contents& contents) { return sharedTree(root, contents, 0775); }},
        {"SharedInASetgidFolder", "shared through its group, in a setgid folder", true,
         [](const std::string& root, const Contents& contents) { return sharedTree(root, contents, 02775); }},
        {"ExtendedAttribute", "with an extended attribute", false,
         [](const std::string& root, const Contents& contents) {
             Places places = plainTree(root, contents);
             const std::string note = "chapter 3, second take";
             // An attribute in the user namespace, set on the recording.
             check(::setxattr(places.path.c_str(), "user.tavren.note", note.data(), note.size(), 0), "setxattr");
             return places;
         }},
        {"Missing", "missing", false,
         [](const std::string& root, const Contents&) {
             makeFolder(root + "/book", 0755, narrator());
             // The folder exists and nothing is at the path.
             return placesIn(root, "book/take.wav", "book");
         }},
        {"FolderRenamedBefore", "its folder renamed before the save", false,
         [](const std::string& root, const Contents& contents) {
             // Only moved exists: the path's folder book is missing, so the path reaches nothing.
             makeFolder(root + "/moved", 0755, narrator());
             makeFile(root + "/moved/take.wav", contents.recording, 0644, narrator());
             return placesIn(root, "book/take.wav", "book");
         }},
        {"UnlistableFolder", "in a folder that cannot be listed", true,
         [](const std::string& root, const Contents& contents) { return plainTree(root, contents, 0311); }},
        {"BackupNameTakenByAFile", "its backup's name taken by a file", false,
         [](const std::string& root, const Contents& contents) {
             Places places = plainTree(root, contents);
             // The backup's name already holds a file with the older contents.
             makeFile(places.backup, contents.older, 0644, narrator());
             return places;
         }},
        {"BackupNameTakenByALink", "its backup's name taken by a symbolic link to another file", false,
         [](const std::string& root, const Contents& contents) {
             Places places = plainTree(root, contents);
             makeFile(root + "/book/other.wav", contents.older, 0644, narrator());
             makeLink(places.backup, "other.wav", narrator());
             return places;
         }},
        {"BackupNameTakenByAFolder", "its backup's name taken by a folder", false,
         [](const std::string& root, const Contents& contents) {
             Places places = plainTree(root, contents);
             makeFolder(places.backup, 0755, narrator());
             return places;
         }},
        {"ReachedThroughTheBackupsName", "reached through a folder link named as its backup", false,
         [](const std::string& root, const Contents& contents) {
             makeFolder(root + "/a", 0755, narrator());
             makeFolder(root + "/store", 0755, narrator());
             makeFile(root + "/store/real.wav", contents.recording, 0644, narrator());
             // The path leads through take.wav~, itself a link to ../store, so the backup's name
             // stands on the path's way.
             makeLink(root + "/a/take.wav", "take.wav~/real.wav", narrator());
             makeLink(root + "/a/take.wav~", "../store", narrator());
             Places places = placesIn(root, "a/take.wav", "a");
             places.links = {{places.path, "take.wav~/real.wav"}, {places.backup, "../store"}};
             return places;
         }},
    };
    return all;
}

const std::vector<Change>& changes() {
    using Made = std::set<FileKey>;
    const auto always = [](const Places&, const Made&) { return true; };
    // Looked at without following links: the folder must itself be a directory.
    const auto folderThere = [](const Places& places, const Made&) { return isDirectory(entryAt(places.folder, false)); };
    // A name another file can be renamed over: its folder is there, and it names no directory.
    const auto nameFree = [](const std::string& path) {
        return folderOfExists(path) && !isDirectory(entryAt(path, false));
    };
    static const std::vector<Change> all = {
        {"nothing", false, always, [](const Places&, const Contents&) { return std::vector<Put>{}; }},
        {"the file renamed away", false,
         [](const Places& places, const Made&) {
             // Links are followed, so this holds where the path reaches a regular file by any
             // route.
             const auto reached = entryAt(places.path, true);
             return reached && reached->type == Entry::Type::File;
         },
         [](const Places& places, const Contents&) {
             // canonical resolves every link, so the file itself moves to keep and any link at the
             // path is left dangling.
             const std::string file = std::filesystem::canonical(places.path);
             check(::rename(file.c_str(), places.keep.c_str()), "rename " + file);
             return std::vector<Put>{};
         }},
        {"another file renamed over the path", false,
         [nameFree](const Places& places, const Made&) { return nameFree(places.path); },
         [](const Places& places, const Contents& contents) {
             return renamedOver(places, places.path, contents.theirs);
         }},
        {"the backup's name removed", false,
         [](const Places& places, const Made&) {
             // Any entry at the backup's name but a directory, a symbolic link included; unlink
             // then removes the link and not what it leads to.
             const auto there = entryAt(places.backup, false);
             return there && there->type != Entry::Type::Directory;
         },
         [](const Places& places, const Contents&) {
             check(::unlink(places.backup.c_str()), "unlink " + places.backup);
             return std::vector<Put>{};
         }},
        {"another file renamed over the backup's name", false,
         [nameFree](const Places& places, const Made&) { return nameFree(places.backup); },
         [](const Places& places, const Contents& contents) {
             return renamedOver(places, places.backup, contents.theirsAtTheBackup);
         }},
        {"the backup hard-linked from another folder", false,
         [](const Places& places, const Made& made) {
             const auto there = entryAt(places.backup, false);
             // Only a regular file the save made qualifies as its backup.
             return there && there->type == Entry::Type::File && made.count(there->key) > 0;
         },
         [](const Places& places, const Contents&) {
             // The new name keeps the backup's file name in the elsewhere folder.
             const std::string name = places.elsewhere + "/" + std::filesystem::path(places.backup).filename().string();
             check(::link(places.backup.c_str(), name.c_str()), "link " + name);
             const auto linked = entryAt(name, false);
             // Reported with the linked file's key and bytes, so checks can tell whether the save
             // later touched it.
             return std::vector<Put>{Put{name, linked->key, linked->bytes}};
         }},
        {"the folder renamed", false, folderThere,
         [](const Places& places, const Contents&) {
             // After this, book no longer exists, so the path reaches nothing until the folder is
             // back.
             check(::rename(places.folder.c_str(), places.moved.c_str()), "rename " + places.folder);
             return std::vector<Put>{};
         }},
        {"the folder removed", false, folderThere,
         [](const Places& places, const Contents&) {
             // Removes the folder and everything in it.
             std::filesystem::remove_all(places.folder);
             return std::vector<Put>{};
         }},
        {"the folder made unsearchable", true, folderThere,
         [](const Places& places, const Contents&) {
             // 0600 takes away search permission, so names under the folder can no longer be
             // reached through it by the narrator.
             check(::chmod(places.folder.c_str(), 0600), "chmod " + places.folder);
             return std::vector<Put>{};
         }},
    };
    return all;
}

}  // namespace tavren::audio::saveStepsFixtures
