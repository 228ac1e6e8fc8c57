// The C library's file-system calls, defined in the test executable itself: the program's code, linked in statically,
// and the shared libraries (libstdc++'s std::filesystem) reach these first, and each hands on to the definition after
// it (the C library's, or the sanitizer's in front of it). Compiled alone, outside the test batches: its names must be
// exactly the C library's.
#include "Audio/SaveStepHooks.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <ostream>
#include <type_traits>
#include <utility>

namespace tavren::audio::saveStepHooks {
namespace {
/// The watcher of this thread's calls, while armed.
thread_local Watcher* armed = nullptr;
/// The watcher is being told of a call: what it does itself passes unwatched.
thread_local bool telling = false;

// Finds the definition of `name` that comes after this executable's own in the lookup order, which
// is the C library's or the sanitizer's in front of it, and casts it to the type of the hook's
// signature.
template <class Function>
Function realFunction(const char* name) {
    // RTLD_NEXT skips this executable's definition, so the hook never finds and calls itself.
    void* found = ::dlsym(RTLD_NEXT, name);
    // Without the real call nothing can go on: the test executable is broken.
    if (found == nullptr) std::abort();
    return reinterpret_cast<Function>(found);
}

// The definition after this one, looked up once.
#define REAL(function) \
    ([] { \
        static const auto real = realFunction<decltype(&::function)>(#function); \
        return real; \
    }())

// A call is watched only on a thread that armed a watcher, and only when the watcher is not the
// one making it. Calls the watcher makes from before() or after() pass straight through, so they
// cannot loop back into it.
bool watching() { return armed != nullptr && !telling; }

// Names a file by its device, its inode and its birth time, so a new file that reuses a freed
// inode number gets a key unlike the old one's. It calls the real statx, so the lookup itself is
// never told to the watcher.
std::optional<FileKey> keyOf(int directory, const char* path, int flags) {
    struct statx info {};
    if (REAL(statx)(directory, path, flags, STATX_INO | STATX_BTIME, &info) != 0) return std::nullopt;
    // Major and minor are packed into one 64-bit device number, major in the high half. Major 8
    // and minor 1 give (8 << 32) | 1 = 34359738369.
    return FileKey{(std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor, info.stx_ino,
                   info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
}

/// The descriptor's path as /proc shows it ("... (deleted)" once it has no name; "/dir/#123 (deleted)" for a file
/// made without one).
std::string descriptorPath(int descriptor) {
    // The real readlink is used below, not the hook in this file, so naming a descriptor is not
    // itself told as a lookup.
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char target[4096];
    const ssize_t length = REAL(readlink)(link.c_str(), target, sizeof target);
    // If /proc has no link for the descriptor, for example once it is closed, the call is named by
    // its number instead, as "descriptor 7".
    if (length < 0) return "descriptor " + std::to_string(descriptor);
    // readlink does not end the text with a terminator, so only the returned length is copied.
    return std::string(target, static_cast<std::size_t>(length));
}

/// The path as given, or under the directory open as `directory` when it is relative to it.
std::string pathUnder(int directory, const char* path) {
    // A relative path under AT_FDCWD is kept relative, because the current directory is not read
    // here.
    if (directory == AT_FDCWD || path[0] == '/') return path;
    // An empty path with a directory descriptor is the AT_EMPTY_PATH form, so the call acts on the
    // descriptor's own file.
    if (path[0] == '\0') return descriptorPath(directory);
    // With the directory open as /tmp/take and the path "mix.wav", this gives "/tmp/take/mix.wav".
    return descriptorPath(directory) + "/" + path;
}

// Builds the record of a call on a path. `lookup` marks calls that only look, and `canAllocate` is
// carried to the watcher as each hook gives it.
Call pathCall(const char* name, int directory, const char* path, bool lookup, bool canAllocate) {
    Call call;
    call.name = name;
    call.path = pathUnder(directory, path);
    call.lookup = lookup;
    call.canAllocate = canAllocate;
    return call;
}

// Only called while a watcher is armed, because it asks that watcher whether it wants descriptors
// named.
Call descriptorCall(const char* name, int descriptor, bool lookup, bool canAllocate) {
    Call call;
    call.name = name;
    // Naming a descriptor costs a readlink of /proc, so it is done only for a watcher that asks
    // for it.
    if (armed->namesDescriptors()) call.path = descriptorPath(descriptor);
    call.descriptor = descriptor;
    call.lookup = lookup;
    call.canAllocate = canAllocate;
    return call;
}

/// A call of two paths: the name it acts on and the new name it makes.
Call renamingCall(const char* name, int fromDirectory, const char* from, int toDirectory, const char* to) {
    // The first path is the name the call acts on. It is not a lookup, and it is marked as a call
    // that may allocate.
    Call call = pathCall(name, fromDirectory, from, false, true);
    call.to = pathUnder(toDirectory, to);
    return call;
}

// The value a hook returns when the watcher fails its call: nullptr for calls that return a
// pointer (realpath), and -1 for all others.
template <class Result>
Result failedResult() {
    if constexpr (std::is_pointer_v<Result>) {
        return nullptr;
    } else {
        return static_cast<Result>(-1);
    }
}

// Success is a non-null pointer, or a result of zero or more. A read that returns 0 at end of file
// counts as a success.
template <class Result>
bool success(Result result) {
    if constexpr (std::is_pointer_v<Result>) {
        return result != nullptr;
    } else {
        return result >= 0;
    }
}

/// Tells the watcher of `call` before it is made, and of what it did after; `errno` is left as the call left it.
class Watch {
public:
    // `telling` is raised while before() runs, so any file call the watcher makes while deciding
    // is not watched.
    explicit Watch(Call call) : call_(std::move(call)) {
        telling = true;
        failure_ = armed->before(call_);
        telling = false;
    }
    /// The error the watcher fails the call with; 0 to make it.
    [[nodiscard]] int failure() const { return failure_; }
    // The record handed to before(); after() is given the same one.
    [[nodiscard]] const Call& call() const { return call_; }
    // Both before() and after() may make file calls of their own that change errno. errno is saved
    // here and restored, so the hook's caller sees the errno of the real call.
    void tell(const Effect& effect) {
        const int error = errno;
        telling = true;
        armed->after(call_, effect);
        telling = false;
        errno = error;
    }
    /// Tells that the call was failed without being made, and fails it.
    template <class Result>
    Result fail() {
        // The effect stays at its defaults: nothing was made, and no file was opened or written.
        tell(Effect{});
        // errno is set after tell(), because tell() restores whatever errno stood before it.
        errno = failure_;
        return failedResult<Result>();
    }

private:
    // The record is kept in the Watch object, because before() and after() are both given it.
    Call call_;
    // 0 means the watcher lets the call be made. Any other value is the errno to fail the call
    // with.
    int failure_ = 0;
};

/// What a call on a descriptor does to its file.
enum class Acts {
    Looks,
    Reads,
    /// Changes its bytes or size.
    Writes,
    /// Flushes it to the disk: not made while armed, as no test here needs the disk to hold it.
    Flushes,
    /// Changes what the file is (permissions, owner, attributes) but not its bytes.
    Changes,
    /// Releases the descriptor, even when the close fails.
    Closes,
};

/// A call on the descriptor `call.descriptor`, which acts on its file as `acts` says.
template <class Make>
auto onDescriptorCall(Call call, Acts acts, Make make) -> decltype(make()) {
    using Result = decltype(make());
    // The descriptor is taken out before `call` is moved into the Watch.
    const int descriptor = call.descriptor;
    Watch watch(std::move(call));
    // A failed write is never made, yet it is told as having written into the file. The check then
    // treats that file as possibly damaged, just as it would after a real partial write.
    if (watch.failure() != 0 && acts == Acts::Writes) {
        // A write that fails may have changed part of what it was writing over: the file counts as written into.
        Effect attempted;
        attempted.wroteInto = keyOfDescriptor(descriptor);
        watch.tell(attempted);
        errno = watch.failure();
        return failedResult<Result>();
    }
    // Every other failed call is refused without being made, except a close, which goes on below.
    if (watch.failure() != 0 && acts != Acts::Closes) return watch.fail<Result>();
    Effect effect;
    effect.made = true;
    // The file's key is read before the write is made, through the descriptor, which stays open
    // across the call.
    const std::optional<FileKey> key = acts == Acts::Writes ? keyOfDescriptor(descriptor) : std::nullopt;
    // A flush is never made while armed. It returns 0, so the save goes on as though its data had
    // reached the disk.
    const Result result = acts == Acts::Flushes ? Result{0} : make();
    effect.succeeded = success(result);
    // The written file is told only when the write succeeded. A real write that fails here is told
    // with no file written into.
    if (acts == Acts::Writes && effect.succeeded) effect.wroteInto = key;
    // Only a close can get here with a failure set. Its real close was made, so the descriptor is
    // gone, yet the caller is told the close failed.
    if (watch.failure() != 0) {
        // A close that fails has released the descriptor all the same.
        effect.succeeded = false;
        watch.tell(effect);
        errno = watch.failure();
        return failedResult<Result>();
    }
    watch.tell(effect);
    return result;
}

// A call on a descriptor. When nothing watches it is made as it is; when a watcher is armed it is
// recorded, with Looks marking it as a lookup.
template <class Make>
auto onDescriptor(const char* name, int descriptor, Acts acts, bool canAllocate, Make make) -> decltype(make()) {
    // The watching check comes first, because descriptorCall reads the armed watcher and that
    // watcher may be null.
    if (!watching()) return make();
    return onDescriptorCall(descriptorCall(name, descriptor, acts == Acts::Looks, canAllocate), acts, make);
}

// A call on a path. The watcher may refuse it before it is made; otherwise it is made and its
// success is told. No file key is told for it.
template <class Make>
auto onPath(Call call, Make make) -> decltype(make()) {
    using Result = decltype(make());
    Watch watch(std::move(call));
    if (watch.failure() != 0) return watch.fail<Result>();
    const Result result = make();
    Effect effect;
    effect.made = true;
    effect.succeeded = success(result);
    watch.tell(effect);
    return result;
}

/// What a call made that returned `descriptor`: the file it opened, which it made (`madeFile`) or found.
Effect returning(int descriptor, bool madeFile) {
    // Called after an open or a temporary file is made. A negative descriptor is told as a failure
    // that opened nothing.
    Effect effect;
    effect.made = true;
    effect.succeeded = descriptor >= 0;
    if (descriptor >= 0) {
        effect.returnedDescriptor = descriptor;
        // The key is read through the new descriptor, so it names the file actually opened, even
        // when the path was a link.
        effect.opened = keyOfDescriptor(descriptor);
        effect.madeFile = madeFile;
    }
    return effect;
}

// O_TMPFILE shares a bit with O_DIRECTORY, so all of its bits must be set. O_DIRECTORY alone does
// not count as O_TMPFILE.
bool needsMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

/// An open of `path` under `directory`: what it opened, whether it made the file, and whether it emptied one.
template <class Make>
int opening(const char* name, int directory, const char* path, int flags, Make make) {
    // When nothing watches, the flags are not read and no stat is made; the open goes straight to
    // the real call.
    if (!watching()) return make();
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    const bool creates = unnamed || (flags & O_CREAT) != 0;
    // An open is not marked as a lookup. It is marked as a call that may allocate only when it may
    // make a file.
    Call call = pathCall(name, directory, path, false, creates);
    call.flags = flags;
    // The open follows a link at the last step of the path unless O_NOFOLLOW is set.
    call.followsLinks = (flags & O_NOFOLLOW) == 0;
    Watch watch(std::move(call));
    if (watch.failure() != 0) return watch.fail<int>();
    // Whether a file stood there before, for an open that may make one or empty one.
    struct stat before {};
    // The real fstatat is called here, not its hook, so this check is not told to the watcher. It
    // follows links as the open would. An O_TMPFILE open names only a directory, so no file is
    // looked for.
    const bool existed = !unnamed && REAL(fstatat)(directory, path, &before, 0) == 0;
    const int descriptor = make();
    // The file counts as made when it is unnamed, or when the open could create and nothing stood
    // at the path just before. An O_CREAT open of a path that already had a file counts as opening
    // that file, not making one.
    Effect effect = returning(descriptor, unnamed || (creates && !existed));
    // O_TRUNC empties an existing file only when it is opened for writing. open("take.wav",
    // O_WRONLY | O_CREAT | O_TRUNC) on an existing file is told as found and written into. On a
    // missing path it is told as a made file with nothing written into.
    if ((flags & O_TRUNC) != 0 && existed && (flags & O_ACCMODE) != O_RDONLY) effect.wroteInto = effect.opened;
    watch.tell(effect);
    return descriptor;
}

/// A temporary file made from `pattern` (its last six characters replaced by the name's).
template <class Make>
int makingTemporary(const char* name, char* pattern, Make make) {
    // No other check is needed before `make`; the watcher and the pattern are read only below.
    if (!watching()) return make();
    // The record is built before the call, so it holds the pattern with its template characters,
    // not the final name. The made file is known by its key, which returning() reads.
    Watch watch(pathCall(name, AT_FDCWD, pattern, false, true));
    if (watch.failure() != 0) return watch.fail<int>();
    const int descriptor = make();
    // Whatever file the call returns counts as made.
    watch.tell(returning(descriptor, true));
    return descriptor;
}

/// A lookup of a path, or of the descriptor `directory` itself when `path` is empty with AT_EMPTY_PATH.
template <class Make>
auto lookingAt(const char* name, int directory, const char* path, int flags, Make make) -> decltype(make()) {
    // The call passes straight through, with no record built, when nothing watches.
    if (!watching()) return make();
    // With AT_EMPTY_PATH and an empty path the call looks at the descriptor's own file, so it is
    // told as a look on that descriptor.
    if ((flags & AT_EMPTY_PATH) != 0 && path[0] == '\0') return onDescriptor(name, directory, Acts::Looks, false, make);
    Call call = pathCall(name, directory, path, true, false);
    // AT_SYMLINK_NOFOLLOW is the only flag read here; every other flag is passed to the real call
    // as it came.
    call.followsLinks = (flags & AT_SYMLINK_NOFOLLOW) == 0;
    return onPath(std::move(call), make);
}

// A call that makes, moves or removes a name: watched through onPath when a watcher is armed, made
// as it is otherwise.
template <class Make>
auto naming(Call call, Make make) -> decltype(make()) {
    if (!watching()) return make();
    return onPath(std::move(call), make);
}

}  // namespace

// The device is split back into major and minor. A device of (8 << 32) | 1 with inode 12 prints as
// "8:1:12@" followed by the birth seconds and nanoseconds.
std::ostream& operator<<(std::ostream& out, const FileKey& key) {
    return out << (key.device >> 32) << ':' << (key.device & 0xFFFFFFFFU) << ':' << key.inode << '@' << key.bornSeconds
               << '.' << key.bornNanoseconds;
}

// With AT_EMPTY_PATH and an empty path, statx reads the descriptor's own file. This still works
// once the file has no name.
std::optional<FileKey> keyOfDescriptor(int descriptor) { return keyOf(descriptor, "", AT_EMPTY_PATH); }

// With `follow` false, a link at the end of the path is keyed itself, not the file it points to.
std::optional<FileKey> keyOfPath(const std::string& path, bool follow) {
    return keyOf(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW);
}

// A call with a second name prints it after an arrow, as "rename /a/x.wav -> /a/y.wav".
std::ostream& operator<<(std::ostream& out, const Call& call) {
    out << call.name << ' ' << call.path;
    if (!call.to.empty()) out << " -> " << call.to;
    return out;
}

// Arms only the calling thread. Calls from other threads are never told to this watcher. The
// watcher must outlive the arming, because only its address is kept.
void arm(Watcher& watcher) {
    armed = &watcher;
    // Clears the flag in case it was left raised on this thread, so the first call is watched.
    telling = false;
}

// Only the calling thread's watcher is dropped.
void disarm() { armed = nullptr; }
}  // namespace tavren::audio::saveStepHooks

using tavren::audio::saveStepHooks::Acts;
using namespace tavren::audio::saveStepHooks;

// ---- Opening and making files.

// The mode an open is given only where it may make a file: read only then, as the C library's own open does.
#define MODE_ARGUMENT(mode, flags) \
    mode_t mode = 0; \
    if (needsMode(flags)) { \
        va_list arguments; \
        va_start(arguments, flags); \
        mode = va_arg(arguments, mode_t); \
        va_end(arguments); \
    } \
    static_cast<void>(0)

// Every open passes its mode on to the real call. The mode is 0 when the flags cannot make a file,
// because no mode argument was read then.
extern "C" int open(const char* path, int flags, ...) {
    MODE_ARGUMENT(mode, flags);
    return opening("open", AT_FDCWD, path, flags, [&] { return REAL(open)(path, flags, mode); });
}

extern "C" int open64(const char* path, int flags, ...) {
    MODE_ARGUMENT(mode, flags);
    return opening("open64", AT_FDCWD, path, flags, [&] { return REAL(open64)(path, flags, mode); });
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
    MODE_ARGUMENT(mode, flags);
    return opening("openat", directory, path, flags, [&] { return REAL(openat)(directory, path, flags, mode); });
}

extern "C" int openat64(int directory, const char* path, int flags, ...) {
    MODE_ARGUMENT(mode, flags);
    return opening("openat64", directory, path, flags, [&] { return REAL(openat64)(directory, path, flags, mode); });
}

extern "C" int creat(const char* path, mode_t mode) {
    // creat is told as the open it is the same as: O_CREAT | O_WRONLY | O_TRUNC. It therefore
    // counts as a made file or as written into, by the same rules as open.
    return opening("creat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, [&] { return REAL(creat)(path, mode); });
}

extern "C" int mkstemp(char* pattern) {
    return makingTemporary("mkstemp", pattern, [&] { return REAL(mkstemp)(pattern); });
}

// The extra open flags of mkostemp go to the real call but are not recorded in the Call.
extern "C" int mkostemp(char* pattern, int flags) {
    return makingTemporary("mkostemp", pattern, [&] { return REAL(mkostemp)(pattern, flags); });
}

// ---- Calls on descriptors.

extern "C" int close(int descriptor) {
    // A close is told even when the watcher fails it. onDescriptorCall makes the real close all
    // the same.
    return onDescriptor("close", descriptor, Acts::Closes, true, [&] { return REAL(close)(descriptor); });
}

extern "C" ssize_t read(int descriptor, void* buffer, size_t count) {
    return onDescriptor("read", descriptor, Acts::Reads, false, [&] { return REAL(read)(descriptor, buffer, count); });
}

extern "C" ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
    return onDescriptor("pread", descriptor, Acts::Reads, false,
                        [&] { return REAL(pread)(descriptor, buffer, count, offset); });
}

extern "C" ssize_t pread64(int descriptor, void* buffer, size_t count, off64_t offset) {
    return onDescriptor("pread64", descriptor, Acts::Reads, false,
                        [&] { return REAL(pread64)(descriptor, buffer, count, offset); });
}

// Every write to a descriptor is told with the file's key, so the check can tell which file a
// failed save wrote into.
extern "C" ssize_t write(int descriptor, const void* buffer, size_t count) {
    return onDescriptor("write", descriptor, Acts::Writes, true,
                        [&] { return REAL(write)(descriptor, buffer, count); });
}

extern "C" ssize_t pwrite(int descriptor, const void* buffer, size_t count, off_t offset) {
    return onDescriptor("pwrite", descriptor, Acts::Writes, true,
                        [&] { return REAL(pwrite)(descriptor, buffer, count, offset); });
}

extern "C" ssize_t pwrite64(int descriptor, const void* buffer, size_t count, off64_t offset) {
    return onDescriptor("pwrite64", descriptor, Acts::Writes, true,
                        [&] { return REAL(pwrite64)(descriptor, buffer, count, offset); });
}

extern "C" ssize_t pwritev(int descriptor, const iovec* pieces, int count, off_t offset) {
    return onDescriptor("pwritev", descriptor, Acts::Writes, true,
                        [&] { return REAL(pwritev)(descriptor, pieces, count, offset); });
}

extern "C" ssize_t pwritev2(int descriptor, const iovec* pieces, int count, off_t offset, int flags) {
    // Written through to the disk only when nothing watches: no test here needs the disk to hold it.
    const int made = watching() ? flags & ~(RWF_DSYNC | RWF_SYNC) : flags;
    // The sync flags are dropped before the lambda is built, so the real call gets the reduced
    // flags only while a watcher is armed.
    return onDescriptor("pwritev2", descriptor, Acts::Writes, true,
                        [&] { return REAL(pwritev2)(descriptor, pieces, count, offset, made); });
}

extern "C" ssize_t copy_file_range(int from, off64_t* fromOffset, int to, off64_t* toOffset, size_t count,
                                   unsigned int flags) {
    // Only the file written to is told. The read from `from` is not.
    if (!watching()) return REAL(copy_file_range)(from, fromOffset, to, toOffset, count, flags);
    // onDescriptor checks again whether a watcher is armed; the check above only spares the
    // wrapping when nothing watches.
    return onDescriptor("copy_file_range", to, Acts::Writes, true,
                        [&] { return REAL(copy_file_range)(from, fromOffset, to, toOffset, count, flags); });
}

extern "C" int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned int flags) {
    // Told as a flush, so it is never made while armed and always reports success.
    return onDescriptor("sync_file_range", descriptor, Acts::Flushes, true,
                        [&] { return REAL(sync_file_range)(descriptor, offset, count, flags); });
}

extern "C" int fsync(int descriptor) {
    return onDescriptor("fsync", descriptor, Acts::Flushes, true, [&] { return REAL(fsync)(descriptor); });
}

extern "C" int fdatasync(int descriptor) {
    return onDescriptor("fdatasync", descriptor, Acts::Flushes, true, [&] { return REAL(fdatasync)(descriptor); });
}

// Changing a file's size counts as writing into it, just as writing its bytes does.
extern "C" int ftruncate(int descriptor, off_t length) noexcept {
    return onDescriptor("ftruncate", descriptor, Acts::Writes, true,
                        [&] { return REAL(ftruncate)(descriptor, length); });
}

extern "C" int ftruncate64(int descriptor, off64_t length) noexcept {
    return onDescriptor("ftruncate64", descriptor, Acts::Writes, true,
                        [&] { return REAL(ftruncate64)(descriptor, length); });
}

// A change of mode is a change of what the file is, not of its bytes. A failed one is refused
// without being made, and it is never told as written into.
extern "C" int fchmod(int descriptor, mode_t mode) noexcept {
    return onDescriptor("fchmod", descriptor, Acts::Changes, false, [&] { return REAL(fchmod)(descriptor, mode); });
}

extern "C" int fchown(int descriptor, uid_t owner, gid_t group) noexcept {
    return onDescriptor("fchown", descriptor, Acts::Changes, false,
                        [&] { return REAL(fchown)(descriptor, owner, group); });
}

// Setting an attribute may need space, unlike removing one, so it is marked as a call that may
// allocate.
extern "C" int fsetxattr(int descriptor, const char* name, const void* value, size_t size, int flags) noexcept {
    return onDescriptor("fsetxattr", descriptor, Acts::Changes, true,
                        [&] { return REAL(fsetxattr)(descriptor, name, value, size, flags); });
}

// Reading attributes is a look, told with `lookup` set.
extern "C" ssize_t fgetxattr(int descriptor, const char* name, void* value, size_t size) noexcept {
    return onDescriptor("fgetxattr", descriptor, Acts::Looks, false,
                        [&] { return REAL(fgetxattr)(descriptor, name, value, size); });
}

extern "C" ssize_t flistxattr(int descriptor, char* list, size_t size) noexcept {
    return onDescriptor("flistxattr", descriptor, Acts::Looks, false,
                        [&] { return REAL(flistxattr)(descriptor, list, size); });
}

extern "C" int fremovexattr(int descriptor, const char* name) noexcept {
    return onDescriptor("fremovexattr", descriptor, Acts::Changes, false,
                        [&] { return REAL(fremovexattr)(descriptor, name); });
}

// The hooks from here on are declared noexcept, as the C library declares these calls.
extern "C" int fstat(int descriptor, struct stat* info) noexcept {
    return onDescriptor("fstat", descriptor, Acts::Looks, false, [&] { return REAL(fstat)(descriptor, info); });
}

extern "C" int fstat64(int descriptor, struct stat64* info) noexcept {
    return onDescriptor("fstat64", descriptor, Acts::Looks, false, [&] { return REAL(fstat64)(descriptor, info); });
}

// ---- Lookups of paths.

extern "C" int stat(const char* path, struct stat* info) noexcept {
    // stat follows links, so it is looked at with no flags.
    return lookingAt("stat", AT_FDCWD, path, 0, [&] { return REAL(stat)(path, info); });
}

extern "C" int stat64(const char* path, struct stat64* info) noexcept {
    return lookingAt("stat64", AT_FDCWD, path, 0, [&] { return REAL(stat64)(path, info); });
}

extern "C" int lstat(const char* path, struct stat* info) noexcept {
    return lookingAt("lstat", AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, [&] { return REAL(lstat)(path, info); });
}

extern "C" int lstat64(const char* path, struct stat64* info) noexcept {
    return lookingAt("lstat64", AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, [&] { return REAL(lstat64)(path, info); });
}

extern "C" int fstatat(int directory, const char* path, struct stat* info, int flags) noexcept {
    return lookingAt("fstatat", directory, path, flags, [&] { return REAL(fstatat)(directory, path, info, flags); });
}

extern "C" int fstatat64(int directory, const char* path, struct stat64* info, int flags) noexcept {
    return lookingAt("fstatat64", directory, path, flags,
                     [&] { return REAL(fstatat64)(directory, path, info, flags); });
}

extern "C" int statx(int directory, const char* path, int flags, unsigned int mask, struct statx* info) noexcept {
    return lookingAt("statx", directory, path, flags,
                     [&] { return REAL(statx)(directory, path, flags, mask, info); });
}

extern "C" int access(const char* path, int mode) noexcept {
    return lookingAt("access", AT_FDCWD, path, 0, [&] { return REAL(access)(path, mode); });
}

extern "C" int faccessat(int directory, const char* path, int mode, int flags) noexcept {
    return lookingAt("faccessat", directory, path, flags,
                     [&] { return REAL(faccessat)(directory, path, mode, flags); });
}

// descriptorPath reads /proc with the real readlink, so a watched readlink here is only ever one
// the program itself made.
extern "C" ssize_t readlink(const char* path, char* target, size_t size) noexcept {
    return lookingAt("readlink", AT_FDCWD, path, AT_SYMLINK_NOFOLLOW,
                     [&] { return REAL(readlink)(path, target, size); });
}

// realpath returns a pointer. A refused call returns nullptr, with errno set to the watcher's
// error.
extern "C" char* realpath(const char* path, char* resolved) noexcept {
    return lookingAt("realpath", AT_FDCWD, path, 0, [&] { return REAL(realpath)(path, resolved); });
}

// ---- Names: links, renames, removals, folders.

extern "C" int link(const char* from, const char* to) noexcept {
    // The check comes before building the Call, which may read /proc for each directory descriptor
    // it is given.
    if (!watching()) return REAL(link)(from, to);
    return naming(renamingCall("link", AT_FDCWD, from, AT_FDCWD, to), [&] { return REAL(link)(from, to); });
}

extern "C" int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) noexcept {
    if (!watching()) return REAL(linkat)(fromDirectory, from, toDirectory, to, flags);
    return naming(renamingCall("linkat", fromDirectory, from, toDirectory, to),
                  [&] { return REAL(linkat)(fromDirectory, from, toDirectory, to, flags); });
}

// The path recorded is the new link's name. The target goes into `to` as its text, not placed
// under any directory.
extern "C" int symlink(const char* target, const char* name) noexcept {
    if (!watching()) return REAL(symlink)(target, name);
    // Making a link makes a name, so the call is marked as one that may allocate.
    Call call = pathCall("symlink", AT_FDCWD, name, false, true);
    call.to = target;
    return naming(std::move(call), [&] { return REAL(symlink)(target, name); });
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (!watching()) return REAL(rename)(from, to);
    return naming(renamingCall("rename", AT_FDCWD, from, AT_FDCWD, to), [&] { return REAL(rename)(from, to); });
}

extern "C" int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) noexcept {
    if (!watching()) return REAL(renameat)(fromDirectory, from, toDirectory, to);
    return naming(renamingCall("renameat", fromDirectory, from, toDirectory, to),
                  [&] { return REAL(renameat)(fromDirectory, from, toDirectory, to); });
}

extern "C" int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
                         unsigned int flags) noexcept {
    // The renameat2 flags, such as RENAME_NOREPLACE or RENAME_EXCHANGE, are recorded so that the
    // watcher can tell them apart.
    if (!watching()) return REAL(renameat2)(fromDirectory, from, toDirectory, to, flags);
    Call call = renamingCall("renameat2", fromDirectory, from, toDirectory, to);
    call.flags = static_cast<int>(flags);
    return naming(std::move(call), [&] { return REAL(renameat2)(fromDirectory, from, toDirectory, to, flags); });
}

// Removing a name is neither a lookup nor a call that may allocate.
extern "C" int unlink(const char* path) noexcept {
    if (!watching()) return REAL(unlink)(path);
    return naming(pathCall("unlink", AT_FDCWD, path, false, false), [&] { return REAL(unlink)(path); });
}

extern "C" int unlinkat(int directory, const char* path, int flags) noexcept {
    if (!watching()) return REAL(unlinkat)(directory, path, flags);
    return naming(pathCall("unlinkat", directory, path, false, false),
                  [&] { return REAL(unlinkat)(directory, path, flags); });
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
    if (!watching()) return REAL(mkdir)(path, mode);
    return naming(pathCall("mkdir", AT_FDCWD, path, false, true), [&] { return REAL(mkdir)(path, mode); });
}

// ---- Locks: taken or dropped on a descriptor. A lock is refused for want of locks or because another process holds
// it; dropping one cannot fail for the disk's sake.

namespace {
// A lock call is marked by `locks` or `unlocks` and counted as a change, so the watcher can refuse
// it without making it.
template <class Make>
int locking(const char* name, int descriptor, bool takes, Make make) {
    if (!watching()) return make();
    // The descriptor call is built by hand so the lock marks can be set before onDescriptorCall is
    // reached.
    Call call = descriptorCall(name, descriptor, false, false);
    call.locks = takes;
    call.unlocks = !takes;
    return onDescriptorCall(std::move(call), Acts::Changes, make);
}

// The commands that set or drop a lock, for both kinds of lock: those held by the process and
// those held by an open file description.
bool isLockCommand(int command) {
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

bool isLockQuery(int command) { return command == F_GETLK || command == F_OFD_GETLK; }

/// An fcntl: its lock commands are watched (a query as a look); every other command passes straight through.
template <class Real>
int controlling(const char* name, Real real, int descriptor, int command, void* argument) {
    // Commands such as F_GETFL or F_SETFD pass through even while a watcher is armed. Only lock
    // commands are recorded.
    if (!watching() || (!isLockCommand(command) && !isLockQuery(command))) return real(descriptor, command, argument);
    const auto make = [&] { return real(descriptor, command, argument); };
    if (isLockQuery(command)) return onDescriptor(name, descriptor, Acts::Looks, false, make);
    // F_SETLK and the commands like it take a pointer to struct flock, so the argument is read as
    // one.
    const auto* lock = static_cast<const struct flock*>(argument);
    // A lock whose type is F_RDLCK or F_WRLCK counts as taken, and one of F_UNLCK as dropped. A
    // null pointer counts as taken.
    return locking(name, descriptor, lock == nullptr || lock->l_type != F_UNLCK, make);
}
}  // namespace

extern "C" int flock(int descriptor, int operation) noexcept {
    // Any operation without LOCK_UN takes a lock, whether shared or exclusive. LOCK_NB does not
    // change which kind of call it counts as.
    return locking("flock", descriptor, (operation & LOCK_UN) == 0, [&] { return REAL(flock)(descriptor, operation); });
}

// The third argument is an integer or a pointer, by command; read as a pointer, as the C library's own fcntl does.
extern "C" int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    // The argument is read whether or not the command takes one, and it is only passed on.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return controlling("fcntl", REAL(fcntl), descriptor, command, argument);
}

extern "C" int fcntl64(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return controlling("fcntl64", REAL(fcntl64), descriptor, command, argument);
}

// ---- Requests to a file's driver: reading or setting its flags (immutable, append only...), sharing another file's
// blocks (a copy made by reflink), and whatever else the save may ask.

extern "C" int ioctl(int descriptor, unsigned long request, ...) noexcept {
    // The request's argument is read as a pointer for every request, and it is passed on as it was
    // read.
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const auto make = [&] { return REAL(ioctl)(descriptor, request, argument); };
    // The request is not matched when nothing watches.
    if (!watching()) return make();
    switch (request) {
        case FS_IOC_GETFLAGS:
        case FS_IOC_FSGETXATTR:
            // Both requests only read the file's flags. Both are told under the one name.
            return onDescriptor("ioctl FS_IOC_GETFLAGS", descriptor, Acts::Looks, false, make);
        case FICLONE:
        case FICLONERANGE:
            // A clone makes the file share another file's blocks, which replaces its bytes, so it
            // counts as a write.
            return onDescriptor("ioctl FICLONE", descriptor, Acts::Writes, true, make);
        default:
            // Every other request counts as a change of what the file is. It is refused without
            // being made when the watcher fails it, and it is never told as written into.
            return onDescriptor("ioctl", descriptor, Acts::Changes, false, make);
    }
}

// ---- More writes, reads and flushes on descriptors.

extern "C" ssize_t writev(int descriptor, const iovec* pieces, int count) {
    return onDescriptor("writev", descriptor, Acts::Writes, true,
                        [&] { return REAL(writev)(descriptor, pieces, count); });
}

extern "C" ssize_t preadv(int descriptor, const iovec* pieces, int count, off_t offset) {
    return onDescriptor("preadv", descriptor, Acts::Reads, false,
                        [&] { return REAL(preadv)(descriptor, pieces, count, offset); });
}

// Only `to` is told, as the file written into. Reading from `from` is not told.
extern "C" ssize_t sendfile(int to, int from, off_t* offset, size_t count) noexcept {
    return onDescriptor("sendfile", to, Acts::Writes, true, [&] { return REAL(sendfile)(to, from, offset, count); });
}

extern "C" int fallocate(int descriptor, int mode, off_t offset, off_t length) {
    return onDescriptor("fallocate", descriptor, Acts::Writes, true,
                        [&] { return REAL(fallocate)(descriptor, mode, offset, length); });
}

// Tells its failure as its result, not in errno.
extern "C" int posix_fallocate(int descriptor, off_t offset, off_t length) {
    // The lambda turns the error number that posix_fallocate returns into -1 with errno set. The
    // shared code then sees success or failure as it does for other calls.
    const int result = onDescriptor("posix_fallocate", descriptor, Acts::Writes, true, [&] {
        const int error = REAL(posix_fallocate)(descriptor, offset, length);
        if (error == 0) return 0;
        errno = error;
        return -1;
    });
    // The result is turned back into posix_fallocate's own form. A real ENOSPC becomes -1 with
    // errno ENOSPC in the lambda, is told as a failed write, and is returned here as ENOSPC. A
    // failure from the watcher is returned the same way.
    return result == 0 ? 0 : errno;
}

// Setting times changes what the file is, not its bytes.
extern "C" int futimens(int descriptor, const struct timespec times[2]) noexcept {
    return onDescriptor("futimens", descriptor, Acts::Changes, false,
                        [&] { return REAL(futimens)(descriptor, times); });
}

// Flushes the whole file system, so like fsync it is not made while armed.
extern "C" int syncfs(int descriptor) noexcept {
    return onDescriptor("syncfs", descriptor, Acts::Flushes, true, [&] { return REAL(syncfs)(descriptor); });
}

// ---- More calls on paths.

extern "C" ssize_t readlinkat(int directory, const char* path, char* target, size_t size) noexcept {
    // readlinkat reads the link itself, so it is told as not following links.
    return lookingAt("readlinkat", directory, path, AT_SYMLINK_NOFOLLOW,
                     [&] { return REAL(readlinkat)(directory, path, target, size); });
}

extern "C" ssize_t getxattr(const char* path, const char* name, void* value, size_t size) noexcept {
    return lookingAt("getxattr", AT_FDCWD, path, 0, [&] { return REAL(getxattr)(path, name, value, size); });
}

extern "C" ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size) noexcept {
    return lookingAt("lgetxattr", AT_FDCWD, path, AT_SYMLINK_NOFOLLOW,
                     [&] { return REAL(lgetxattr)(path, name, value, size); });
}

extern "C" ssize_t listxattr(const char* path, char* list, size_t size) noexcept {
    return lookingAt("listxattr", AT_FDCWD, path, 0, [&] { return REAL(listxattr)(path, list, size); });
}

extern "C" ssize_t llistxattr(const char* path, char* list, size_t size) noexcept {
    return lookingAt("llistxattr", AT_FDCWD, path, AT_SYMLINK_NOFOLLOW,
                     [&] { return REAL(llistxattr)(path, list, size); });
}

namespace {
/// A call that changes what the file at a path is (its permissions, owner, attributes, times), not its bytes.
template <class Make>
auto changingAt(const char* name, int directory, const char* path, bool follows, Make make) -> decltype(make()) {
    // A change through a path is told with no file key. The watcher sees only the path and whether
    // links are followed.
    if (!watching()) return make();
    // Neither a lookup nor a call that may allocate, as with the changes made through a
    // descriptor.
    Call call = pathCall(name, directory, path, false, false);
    call.followsLinks = follows;
    return onPath(std::move(call), make);
}
}  // namespace

// setxattr, removexattr, chmod and chown follow links. Their l-forms pass false.
extern "C" int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) noexcept {
    return changingAt("setxattr", AT_FDCWD, path, true, [&] { return REAL(setxattr)(path, name, value, size, flags); });
}

extern "C" int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) noexcept {
    return changingAt("lsetxattr", AT_FDCWD, path, false,
                      [&] { return REAL(lsetxattr)(path, name, value, size, flags); });
}

extern "C" int removexattr(const char* path, const char* name) noexcept {
    return changingAt("removexattr", AT_FDCWD, path, true, [&] { return REAL(removexattr)(path, name); });
}

extern "C" int lremovexattr(const char* path, const char* name) noexcept {
    return changingAt("lremovexattr", AT_FDCWD, path, false, [&] { return REAL(lremovexattr)(path, name); });
}

extern "C" int chmod(const char* path, mode_t mode) noexcept {
    return changingAt("chmod", AT_FDCWD, path, true, [&] { return REAL(chmod)(path, mode); });
}

// For the *at forms, links are followed unless AT_SYMLINK_NOFOLLOW is among the flags.
extern "C" int fchmodat(int directory, const char* path, mode_t mode, int flags) noexcept {
    return changingAt("fchmodat", directory, path, (flags & AT_SYMLINK_NOFOLLOW) == 0,
                      [&] { return REAL(fchmodat)(directory, path, mode, flags); });
}

extern "C" int chown(const char* path, uid_t owner, gid_t group) noexcept {
    return changingAt("chown", AT_FDCWD, path, true, [&] { return REAL(chown)(path, owner, group); });
}

extern "C" int lchown(const char* path, uid_t owner, gid_t group) noexcept {
    return changingAt("lchown", AT_FDCWD, path, false, [&] { return REAL(lchown)(path, owner, group); });
}

extern "C" int fchownat(int directory, const char* path, uid_t owner, gid_t group, int flags) noexcept {
    return changingAt("fchownat", directory, path, (flags & AT_SYMLINK_NOFOLLOW) == 0,
                      [&] { return REAL(fchownat)(directory, path, owner, group, flags); });
}

extern "C" int utimensat(int directory, const char* path, const struct timespec times[2], int flags) noexcept {
    return changingAt("utimensat", directory, path, (flags & AT_SYMLINK_NOFOLLOW) == 0,
                      [&] { return REAL(utimensat)(directory, path, times, flags); });
}

// Made by hand, because it writes into a file named by a path. The file is keyed before the call,
// so the key names the file as it stood then.
extern "C" int truncate(const char* path, off_t length) noexcept {
    if (!watching()) return REAL(truncate)(path, length);
    // Built before the key is read, so the watcher's answer comes before the file is keyed.
    Watch watch(pathCall("truncate", AT_FDCWD, path, false, true));
    Effect effect;
    // Links are followed, as truncate follows them. With nothing at the path the key is empty, and
    // no file is told as written into.
    effect.wroteInto = keyOfPath(path, true);
    // A refused truncate is not made, yet it is told as written into, like a refused write on a
    // descriptor.
    if (watch.failure() != 0) {
        watch.tell(effect);
        errno = watch.failure();
        return -1;
    }
    // The real truncate is made only when the watcher lets it through.
    const int result = REAL(truncate)(path, length);
    effect.made = true;
    effect.succeeded = result == 0;
    // A truncate that really fails is told as having written into no file.
    if (!effect.succeeded) effect.wroteInto.reset();
    watch.tell(effect);
    return result;
}

// As with symlink, the path recorded is the new name under `directory`, and the target goes into
// `to` as its text.
extern "C" int symlinkat(const char* target, int directory, const char* name) noexcept {
    if (!watching()) return REAL(symlinkat)(target, directory, name);
    Call call = pathCall("symlinkat", directory, name, false, true);
    call.to = target;
    return naming(std::move(call), [&] { return REAL(symlinkat)(target, directory, name); });
}

extern "C" int mkdirat(int directory, const char* path, mode_t mode) noexcept {
    if (!watching()) return REAL(mkdirat)(directory, path, mode);
    return naming(pathCall("mkdirat", directory, path, false, true),
                  [&] { return REAL(mkdirat)(directory, path, mode); });
}

// Removing a directory removes a name, so it is neither a lookup nor a call that may allocate.
extern "C" int rmdir(const char* path) noexcept {
    if (!watching()) return REAL(rmdir)(path);
    return naming(pathCall("rmdir", AT_FDCWD, path, false, false), [&] { return REAL(rmdir)(path); });
}
