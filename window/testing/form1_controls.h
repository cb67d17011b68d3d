// Form1's controls as tests name them: by the names they were designed with
// ("HScroll1", "cmdAdd", "Label1(0)"), which Form1 gives each as its object
// name, or by a button's caption ("Start/Stop", "+", "-", "Tails"), so that
// a table of cases names a control and no test keeps a map of its own. Tests
// that go through every control take them from the window's layout
// (form1_layout.h), so that a control added there is tested without a test
// list to edit.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "form1.h"
#include "form1_layout.h"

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

// The names of the layout's controls in focus order: all of them, or those
// Tab reaches.
enum class Controls { All, TabStops };
inline QStringList LaidOut(Controls which) {
    QStringList names;
    for (const form1_layout::Box& box : form1_layout::kFocusOrder) {
        if (which == Controls::All || box.takesFocus) {
            names << QString::fromLatin1(box.name.data(), static_cast<qsizetype>(box.name.size()));
        }
    }
    return names;
}

inline std::vector<QWidget*> LaidOut(Form1& form, Controls which) {
    std::vector<QWidget*> controls;
    for (const QString& name : LaidOut(which)) {
        controls.push_back(Control(form, name));
    }
    return controls;
}

// A control's caption: a label's or button's text; empty for the others.
inline QString CaptionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

// The layout's controls that show a caption, in focus order.
inline std::vector<QWidget*> Captioned(Form1& form) {
    std::vector<QWidget*> captioned;
    for (QWidget* control : LaidOut(form, Controls::All)) {
        if (!CaptionOf(control).isEmpty()) {
            captioned.push_back(control);
        }
    }
    return captioned;
}

}  // namespace driftdots::testing
