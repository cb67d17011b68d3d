/*
 * Merges one area into another and joins an area's boxes into one region.
 */
#include "changed_area.h"

namespace driftdots {

void ChangedArea::Add(const ChangedArea& other) {
    if (other.whole_) {
        whole_ = true;
        return;
    }
    for (const QRect& box : other.Boxes()) {
        // With 30 boxes held already, the third one added makes this area whole.
        Add(box);
    }
}

QRegion ChangedArea::Region() const {
    QRegion region;
    for (const QRect& box : Boxes()) {
        region += box;
    }
    return region;
}

}  // namespace driftdots
