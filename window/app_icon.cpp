#include "app_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include "app_identity.h"

namespace driftdots {
namespace {

// The picture for one size: rendered at build time where Qt reads no SVG,
// else the one drawn for it, or the scalable one scaled to it.
QPixmap Picture(int size, bool drawn) {
    if (kIconPicturesArePng) {
        return QPixmap(QStringLiteral(":/driftdots-%1.png").arg(size));
    }
    if (drawn) {
        return QPixmap(QStringLiteral(":/driftdots-%1.svg").arg(size));
    }
    QImageReader scalable(QStringLiteral(":/driftdots.svg"));
    scalable.setScaledSize(QSize(size, size));
    return QPixmap::fromImage(scalable.read());
}

}  // namespace

QIcon ApplicationIcon() {
    // Built from pixmaps, one per size: an icon made from SVG files keeps one
    // picture and scales it to every size, so the drawn ones would be lost.
    QIcon icon;
    for (const int size : kIconSizesDrawn) {
        icon.addPixmap(Picture(size, true));
    }
    for (const int size : kIconSizesScaled) {
        icon.addPixmap(Picture(size, false));
    }
    return icon;
}

}  // namespace driftdots
