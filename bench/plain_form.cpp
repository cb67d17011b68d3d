// The yardstick the desktop measurements hold the program against: the same
// controls as Form1, made of plain Qt widgets, at the same geometry (from
// form1_layout.h) and with the same title and fonts, but with none of the
// program's own work. With --animate MS it is also a bare animation: three
// dots moved and drawn on its canvas every MS milliseconds, the same visible
// work as the running program.
//
//   driftdots-plain-form [--animate MS]
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstring>
#include <string>

#include "form1_layout.h"

namespace {

// The window's bold caption font, asked for as the window asks for it; the
// form stays plain Qt, so it is written out here rather than shared.
QFont BoldFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    return font;
}

class BareCanvas : public QFrame {
  public:
    explicit BareCanvas(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void Animate(int ms) {
        picture_ = QImage(contentsRect().size(), QImage::Format_RGB32);
        picture_.fill(palette().color(backgroundRole()));
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &BareCanvas::Tick);
        timer->start(ms);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (!picture_.isNull()) {
            painter.drawImage(contentsRect().topLeft(), picture_);
        } else {
            painter.fillRect(contentsRect(), palette().color(backgroundRole()));
        }
        painter.end();
        QFrame::paintEvent(event);
    }

  private:
    struct Dot {
        int x, y, dx, dy;
        QColor colour;
    };

    void Tick() {
        picture_.fill(palette().color(backgroundRole()));
        QPainter painter(&picture_);
        painter.setPen(Qt::NoPen);
        for (Dot& dot : dots_) {
            dot.x += dot.dx;
            dot.y += dot.dy;
            if (dot.x < 0 || dot.x > picture_.width()) {
                dot.dx = -dot.dx;
            }
            if (dot.y < 0 || dot.y > picture_.height()) {
                dot.dy = -dot.dy;
            }
            painter.setBrush(dot.colour);
            painter.drawEllipse(QRect(dot.x - 4, dot.y - 4, 8, 8));
        }
        painter.end();
        repaint(contentsRect());
    }

    QImage picture_;
    std::array<Dot, 3> dots_{
        {{40, 50, 7, -3, Qt::red}, {200, 120, -5, 6, Qt::darkGreen}, {300, 30, 4, 9, Qt::blue}}};
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int animateMs = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--animate") == 0) {
            animateMs = std::stoi(argv[i + 1]);
        }
    }

    namespace layout = driftdots::form1_layout;
    const auto at = [](QWidget* control, const layout::Box& box) {
        control->setGeometry(layout::Px(box.left), layout::Px(box.top), layout::Px(box.width),
                             layout::Px(box.height));
    };
    QWidget form;
    form.setWindowTitle(QStringLiteral("Form1"));
    form.resize(layout::Px(layout::kClientWidth), layout::Px(layout::kClientHeight));
    auto* slider = new QScrollBar(Qt::Horizontal, &form);
    at(slider, layout::kHScroll1);
    slider->setRange(50, 1000);
    slider->setValue(250);
    const QFont bold = BoldFont();
    auto* fast = new QLabel(QStringLiteral("Fast"), &form);
    at(fast, layout::kFast);
    fast->setFont(bold);
    auto* slow = new QLabel(QStringLiteral("Slow"), &form);
    at(slow, layout::kSlow);
    slow->setFont(bold);
    slow->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* canvas = new BareCanvas(&form);
    at(canvas, layout::kPicture1);
    at(new QPushButton(QStringLiteral("Start/Stop"), &form), layout::kStartStop);
    auto* add = new QPushButton(QStringLiteral("+"), &form);
    at(add, layout::kAdd);
    add->setFont(bold);
    auto* remove = new QPushButton(QStringLiteral("-"), &form);
    at(remove, layout::kRemove);
    remove->setFont(bold);
    at(new QCheckBox(QStringLiteral("Tails"), &form), layout::kCheck1);
    slider->setFocus();
    if (animateMs > 0) {
        canvas->Animate(animateMs);
    }
    form.show();
    return QApplication::exec();
}
