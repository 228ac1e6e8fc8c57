#pragma once
// The component that keeps the playback cursor in the detail view while the audio plays: it lets two
// statuses pass, then eases the view towards the cursor and follows it centred, until playback stops or the
// user holds a modifier key or a mouse button.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <variant>

#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Presenter/AutoscrollControl/BezierCurve.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::editing::presenter {
namespace autoscrollcontrol {
/// Playback was seen active at the previous status; one more status passes before the decision.
struct Delay {
    friend bool operator==(const Delay&, const Delay&) = default;
};
/// Not autoscrolling.
struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
};
/// Following: every request centres the view on the playback cursor.
struct Matching {
    friend bool operator==(const Matching&, const Matching&) = default;
};
/// The next status decides how the cursor is brought into view.
struct Primed {
    friend bool operator==(const Primed&, const Primed&) = default;
};
/// The view stays where it is until the cursor passes its middle.
struct Waiting {
    friend bool operator==(const Waiting&, const Waiting&) = default;
};

/// The curve parameter of a playback position: 0 where the scroll began, 1 once `extent` samples have been
/// played since; both differences are worked out in integers, converted to single precision and divided in
/// single precision (an extent of 0 gives a value that is not finite).
struct CurveParameter {
    std::int64_t start = 0;
    std::int64_t extent = 0;
    [[nodiscard]] float operator()(std::int64_t position) const {
        return static_cast<float>(position - start) / static_cast<float>(extent);
    }
    friend bool operator==(const CurveParameter&, const CurveParameter&) = default;
};

/// What follows an eased scroll: waiting after one that meets the cursor, following after one that centres it.
using StateAfterScroll = std::variant<Waiting, Matching>;

/// An eased scroll under way: the view start follows the curve as the parameter of the playback position
/// grows, until the parameter passes 1.
struct Scrolling {
    BezierCurve scrollCurve;
    CurveParameter curveParameter;
    StateAfterScroll stateAfterScroll;
    friend bool operator==(const Scrolling&, const Scrolling&) = default;
};
[[nodiscard]] inline const BezierCurve& scrollCurveOf(const Scrolling& s) { return s.scrollCurve; }
[[nodiscard]] inline const CurveParameter& curveParameterOf(const Scrolling& s) { return s.curveParameter; }
[[nodiscard]] inline const StateAfterScroll& stateAfterScrollOf(const Scrolling& s) { return s.stateAfterScroll; }

/// Where the autoscroll stands.
using AutoscrollState = std::variant<Delay, Idle, Matching, Primed, Scrolling, Waiting>;

std::ostream& operator<<(std::ostream& out, const CurveParameter& parameter);
std::ostream& operator<<(std::ostream& out, const StateAfterScroll& state);
std::ostream& operator<<(std::ostream& out, const AutoscrollState& state);
}  // namespace autoscrollcontrol

/// The autoscroll component. It draws nothing and needs no room; its one product is at most one view move per
/// frame, computed from the latest status it has seen.
class AutoscrollControl : public shared::presenter::Reactable {
public:
    /// The initial component: Idle, nothing held, playback not seen, no position, all numbers 0.
    AutoscrollControl() = default;

    /// Takes the status's playback and view fields and moves the state machine: anything held or playback
    /// inactive stops; two statuses pass; then the cursor far behind the view (more than two seconds of
    /// playback before its start) is met by an eased scroll, a cursor before the middle is waited for, and a
    /// cursor at or past the middle is centred by an eased scroll.
    void reactWithModel(const Status& status);
    /// Notes whether any modifier key (Alt, Cmd, Ctrl, Shift) or mouse button is held after the message,
    /// wherever the pointer is; other keys and the wheel do not count.
    void reactWithView(const shared::presenter::InputContext& input);

    /// A view move while following, waiting (once the cursor passes the middle) or scrolling, with nothing
    /// held and playback active at a known position; never an audio action.
    [[nodiscard]] std::optional<PresenterToModel> productForModel() const;
    /// The view start that productForModel asks for, if any.
    [[nodiscard]] std::optional<std::int64_t> requestedViewStartOf() const;

    [[nodiscard]] const autoscrollcontrol::AutoscrollState& autoscrollStateOf() const { return state_; }
    [[nodiscard]] bool inputHeldOf() const { return inputHeld_; }
    [[nodiscard]] bool lastPlaybackActiveOf() const { return lastPlaybackActive_; }
    [[nodiscard]] std::optional<std::int64_t> lastPlaybackPositionOf() const { return lastPlaybackPosition_; }
    [[nodiscard]] std::uint32_t lastSampleRateOf() const { return lastSampleRate_; }
    [[nodiscard]] std::int64_t lastViewStartOf() const { return lastViewStart_; }
    [[nodiscard]] std::int64_t lastViewSpanOf() const { return lastViewSpan_; }

private:
    autoscrollcontrol::AutoscrollState state_ = autoscrollcontrol::Idle{};
    bool inputHeld_ = false;
    bool lastPlaybackActive_ = false;
    std::optional<std::int64_t> lastPlaybackPosition_;
    std::uint32_t lastSampleRate_ = 0;
    std::int64_t lastViewStart_ = 0;
    std::int64_t lastViewSpan_ = 0;
};
}  // namespace tavren::screens::editing::presenter
