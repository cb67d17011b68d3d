#include "app_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include "app_identity.h"

namespace driftdots {

namespace {

// Task switchers and docks ask for these; the title bar and task bar take the
// drawn sizes.
constexpr int kIconSizesScaled[] = {48, 64, 128};

}  // namespace

QIcon ApplicationIcon() {
    // Built from pixmaps, one per size: an icon made from SVG files keeps one
    // picture and scales it to every size, so the drawn ones would be lost.
    QIcon icon;
    for (const int size : kIconSizesDrawn) {
        icon.addPixmap(QPixmap(QStringLiteral(":/driftdots-%1.svg").arg(size)));
    }
    for (const int size : kIconSizesScaled) {
        QImageReader scalable(QStringLiteral(":/driftdots.svg"));
        scalable.setScaledSize(QSize(size, size));
        icon.addPixmap(QPixmap::fromImage(scalable.read()));
    }
    return icon;
}

}  // namespace driftdots
