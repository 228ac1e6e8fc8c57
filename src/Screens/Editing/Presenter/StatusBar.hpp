#pragma once
// The four items of the editing screen's status bar, left to right: the file status, the playback
// status, the sample rate and the sample type. Each shows one field of the model's latest status and
// asks the layout for the same room whatever it shows, so the row never moves.
#include <utility>

#include "Graphics/Renderable.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/View/FileStatus.hpp"
#include "Screens/Editing/View/PlaybackStatus.hpp"
#include "Screens/Editing/View/SampleRate.hpp"
#include "Screens/Editing/View/SampleType.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::presenter {
/// The save state, one alternative for one: a running save keeps its fraction exactly as it came.
struct FileStatusField {
    using Value = view::FileStatus;
    [[nodiscard]] static Value initial() { return view::Saved{}; }
    [[nodiscard]] static Value read(const Status& status);
};
/// Playing exactly when the device played as the reply was built (not when there is a playback position).
struct PlaybackStatusField {
    using Value = view::PlaybackStatus;
    [[nodiscard]] static Value initial() { return view::PlaybackStatus::Stopped; }
    [[nodiscard]] static Value read(const Status& status);
};
/// The file's sample rate, widened without sign.
struct SampleRateField {
    using Value = view::SampleRate;
    [[nodiscard]] static Value initial() { return view::SampleRate{0}; }
    [[nodiscard]] static Value read(const Status& status);
};
/// The file's sample type.
struct SampleTypeField {
    using Value = view::SampleType;
    [[nodiscard]] static Value initial() { return view::SampleType{audio::AudioSampleType::Word8}; }
    [[nodiscard]] static Value read(const Status& status);
};

/// A status-bar item: its whole state is the value it shows, replaced by every status (made from that
/// status alone) and drawn every frame. It ignores input, view models and the layout, and asks nothing.
template <class Field>
class StatusBarItem : public shared::presenter::Reactable {
public:
    using Value = typename Field::Value;

    /// The item before any status.
    StatusBarItem() : value_(Field::initial()) {}
    explicit StatusBarItem(Value value) : value_(std::move(value)) {}

    void reactWithModel(const Status& status) { value_ = Field::read(status); }
    [[nodiscard]] graphics::Rendering productForView() const { return value_; }

    [[nodiscard]] const Value& valueOf() const { return value_; }

private:
    Value value_;
};

using FileStatus = StatusBarItem<FileStatusField>;
using PlaybackStatus = StatusBarItem<PlaybackStatusField>;
using SampleRate = StatusBarItem<SampleRateField>;
using SampleType = StatusBarItem<SampleTypeField>;
}  // namespace tavren::screens::editing::presenter

namespace tesk {
/// An item asks for the room its view measures on the window-unit textures, the same for every value.
template <class Field>
struct Component<tavren::screens::editing::presenter::StatusBarItem<Field>,
                 tavren::screens::shared::presenter::LayoutContext> {
    using Item = tavren::screens::editing::presenter::StatusBarItem<Field>;
    using LayoutContext = tavren::screens::shared::presenter::LayoutContext;
    static OptionalSize requiredWidth(const Item& item, LayoutContext& context) {
        return tavren::screens::editing::view::requiredWidth(item.valueOf(), context.textures);
    }
    static OptionalSize requiredHeight(const Item& item, LayoutContext& context) {
        return tavren::screens::editing::view::requiredHeight(item.valueOf(), context.textures);
    }
};
}  // namespace tesk
