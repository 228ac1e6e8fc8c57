/*
 * Maps the model's status onto the four status-bar values. Each read picks one field of Status and
 * wraps it in its view type, so an item's value depends on the latest status alone.
 */
#include "Screens/Editing/Presenter/StatusBar.hpp"

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
FileStatusField::Value FileStatusField::read(const Status& status) {
    // std::visit with Overloaded only compiles when every save-status alternative has a lambda, so
    // a new save state must get its view counterpart here.
    return std::visit(Overloaded{
                          [](const SaveErrored&) -> Value { return view::SaveErrored{}; },
                          [](const Saved&) -> Value { return view::Saved{}; },
                          [](const Saving& s) -> Value { return view::Saving{s.fraction}; },
                          [](const Unsaved&) -> Value { return view::Unsaved{}; },
                      },
                      status.saveStatus);
}

PlaybackStatusField::Value PlaybackStatusField::read(const Status& status) {
    return status.playbackActive ? view::PlaybackStatus::Playing : view::PlaybackStatus::Stopped;
}

SampleRateField::Value SampleRateField::read(const Status& status) {
    return view::SampleRate{static_cast<std::int64_t>(status.audioSampleRate)};
}

SampleTypeField::Value SampleTypeField::read(const Status& status) { return view::SampleType{status.audioSampleType}; }
}  // namespace tavren::screens::editing::presenter
