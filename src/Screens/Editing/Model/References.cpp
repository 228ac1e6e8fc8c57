/*
 * Gives readable stream forms of the two views and of References for test failures. The References
 * form nests the view forms, and a playback view with no cursor prints its cursor as none.
 */
#include "Screens/Editing/Model/References.hpp"

#include <ostream>

namespace tavren::screens::editing::model {

std::ostream& operator<<(std::ostream& out, const PlaybackView& view) {
    out << "View{cursor=";
    if (view.cursor)
        out << *view.cursor;
    else
        out << "none";
    return out << ", length=" << view.length << '}';
}

std::ostream& operator<<(std::ostream& out, const MainView& view) {
    return out << "View{cursor=" << view.cursor << ", length=" << view.length << '}';
}

std::ostream& operator<<(std::ostream& out, const References& references) {
    return out << "References{marking=" << references.markingCursor << ", playback=" << references.playbackView
               << ", main=" << references.mainView << '}';
}

}  // namespace tavren::screens::editing::model
