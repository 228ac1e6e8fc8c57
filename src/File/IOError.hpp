#pragma once
// The platform's description of a failed file operation, with its own text form:
// "PATH: STEP: KIND (REASON)", each part present only when known.
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace tavren::file {
/// What went wrong, in words the user reads ("does not exist", "permission denied", ...).
enum class IOErrorKind {
    AlreadyExists, DoesNotExist, ResourceBusy, ResourceExhausted, EndOfFile, IllegalOperation,
    PermissionDenied, UserError, UnsatisfiedConstraints, SystemError, ProtocolError, Failed,
    InvalidArgument, InappropriateType, HardwareFault, UnsupportedOperation, Timeout, ResourceVanished,
    Interrupted
};
/// The phrase of a kind, e.g. "does not exist".
[[nodiscard]] const char* phraseOf(IOErrorKind kind);
/// The kind an errno value stands for (unknown values are `Failed`).
[[nodiscard]] IOErrorKind ioErrorKindFromErrno(int errnoValue);

/// A step of work on files, as a failure names it to the user: each step has one name, in plain words.
enum class Step {
    Open, Read, Write, Flush, Seek,
    /// Finding out what a file is: its type, size or permissions.
    Examine,
    /// Cutting or extending a file to a length.
    Resize,
    Close, SetPermissions,
    /// A file taking its name: renamed, or a file made without a name given one.
    Rename,
    /// Finding the path a file has with every symbolic link, "." and ".." resolved.
    Resolve,
    OpenDirectory, FlushDirectory, CloseDirectory,
    /// Any part of copying one file into another, opening and flushing them included.
    Copy
};
/// The step's name in a failure's text, e.g. "write".
[[nodiscard]] const char* nameOf(Step step);

/// A failed file operation; what() is its text form.
class IOError : public std::runtime_error {
public:
    /// path: the file concerned, when known; handleOnly: only the open file is known (written "{handle: PATH}");
    /// operation: the failed step, when known; reason: the system's message, when it gave one.
    IOError(std::optional<std::string> path, bool handleOnly, std::optional<std::string> operation, IOErrorKind kind,
            std::optional<std::string> reason, int errnoValue = 0);

    [[nodiscard]] const std::optional<std::string>& pathOf() const { return path_; }
    [[nodiscard]] const std::optional<std::string>& operationOf() const { return operation_; }
    [[nodiscard]] IOErrorKind kindOf() const { return kind_; }
    [[nodiscard]] const std::optional<std::string>& reasonOf() const { return reason_; }
    [[nodiscard]] int errnoOf() const { return errno_; }
    /// The same failure told of `path`: the step that failed, its kind and reason kept.
    [[nodiscard]] IOError relabelled(const std::string& path) const;

private:
    std::optional<std::string> path_;
    std::optional<std::string> operation_;
    IOErrorKind kind_;
    std::optional<std::string> reason_;
    int errno_;
};

/// The failure of `step` on `path` that the system reported with `errnoValue` (its message as the reason).
[[nodiscard]] IOError ioErrorFromErrno(int errnoValue, const std::string& path, Step step);

std::ostream& operator<<(std::ostream& out, const IOError& error);
}  // namespace tavren::file
