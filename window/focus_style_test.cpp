#include "focus_style.h"

#include <QtTest>

#include <map>

#include "form1.h"

using driftdots::Form1;

namespace {

QWidget* Control(const Form1& form, const QString& name) {
    const std::map<QString, QWidget*> controls{
        {"HScroll1", form.HScroll1},         {"Picture1", form.Picture1},
        {"cmdStartStop", form.cmdStartStop}, {"cmdAdd", form.cmdAdd},
        {"cmdRemove", form.cmdRemove},       {"Check1", form.Check1}};
    return controls.at(name);
}

// Where the control shows: its box less the siblings stacked above it ("+"
// overlaps the right edge of Start/Stop by one pixel).
QRegion Visible(const QWidget* control) {
    QRegion visible(control->geometry());
    const QObjectList& siblings = control->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        if (const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            above != nullptr && above->isVisible()) {
            visible -= above->geometry();
        }
    }
    return visible;
}

QString At(int x, int y) {
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

QByteArray Bytes(const QImage& image) {
    return {reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()};
}

// The window rendered with no control focused, and with control focused.
struct Renderings {
    QImage unfocused;
    QImage focused;
    bool Differs(const QPoint& at) const { return unfocused.pixel(at) != focused.pixel(at); }
};

Renderings RenderAroundFocus(Form1& form, QWidget* control) {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
    Renderings renderings;
    renderings.unfocused = form.grab().toImage();
    // Set as at start-up, not by a key: the focus shows however it came.
    control->setFocus();
    renderings.focused = form.grab().toImage();
    return renderings;
}

}  // namespace

class FocusStyleTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheFocusOnlyAroundTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        // A ring at least two pixels deep all round the control's edge; the
        // check box keeps its style's highlight of its box and caption.
        QTest::addColumn<bool>("ring");
        QTest::newRow("slider") << "HScroll1" << true;
        QTest::newRow("canvas") << "Picture1" << true;
        QTest::newRow("Start/Stop") << "cmdStartStop" << true;
        QTest::newRow("+") << "cmdAdd" << true;
        QTest::newRow("-") << "cmdRemove" << true;
        QTest::newRow("Tails") << "Check1" << false;
    }

    void showsTheFocusOnlyAroundTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(bool, ring);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget* focused = Control(form, control);
        const Renderings renderings = RenderAroundFocus(form, focused);
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(renderings.focused.size(), form.size());

        const QRect box = focused->geometry();
        int changed = 0;
        for (int y = 0; y < form.height(); ++y) {
            for (int x = 0; x < form.width(); ++x) {
                if (renderings.Differs({x, y})) {
                    QVERIFY2(box.contains(x, y), qPrintable(At(x, y) + " changed"));
                    ++changed;
                }
            }
        }
        QVERIFY(changed > 0);
        if (ring) {
            const QRegion band = Visible(focused) - QRegion(box.adjusted(2, 2, -2, -2));
            for (const QRect& part : band) {
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    for (int x = part.left(); x <= part.right(); ++x) {
                        QVERIFY2(renderings.Differs({x, y}), qPrintable(At(x, y) + " unchanged"));
                    }
                }
            }
        }
    }

    // The ring lies on the canvas's frame: were it drawn inside, it would
    // cover dots at the edges, and a smaller drawable area would move the
    // rebound lines.
    void theCanvasKeepsItsPictureAndDrawableAreaWhenFocused() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(QMetaObject::invokeMethod(&form, "TimerTicked"));
        const QImage picture = form.Picture1->Picture().copy();
        const QRect drawable = form.Picture1->contentsRect();

        const Renderings renderings = RenderAroundFocus(form, form.Picture1);
        QVERIFY(form.Picture1->hasFocus());
        QCOMPARE(form.Picture1->contentsRect(), drawable);
        QCOMPARE(Bytes(form.Picture1->Picture()), Bytes(picture));
        const QRect onScreen = drawable.translated(form.Picture1->pos());
        QCOMPARE(renderings.focused.copy(onScreen), renderings.unfocused.copy(onScreen));
        QCOMPARE(renderings.focused.copy(onScreen), picture);
    }
};

QTEST_MAIN(FocusStyleTest)
#include "focus_style_test.moc"
