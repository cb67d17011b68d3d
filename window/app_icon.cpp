#include "app_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include "app_identity.h"

namespace driftdots {

QIcon ApplicationIcon() {
    // Built from pixmaps, one per size: an icon made from SVG files keeps one
    // picture and scales it to every size, so the drawn ones would be lost.
    QIcon icon;
    for (const int size : kIconSizesDrawn) {
        icon.addPixmap(QPixmap(kIconPicturesArePng
                                   ? QStringLiteral(":/driftdots-%1.png").arg(size)
                                   : QStringLiteral(":/driftdots-%1.svg").arg(size)));
    }
    for (const int size : kIconSizesScaled) {
        if (kIconPicturesArePng) {
            icon.addPixmap(QPixmap(QStringLiteral(":/driftdots-%1.png").arg(size)));
        } else {
            QImageReader scalable(QStringLiteral(":/driftdots.svg"));
            scalable.setScaledSize(QSize(size, size));
            icon.addPixmap(QPixmap::fromImage(scalable.read()));
        }
    }
    return icon;
}

}  // namespace driftdots
