#include "fitted_caption.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace driftdots {

bool CaptionFits(const QFont& font, const QString& caption, const QRect& room,
                 Qt::Alignment alignment, const QRect& inked, const QWidget& control) {
    if (QFontMetricsF(font, &control).horizontalAdvance(caption) > room.width()) {
        return false;
    }
    // Drawn as the style draws it, into a picture with a margin all round the
    // control; where the font is tall, the tops of the letters are what the
    // control cuts off, though the ink is short enough.
    const int margin = control.height();
    const qreal ratio = control.devicePixelRatioF();
    const QSize size = control.size() + QSize(2 * margin, 2 * margin);
    QImage probe((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    probe.setDevicePixelRatio(ratio);
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    painter.setFont(font);
    painter.drawText(room.translated(margin, margin), static_cast<int>(alignment), caption);
    painter.end();

    const QRectF inside = QRectF(inked.translated(margin, margin));
    const QRect allowed = QRectF(inside.topLeft() * ratio, inside.size() * ratio).toRect();
    for (int y = 0; y < probe.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x) {
            if (qAlpha(row[x]) != 0 && !allowed.contains(x, y)) {
                return false;
            }
        }
    }
    return true;
}

QFont FontThatFits(const QFont& font, const QString& caption, const QRect& room,
                   Qt::Alignment alignment, const QRect& inked, const QWidget& control) {
    if (CaptionFits(font, caption, room, alignment, inked, control)) {
        return font;
    }
    QFont smaller = font;
    // Whatever size the font was asked for in, the one it was matched at.
    const double desktopSize = QFontInfo(font).pointSizeF();
    for (double size = desktopSize - kCaptionFitStep; size >= 1.0; size -= kCaptionFitStep) {
        smaller.setPointSizeF(size);
        if (CaptionFits(smaller, caption, room, alignment, inked, control)) {
            return smaller;
        }
    }
    return smaller;
}

}  // namespace driftdots
