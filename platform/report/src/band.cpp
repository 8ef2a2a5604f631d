/*
 * Holds the printables of one report band and finds them by address, by name or by their right
 * edge.
 */
#include "korva/report/band.h"

#include <algorithm>
#include <stdexcept>

namespace korva::report {

Band::Band(BandKind kind, QString object_name, int height)
    : kind_(kind), object_name_(std::move(object_name)), height_(height) {}

// Matches by address, not by name, so a printable of another band throws even if a namesake sits
// here.
void Band::remove(const Printable& printable) {
    const auto found =
        std::find_if(printables_.begin(), printables_.end(),
                     [&printable](const auto& item) { return item.get() == &printable; });
    if (found == printables_.end()) {
        throw std::invalid_argument(QStringLiteral("%1 não está na banda %2")
                                        .arg(printable.objectName(), object_name_)
                                        .toStdString());
    }
    printables_.erase(found);
}

// The first match wins when a name occurs twice, and nullptr means no match.
Printable* Band::find(const QString& object_name) const {
    for (const auto& printable : printables_) {
        if (printable->objectName() == object_name)
            return printable.get();
    }
    return nullptr;
}

// Empty for a band without printables, so a caller can tell "no column yet" from an edge at 0.
// Right edges of 61 and 271 give 271.
std::optional<int> Band::rightmostEdge() const {
    std::optional<int> edge;
    for (const auto& printable : printables_) {
        edge = std::max(edge.value_or(printable->right()), printable->right());
    }
    return edge;
}

}  // namespace korva::report
