#pragma once
// The C library's file-system calls, defined again in the test executable that watches a save step by step
// (SaveStepHooks.cpp): every definition passes on to the real call, found after it with dlsym(RTLD_NEXT), so the
// program's code, libstdc++'s and the tests' own reach the disk as they always do. While a watcher is armed on a
// thread, each call that thread makes is told to it first (it may act on the disk then, and may have the call fail
// without being made) and then what the call did. Everything else passes straight through: other threads, calls
// made while the watcher itself is told of a call, and every call while nothing is armed. Calls the C library makes
// inside itself never reach these definitions.
#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tavren::audio::saveStepHooks {

/// A file as the system tells it apart for as long as it exists: its device and inode, and when it was made, as an
/// inode number a removed file freed is soon given to another.
struct FileKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    friend auto operator<=>(const FileKey&, const FileKey&) = default;
};
/// E.g. "8:1234@1700000000.5".
std::ostream& operator<<(std::ostream& out, const FileKey& key);
/// The file open as `descriptor`; none when it cannot be examined. Asks the real system, whatever is armed.
[[nodiscard]] std::optional<FileKey> keyOfDescriptor(int descriptor);
/// The file that `path` names (a symbolic link itself, when `follow` is false); none when nothing is there or it
/// cannot be examined. Asks the real system, whatever is armed.
[[nodiscard]] std::optional<FileKey> keyOfPath(const std::string& path, bool follow);

/// One watched call: which function, and what it acts on.
struct Call {
    /// The function's name, e.g. "openat".
    std::string name;
    /// The path it names, as given (relative to `directory` where that is not AT_FDCWD); for a call on a descriptor,
    /// the descriptor's path as /proc/self/fd shows it.
    std::string path;
    /// The new name a link, a symbolic link or a rename makes.
    std::string to;
    /// The descriptor it acts on; -1 for a call on a path.
    int descriptor = -1;
    /// The open flags of an open; the flags of a renameat2 (RENAME_EXCHANGE, RENAME_NOREPLACE).
    int flags = 0;
    /// It only looks at a name or a file (the stat family, access, readlink, realpath, reading attributes).
    bool lookup = false;
    /// A call on a path follows a symbolic link at its last name (false for lstat, readlink, AT_SYMLINK_NOFOLLOW...).
    bool followsLinks = true;
    /// It takes a lock on a file (flock, an fcntl lock): a lock is refused for want of locks (ENOLCK), or because
    /// another process holds it, never for the disk's sake.
    bool locks = false;
    /// It drops a lock: nothing the disk does can fail it.
    bool unlocks = false;
    /// It may need room on the disk, so it may fail for want of it (ENOSPC): writes, creates, links, renames,
    /// truncates, flushes, setting attributes, close.
    bool canAllocate = false;
};
/// E.g. "openat /tmp/x/take.wav", "rename /tmp/x/a -> /tmp/x/b".
std::ostream& operator<<(std::ostream& out, const Call& call);

/// What a watched call did.
struct Effect {
    /// It was made: the watcher did not fail it.
    bool made = false;
    /// It succeeded.
    bool succeeded = false;
    /// The file whose bytes or size it changed (a write, a truncation, an open that emptied the file).
    std::optional<FileKey> wroteInto;
    /// The file a descriptor it returned is open on (an open, a temporary file).
    std::optional<FileKey> opened;
    /// That file is new: the call made it.
    bool madeFile = false;
    /// The descriptor it returned.
    int returnedDescriptor = -1;
};

/// Told of each call the armed thread makes.
class Watcher {
public:
    virtual ~Watcher() = default;
    /// Before the call: 0 lets it be made; an error number fails it with that error without making it (a close is
    /// made all the same, as the system releases the descriptor of a close that fails). The watcher's own calls here
    /// pass unwatched.
    [[nodiscard]] virtual int before(const Call& call) = 0;
    /// After the call, or after failing it.
    virtual void after(const Call& call, const Effect& effect) = 0;
    /// Whether a call on a descriptor is told with the descriptor's path (Call::path), which costs a look into /proc
    /// on every such call; else its path is empty.
    [[nodiscard]] virtual bool namesDescriptors() const { return true; }
};

/// Watches the calls the calling thread makes from now on, until disarm(). While armed, flushes to the disk (fsync,
/// fdatasync, sync_file_range) that go through are not made: they succeed at once.
void arm(Watcher& watcher);
void disarm();

}  // namespace tavren::audio::saveStepHooks
