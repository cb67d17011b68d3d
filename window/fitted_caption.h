// FittedCaption: a push button, check box or label whose caption always
// shows whole inside its fixed box. Where the control's font is too wide for
// the room its caption has, the caption is drawn in the same family at the
// largest size that fits (or in the next family, where the first cannot be
// made smaller); where it fits, in the font itself. The control's own font
// stays as it was set, so every change of it, however made, is followed at
// the next paint. The fitting waits for that paint, so that a window is shown
// before its fonts are looked up, as with plain Qt controls.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <type_traits>

namespace driftdots {

// Whether caption, drawn in font with this alignment in room, a rectangle
// of control, fits: its advance within the room, and its ink inside inked,
// the part of the control where strokes show whole.
bool CaptionFits(const QFont& font, const QString& caption, const QRect& room,
                 Qt::Alignment alignment, const QRect& inked, const QWidget& control);
// font where the caption fits; otherwise font at the largest size, in steps
// of kCaptionFitStep points, at which it does, in the first of its families
// in which one does; font itself where it fits at no size.
QFont FontThatFits(const QFont& font, const QString& caption, const QRect& room,
                   Qt::Alignment alignment, const QRect& inked, const QWidget& control);
inline constexpr double kCaptionFitStep = 0.25;

template <class Control>
class FittedCaption : public Control {
  public:
    using Control::Control;

    // Where the caption is drawn: the room the style gives a button's, a
    // label's contents.
    QRect CaptionRoom() const {
        if constexpr (kLabel) {
            return this->contentsRect();
        } else {
            QStyleOptionButton option;
            this->initStyleOption(&option);
            return this->style()->subElementRect(kContents, &option, this);
        }
    }

    // The font the caption is drawn in.
    QFont CaptionFont() const {
        const QRect room = CaptionRoom();
        if (this->font() != fittedFrom_ || room != fittedTo_ || this->text() != fittedText_) {
            fittedFrom_ = this->font();
            fittedTo_ = room;
            fittedText_ = this->text();
            fitted_ = FontThatFits(fittedFrom_, fittedText_, room, Alignment(), Inked(), *this);
        }
        return fitted_;
    }

  protected:
    // As the control's own paintEvent, with the caption's font.
    void paintEvent(QPaintEvent*) override {
        const QFont font = CaptionFont();
        if constexpr (kLabel) {
            // A label of plain text, without frame, margin or mnemonic, as
            // QLabel draws one.
            QPainter painter(this);
            painter.setFont(font);
            this->style()->drawItemText(&painter, CaptionRoom(), static_cast<int>(Alignment()),
                                        this->palette(), this->isEnabled(), this->text(),
                                        this->foregroundRole());
        } else {
            QStylePainter painter(this);
            QStyleOptionButton option;
            this->initStyleOption(&option);
            painter.setFont(font);
            option.fontMetrics = QFontMetrics(font, this);
            painter.drawControl(kControl, option);
        }
    }

  private:
    static constexpr bool kLabel = std::is_base_of_v<QLabel, Control>;
    static constexpr bool kCheckBox = std::is_base_of_v<QCheckBox, Control>;
    static constexpr QStyle::SubElement kContents =
        kCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
    static constexpr QStyle::ControlElement kControl =
        kCheckBox ? QStyle::CE_CheckBox : QStyle::CE_PushButton;

    // As Qt's styles align these captions in their room; a label as it is set.
    Qt::Alignment Alignment() const {
        if constexpr (kLabel) {
            return QStyle::visualAlignment(this->layoutDirection(), this->alignment());
        } else {
            return (kCheckBox ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
        }
    }

    // Where strokes show whole: strokes on a button's outermost pixels read
    // as cut off by its frame; a label has none.
    QRect Inked() const {
        if constexpr (kLabel) {
            return this->rect();
        } else {
            return this->rect().adjusted(1, 1, -1, -1);
        }
    }

    mutable QFont fittedFrom_;
    mutable QRect fittedTo_;
    mutable QString fittedText_;
    mutable QFont fitted_;
};

}  // namespace driftdots
