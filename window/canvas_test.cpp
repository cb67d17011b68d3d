#include "canvas.h"

#include <QTest>

using driftdots::Canvas;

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

  private:
    double ratio = 1.0;
};

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
