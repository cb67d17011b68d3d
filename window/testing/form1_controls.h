// Form1's controls as tests name them: by the names they were designed with
// ("HScroll1", "cmdAdd", "Label1(0)"), which Form1 gives each as its object
// name, or by a button's caption ("Start/Stop", "+", "-", "Tails"), so that
// a table of cases names a control and no test keeps a map of its own.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "form1.h"

namespace driftdots::testing {

inline QWidget* Control(Form1& form, const QString& name) {
    if (name == form.objectName()) {
        return &form;
    }
    QWidget* control = form.findChild<QWidget*>(name);
    if (control == nullptr) {
        qFatal("Form1 has no control named %s", qPrintable(name));
    }
    return control;
}

inline QAbstractButton* Button(Form1& form, const QString& caption) {
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (button->text() == caption) {
            return button;
        }
    }
    qFatal("Form1 has no button captioned %s", qPrintable(caption));
}

}  // namespace driftdots::testing
