/*
 * Turns a failed file operation into an IOError that keeps its parts and a ready-made text.
 * ioErrorFromErrno maps the errno to a kind through ioErrorKindFromErrno, names the step through
 * nameOf, and takes strerror's message as the reason. The constructor builds what() through textOf
 * and then stores each part. Because the text is fixed at construction, relabelled builds a whole
 * new error rather than editing the old one.
 */
#include "File/IOError.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>

namespace tavren::file {
namespace {
// Joins only the parts present, in a fixed order. For example, path "a.txt", operation "write",
// kind PermissionDenied and reason "x" give "a.txt: write: permission denied (x)". With handleOnly
// set, the path part reads "{handle: a.txt}: " instead. A missing part drops out together with its
// separator.
std::string textOf(const std::optional<std::string>& path, bool handleOnly, const std::optional<std::string>& operation,
                   IOErrorKind kind, const std::optional<std::string>& reason) {
    std::ostringstream text;
    if (path) {
        if (handleOnly) {
            text << "{handle: " << *path << "}: ";
        } else {
            text << *path << ": ";
        }
    }
    if (operation) text << *operation << ": ";
    text << phraseOf(kind);
    if (reason) text << " (" << *reason << ')';
    return text.str();
}
}  // namespace

const char* phraseOf(IOErrorKind kind) {
    switch (kind) {
        case IOErrorKind::AlreadyExists: return "already exists";
        case IOErrorKind::DoesNotExist: return "does not exist";
        case IOErrorKind::ResourceBusy: return "resource busy";
        case IOErrorKind::ResourceExhausted: return "resource exhausted";
        case IOErrorKind::EndOfFile: return "end of file";
        case IOErrorKind::IllegalOperation: return "illegal operation";
        case IOErrorKind::PermissionDenied: return "permission denied";
        case IOErrorKind::UserError: return "user error";
        case IOErrorKind::UnsatisfiedConstraints: return "unsatisfied constraints";
        case IOErrorKind::SystemError: return "system error";
        case IOErrorKind::ProtocolError: return "protocol error";
        case IOErrorKind::Failed: return "failed";
        case IOErrorKind::InvalidArgument: return "invalid argument";
        case IOErrorKind::InappropriateType: return "inappropriate type";
        case IOErrorKind::HardwareFault: return "hardware fault";
        case IOErrorKind::UnsupportedOperation: return "unsupported operation";
        case IOErrorKind::Timeout: return "timeout";
        case IOErrorKind::ResourceVanished: return "resource vanished";
        case IOErrorKind::Interrupted: return "interrupted";
    }
    // Reached only for a value outside the enumerators, such as an integer cast to the enum; such
    // a value reads as "failed".
    return "failed";
}

const char* nameOf(Step step) {
    switch (step) {
        case Step::Open: return "open";
        case Step::Read: return "read";
        case Step::Write: return "write";
        case Step::Flush: return "flush";
        case Step::Seek: return "seek";
        case Step::Examine: return "examine";
        case Step::Resize: return "resize";
        case Step::Close: return "close";
        case Step::SetPermissions: return "set permissions";
        case Step::Rename: return "rename";
        case Step::Resolve: return "resolve";
        case Step::OpenDirectory: return "open directory";
        case Step::FlushDirectory: return "flush directory";
        case Step::CloseDirectory: return "close directory";
        case Step::Copy: return "copy";
    }
    // An out-of-range step yields an empty name, which leaves an empty step between two colons in
    // the error's text.
    return "";
}

// Several errno values share one kind. For example, EROFS (a read-only file system) reads as
// permission denied, and EAGAIN reads as resource exhausted. Any value not listed, 0 included,
// becomes Failed.
IOErrorKind ioErrorKindFromErrno(int e) {
    switch (e) {
        case EEXIST: return IOErrorKind::AlreadyExists;
        case ENOENT: case ENXIO: case ESRCH: return IOErrorKind::DoesNotExist;
        case EBUSY: case ETXTBSY: return IOErrorKind::ResourceBusy;
        case ENOSPC: case ENOMEM: case EMFILE: case ENFILE: case EDQUOT: case EAGAIN: case EFBIG:
            return IOErrorKind::ResourceExhausted;
        case EACCES: case EPERM: case EROFS: return IOErrorKind::PermissionDenied;
        case EINVAL: case EBADF: case ENAMETOOLONG: return IOErrorKind::InvalidArgument;
        case EISDIR: case ENOTDIR: case ESPIPE: case ELOOP: return IOErrorKind::InappropriateType;
        case EIO: return IOErrorKind::HardwareFault;
        case ENOTSUP: case ENOSYS: return IOErrorKind::UnsupportedOperation;
        case ETIMEDOUT: return IOErrorKind::Timeout;
        case EPIPE: case ENODEV: case ESTALE: return IOErrorKind::ResourceVanished;
        case EINTR: return IOErrorKind::Interrupted;
        case EPROTO: return IOErrorKind::ProtocolError;
        default: return IOErrorKind::Failed;
    }
}

// The base's message is computed from the parameters before they are moved into the members. This
// works because the base is initialized first, so textOf never sees moved-from strings.
IOError::IOError(std::optional<std::string> path, bool handleOnly, std::optional<std::string> operation,
                 IOErrorKind kind, std::optional<std::string> reason, int errnoValue)
    : std::runtime_error(textOf(path, handleOnly, operation, kind, reason)),
      path_(std::move(path)),
      operation_(std::move(operation)),
      kind_(kind),
      reason_(std::move(reason)),
      errno_(errnoValue) {}

// handleOnly is always dropped here, so a failure first told of an open handle reads as a plain
// path once relabelled.
IOError IOError::relabelled(const std::string& path) const {
    return IOError(path, false, operation_, kind_, reason_, errno_);
}

// The raw errno is kept beside its kind, so callers can still tell apart values that map to one
// kind, such as ENOENT and ENXIO.
IOError ioErrorFromErrno(int errnoValue, const std::string& path, Step step) {
    return IOError(path, false, std::string(nameOf(step)), ioErrorKindFromErrno(errnoValue),
                   std::string(std::strerror(errnoValue)), errnoValue);
}

// Prints the same text as what().
std::ostream& operator<<(std::ostream& out, const IOError& error) { return out << error.what(); }
}  // namespace tavren::file
