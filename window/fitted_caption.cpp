#include "fitted_caption.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "device_pixels.h"
#include "focus_style.h"

namespace driftdots {

QRect CaptionArea(const QWidget& control) {
    QRect area = DevicePixels(control);
    if (qobject_cast<const QPushButton*>(&control) != nullptr) {
        const int ring = FocusRingPixelsAt(control.devicePixelRatioF()).Width();
        area.adjust(ring, ring, -ring, -ring);
    }
    return area;
}

namespace {

// Black on white: a pixel is ink where a channel is at least kInkCoverage
// of the way to black.
bool IsInk(QRgb pixel) {
    const int darkest = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return 255 - darkest >= kInkCoverage * 255;
}

// Where the style draws a push button's caption: in place, and shifted while
// the button is held down.
std::vector<QPoint> CaptionShifts(const QWidget& control) {
    std::vector<QPoint> shifts{QPoint()};
    if (qobject_cast<const QPushButton*>(&control) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(&control);
        const QStyle* style = control.style();
        const QPoint pressed(
            style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, &control),
            style->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, &control));
        if (!pressed.isNull()) {
            shifts.push_back(pressed);
        }
    }
    return shifts;
}

}  // namespace

bool CaptionFits(const QFont& font, const CaptionPlacement& placement) {
    const QWidget& control = *placement.control;
    const QFontMetricsF metrics(font, &control);
    if (metrics.horizontalAdvance(placement.caption) > placement.room.width()) {
        return false;
    }
    // Drawn as the style draws it, on a picture of the control's pixels with
    // a margin all round, placed so that its pixels are the window's: at a
    // fractional ratio the same caption inks other pixels one logical pixel
    // further on. Drawn once more unclipped: where the line is taller or
    // wider than the room, Qt clips the caption to the room, and a stroke
    // cut there is as cut as one the box cuts. Where the font is tall, the
    // tops of the letters are what is cut off, though the advance is short
    // enough.
    const QRect area = CaptionArea(control);
    const QRect owned = DevicePixels(control);
    const int margin = owned.height();
    const QRect pictured = owned.adjusted(-margin, -margin, margin, margin);
    // The window's own transform, moved by whole pixels only: an edge that
    // falls on the middle of a pixel must round as it does in the window.
    const QTransform toPicture =
        ToWindowPixels(control) * QTransform::fromTranslate(-pictured.left(), -pictured.top());
    const auto draw = [&](const QPoint& shift, int flags) {
        QImage picture(pictured.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setTransform(toPicture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(placement.room.translated(shift), flags, placement.caption);
        return picture;
    };
    const int flags = static_cast<int>(placement.alignment);
    for (const QPoint& shift : CaptionShifts(control)) {
        const QImage drawn = draw(shift, flags);
        const QImage whole = draw(shift, flags | Qt::TextDontClip);
        for (int y = 0; y < whole.height(); ++y) {
            const auto* wholeRow = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            const auto* drawnRow = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x) {
                if (IsInk(wholeRow[x]) &&
                    (!IsInk(drawnRow[x]) ||
                     !area.contains(pictured.left() + x, pictured.top() + y))) {
                    return false;
                }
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

QFont FontThatFits(const QFont& font, const std::vector<CaptionPlacement>& placements) {
    const auto fits = [&](const QFont& candidate) {
        return std::all_of(placements.begin(), placements.end(),
                           [&](const CaptionPlacement& p) { return CaptionFits(candidate, p); });
    };
    if (fits(font)) {
        return font;
    }
    // A face that comes only in sizes too large, as bitmap faces do, gives
    // way to the next family the font names. Such a face is matched at one
    // of its few sizes for every size asked for, and what failed once is not
    // drawn again. A smoothly scalable face is drawn at every size, and
    // keeps its family: were captions that share a font to fall back one by
    // one, they would come out in two faces on two baselines.
    Face failed(font);
    const QStringList families = font.families();
    for (qsizetype first = 0; first < std::max<qsizetype>(families.size(), 1); ++first) {
        QFont candidate = font;
        if (!families.isEmpty()) {
            candidate.setFamilies(families.mid(first));
        }
        // Whatever size the font was asked for in, the one it was matched at.
        const QFontInfo matched(candidate);
        const bool scalable =
            QFontDatabase::isSmoothlyScalable(matched.family(), matched.styleName());
        for (double size = matched.pointSizeF(); size >= 1.0; size -= kCaptionFitStep) {
            candidate.setPointSizeF(size);
            const Face face(candidate);
            if (face == failed) {
                continue;
            }
            if (fits(candidate)) {
                return candidate;
            }
            failed = face;
        }
        if (scalable) {
            break;
        }
    }
    // Fitting at no size is ink a pixel past an edge the caption is set
    // against, as a bold face drawn at a higher pixel ratio can have: the
    // control's clip takes that pixel, and the caption stays as it is
    // rather than shrinking to nothing.
    return font;
}

}  // namespace driftdots
