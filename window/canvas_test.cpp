#include "canvas.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QTest>
#include <QtMath>

using driftdots::Canvas;

namespace {

// The regions the canvas is painted in, as its paint events give them.
class PaintedRegions : public QObject {
  public:
    explicit PaintedRegions(QWidget& widget) { widget.installEventFilter(this); }
    QList<QRegion> regions;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.append(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
};

long long Area(const QRegion& region) {
    long long area = 0;
    for (const QRect& rect : region) {
        area += static_cast<long long>(rect.width()) * rect.height();
    }
    return area;
}

// What the screen shows of the canvas's picture: its window's backing store
// as it is, its pixels read without painting anything anew (as grab() would),
// or a null image where the platform keeps them elsewhere than in an image.
QImage ShownPicture(Canvas& canvas) {
    QPaintDevice* const device = canvas.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image) {
        return {};
    }
    const QImage& shown = *static_cast<const QImage*>(device);
    const QImage picture = canvas.Picture();
    const double ratio = picture.devicePixelRatio();
    const QPoint corner(qRound(canvas.contentsRect().left() * ratio),
                        qRound(canvas.contentsRect().top() * ratio));
    return shown.copy(QRect(corner, picture.size())).convertToFormat(QImage::Format_RGB32);
}

// The part of the picture that the canvas's contents cover wholly, in the
// picture's pixels. At a fractional ratio its last column and row lie half
// under the frame, which Qt 6.8 paints over them.
QRect WhollyShown(const Canvas& canvas) {
    const double ratio = canvas.Picture().devicePixelRatio();
    const QRect contents = canvas.contentsRect();
    const QRectF device(QPointF(contents.topLeft()) * ratio, QSizeF(contents.size()) * ratio);
    const QPoint corner(qRound(device.left()), qRound(device.top()));
    return QRect(QPoint(qCeil(device.left()), qCeil(device.top())) - corner,
                 QPoint(qFloor(device.right()) - 1, qFloor(device.bottom()) - 1) - corner);
}

}  // namespace

// Run once as it is and once with QT_SCALE_FACTOR=2: the picture must follow
// the screen's pixel ratio, or dots on a high-DPI screen come out blurred.
class CanvasTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        ratio = scale.isEmpty() ? 1.0 : scale.toDouble();
    }

    void keepsAPictureOfTheDrawableAreaAtTheScreensRatio() {
        Canvas canvas(QRect(0, 0, 417, 225), nullptr);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        // The 2-px border on both sides takes 417 to 413 and 225 to 221. At ratio 2 the picture is
        // then 826 by 442 device pixels.
        QCOMPARE(canvas.DrawableWidth(), 413.0f);
        QCOMPARE(canvas.DrawableHeight(), 221.0f);
        QCOMPARE(canvas.devicePixelRatioF(), ratio);
        QCOMPARE(canvas.Picture().devicePixelRatio(), ratio);
        QCOMPARE(canvas.Picture().size(), QSize(qRound(413 * ratio), qRound(221 * ratio)));
    }

    void plotsInLogicalPixelsAndShowsItOnRefresh() {
        Canvas canvas(QRect(0, 0, 417, 225), nullptr);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        const QRgb background = canvas.palette().color(canvas.backgroundRole()).rgb();
        canvas.PlotDot(100.0f, 50.0f, 10, 200, 30);
        const QImage picture = canvas.Picture();
        const auto device = [this](int logical) { return qRound(logical * ratio); };
        QCOMPARE(picture.pixel(device(100), device(50)), qRgb(10, 200, 30));
        QCOMPARE(picture.pixel(device(96), device(50)), qRgb(10, 200, 30));
        QCOMPARE(picture.pixel(device(104), device(50)), background);
        QCOMPARE(picture.pixel(device(100), device(46) - 1), background);

        canvas.Refresh();
        // The screen shows the picture inside the 2-px border.
        const QImage screen = canvas.grab().toImage();
        QCOMPARE(screen.pixel(device(102), device(52)), qRgb(10, 200, 30));

        canvas.Clear();
        QCOMPARE(canvas.Picture().pixel(device(100), device(50)), background);
    }

    // The copy of a picture Qt hands out shares its pixels until one side
    // writes; a canvas that drew through a stale pixel address would then
    // draw into the caller's copy, and into freed memory once it was gone.
    void aCopyOfThePictureNeverReceivesLaterDrawing_data() {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("cleared first, as without tails") << true;
        QTest::newRow("drawn over, as with tails") << false;
    }

    void aCopyOfThePictureNeverReceivesLaterDrawing() {
        QFETCH(bool, cleared);
        Canvas canvas(QRect(0, 0, 417, 225), nullptr);
        const QImage copy = canvas.Picture();
        const QImage before = copy.copy();
        if (cleared) {
            canvas.Clear();
        }
        canvas.PlotDot(100.0f, 50.0f, 10, 200, 30);
        QCOMPARE(copy, before);
        const auto device = [this](int logical) { return qRound(logical * ratio); };
        QCOMPARE(canvas.Picture().pixel(device(100), device(50)), qRgb(10, 200, 30));
    }

    // Clear fills and Refresh repaints only the boxes of the dots drawn, and
    // of those a Clear took away; a box missed, or cut short by rounding at
    // a fractional ratio, would leave a dot or a trail in the picture or on
    // the screen.
    void theScreenShowsThePictureAfterEachRefresh_data() {
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("tailsTicks");
        QTest::newRow("three dots, cleared each tick") << 3 << 0;
        QTest::newRow("three dots, their tails cleared after three ticks") << 3 << 3;
        QTest::newRow("three dots, tails longer than are noted box by box") << 3 << 15;
        QTest::newRow("forty dots, more than are noted box by box") << 40 << 0;
    }

    void theScreenShowsThePictureAfterEachRefresh() {
        QFETCH(int, dots);
        QFETCH(int, tailsTicks);
        Canvas canvas(QRect(0, 0, 417, 225), nullptr);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QList<QPointF> sinceCleared;
        for (int tick = 0; tick < tailsTicks + 6; ++tick) {
            if (tick >= tailsTicks) {
                canvas.Clear();
                sinceCleared.clear();
            }
            // Across the whole picture and past its edges, where dots are clipped.
            for (int dot = 0; dot < dots; ++dot) {
                const float x = static_cast<float>((dot * 97 + tick * 23) % 426) - 6.5f;
                const float y = static_cast<float>((dot * 53 + tick * 31) % 234) - 6.5f;
                canvas.PlotDot(x, y, 10, 200, 30);
                sinceCleared.append(QPointF(x, y));
            }
            canvas.Refresh();
            // Clear takes away only what was drawn: the picture is what a new
            // canvas shows with the same dots.
            Canvas fresh(QRect(0, 0, 417, 225), nullptr);
            for (const QPointF& at : sinceCleared) {
                fresh.PlotDot(static_cast<float>(at.x()), static_cast<float>(at.y()), 10, 200, 30);
            }
            QCOMPARE(canvas.Picture(), fresh.Picture());
            const QRect whole = WhollyShown(canvas);
            QCOMPARE(ShownPicture(canvas).copy(whole),
                     canvas.Picture().convertToFormat(QImage::Format_RGB32).copy(whole));
        }
    }

    // Painting the whole canvas for three dots costs the desktop and the
    // browser alike: the browser copies what the window painted.
    void refreshPaintsOnlyWhatChanged() {
        Canvas canvas(QRect(0, 0, 417, 225), nullptr);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        PaintedRegions painted(canvas);
        canvas.PlotDot(100.0f, 50.0f, 10, 200, 30);
        canvas.PlotDot(300.0f, 150.0f, 10, 200, 30);
        canvas.Refresh();
        canvas.Clear();
        canvas.PlotDot(110.0f, 55.0f, 10, 200, 30);
        canvas.PlotDot(290.0f, 160.0f, 10, 200, 30);
        canvas.Refresh();
        QCOMPARE(painted.regions.size(), 2);
        // Four dots' boxes, each 8 px and a little more across.
        QVERIFY2(Area(painted.regions.at(1)) <= 4 * 14 * 14,
                 qPrintable(QString::number(Area(painted.regions.at(1)))));
        QVERIFY(painted.regions.at(1).contains(QPoint(102, 52)));
        QVERIFY(painted.regions.at(1).contains(QPoint(112, 57)));

        canvas.Clear();
        canvas.Clear();
        canvas.Refresh();
        canvas.Refresh();
        QCOMPARE(painted.regions.size(), 3);
    }

  private:
    double ratio = 1.0;
};

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
