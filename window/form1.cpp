#include "form1.h"

#include <QCloseEvent>
#include <QFont>
#include <QPainter>

#include "dot_table.h"
#include "focus_style.h"
#include "form1_layout.h"

namespace driftdots {
namespace {

using form1_layout::Px;

QRect Pixels(const form1_layout::Box& box) {
    return {Px(box.left), Px(box.top), Px(box.width), Px(box.height)};
}

QString Name(const form1_layout::Box& box) {
    return QString::fromLatin1(box.name.data(), static_cast<qsizetype>(box.name.size()));
}

// 8.25 pt at 96 DPI is 11 px; sized in pixels so the captions fit their
// boxes whatever the screen's DPI setting. Where the family is missing, a
// close sans-serif stands in rather than the system's default.
QFont BoldCaptionFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    return font;
}

QString DotCount(std::int32_t dots) {
    return dots == 1 ? QStringLiteral("1 dot") : QStringLiteral("%1 dots").arg(dots);
}

QString CanvasDescription(std::int32_t dots, bool moving, bool tails) {
    QString text = DotCount(dots);
    text += moving ? QStringLiteral(", moving") : QStringLiteral(", stopped");
    if (tails) {
        text += QStringLiteral(", tails on");
    }
    return text;
}

// Qt announces every description it is given, an unchanged one too, and a
// screen reader would read it out again.
void Describe(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
    }
}

// Each control carries its designed name, which Windows' UI Automation also
// hands to testing tools as its automation id.
template <typename Control>
Control* Place(Control* control, const form1_layout::Box& box) {
    control->setObjectName(Name(box));
    control->setGeometry(Pixels(box));
    return control;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent),
      HScroll1(Place(new SpeedSlider(this), form1_layout::kHScroll1)),
      Picture1(Place(new Canvas(Pixels(form1_layout::kPicture1), this), form1_layout::kPicture1)),
      Label1{Place(new FittedCaption<QLabel>(QStringLiteral("Fast"), this), form1_layout::kFast),
             Place(new FittedCaption<QLabel>(QStringLiteral("Slow"), this), form1_layout::kSlow)},
      cmdStartStop(Place(new FittedCaption<CommandButton>(QStringLiteral("Start/Stop"), this),
                         form1_layout::kStartStop)),
      cmdAdd(
          Place(new FittedCaption<CommandButton>(QStringLiteral("+"), this), form1_layout::kAdd)),
      cmdRemove(Place(new FittedCaption<CommandButton>(QStringLiteral("-"), this),
                      form1_layout::kRemove)),
      Check1(Place(new FittedCaption<QCheckBox>(QStringLiteral("Tails"), this),
                   form1_layout::kCheck1)),
      Timer1(new QTimer(this)),
      Announcements(new Announcer(this)),
      host_(*Picture1, *Timer1, *Check1) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(Px(form1_layout::kClientWidth), Px(form1_layout::kClientHeight));
    // The layout is fixed, left to right, in any language: a mirrored slider
    // would put its fast end under "Slow".
    setLayoutDirection(Qt::LeftToRight);

    HScroll1->setRange(50, 1000);
    HScroll1->setSingleStep(10);
    HScroll1->setPageStep(50);
    HScroll1->setValue(250);

    // Each box was sized to its caption in the designed font; a wider family
    // standing in for it, such as Wine's, is drawn smaller to stay whole.
    const QFont bold = BoldCaptionFont();
    for (QLabel* label : Label1) {
        label->setFont(bold);
    }
    // The two ends of one scale, read together: one face at one size.
    FittedCaption<QLabel>::ShareFont({Label1[0], Label1[1]});
    Label1[1]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdAdd->setFont(bold);
    cmdRemove->setFont(bold);

    // The same chain on every platform, whatever the style's habits.
    for (QWidget* control : {static_cast<QWidget*>(cmdStartStop), static_cast<QWidget*>(cmdAdd),
                             static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(Check1)}) {
        control->setFocusPolicy(Qt::StrongFocus);
    }
    QWidget* previous = nullptr;
    for (const form1_layout::Box& box : form1_layout::kFocusOrder) {
        if (box.takesFocus) {
            QWidget* control = findChild<QWidget*>(Name(box), Qt::FindDirectChildrenOnly);
            if (previous != nullptr) {
                setTabOrder(previous, control);
            }
            previous = control;
        }
    }
    HScroll1->setFocus();
    ShowFocusClearly({HScroll1, cmdStartStop, cmdAdd, cmdRemove, Check1}, this);
    for (QWidget* control : RingedFromOutside()) {
        control->installEventFilter(this);
    }

    // What assistive technology reads out for each control, and tooltips
    // that tell sighted users the same. The canvas names itself. The slider's
    // name says what its number counts; "Fast" and "Slow" do not label it, as
    // a screen reader would speak a label in place of the name, and "Fast"
    // sounds like the setting.
    const QString speedName = QStringLiteral("Tick interval in milliseconds");
    const QString speedEnds =
        QStringLiteral("Fast at %1, slow at %2").arg(HScroll1->minimum()).arg(HScroll1->maximum());
    HScroll1->setAccessibleName(speedName);
    HScroll1->setAccessibleDescription(speedEnds);
    HScroll1->setToolTip(QStringLiteral("%1: %2").arg(speedName, speedEnds));
    cmdAdd->setAccessibleName(QStringLiteral("Add a dot"));
    cmdAdd->setToolTip(cmdAdd->accessibleName());
    cmdRemove->setAccessibleName(QStringLiteral("Remove a dot"));
    cmdRemove->setToolTip(cmdRemove->accessibleName());

    // A precise timer, so a 50 ms interval really ticks every 50 ms.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(500);

    connect(cmdStartStop, &QPushButton::clicked, this, &Form1::StartStopClicked);
    connect(cmdAdd, &QPushButton::clicked, this, &Form1::AddClicked);
    connect(cmdRemove, &QPushButton::clicked, this, &Form1::RemoveClicked);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::SpeedChanged);
    connect(Timer1, &QTimer::timeout, this, &Form1::TimerTicked);
    connect(Check1, &QCheckBox::toggled, this, &Form1::DescribeState);

    StartUp();
}

void Form1::StartUp() {
    AddInitialDots(state_.Dots, host_);
    state_.TickInterval = HScroll1->value();
    DescribeState();
}

void Form1::StartStopClicked() {
    if (Timer1->isActive()) {
        Timer1->stop();
    } else {
        Timer1->start();
    }
    DescribeState();
    Announcements->Announce(Timer1->isActive() ? QStringLiteral("Moving")
                                               : QStringLiteral("Stopped"));
}

void Form1::AddClicked() {
    AddDot(state_.Dots, host_);
    DescribeState();
    Announcements->Announce(DotCount(state_.Dots.DotCount()));
}

void Form1::RemoveClicked() {
    const std::int32_t before = state_.Dots.DotCount();
    RemoveDot(state_.Dots);
    DescribeState();
    const std::int32_t after = state_.Dots.DotCount();
    Announcements->Announce(after == before ? QStringLiteral("Still ") + DotCount(after)
                                            : DotCount(after));
}

void Form1::SpeedChanged(int value) {
    state_.TickInterval = value;
}

void Form1::TimerTicked() {
    AnimationTick(state_, host_);
}

void Form1::DescribeState() {
    const bool running = Timer1->isActive();
    Describe(Picture1, CanvasDescription(state_.Dots.DotCount(), running, host_.TailsOn()));
    const QString startStop =
        running ? QStringLiteral("Stop the animation") : QStringLiteral("Start the animation");
    Describe(cmdStartStop, startStop);
    cmdStartStop->setToolTip(startStop);
}

std::array<QWidget*, 2> Form1::RingedFromOutside() const {
    return {Picture1, Check1};
}

QRect Form1::RingAround(const QWidget& control) {
    // The ring's whole device pixels may reach into one logical pixel more.
    const int reach = kFocusRingWidth + 1;
    return control.geometry().adjusted(-reach, -reach, reach, reach);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const QWidget* control : RingedFromOutside()) {
            if (watched == control) {
                update(RingAround(*control));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::paintEvent(QPaintEvent*) {
    for (const QWidget* control : RingedFromOutside()) {
        if (control->hasFocus()) {
            QPainter painter(this);
            DrawFocusRing(painter, control->geometry(), control->palette(), RingSide::Outside);
        }
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    // A close can arrive while a tick pumps events; the window lives on until
    // the tick returns, but no tick may start after it.
    Timer1->stop();
    event->accept();
}

}  // namespace driftdots
