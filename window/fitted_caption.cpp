#include "fitted_caption.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace driftdots {

bool CaptionFits(const QFont& font, const QString& caption, const QRect& room,
                 Qt::Alignment alignment, const QRect& inked, const QWidget& control) {
    const QFontMetricsF metrics(font, &control);
    if (metrics.horizontalAdvance(caption) > room.width()) {
        return false;
    }
    // The glyphs' tight bounds cover every pixel they ink; laid out as the
    // style lays the caption out, with a pixel to spare for where the line
    // lands on the pixel grid, bounds inside need no drawing to prove it.
    const int flags = static_cast<int>(alignment);
    const QRectF line = metrics.boundingRect(QRectF(room), flags, caption);
    const QRectF bounds =
        metrics.tightBoundingRect(caption).translated(line.left(), line.top() + metrics.ascent());
    if (QRectF(inked).adjusted(1, 1, -1, -1).contains(bounds)) {
        return true;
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
    painter.drawText(room.translated(margin, margin), flags, caption);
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

namespace {

// The face a font is drawn in: where two fonts are matched to the same one,
// their captions are the same pixels.
struct Face {
    QString family;
    double points;
    int weight;
    bool italic;

    explicit Face(const QFont& font) {
        const QFontInfo matched(font);
        family = matched.family();
        points = matched.pointSizeF();
        weight = matched.weight();
        italic = matched.italic();
    }
    bool operator==(const Face&) const = default;
};

}  // namespace

QFont FontThatFits(const QFont& font, const QString& caption, const QRect& room,
                   Qt::Alignment alignment, const QRect& inked, const QWidget& control) {
    if (CaptionFits(font, caption, room, alignment, inked, control)) {
        return font;
    }
    // Where the font names several families, each in turn: a face that comes
    // only in sizes too large, as bitmap faces do, gives way to the next.
    // Such a face is matched at one of its few sizes for every size asked
    // for, and what failed once is not drawn again.
    Face failed(font);
    const QStringList families = font.families();
    for (qsizetype first = 0; first < std::max<qsizetype>(families.size(), 1); ++first) {
        QFont candidate = font;
        if (!families.isEmpty()) {
            candidate.setFamilies(families.mid(first));
        }
        // Whatever size the font was asked for in, the one it was matched at.
        const double matchedSize = QFontInfo(candidate).pointSizeF();
        for (double size = matchedSize; size >= 1.0; size -= kCaptionFitStep) {
            candidate.setPointSizeF(size);
            const Face face(candidate);
            if (face == failed) {
                continue;
            }
            if (CaptionFits(candidate, caption, room, alignment, inked, control)) {
                return candidate;
            }
            failed = face;
        }
    }
    // Fitting at no size is ink a pixel past an edge the caption is set
    // against, as a bold face drawn at a higher pixel ratio can have: the
    // control's clip takes that pixel, and the caption stays as it is
    // rather than shrinking to nothing.
    return font;
}

}  // namespace driftdots
