// FittedCaption: a push button or check box whose caption always shows whole
// inside its fixed box. Where the desktop's font is too wide for the room the
// style gives the caption, the caption is drawn in the same family at the
// largest size that fits; where it fits, in the desktop's font itself. The
// control's own font stays the desktop's, so every change of it, however
// made, is followed at the next paint.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QPaintEvent>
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
// in which one does.
QFont FontThatFits(const QFont& font, const QString& caption, const QRect& room,
                   Qt::Alignment alignment, const QRect& inked, const QWidget& control);
inline constexpr double kCaptionFitStep = 0.25;

template <class Button>
class FittedCaption : public Button {
  public:
    using Button::Button;

    // Where the style draws the caption.
    QRect CaptionRoom() const {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        return this->style()->subElementRect(kContents, &option, this);
    }

    // The font the caption is drawn in.
    QFont CaptionFont() const {
        const QRect room = CaptionRoom();
        if (this->font() != fittedFrom_ || room != fittedTo_ || this->text() != fittedText_) {
            fittedFrom_ = this->font();
            fittedTo_ = room;
            fittedText_ = this->text();
            // Strokes on a button's outermost pixels read as cut off by its frame.
            fitted_ = FontThatFits(fittedFrom_, fittedText_, room, kAlignment,
                                   this->rect().adjusted(1, 1, -1, -1), *this);
        }
        return fitted_;
    }

  protected:
    // As the button's own paintEvent, with the caption's font.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QFont font = CaptionFont();
        painter.setFont(font);
        option.fontMetrics = QFontMetrics(font, this);
        painter.drawControl(kControl, option);
    }

  private:
    static constexpr bool kCheckBox = std::is_base_of_v<QCheckBox, Button>;
    static constexpr QStyle::SubElement kContents =
        kCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
    static constexpr QStyle::ControlElement kControl =
        kCheckBox ? QStyle::CE_CheckBox : QStyle::CE_PushButton;
    // As Qt's styles align these captions in their room.
    static constexpr Qt::Alignment kAlignment =
        (kCheckBox ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;

    mutable QFont fittedFrom_;
    mutable QRect fittedTo_;
    mutable QString fittedText_;
    mutable QFont fitted_;
};

}  // namespace driftdots
