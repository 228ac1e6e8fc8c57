#pragma once
// The disk as the check of every step of a save meets it: the user the saves run as, snapshots of a small folder tree,
// the situations a save begins in (each a tree made afresh under a root), and the changes another program makes to
// that tree while the save runs.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Audio/SaveStepHooks.hpp"

namespace tavren::audio::saveStepsFixtures {

using saveStepHooks::FileKey;
using Bytes = std::vector<std::uint8_t>;

/// Who the saves run as: a narrator's own unprivileged user (uid 4322, group 4322, a member of group 4400 too), as
/// root passes every permission check. The test process becomes that user for each save and comes back to root for
/// what only root may do (making the trees, another program's changes, reading what the save left); where it cannot
/// change user, everything runs as the test's own user.
class Narrator {
public:
    static constexpr uid_t user = 4322;
    static constexpr gid_t group = 4322;
    /// The group a recording is shared through.
    static constexpr gid_t sharedGroup = 4400;
    /// Another member of that group, the owner of a shared recording.
    static constexpr uid_t otherUser = 4321;

    /// Whether this process can become the narrator and come back: it runs as root, with the right to change user.
    [[nodiscard]] static bool available();
    /// Becomes the narrator (real and effective user and groups; the saved user stays root), where available.
    static void become();
    /// Comes back to root, where become() changed user.
    static void leave();
    /// Whether the process is the narrator now.
    [[nodiscard]] static bool playing();
};

/// Root for the scope, coming back to the narrator after it where the narrator was being played.
class AsRoot {
public:
    AsRoot();
    AsRoot(const AsRoot&) = delete;
    AsRoot& operator=(const AsRoot&) = delete;
    ~AsRoot();

private:
    bool wasNarrator_;
};

/// Where the trees are made: a file system in memory where the machine has one (/dev/shm), as what the disk holds
/// matters here and not whether it is durable, and a disk's journal would have every row wait on it; else the
/// system's temporary directory.
[[nodiscard]] std::filesystem::path treesParent();

/// One name under a tree's root, as the system tells it (symbolic links not followed).
struct Entry {
    enum class Type { File, Directory, Link, Other };
    Type type = Type::Other;
    FileKey key;
    std::uint64_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    /// The permission bits (07777).
    mode_t mode = 0;
    /// A file's bytes.
    Bytes bytes;
    /// A link's target, as written.
    std::string target;
    /// A file's extended attributes, by name.
    std::map<std::string, std::string> attributes;
};
/// Every name under a root (the root itself left out), by path.
using Tree = std::map<std::string, Entry>;
/// The tree under `root`, read as it is now.
[[nodiscard]] Tree snapshotOf(const std::string& root);
/// What `path` names: the name itself (`follow` false), or where its symbolic links lead; none when nothing is there.
[[nodiscard]] std::optional<Entry> entryAt(const std::string& path, bool follow);

/// The bytes of the files the trees hold.
struct Contents {
    /// The recording, a short WAVE file.
    Bytes recording;
    /// A file another program puts at the save's path, and another it puts at its backup's name.
    Bytes theirs;
    Bytes theirsAtTheBackup;
    /// What stands at the backup's name before the save: an older file, or the file a link there leads to.
    Bytes older;
};

/// Where a situation's tree holds what a save and a change act on.
struct Places {
    std::string root;
    /// The save's path, and its backup's name.
    std::string path;
    std::string backup;
    /// The real folder that holds the path's last name (where links lead).
    std::string folder;
    /// Where the file is renamed away to, and the folder: beside the folder, under the root.
    std::string keep;
    std::string moved;
    /// A folder of root's beside the tree, where a tool that copies backups may give the backup another name.
    std::string elsewhere;
    /// The symbolic links on the path's way and what they lead to: the way the situation reaches its file.
    std::vector<std::pair<std::string, std::string>> links;
};

/// Where a save begins: a tree made by `make` (as root) under a root that holds only the empty folder `elsewhere`,
/// and where it holds things.
struct Situation {
    /// An identifier for the test's name, e.g. "PlainFile".
    std::string name;
    /// As a failing row names it, e.g. "a plain file".
    std::string description;
    /// It means something only to an unprivileged user: skipped where the test cannot change user.
    bool narratorOnly = false;
    std::function<Places(const std::string& root, const Contents& contents)> make;
};
[[nodiscard]] const std::vector<Situation>& situations();

/// A file a change put in the tree: its name, the file, and its bytes then.
struct Put {
    std::string path;
    FileKey key;
    Bytes bytes;
};

/// What another program does to the tree right before a step of the save (made as root).
struct Change {
    std::string name;
    bool narratorOnly = false;
    /// Whether it can be made now: what it acts on is there. `made`: the files the save made so far.
    std::function<bool(const Places& places, const std::set<FileKey>& made)> applies;
    /// Makes it, and tells the files it put there.
    std::function<std::vector<Put>(const Places& places, const Contents& contents)> make;
};
/// The changes, "nothing" first.
[[nodiscard]] const std::vector<Change>& changes();

}  // namespace tavren::audio::saveStepsFixtures
