/*
 * Prints a screen's ending for test failures, one form per alternative; a loaded file prints only
 * its segments, not the shared file or waveform pointers.
 */
#include "Screens/Shared/Output.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::shared {

std::ostream& operator<<(std::ostream& out, const Output& output) {
    std::visit(Overloaded{
                   [&](const FileDropped& o) { out << "FileDropped{" << o.path << '}'; },
                   [&](const FileLoadErrored& o) { out << "FileLoadErrored{" << o.path << ", " << o.message << '}'; },
                   [&](const FileLoaded& o) { out << "FileLoaded{" << o.segments << '}'; },
                   [&](const CloseRequested&) { out << "CloseRequested"; },
               },
               output);
    return out;
}

}  // namespace tavren::screens::shared
