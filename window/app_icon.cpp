#include "app_icon.h"

#include <QImage>
#include <QPixmap>

#include "icon_pictures.h"

namespace driftdots {

QIcon ApplicationIcon() {
    // Built from pixmaps, one per size, so that each size shows its own
    // picture rather than one scaled from another.
    QIcon icon;
    for (const IconPicture& picture : IconPictures()) {
        // The image reads the compiled-in pixels where they lie, and keeps
        // their format, which is the one X11's window icon property takes:
        // the window system is handed them with no conversion either way.
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.size,
                           picture.size, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

}  // namespace driftdots
