#include "app_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include "app_identity.h"

namespace driftdots {
namespace {

// Read by Qt's own PNG reader. Left to find the format itself, QImageReader
// first loads every image format plugin installed to ask whether it reads
// PNG, which cost the start more than the pictures themselves.
QPixmap Picture(int size) {
    QImageReader reader(QStringLiteral(":/driftdots-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon ApplicationIcon() {
    // Built from pixmaps, one per size, so that each size shows its own
    // picture rather than one scaled from another.
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addPixmap(Picture(size));
    }
    return icon;
}

}  // namespace driftdots
