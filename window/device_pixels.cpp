#include "device_pixels.h"

#include <QWidget>

namespace driftdots {

QRect DevicePixels(const QRect& logical, const QTransform& toDevice) {
    // Corner by corner, as Qt maps a widget's clip: a width scaled on its own
    // can round to a pixel more or less than its two edges do.
    const QPoint topLeft = toDevice.map(QPointF(logical.topLeft())).toPoint();
    const QPoint bottomRight =
        toDevice.map(QPointF(logical.topLeft() + QPoint(logical.width(), logical.height())))
            .toPoint();
    return QRect(topLeft, bottomRight).adjusted(0, 0, -1, -1);
}

QTransform ToWindowPixels(const QWidget& control) {
    const qreal ratio = control.devicePixelRatioF();
    const QPointF at = control.mapTo(control.window(), QPoint());
    return QTransform(ratio, 0, 0, ratio, at.x() * ratio, at.y() * ratio);
}

QRect DevicePixels(const QWidget& control) {
    return DevicePixels(control.rect(), ToWindowPixels(control));
}

}  // namespace driftdots
