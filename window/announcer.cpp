#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace driftdots {
namespace {

// Qt widgets have no role setter. Orca speaks a notification when it starts
// showing, wherever the focus is, and leaves out the word "notification" for
// one inside a status bar. Qt 6.4 has no announcement call, and its AT-SPI
// bridge sends name and description changes without their text, which Orca
// then drops: showing a notification is what it does speak.
QAccessibleInterface* AnnouncerInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // Qt's accessibility cache owns the interfaces and deletes them with their widgets.
    if (className == QLatin1String(Announcer::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    const auto* announcer = qobject_cast<const Announcer*>(widget->parent());
    if (announcer != nullptr && announcer->Notice() == widget) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

// No size, so nothing is drawn and no click lands on it.
void MakeInvisibleToTheEye(QWidget* widget) {
    widget->setGeometry(0, 0, 0, 0);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent), notice_(new QWidget(this)) {
    // Before anything asks for these widgets' interfaces, which Qt then caches.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&AnnouncerInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    MakeInvisibleToTheEye(this);
    MakeInvisibleToTheEye(notice_);
    notice_->hide();
}

void Announcer::Announce(const QString& sentence) {
    // A new name alone is not spoken; becoming showing again is.
    notice_->hide();
    notice_->setAccessibleName(sentence);
    notice_->show();
}

}  // namespace driftdots
