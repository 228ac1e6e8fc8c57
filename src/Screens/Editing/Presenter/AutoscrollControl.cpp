/*
 * Runs the autoscroll state machine from the model's statuses and turns its state into at most one
 * view move per frame. reactWithModel advances the state and stores the playback and view fields
 * it saw. reactWithView records whether any modifier key or mouse button is held. productForModel
 * derives the requested view start from the stored state and fields. An eased scroll keeps its
 * Bezier curve and curve parameter inside the Scrolling state, fixed when the scroll starts, and
 * later statuses only move along them.
 */
#include "Screens/Editing/Presenter/AutoscrollControl.hpp"

#include <cmath>
#include <ostream>

#include "Overloaded.hpp"
#include "Screens/Editing/Model/State.hpp"
#include "Screens/Editing/Presenter/ViewWindow.hpp"

namespace tavren::screens::editing::presenter {
using namespace autoscrollcontrol;

namespace {
// Half the view span, rounded toward minus infinity.
std::int64_t halfSpan(std::int64_t span) { return span >> 1; }

// The cursor lies more than two seconds of playback before the view's first sample.
bool farBehind(std::int64_t position, std::int64_t rate, std::int64_t viewStart) {
    // Example: with rate 48000, position 100000 and view start 200000, the sum is 196000, which is
    // below 200000, so the cursor is far behind; with view start 190000 it is not.
    return position + 2 * rate < viewStart;
}

// A scroll from (position, view start) that brings the view's start onto the cursor two seconds of playback
// later, then waits.
Scrolling meetScroll(std::int64_t position, std::int64_t rate, std::int64_t viewStart, std::int64_t span) {
    // An end offset of 0 makes the end y equal to the end x, so the view's start lands on the
    // cursor at position + 2 * rate, and the parameter's extent of 2 * rate reaches 1 exactly
    // there.
    const BezierConfig config{BezierMode::ToMeet, position, rate, 2, viewStart, 0, span};
    return Scrolling{makeBezier(config), CurveParameter{position, 2 * rate}, Waiting{}};
}

// A scroll from (position, view start) that centres the cursor three seconds of playback later, then follows.
Scrolling matchScroll(std::int64_t position, std::int64_t rate, std::int64_t viewStart, std::int64_t span) {
    // An end offset of minus half the span centres the cursor at the end. Example: span 1000,
    // position 5000, rate 100 gives the end point (5300, 4800), which is the same view start that
    // Matching then asks for (5300 - 500).
    const BezierConfig config{BezierMode::ToMatch, position, rate, 3, viewStart, -halfSpan(span), span};
    return Scrolling{makeBezier(config), CurveParameter{position, 3 * rate}, Matching{}};
}

AutoscrollState nextState(const AutoscrollState& current, bool inputHeld, const Status& status) {
    // Held input or inactive playback resets any state to Idle, so the next active status restarts
    // the Idle, Delay, Primed sequence.
    if (inputHeld || !playbackActiveOf(status)) return Idle{};
    const std::optional<std::int64_t> position = playbackPositionOf(status);
    const std::int64_t rate = audioSampleRateOf(status);
    const std::int64_t viewStart = viewStartOf(status);
    const std::int64_t span = viewSpanOf(status);
    const std::int64_t middle = viewStart + halfSpan(span);
    return std::visit(
        Overloaded{
            [](const Idle&) -> AutoscrollState { return Delay{}; },
            [](const Delay&) -> AutoscrollState { return Primed{}; },
            [](const Matching&) -> AutoscrollState { return Matching{}; },
            [&](const Primed&) -> AutoscrollState {
                // Active playback with no position also gives up, from every deciding state.
                if (!position) return Idle{};
                const std::int64_t p = *position;
                if (farBehind(p, rate, viewStart)) return meetScroll(p, rate, viewStart, span);
                // Far behind is checked first; a cursor exactly at the middle gets the centring
                // scroll.
                if (p < middle) return Waiting{};
                return matchScroll(p, rate, viewStart, span);
            },
            [&](const Waiting&) -> AutoscrollState {
                if (!position) return Idle{};
                const std::int64_t p = *position;
                // Strictly past the middle only, the same test requestedViewStartOf uses for
                // Waiting, so the frame that asks for the first centred start is followed by
                // Matching.
                if (p > middle) return Matching{};
                if (farBehind(p, rate, viewStart)) return meetScroll(p, rate, viewStart, span);
                return Waiting{};
            },
            [&](const Scrolling& scrolling) -> AutoscrollState {
                // Once the parameter exceeds 1, the stored next state replaces the scroll: Waiting
                // after a meet scroll, Matching after a centring one.
                if (!position) return Idle{};
                // A parameter that is not a number compares false: the scroll goes on.
                if (curveParameterOf(scrolling)(*position) > 1.0f)
                    return std::visit([](const auto& after) -> AutoscrollState { return after; },
                                      stateAfterScrollOf(scrolling));
                // A position that moved backward gives a parameter below 0, and the curve's
                // polynomial is still followed.
                return scrolling;
            },
        },
        current);
}
}  // namespace

void AutoscrollControl::reactWithModel(const Status& status) {
    // Uses inputHeld_ from the latest view reaction; the fields are stored afterwards for
    // requestedViewStartOf.
    state_ = nextState(state_, inputHeld_, status);
    lastPlaybackActive_ = playbackActiveOf(status);
    lastPlaybackPosition_ = playbackPositionOf(status);
    lastSampleRate_ = audioSampleRateOf(status);
    lastViewStart_ = viewStartOf(status);
    lastViewSpan_ = viewSpanOf(status);
}

void AutoscrollControl::reactWithView(const shared::presenter::InputContext& input) {
    const auto& keys = metaKeyStatesOf(input);
    const auto& mouse = mouseStateOf(input);
    // Only sets the flag; the state drops to Idle at the next status, but requests stop at once
    // through the check in requestedViewStartOf.
    inputHeld_ = altHeldOf(keys) || cmdHeldOf(keys) || ctrlHeldOf(keys) || shiftHeldOf(keys) ||
                 leftButtonDownOf(mouse) || rightButtonDownOf(mouse);
}

std::optional<std::int64_t> AutoscrollControl::requestedViewStartOf() const {
    // These checks come before the state, so a held key suppresses the move even while the state
    // still says Matching or Scrolling.
    if (inputHeld_ || !lastPlaybackActive_ || !lastPlaybackPosition_) return std::nullopt;
    const std::int64_t p = *lastPlaybackPosition_;
    const std::int64_t h = halfSpan(lastViewSpan_);
    return std::visit(Overloaded{
                          [](const Idle&) -> std::optional<std::int64_t> { return std::nullopt; },
                          [](const Delay&) -> std::optional<std::int64_t> { return std::nullopt; },
                          [](const Primed&) -> std::optional<std::int64_t> { return std::nullopt; },
                          [&](const Matching&) -> std::optional<std::int64_t> { return p - h; },
                          [&](const Waiting&) -> std::optional<std::int64_t> {
                              // Example: view start 1000, span 400 (h 200): cursor 1200 asks for
                              // nothing, and cursor 1201 asks for 1001.
                              if (p > lastViewStart_ + h) return p - h;
                              return std::nullopt;
                          },
                          [&](const Scrolling& scrolling) -> std::optional<std::int64_t> {
                              // A sample rate of 0 gives a parameter that is not finite: no point to go to.
                              const float t = curveParameterOf(scrolling)(p);
                              if (!std::isfinite(t)) return std::nullopt;
                              // The curve's y is the view start; its x is the playback position
                              // and is not used here.
                              return yOf(scrollCurveOf(scrolling)(t));
                          },
                      },
                      state_);
}

std::optional<PresenterToModel> AutoscrollControl::productForModel() const {
    const std::optional<std::int64_t> target = requestedViewStartOf();
    if (!target) return std::nullopt;
    // The target travels as the moveViewStartTo edit inside a PerformAction.
    return PerformAction{moveViewStartTo(*target)};
}

namespace autoscrollcontrol {
std::ostream& operator<<(std::ostream& out, const CurveParameter& parameter) {
    return out << "CurveParameter{start " << parameter.start << ", extent " << parameter.extent << '}';
}

std::ostream& operator<<(std::ostream& out, const StateAfterScroll& state) {
    return out << (std::holds_alternative<Waiting>(state) ? "Waiting" : "Matching");
}

std::ostream& operator<<(std::ostream& out, const AutoscrollState& state) {
    std::visit(Overloaded{
                   [&](const Delay&) { out << "Delay"; },
                   [&](const Idle&) { out << "Idle"; },
                   [&](const Matching&) { out << "Matching"; },
                   [&](const Primed&) { out << "Primed"; },
                   [&](const Scrolling& s) {
                       out << "Scrolling{" << s.scrollCurve << ", " << s.curveParameter << ", then "
                           << s.stateAfterScroll << '}';
                   },
                   [&](const Waiting&) { out << "Waiting"; },
               },
               state);
    return out;
}
}  // namespace autoscrollcontrol
}  // namespace tavren::screens::editing::presenter
