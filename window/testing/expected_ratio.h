// The pixel ratio a test run was started at. A run at another scale sets it
// from outside (QT_SCALE_FACTOR, or Xft.dpi on X11) and names the ratio that
// must come of it in DRIFTDOTS_EXPECTED_RATIO: were the setting lost on the
// way, its rows would test ratio 1 again and pass.
#pragma once

#include <QTest>

#include "form1.h"

namespace driftdots::testing {

inline void VerifyExpectedRatio() {
    const QString ratio = qEnvironmentVariable("DRIFTDOTS_EXPECTED_RATIO");
    if (!ratio.isEmpty()) {
        Form1 form;
        QCOMPARE(form.devicePixelRatioF(), ratio.toDouble());
    }
}

}  // namespace driftdots::testing
