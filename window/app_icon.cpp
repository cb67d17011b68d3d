#include "app_icon.h"

#include <QPixmap>
#include <QString>

#include "app_identity.h"

namespace driftdots {

QIcon ApplicationIcon() {
    // Built from pixmaps, one per size, so that each size shows its own
    // picture rather than one scaled from another.
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addPixmap(QPixmap(QStringLiteral(":/driftdots-%1.png").arg(size)));
    }
    return icon;
}

}  // namespace driftdots
