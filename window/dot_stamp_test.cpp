#include "dot_stamp.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <limits>

using driftdots::DotStamp;

namespace {

// Both colours have alpha 0xff, because pixel() on an RGB32 picture gives back opaque values and
// the tests compare all 32 bits.
constexpr QRgb kPaper = 0xff102030;
constexpr QRgb kInk = 0xffe0c0a0;

// The dot at ratio 1, drawn by hand: 8 pixels across, columns x - 4 .. x + 3.
const char* const kDotAtRatio1[] = {
    "..####..",  //
    ".######.",  //
    "########",  //
    "########",  //
    "########",  //
    "########",  //
    ".######.",  //
    "..####..",
};

// Whether device pixel (px, py) belongs to a dot centred on logical (x, y).
bool Covered(int ratio, int x, int y, int px, int py) {
    // The drawing is an expectation that owes nothing to the radius formula in DotStamp. With x =
    // 10, px = 6 is column 0 and px = 13 is column 7.
    if (ratio == 1) {
        const int col = px - (x - 4);
        const int row = py - (y - 4);
        return col >= 0 && col < 8 && row >= 0 && row < 8 && kDotAtRatio1[row][col] == '#';
    }
    // Larger ratios: every device pixel whose centre lies within the radius.
    const double dx = px + 0.5 - static_cast<double>(x) * ratio;
    const double dy = py + 0.5 - static_cast<double>(y) * ratio;
    const double r = 4.0 * ratio;
    return dx * dx + dy * dy <= r * r;
}

// The stamp into a whole 32-bit picture, as the canvas plots into its own.
void Plot(const DotStamp& stamp, QImage& picture, float x, float y, QRgb colour) {
    stamp.Plot(reinterpret_cast<std::uint32_t*>(picture.bits()), picture.bytesPerLine() / 4,
               picture.width(), picture.height(), x, y, colour);
}

}  // namespace

class DotStampTest : public QObject {
    Q_OBJECT

  private slots:
    void plotsTheSameDiscEverywhereClippedAtTheEdges_data() {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QPoint>("at");
        for (const int ratio : {1, 2}) {
            const auto row = [ratio](const char* name, QPoint at) {
                QTest::addRow("%s@%d", name, ratio) << ratio << at;
            };
            row("inside", {10, 7});
            row("top-left corner", {0, 0});
            row("top-right corner", {20, 0});
            row("bottom-left corner", {0, 14});
            row("bottom-right corner", {20, 14});
            row("left edge", {0, 7});
            row("right edge", {20, 7});
            row("top edge", {10, 0});
            row("bottom edge", {10, 14});
            // At ratio 1 the 8 by 8 box reaches only pixel (0, 0), which falls on a blank corner
            // of the drawing, so the picture must stay all paper.
            row("mostly outside", {-3, -3});
            row("just outside", {-4, 7});
            row("far outside", {-100000, 2000000});
            // Near the int range the centre saturates; sums on it must not overflow.
            row("at the int limit", {std::numeric_limits<int>::max(), 7});
        }
    }

    void plotsTheSameDiscEverywhereClippedAtTheEdges() {
        QFETCH(int, ratio);
        QFETCH(QPoint, at);
        QImage picture(20 * ratio, 14 * ratio, QImage::Format_RGB32);
        picture.fill(kPaper);
        Plot(DotStamp(ratio), picture, static_cast<float>(at.x()), static_cast<float>(at.y()),
             kInk);
        int inked = 0;
        for (int py = 0; py < picture.height(); ++py) {
            for (int px = 0; px < picture.width(); ++px) {
                const QRgb expected = Covered(ratio, at.x(), at.y(), px, py) ? kInk : kPaper;
                if (picture.pixel(px, py) != expected) {
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is wrong").arg(px).arg(py)));
                }
                inked += expected == kInk;
            }
        }
        if (QByteArray(QTest::currentDataTag()).startsWith("inside")) {
            QCOMPARE(inked, ratio == 1 ? 52 : 208);
        }
    }

    // A dot must look round at any ratio, so its width and height are equal
    // and it spans 8 logical pixels.
    void keepsTheDiscRoundAtFractionalRatios_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("across");
        QTest::newRow("1.25") << 1.25 << 10;
        QTest::newRow("1.5") << 1.5 << 12;
        QTest::newRow("3") << 3.0 << 24;
    }

    void keepsTheDiscRoundAtFractionalRatios() {
        QFETCH(double, ratio);
        QFETCH(int, across);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(kPaper);
        Plot(DotStamp(ratio), picture, 16.0f, 16.0f, kInk);
        QRect box;
        for (int py = 0; py < 64; ++py) {
            for (int px = 0; px < 64; ++px) {
                if (picture.pixel(px, py) == kInk) {
                    box |= QRect(px, py, 1, 1);
                }
            }
        }
        QCOMPARE(box.width(), across);
        QCOMPARE(box.height(), across);
    }
};

QTEST_GUILESS_MAIN(DotStampTest)
#include "dot_stamp_test.moc"
