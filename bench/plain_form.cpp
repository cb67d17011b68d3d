// The yardstick the desktop measurements hold the program against: the same
// controls as Form1, made of plain Qt widgets, at the same geometry and with
// the same title and fonts, but with none of the program's own work. With
// --animate MS it is also a bare animation: three dots moved and drawn on its
// canvas every MS milliseconds, the same visible work as the running program.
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

    QWidget form;
    form.setWindowTitle(QStringLiteral("Form1"));
    form.resize(449, 280);
    auto* slider = new QScrollBar(Qt::Horizontal, &form);
    slider->setGeometry(0, 0, 233, 17);
    slider->setRange(50, 1000);
    slider->setValue(250);
    const QFont bold = BoldFont();
    auto* fast = new QLabel(QStringLiteral("Fast"), &form);
    fast->setGeometry(0, 16, 25, 13);
    fast->setFont(bold);
    auto* slow = new QLabel(QStringLiteral("Slow"), &form);
    slow->setGeometry(205, 16, 28, 13);
    slow->setFont(bold);
    slow->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* canvas = new BareCanvas(&form);
    canvas->setGeometry(8, 40, 417, 225);
    (new QPushButton(QStringLiteral("Start/Stop"), &form))->setGeometry(240, 0, 65, 25);
    auto* add = new QPushButton(QStringLiteral("+"), &form);
    add->setGeometry(304, 8, 25, 17);
    add->setFont(bold);
    auto* remove = new QPushButton(QStringLiteral("-"), &form);
    remove->setGeometry(336, 8, 25, 17);
    remove->setFont(bold);
    (new QCheckBox(QStringLiteral("Tails"), &form))->setGeometry(368, 8, 65, 17);
    slider->setFocus();
    if (animateMs > 0) {
        canvas->Animate(animateMs);
    }
    form.show();
    return QApplication::exec();
}
