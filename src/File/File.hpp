#pragma once
// The program's one way to the file system: an open file, owned by one File and closed once, and the operations
// on paths that loading, saving and the configuration files need. Every failing system call becomes an IOError
// naming the path and the step, with the system's kind and message.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "File/FileIdentity.hpp"
#include "File/IOError.hpp"

namespace tavren::file {
/// The failure of `step` on `path` that stands for something other than a regular file: "inappropriate type
/// (not a regular file)".
[[nodiscard]] IOError notARegularFile(const std::string& path, Step step);

/// What stands at a path, as the system describes it.
struct FileStatus {
    enum class Type { Regular, Directory, SymbolicLink, Other };
    Type type = Type::Other;
    /// The permission bits (07777).
    mode_t permissions = 0;
    /// Who owns it, and its group.
    uid_t owner = 0;
    gid_t group = 0;
    /// Names the file has (hard links); 0 for an open file whose last name was removed.
    std::uint64_t links = 0;
    /// Which file it is, the same under each of its names.
    FileIdentity identity;
    friend bool operator==(const FileStatus&, const FileStatus&) = default;
};
/// One extended attribute of a file: its full name ("user.comment", "system.posix_acl_access") and its value.
struct ExtendedAttribute {
    std::string name;
    std::string value;
    friend bool operator==(const ExtendedAttribute&, const ExtendedAttribute&) = default;
};
/// What the readers of a file have of it besides its bytes: who owns it, its group, its permission bits, the
/// extended attributes this process can read (an access control list among them), in the system's order, and the flags
/// its owner may set on it (chattr's: no dump, no access times, append only...).
struct ReadersView {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t permissions = 0;
    std::vector<ExtendedAttribute> attributes;
    /// The file's inode flags that users set (FS_FL_USER_MODIFIABLE); 0 where its file system has none.
    unsigned flags = 0;
    friend bool operator==(const ReadersView&, const ReadersView&) = default;
};

/// What `path` names, symbolic links followed; nothing when nothing is there ("no such file"). Any other failure to
/// look is an IOError naming Step::Examine.
[[nodiscard]] std::optional<FileStatus> statusOf(const std::string& path);
/// What the path itself is: a symbolic link is not followed. As statusOf otherwise.
[[nodiscard]] std::optional<FileStatus> ownStatusOf(const std::string& path);
/// The file that `path` is the only name of: the path itself (a symbolic link is not followed) names a regular file
/// that has no other name (one hard link). Nothing when the path names nothing, anything else, a file with other
/// names, or cannot be examined.
[[nodiscard]] std::optional<FileIdentity> fileNamedOnlyAt(const std::string& path);

/// The path's directory part: the path without its last component and trailing separators, or "." when there is
/// none.
[[nodiscard]] std::string directoryPartOf(const std::string& path);
/// Where a chain of symbolic links that starts at `path` ends (40 links at most): the path itself when it is no
/// link; a link that cannot be read ends the chain.
[[nodiscard]] std::string finalTargetOf(const std::string& path);
/// The absolute path of the existing file at `path` with every symbolic link, "." and ".." resolved. Throws IOError
/// naming Step::Resolve.
[[nodiscard]] std::string resolvedPathOf(const std::string& path);
/// The path spelled one way for one file: absolute, with symbolic links, "." and ".." resolved as far as it exists and
/// the rest normalised; the path as given when not even its absolute form can be had.
[[nodiscard]] std::string canonicalFormOf(const std::string& path);
/// Creates the directory and every missing parent. Throws std::filesystem::filesystem_error.
void createDirectories(const std::string& path);
/// The permission bits a file that replaces the one at `path` keeps: that file's, or those of a new file (0666 less
/// the process's file mode mask) when there is none or it cannot be examined.
[[nodiscard]] mode_t permissionsToReplace(const std::string& path);

/// Renames `from` to `to`, replacing a file there. Throws IOError naming `to`.
void renameFile(const std::string& from, const std::string& to);
/// Removes the file at `path` (never a directory); a failure is ignored, for callers that have reached their outcome.
void removeFileIgnoringFailure(const std::string& path) noexcept;
/// Makes `call` (a system call on a name: true when it succeeded, errno set when not) again, twice at most, where it
/// failed for another reason than what stands at the name or a refusal: a step that fails once (a disk that loses a
/// write now and then) does not leave behind a name that the next attempt would have dealt with.
template <class Call>
bool retried(const Call& call) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (call()) return true;
        if (errno == ENOENT || errno == EEXIST || errno == EINVAL || errno == EACCES || errno == EPERM) return false;
    }
    return false;
}

/// What `look` sees, looked at again until two looks in a row see the same (eight looks at most): a change made between
/// the parts of one look (by another program, or a failure of a look that the next one gets past) is never half seen,
/// and what is told from it holds for one moment. `look` returns a value that compares with ==.
template <class Look>
[[nodiscard]] auto steadily(const Look& look) {
    auto seen = look();
    for (int looks = 1; looks < 8; ++looks) {
        auto again = look();
        if (again == seen) break;
        seen = std::move(again);
    }
    return seen;
}

/// Makes a rename, or a new file, in the directory of `path` durable. Throws IOError naming the directory and the
/// step (OpenDirectory, FlushDirectory, CloseDirectory); a file system that cannot flush a directory is no failure.
void syncDirectoryOf(const std::string& path);

class File;

/// A folder held open: names in it are made, examined, renamed and removed through it, wherever it is by then (it may
/// be moved, or another put at its path, meanwhile), and made durable by flushing it. Opened before anything is named
/// in it, so that a folder that cannot be opened (one its user may write and search but not list) fails the work before
/// anything has a name there.
class Folder {
public:
    /// What a folder is held for: its names alone (opened without reading it, so that a folder its user may write and
    /// search but not list can be held too), or also to flush them.
    enum class Use { Names, Flushing };
    /// Opens the folder at `path`; a failure is an IOError naming it and Step::OpenDirectory.
    explicit Folder(const std::string& path, Use use = Use::Flushing);
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    /// The path it was opened at, as failures name it.
    [[nodiscard]] const std::string& pathOf() const { return path_; }
    /// The path of `name` in it, as failures name it.
    [[nodiscard]] std::string pathOf(const std::string& name) const;
    /// The open descriptor, for the operations on names in it.
    [[nodiscard]] int descriptor() const { return fd_; }
    /// What `name` names in it, a symbolic link not followed; nothing when nothing is there. Any other failure to look
    /// is an IOError naming Step::Examine.
    [[nodiscard]] std::optional<FileStatus> statusOf(const std::string& name) const;
    /// What `name` names in it, looked at steadily (file::steadily); none where nothing is there or it cannot be examined.
    [[nodiscard]] std::optional<FileStatus> steadyStatusOf(const std::string& name) const noexcept;

    // The operations on names in it. Each is one system call, made again (twice at most) where it fails for another
    // reason than what stands at the names or a refusal (file::retried): a disk that loses a step now and then does not
    // leave a name behind that the next attempt would have dealt with. Each leaves the system's error in errno when it
    // fails.

    /// Exchanges what `name` in it and `path` (a symbolic link not followed; any folder on the same file system) name,
    /// in one step. False where it failed: EINVAL where the file system cannot exchange two names, ENOENT where one of
    /// them names nothing.
    [[nodiscard]] bool exchangeWith(const std::string& name, const std::string& path) const noexcept;
    /// Gives the open file `file`, which has no name (made without one, File::createUnnamedIn), the name `name` in it,
    /// only where nothing stands there (EEXIST where something does).
    [[nodiscard]] bool link(const File& file, const std::string& name) const noexcept;
    /// Removes the name (never a directory). True once removed.
    [[nodiscard]] bool remove(const std::string& name) const noexcept;
    /// Removes `name` (a symbolic link is not followed) only where it names the file `identity` names: looked at, then
    /// removed, a few system calls apart, so that a file another program put there since is all but never removed
    /// instead, and no other name ever holds the file on its way out. True once the name no longer names that file;
    /// false where it still does, or cannot be examined.
    [[nodiscard]] bool removeIfNamedBy(const std::string& name, const FileIdentity& identity) const noexcept;
    /// Flushes the names in it to the disk (Step::FlushDirectory); a file system that cannot flush a folder is no
    /// failure. Only for a folder held for Use::Flushing.
    void flush();
    /// Closes it (Step::CloseDirectory).
    void close();

private:
    std::string path_;
    int fd_;
};

class File {
public:
    /// What a regular file is opened for.
    enum class Access {
        Read,
        /// Writing, created with the given permissions when missing; nothing is emptied.
        Write,
    };

    // Opened as handles: each failure names its own step (Open, Read, Write, Seek, Examine, Resize, Flush, Close, ...).

    /// Opens the file for reading without waiting on what is there: a named pipe with no writer would hold an ordinary
    /// open for ever. Whatever was opened is read in blocking mode; size() refuses anything but a regular file.
    [[nodiscard]] static File openForReading(const std::string& path);
    /// Creates the file, or empties an existing one, for writing; refuses anything but a regular file (openRegular).
    [[nodiscard]] static File createForWriting(const std::string& path);
    /// Opens the file for writing over its bytes in place, creating it if missing; nothing is freed or emptied.
    /// Refuses anything but a regular file (openRegular).
    [[nodiscard]] static File openForOverwriting(const std::string& path);
    /// As openForOverwriting, but never creates the file: a missing file is a failure ("does not exist").
    [[nodiscard]] static File openExistingForOverwriting(const std::string& path);
    /// Makes a new file named `name` in `folder` (0666 less the file mode mask) for writing, only where nothing stands
    /// there: whatever appeared at that name meanwhile, a symbolic link included, is never followed, emptied or written
    /// ("already exists", Step::Open, naming the name in the folder).
    [[nodiscard]] static File createNewIn(const Folder& folder, const std::string& name);

    // Opened for one step of work: every failure, the opening's included, names that step.

    /// Opens `path`, never waiting on what is there, and keeps it only when it is a regular file: a named pipe or a
    /// device at the path would hold an ordinary open for ever, or swallow what is written. The file is then used in
    /// blocking mode. Refuses anything else with notARegularFile (also when the open itself failed because of what
    /// stands at the path, such as a pipe without a reader).
    [[nodiscard]] static File openRegular(const std::string& path, Access access, mode_t permissions, Step step);
    /// Creates a new file (permissions 0600) named after `pattern`, whose last six characters, "XXXXXX", are replaced
    /// to make a name that is free. pathOf() is that name.
    [[nodiscard]] static File createTemporary(std::string pattern, Step step);
    /// A new file (permissions 0600) in `folder`, open for reading and writing, that takes the name `name` there at
    /// giveName(), replacing whatever was there: a file without a name where the system can link one into place, which
    /// never appears under the name before; else, where the system cannot make a file without a name (a FUSE mount,
    /// some network shares, no /proc), a file made at `name` itself, whatever stood there removed first, and removed
    /// again unless it is named. Either way it never has any other name, so that nothing is left under a name nobody
    /// knows when the program is ended meanwhile. Failures name `name` in the folder, which must outlive the file.
    [[nodiscard]] static File createUnnamedIn(const Folder& folder, const std::string& name, Step step);

    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    /// Closes the file if close() was not called; a failure here is not reported (the work already failed).
    ~File();

    /// The path failures name.
    [[nodiscard]] const std::string& pathOf() const { return path_; }
    /// The open descriptor, for inspecting what was opened; every operation on it is here.
    [[nodiscard]] int descriptor() const { return fd_; }

    /// The same open file under a second descriptor, closed on its own: what is kept of a file past its close, which
    /// may fail.
    [[nodiscard]] File duplicate() const;
    /// The same file opened anew for reading only, at its own start, whatever names it has by now (through /proc):
    /// it stays open when this one is closed. Failures name this file's path; the open is checked against the file's
    /// permissions as they are now.
    [[nodiscard]] File reopenedForReading() const;
    /// What the open file is.
    [[nodiscard]] FileStatus status() const;
    /// Size of the file in bytes; refuses anything but a regular file.
    [[nodiscard]] std::uint64_t size() const;
    /// Moves the read/write position to `offset` bytes from the start.
    void seek(std::uint64_t offset);
    /// Reads up to `count` bytes at the current position, fewer only at the end of the file; returns how many.
    [[nodiscard]] std::size_t readFully(void* destination, std::size_t count);
    /// Reads up to `count` bytes at `offset` without moving the position; fewer only at the end of the file. Several
    /// threads may read at once.
    [[nodiscard]] std::size_t readAt(std::uint64_t offset, void* destination, std::size_t count);
    /// Writes all `count` bytes at the current position.
    void writeAll(const void* source, std::size_t count);
    /// Writes all `count` bytes at `offset` without moving the position.
    void writeAt(std::uint64_t offset, const void* source, std::size_t count);
    /// Writes all `count` bytes at `offset` without moving the position and flushes them to the storage device with
    /// the metadata needed to read them back before returning. Where the system can, only these bytes are flushed.
    void writeThroughAt(std::uint64_t offset, const void* source, std::size_t count);
    /// The file, written from its start onward, holds its bytes up to `end`: starts the disk writes of every whole
    /// window of 32 MiB below it not yet started, so that the flush at the end waits for the last window instead of
    /// the whole file. Only a head start: the flush still makes the bytes durable, and still reports any failure of
    /// these writes.
    void startWritebackBefore(std::uint64_t end);
    /// Copies all of `source`, freshly opened, into this file, which is empty, starting the disk writes as it goes
    /// (startWritebackBefore). In the kernel where it can; else read and written.
    void copyAllFrom(File& source);
    /// Cuts or extends the file to `length` bytes.
    void truncate(std::uint64_t length);
    /// Sets the permission bits.
    void setPermissions(mode_t permissions);
    /// What the file's readers have of it: owner, group, permission bits, extended attributes and flags (Step::Examine).
    [[nodiscard]] ReadersView readersView() const;
    /// Gives this file, which this process made, what readers have of another (`view`) as far as this process may:
    /// its owner and group where the system lets it change them (its group where it is a member of it), its
    /// permission bits (a failure is Step::SetPermissions), and each extended attribute that can be set here; not its
    /// flags. What could not be given shows in readersView() afterwards.
    void takeReadersView(const ReadersView& view);
    /// Flushes the file's data and metadata to the storage device.
    void sync();
    /// Whether a file made by createUnnamedIn already stands at its name (made there, where the system cannot make a file
    /// without a name), not yet given it for good: it is removed again when it goes, unless giveName() is called.
    [[nodiscard]] bool standsAtItsName() const { return madeAtItsName_; }
    /// Gives a file made by createUnnamedIn its name in its folder, replacing whatever was there (removed first: the name
    /// names nothing for a moment, and never another name of the file). A name already there
    /// stays as it was until then.
    void giveName();
    /// Closes the file, reporting a failure of the close itself.
    void close();

    /// What asking for a file's exclusive hold came to.
    enum class Hold {
        /// This open file holds it now, until it is closed under every descriptor it has (duplicate()), or the
        /// process ends.
        Taken,
        /// Another open file holds it: another save of the same file, in this process or another.
        TakenElsewhere,
        /// The file system cannot hold files (some network shares), or the system has no room for one more hold.
        Unavailable,
    };
    /// Takes the file's exclusive hold (flock), never waiting for it: what keeps two saves of one file apart, across
    /// every process. The system lets it go when the process ends, however it ends, so nothing is left to clear away.
    [[nodiscard]] Hold holdExclusively();

private:
    File(int fd, std::string path, std::optional<Step> step = std::nullopt);
    // The step a failure names: the file's own step when it has one, else `own`.
    [[nodiscard]] Step stepOr(Step own) const { return step_.value_or(own); }
    [[noreturn]] void fail(Step own) const;
    [[noreturn]] void fail(int error, Step own) const;

    int fd_;
    std::string path_;
    // The step every failure names, for a file opened for one step.
    std::optional<Step> step_;
    // For a file of createUnnamedIn: its folder, the name it takes there, and whether it was made at that name already
    // (where the system cannot make a file without a name) and is not yet given it for good.
    const Folder* folder_ = nullptr;
    std::string name_;
    bool madeAtItsName_ = false;
    // Bytes whose disk writes were started.
    std::uint64_t writebackStarted_ = 0;
};
}  // namespace tavren::file
