#include "Screens/Loading/Outcome.hpp"

#include <variant>

#include "Graphics/DisplayText.hpp"

namespace tavren::screens::loading {
namespace {
/// Calls the release when it leaves its scope, by return or by exception.
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(const std::function<void()>& release) : release_(release) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() noexcept(false) {
        // While an exception passes, a second failure here would end the process: the first one is the
        // one worth reporting.
        if (std::uncaught_exceptions() > uncaught_) {
            try {
                release_();
            } catch (...) {
            }
        } else {
            release_();
        }
    }

private:
    const std::function<void()>& release_;
    int uncaught_ = std::uncaught_exceptions();
};
}  // namespace

std::string loadErrorMessage(const shared::FileLoadErrored& failure) {
    return graphics::displayableUtf8("Could not load the file:\n" + failure.path + "\n\n" + failure.message);
}

shared::Output runAndReport(const std::function<shared::Output()>& runChain, shared::view::Dialogs& dialogs,
                            const std::function<void()>& releasePathTextures) {
    const ReleaseOnExit release(releasePathTextures);
    shared::Output output = runChain();
    if (const auto* failure = std::get_if<shared::FileLoadErrored>(&output))
        dialogs.alert(std::string(loadErrorTitle), loadErrorMessage(*failure));
    return output;
}
}  // namespace tavren::screens::loading
