// Captions measured as a user sees them: in the device pixels of the window,
// at the ratio and place it draws them, with what counts as ink and where a
// caption may ink defined once, by fitted_caption.h, for the fitting and for
// these tests alike.
//
// A caption's ink is what drawing it changes: the window is drawn with its
// captions and without them, and a pixel is ink where it has gone at least
// kInkCoverage of the way from the background to the caption's colour. A
// caption shows whole where that ink is all of the ink its text has drawn
// unclipped in the same place: neither the control's box nor Qt's clip of
// a line too tall for its room has cut any of it.
#pragma once

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "device_pixels.h"
#include "fitted_caption.h"
#include "testing/form1_controls.h"

namespace driftdots::testing {

// A caption's pixels in a window and how much of each it covers: ink where
// that is kInkCoverage or more.
struct Pixels {
    std::map<std::pair<int, int>, double> coverage;  // (y, x), so that rows come in order

    void Add(int x, int y, double covered) {
        if (covered > 0) {
            coverage[{y, x}] = covered;
        }
    }
    double At(int x, int y) const {
        const auto found = coverage.find({y, x});
        return found == coverage.end() ? 0 : found->second;
    }
    bool IsInk(int x, int y) const { return At(x, y) >= kInkCoverage; }
    // The bounds of the ink, and of the ink outside area.
    QRect Bounds(const QRect& outsideOf = QRect()) const {
        QRect bounds;
        for (const auto& [at, covered] : coverage) {
            if (covered >= kInkCoverage && !outsideOf.contains(at.second, at.first)) {
                bounds |= QRect(at.second, at.first, 1, 1);
            }
        }
        return bounds;
    }
    bool Empty() const { return Bounds().isEmpty(); }
    // Where two drawings ink alike: no pixel ink in one is less than nearly
    // ink in the other. Drawn on another background, a pixel covered half
    // can come out a shade either side of the line.
    bool InksAlike(const Pixels& other) const {
        constexpr double kShade = 0.05;
        const auto alike = [](const Pixels& one, const Pixels& two) {
            for (const auto& [at, covered] : one.coverage) {
                if (covered >= kInkCoverage &&
                    two.At(at.second, at.first) < kInkCoverage - kShade) {
                    return false;
                }
            }
            return true;
        };
        return alike(*this, other) && alike(other, *this);
    }
    Pixels Moved(const QPoint& by) const {
        Pixels moved;
        for (const auto& [at, covered] : coverage) {
            moved.coverage[{at.first + by.y(), at.second + by.x()}] = covered;
        }
        return moved;
    }
};

inline QString Describe(const QRect& rect) {
    return QStringLiteral("%1x%2 at (%3, %4)")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.left())
        .arg(rect.top());
}

// The window's device pixels from its top left corner to bottom right (in
// logical pixels): drawn from the corner, they are the ones the window shows.
inline QImage WindowPixels(QWidget& window, const QPoint& bottomRight) {
    return window.grab(QRect(QPoint(), QSize(bottomRight.x(), bottomRight.y())) & window.rect())
        .toImage();
}

// The colour a style draws a control's caption in.
inline QColor CaptionColour(const QWidget& control) {
    const bool button = qobject_cast<const QPushButton*>(&control) != nullptr;
    return control.palette().color(button ? QPalette::ButtonText : QPalette::WindowText);
}

// How far with has gone from without towards colour, in the channel where
// colour and without differ most.
inline double Coverage(QRgb with, QRgb without, const QColor& colour) {
    const int channels[3][3] = {{qRed(with), qRed(without), colour.red()},
                                {qGreen(with), qGreen(without), colour.green()},
                                {qBlue(with), qBlue(without), colour.blue()}};
    int widest = 0;
    double coverage = 0;
    for (const auto& [was, before, towards] : channels) {
        const int span = std::abs(towards - before);
        if (span > widest) {
            widest = span;
            coverage = std::abs(was - before) / double(span);
        }
    }
    return coverage;
}

// The ink each of controls puts in its own device pixels of window: one
// drawing with their captions, one without.
inline std::vector<Pixels> CaptionInk(QWidget& window, const std::vector<QWidget*>& controls) {
    QPoint bottomRight;
    for (const QWidget* control : controls) {
        const QRect box(control->mapTo(&window, QPoint()), control->size());
        bottomRight = QPoint(std::max(bottomRight.x(), box.right() + 2),
                             std::max(bottomRight.y(), box.bottom() + 2));
    }
    const QImage with = WindowPixels(window, bottomRight);
    std::vector<QString> captions;
    for (QWidget* control : controls) {
        captions.push_back(CaptionOf(control));
        control->setProperty("text", QString());
    }
    const QImage without = WindowPixels(window, bottomRight);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->setProperty("text", captions[i]);
    }
    std::vector<Pixels> inks;
    for (const QWidget* control : controls) {
        Pixels ink;
        const QRect owned = DevicePixels(*control).intersected(with.rect());
        const QColor colour = CaptionColour(*control);
        for (int y = owned.top(); y <= owned.bottom(); ++y) {
            for (int x = owned.left(); x <= owned.right(); ++x) {
                ink.Add(x, y, Coverage(with.pixel(x, y), without.pixel(x, y), colour));
            }
        }
        inks.push_back(std::move(ink));
    }
    return inks;
}

inline Pixels CaptionInk(QWidget& window, QWidget* control) {
    return CaptionInk(window, std::vector<QWidget*>{control}).front();
}

// The room a style gives a caption, asked of the style directly.
inline QRect CaptionRoom(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->contentsRect();
    }
    QStyleOptionButton option;
    option.initFrom(&control);
    option.text = CaptionOf(&control);
    const bool checkBox = qobject_cast<const QCheckBox*>(&control) != nullptr;
    return control.style()->subElementRect(
        checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, &control);
}

// How Qt's styles align a caption in its room; a label as it is set.
inline Qt::Alignment CaptionAlignment(const QWidget& control) {
    Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        alignment = label->alignment();
    } else if (qobject_cast<const QCheckBox*>(&control) != nullptr) {
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    return QStyle::visualAlignment(control.layoutDirection(), alignment);
}

// The ink of control's caption drawn in font, black on white, in its room
// and alignment, at its place in its window's pixels, and never clipped:
// the whole caption, for what the window shows to be compared with.
inline Pixels UnclippedInk(const QWidget& control, const QFont& font) {
    const QRect owned = DevicePixels(control);
    const int margin = owned.height();
    const QRect pictured = owned.adjusted(-margin, -margin, margin, margin);
    QImage picture(pictured.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setTransform(ToWindowPixels(control) *
                         QTransform::fromTranslate(-pictured.left(), -pictured.top()));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(CaptionRoom(control),
                     static_cast<int>(CaptionAlignment(control)) | Qt::TextDontClip,
                     CaptionOf(&control));
    painter.end();
    Pixels ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ink.Add(pictured.left() + x, pictured.top() + y,
                    Coverage(picture.pixel(x, y), qRgb(255, 255, 255), Qt::black));
        }
    }
    return ink;
}

// A plain Qt control like control, of the same kind, box, style and place
// in a window of the same size, drawing its caption in font: what control
// would show in that font.
class PlainCopy {
  public:
    PlainCopy(QWidget& control, const QFont& font) {
        // The copy's window has a margin round it of whole device pixels,
        // so that its pixels are the window's moved by a whole number.
        const qreal ratio = control.devicePixelRatioF();
        const QPointF shift = QPointF(kMargin, kMargin) * ratio;
        shift_ = shift.toPoint();
        if (QPointF(shift_) != shift) {
            qFatal("a margin of %d px is no whole number of device pixels at %g", kMargin, ratio);
        }
        host_.resize(control.window()->size() + QSize(2 * kMargin, 2 * kMargin));
        const QString caption = CaptionOf(&control);
        if (auto* label = qobject_cast<QLabel*>(&control)) {
            auto* copy = new QLabel(caption, &host_);
            copy->setAlignment(label->alignment());
            copy_ = copy;
        } else if (qobject_cast<QCheckBox*>(&control) != nullptr) {
            copy_ = new QCheckBox(caption, &host_);
        } else {
            copy_ = new QPushButton(caption, &host_);
        }
        copy_->setGeometry(QRect(control.mapTo(control.window(), QPoint()), control.size())
                               .translated(kMargin, kMargin));
        copy_->setStyle(control.style());
        copy_->setLayoutDirection(control.layoutDirection());
        copy_->setFont(font);
    }

    // In the window's pixels.
    Pixels Ink() { return CaptionInk(host_, copy_).Moved(-shift_); }

  private:
    static constexpr int kMargin = 40;
    QWidget host_;
    QWidget* copy_;
    QPoint shift_;
};

// Whether control's caption fits in font, as the fitting defines it: its
// advance within the room the style gives it, and its ink where CaptionArea
// allows, all of it shown, as a plain Qt control of its kind shows it.
inline bool FitsIn(const QFont& font, QWidget& control) {
    const QString caption = CaptionOf(&control);
    if (QFontMetricsF(font, &control).horizontalAdvance(caption) > CaptionRoom(control).width()) {
        return false;
    }
    const Pixels whole = UnclippedInk(control, font);
    return whole.Bounds(CaptionArea(control)).isEmpty() &&
           PlainCopy(control, font).Ink().InksAlike(whole);
}

}  // namespace driftdots::testing
