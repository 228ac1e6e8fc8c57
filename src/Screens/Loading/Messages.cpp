/*
 * Writes the loading screen's messages as text, field by field in declaration order, so test
 * failures show them readably.
 */
#include "Screens/Loading/Messages.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::loading {
std::ostream& operator<<(std::ostream& out, const Progress& progress) {
    return out << "Progress{" << progress.loadingPath << ", " << progress.fileLoadProgress << ", "
               << progress.segmentationProgress << ", " << progress.visualsCreationProgress << '}';
}

std::ostream& operator<<(std::ostream& out, const PresenterToModel& request) {
    // Each alternative of the request prints its own form. A Report carries no data, so only its
    // name is written.
    std::visit(Overloaded{
                   [&](const Report&) { out << "Report"; },
                   [&](const Stop& stop) { out << "Stop{" << stop.output << '}'; },
               },
               request);
    return out;
}
}  // namespace tavren::screens::loading
