/*
 * Builds each editing component in its initial state and wraps it in an EditingReactor, so the
 * layout holds them all as one type. They are grouped by where they live: the controls, the status
 * bar, the full pane, a divider factory and the dynamic pane. Each pane gets its own time axis,
 * waveform view model, and marking and playback cursor, built for that pane's waveform kind.
 */
#include "Screens/Editing/Presenter/Components.hpp"

#include "Screens/Editing/Presenter/AutoscrollControl.hpp"
#include "Screens/Editing/Presenter/Cursor.hpp"
#include "Screens/Editing/Presenter/Divider.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform.hpp"
#include "Screens/Editing/Presenter/FullWaveform.hpp"
#include "Screens/Editing/Presenter/KeyCommands.hpp"
#include "Screens/Editing/Presenter/PlaybackControl.hpp"
#include "Screens/Editing/Presenter/PrecisionCursor.hpp"
#include "Screens/Editing/Presenter/ScrollControl.hpp"
#include "Screens/Editing/Presenter/StatusBar.hpp"
#include "Screens/Editing/Presenter/TimeAxis.hpp"
#include "Screens/Editing/Presenter/ViewWindow.hpp"
#include "Screens/Editing/Presenter/Waveform/ViewModel.hpp"
#include "Screens/Editing/Presenter/ZoomControl.hpp"

namespace tavren::screens::editing::presenter {
namespace {
// Lets the list below name each component only once, at its construction, while the result is
// always the common reactor type.
template <class Component>
EditingReactor wrapped(Component component) {
    return EditingReactor(std::move(component));
}
}  // namespace

EditingComponents editingComponents() {
    using enum WaveformKind;
    using enum CursorKind;
    // Brace initialisation follows the member order of EditingComponents, so the groups must stay
    // in this order.
    return EditingComponents{
        ControlComponents{wrapped(AutoscrollControl()), wrapped(navigationControl()), wrapped(PlaybackControl()),
                          wrapped(redoControl()), wrapped(saveControl()), wrapped(undoControl())},
        StatusBarComponents{wrapped(FileStatus()), wrapped(PlaybackStatus()), wrapped(SampleRate()),
                            wrapped(SampleType())},
        FullPaneComponents{wrapped(TimeAxis(Full)), wrapped(waveform::WaveformViewModel(Full)), wrapped(FullWaveform()),
                           wrapped(Cursor(MarkingCursor, Full)), wrapped(Cursor(PlaybackCursor, Full)),
                           wrapped(ViewWindow()), wrapped(ScrollControl())},
        [](tesk::container::config::Orientation orientation, tesk::GuideId guide) {
            // Dividers are not built here; the layout calls this function for each orientation and
            // guide it needs.
            return makeDividerReactor<EditingScreen>(orientation, guide);
        },
        DynamicPaneComponents{wrapped(ZoomControl()), wrapped(TimeAxis(Dynamic)), wrapped(waveform::WaveformViewModel(Dynamic)),
                              wrapped(DynamicWaveform()), wrapped(Cursor(MarkingCursor, Dynamic)),
                              wrapped(Cursor(PlaybackCursor, Dynamic)), wrapped(PrecisionCursor())},
    };
}
}  // namespace tavren::screens::editing::presenter
