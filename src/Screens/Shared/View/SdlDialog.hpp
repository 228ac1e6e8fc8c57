#pragma once
// The message boxes shown by SDL, each from a process of its own. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Machine/ChildProcess.hpp"
#include "Screens/Shared/View/Dialog.hpp"

namespace tavren::screens::shared::view {
/// The file name of the program that shows a box (tools/message-box), in the program's own directory.
inline constexpr std::string_view boxHelperFile = "tavren-message-box";

/// What became of a box given to the helper: the box's answer, or the helper not started, with the system's reason.
using HelperShowing = std::variant<BoxAnswer, machine::NotStarted>;

/// The box shown by the helper at `helperPath`, started afresh (no shell: the texts are its arguments, byte for
/// byte up to any NUL, where SDL's own box would end them too), its answer read from a pipe. A box with no buttons
/// is SDL's simple box. A helper that ends without a whole answer line (killed, its window closed by force, its
/// status other than 0) has shown no box; the line counts also where how the helper ended cannot be had, since it
/// is written once the box closed.
[[nodiscard]] HelperShowing showInHelper(const std::string& helperPath, const ButtonBox& box);

/// Error and information boxes with SDL's dismiss button, question boxes as questionBox describes them. SDL
/// shows a box on X11 from a child it forks, and a child forked beside the program's other threads may wait
/// for good on a lock one of them held; so each box is shown by the helper, a fresh single-threaded process,
/// while the program does around it what SDL does around a box of its own (cursor shown, keyboard and
/// mouse released, the focused window raised afterwards). A helper that cannot be started is said on
/// standard error and the box is shown by SDL in this process instead: the user is still asked.
/// An error or information box that cannot be shown or answered (no display, its process killed, its window
/// closed by force) never throws and never ends the program: its title, why it could not be shown and its
/// message go to standard error as one block, and a fresh helper shows it once more; if that fails too, standard
/// error is all. A question box that cannot be shown or answered answers none, and is not shown again.
class SdlDialogs final : public Dialogs {
public:
    /// The helper beside the running program.
    SdlDialogs() = default;
    /// The helper at this path.
    explicit SdlDialogs(std::string helperPath) : helperPath_(std::move(helperPath)) {}

    void alert(const std::string& title, const std::string& message) override;
    void notify(const std::string& title, const std::string& message) override;
    [[nodiscard]] std::optional<std::int32_t> prompt(const std::string& title, const std::string& message,
                                                     const std::vector<DialogOption>& options) override;

private:
    [[nodiscard]] BoxAnswer show(const ButtonBox& box) const;
    void showSimple(BoxKind kind, const std::string& title, const std::string& message) const;

    std::optional<std::string> helperPath_;
};
}  // namespace tavren::screens::shared::view
