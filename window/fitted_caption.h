// FittedCaption: a push button, check box or label whose caption always
// shows whole inside its fixed box, at whatever pixel ratio the window runs
// at. Where the control's font is too wide or tall for the room its caption
// has, the caption is drawn in the same face at the largest size that fits
// (in the next family only where a face cannot be drawn at the sizes needed,
// as bitmap faces cannot); where it fits, in the font itself. Captions that
// are read together, as the two ends of a scale, can share one font, the
// largest that fits them all. The control's own font stays as it was set, so
// every change of it, however made, is followed at the next paint. The
// fitting waits for that paint, so that a window is shown before its fonts
// are looked up, as with plain Qt controls.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace driftdots {

// Where a control's caption may ink, in device pixels of its window at the
// ratio it runs at: the pixels the control owns there (device_pixels.h),
// less, on a push button, those its focus ring takes (focus_style.h), so that
// the ring never covers the caption. The fitting and its tests both measure
// captions against this.
QRect CaptionArea(const QWidget& control);

// Whether a pixel of a caption counts as its ink: covered at least this much
// by the glyphs. The fainter fringe that anti-aliasing adds around a stroke
// may be clipped or covered without the caption looking cut.
inline constexpr double kInkCoverage = 0.5;

// A caption as a control draws it: its text, the room and alignment it is
// laid out in, in the control's logical pixels, and the control.
struct CaptionPlacement {
    QString caption;
    QRect room;
    Qt::Alignment alignment;
    const QWidget* control;
};

// Whether the caption, drawn in font, fits: its advance within the room, and
// its ink, drawn where the control lies in its window (so on the same device
// pixels), inside CaptionArea. A push button's caption that its style shifts
// while pressed must fit both ways.
bool CaptionFits(const QFont& font, const CaptionPlacement& placement);
// font where every caption fits; otherwise font at the largest size, in steps
// of kCaptionFitStep points, at which they all do. A smoothly scalable face
// keeps its family; a face that cannot be drawn at the size (a bitmap face
// comes in few sizes) gives way to the next family the font names. font
// itself where they fit at no size.
QFont FontThatFits(const QFont& font, const std::vector<CaptionPlacement>& placements);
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
        const std::vector<const FittedCaption*> members = Members();
        std::vector<Fitting> fittings;
        for (const FittedCaption* member : members) {
            fittings.push_back({member->font(), member->CaptionRoom(), member->text(),
                                member->devicePixelRatioF(),
                                member->mapTo(member->window(), QPoint())});
        }
        if (fittings != fittedFor_) {
            std::vector<CaptionPlacement> placements;
            for (std::size_t i = 0; i < members.size(); ++i) {
                placements.push_back(
                    {fittings[i].text, fittings[i].room, members[i]->Alignment(), members[i]});
            }
            fitted_ = FontThatFits(fittings.front().font, placements);
            fittedFor_ = std::move(fittings);
        }
        return fitted_;
    }

    // The captions given here are drawn in one font, the largest that fits
    // every one of them, so that they read as one face at one size.
    static void ShareFont(std::initializer_list<FittedCaption*> captions) {
        auto group = std::make_shared<std::vector<QPointer<FittedCaption>>>();
        for (FittedCaption* caption : captions) {
            group->emplace_back(caption);
            caption->group_ = group;
        }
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

    // A change of one caption's font may change the font they share.
    void changeEvent(QEvent* event) override {
        Control::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            for (const FittedCaption* member : Members()) {
                if (member != this) {
                    const_cast<FittedCaption*>(member)->update();
                }
            }
        }
    }

  private:
    static constexpr bool kLabel = std::is_base_of_v<QLabel, Control>;
    static constexpr bool kCheckBox = std::is_base_of_v<QCheckBox, Control>;
    static constexpr QStyle::SubElement kContents =
        kCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
    static constexpr QStyle::ControlElement kControl =
        kCheckBox ? QStyle::CE_CheckBox : QStyle::CE_PushButton;

    // What a fitted font was fitted for: where any of it changes, so may the
    // font that fits.
    struct Fitting {
        QFont font;
        QRect room;
        QString text;
        qreal ratio;
        QPoint inWindow;
        bool operator==(const Fitting&) const = default;
    };

    // This caption and those it shares its font with.
    std::vector<const FittedCaption*> Members() const {
        if (!group_) {
            return {this};
        }
        std::vector<const FittedCaption*> members;
        for (const QPointer<FittedCaption>& member : *group_) {
            if (member) {
                members.push_back(member.data());
            }
        }
        return members;
    }

    // As Qt's styles align these captions in their room; a label as it is set.
    Qt::Alignment Alignment() const {
        if constexpr (kLabel) {
            return QStyle::visualAlignment(this->layoutDirection(), this->alignment());
        } else {
            return (kCheckBox ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
        }
    }

    std::shared_ptr<std::vector<QPointer<FittedCaption>>> group_;
    mutable std::vector<Fitting> fittedFor_;
    mutable QFont fitted_;
};

}  // namespace driftdots
