#include "canvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "random_draws.h"

namespace driftdots {
namespace {

// Qt widgets have no role setter, and a frame is what Qt would report.
QAccessibleInterface* CanvasInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(Canvas::staticMetaObject.className())) {
        return nullptr;
    }
    // Qt's accessibility cache owns the interface and deletes it with the canvas.
    return new QAccessibleWidget(qobject_cast<Canvas*>(object), QAccessible::Animation);
}

}  // namespace

Canvas::Canvas(const QRect& geometry, QWidget* parent) : QFrame(parent) {
    // Before anything asks for the canvas's interface, which Qt then caches.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&CanvasInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Orca speaks no role for an animation, so the name says what it is.
    setAccessibleName(QStringLiteral("Dots animation"));
    setGeometry(geometry);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted from the picture, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitPicture();
}

void Canvas::Clear() {
    const QRgb background = palette().color(backgroundRole()).rgb();
    if (drawn_.Whole() || background != filledWith_) {
        picture_.fill(background);
        filledWith_ = background;
    } else {
        // Elsewhere the picture is its background already.
        for (const QRect& box : drawn_.Boxes()) {
            FillDevicePixels(box, background);
        }
    }
    unshown_.Add(drawn_);
    drawn_.Reset();
    noting_ = true;
}

void Canvas::FillDevicePixels(const QRect& logical, QRgb colour) {
    const double ratio = picture_.devicePixelRatio();
    const QRect device =
        QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect() &
        QRect(0, 0, pixelsWide_, pixelsHigh_);
    for (int row = device.top(); row <= device.bottom(); ++row) {
        std::fill_n(pixels_ + row * stride_ + device.left(), device.width(), colour);
    }
}

void Canvas::Refresh() {
    const QRect area = contentsRect();
    if (unshown_.Whole()) {
        repaint(area);
    } else if (!unshown_.Empty()) {
        repaint(unshown_.Region().translated(area.topLeft()) & area);
    }
    unshown_.Reset();
    noting_ = true;
}

void Canvas::NoteDot(float x, float y) {
    // A logical pixel more on each side: Qt may round a region's edges
    // inwards where it scales it to a fractional pixel ratio.
    const QRect box = stamp_.Bounds(x, y).adjusted(-1, -1, 1, 1);
    drawn_.Add(box);
    unshown_.Add(box);
    noting_ = !drawn_.Whole() || !unshown_.Whole();
}

void Canvas::paintEvent(QPaintEvent* event) {
    if (devicePixelRatioF() != picture_.devicePixelRatioF()) {
        FitPicture();
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(contentsRect().topLeft(), picture_);
    painter.end();
    QFrame::paintEvent(event);
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FitPicture();
}

void Canvas::FitPicture() {
    const double ratio = devicePixelRatioF();
    const QSize logical = contentsRect().size();
    drawableWidth_ = static_cast<float>(logical.width());
    drawableHeight_ = static_cast<float>(logical.height());
    const QSize device(RoundHalfEven(logical.width() * ratio),
                       RoundHalfEven(logical.height() * ratio));
    if (!picture_.isNull() && picture_.size() == device && picture_.devicePixelRatio() == ratio) {
        return;
    }
    QImage fresh(device, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    filledWith_ = palette().color(backgroundRole()).rgb();
    fresh.fill(filledWith_);
    if (!picture_.isNull()) {
        QPainter painter(&fresh);
        painter.drawImage(QPointF(0, 0), picture_);
        // Scaled from the old one, it may differ anywhere, from its
        // background as from the screen.
        drawn_.MakeWhole();
        unshown_.MakeWhole();
        noting_ = false;
    }
    picture_ = std::move(fresh);
    pixels_ = reinterpret_cast<std::uint32_t*>(picture_.bits());
    stride_ = picture_.bytesPerLine() / 4;
    pixelsWide_ = picture_.width();
    pixelsHigh_ = picture_.height();
    if (stamp_.DevicePixelRatio() != ratio) {
        stamp_ = DotStamp(ratio);
    }
}

}  // namespace driftdots
