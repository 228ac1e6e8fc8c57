/*
 * Merges two requests of one frame, and prints requests, audio actions and save statuses for logs
 * and tests. combine settles the request kinds in a fixed order: Save first, then Stop, then
 * Monitor as the identity, and only then merges the edits and audio actions that the remaining
 * three kinds carry.
 */
#include "Screens/Editing/Messages.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::editing {

namespace {

// Only PerformAction and PerformActions carry an edit; every other kind gives none.
std::optional<model::Edit> editOf(const PresenterToModel& request) {
    if (const auto* r = std::get_if<PerformAction>(&request)) return r->edit;
    if (const auto* r = std::get_if<PerformActions>(&request)) return r->edit;
    return std::nullopt;
}

// Only PerformActions and PerformAudioAction carry an audio action.
std::optional<AudioAction> actionOf(const PresenterToModel& request) {
    if (const auto* r = std::get_if<PerformActions>(&request)) return r->action;
    if (const auto* r = std::get_if<PerformAudioAction>(&request)) return r->action;
    return std::nullopt;
}

}  // namespace

PresenterToModel combine(const PresenterToModel& left, const PresenterToModel& right) {
    // Save replaces the whole pair, so an edit or audio action in the other request is dropped.
    if (std::holds_alternative<Save>(left) || std::holds_alternative<Save>(right)) return Save{};
    if (std::holds_alternative<Stop>(left)) return left;
    if (std::holds_alternative<Stop>(right)) return right;
    // Monitor carries nothing, so the other request passes through unchanged; two Monitors give
    // Monitor.
    if (std::holds_alternative<Monitor>(left)) return right;
    if (std::holds_alternative<Monitor>(right)) return left;
    // From here each side is PerformAction, PerformActions or PerformAudioAction, so at least one
    // edit or one action is found.
    const auto f = editOf(left);
    const auto g = editOf(right);
    std::optional<model::Edit> edit;
    if (f && g)
        edit = g->then(*f);
    else
        edit = f ? f : g;
    const auto x = actionOf(left);
    const auto y = actionOf(right);
    std::optional<AudioAction> action;
    // StopPlayback with StartPlayback gives StartPlayback; only two StopPlaybacks give
    // StopPlayback.
    if (x && y)
        action = (*x == AudioAction::StartPlayback || *y == AudioAction::StartPlayback) ? AudioAction::StartPlayback
                                                                                       : AudioAction::StopPlayback;
    else
        action = x ? x : y;
    if (edit && action) return PerformActions{*edit, *action};
    if (edit) return PerformAction{*edit};
    // Without an edit both sides were PerformAudioAction, so the action is set here.
    return PerformAudioAction{*action};
}

std::ostream& operator<<(std::ostream& out, AudioAction action) {
    switch (action) {
    case AudioAction::StartPlayback: return out << "StartPlayback";
    case AudioAction::StopPlayback: return out << "StopPlayback";
    }
    // Reached only for a value outside the enumerators; nothing is written then.
    return out;
}

std::ostream& operator<<(std::ostream& out, const SaveStatus& status) {
    std::visit(Overloaded{
                   [&](const SaveErrored&) { out << "SaveErrored"; },
                   [&](const Saved&) { out << "Saved"; },
                   [&](const Saving& s) { out << "Saving " << s.fraction; },
                   [&](const Unsaved&) { out << "Unsaved"; },
               },
               status);
    return out;
}

std::ostream& operator<<(std::ostream& out, const PresenterToModel& request) {
    std::visit(Overloaded{
                   [&](const Monitor&) { out << "Monitor"; },
                   [&](const PerformAction& r) { out << "PerformAction " << r.edit; },
                   [&](const PerformActions& r) { out << "PerformActions " << r.edit << " then " << r.action; },
                   [&](const PerformAudioAction& r) { out << "PerformAudioAction " << r.action; },
                   [&](const Save&) { out << "Save"; },
                   [&](const Stop& r) { out << "Stop " << r.output; },
               },
               request);
    return out;
}

}  // namespace tavren::screens::editing
