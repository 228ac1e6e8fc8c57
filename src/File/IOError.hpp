#pragma once
// The platform's description of a failed file operation, with its own text form:
// "PATH: OPERATION: KIND (REASON)", each part present only when known.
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
    /// The same failure labelled with the file's path and the step that held it open; kind and reason kept.
    [[nodiscard]] IOError relabelled(const std::string& path, const std::string& operation) const;

private:
    std::optional<std::string> path_;
    std::optional<std::string> operation_;
    IOErrorKind kind_;
    std::optional<std::string> reason_;
    int errno_;
};

/// The failure of `operation` on `path` that the system reported with `errnoValue` (its message as the reason).
[[nodiscard]] IOError ioErrorFromErrno(int errnoValue, const std::string& path, const std::string& operation);

std::ostream& operator<<(std::ostream& out, const IOError& error);
}  // namespace tavren::file
