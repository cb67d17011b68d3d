#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace driftdots {
namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt widgets have no role setter. Orca speaks a notification when it starts
// showing, wherever the focus is, and leaves out the word "notification" for
// one inside a status bar. Qt 6.4 has no announcement call, and its AT-SPI
// bridge sends name and description changes without their text, which Orca
// then drops: showing a notification is what it does speak.
QAccessibleInterface* AnnouncerInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // Qt's accessibility cache owns the interfaces and deletes them with their widgets.
    if (widget->objectName() == QLatin1String(Announcer::kStatusBarName)) {
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    if (widget->objectName() == QLatin1String(Announcer::kNoticeName)) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

// No size, so nothing is drawn and no click lands on it.
QWidget* InvisiblePart(QWidget* parent, const char* name) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(0, 0, 0, 0);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

QWidget* MakeNotice(QWidget* window) {
    // Before anything asks for these widgets' interfaces, which Qt then caches.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&AnnouncerInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    QWidget* notice =
        InvisiblePart(InvisiblePart(window, Announcer::kStatusBarName), Announcer::kNoticeName);
    notice->hide();
    return notice;
}
#endif

}  // namespace

Announcer::Announcer(QWidget* window)
    : QObject(window),
      window_(window),
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
      notice_(nullptr)
#else
      notice_(MakeNotice(window))
#endif
{
}

void Announcer::Announce(const QString& sentence) {
    last_ = sentence;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Spoken as it is, with no role word before it, whatever has the focus.
    QAccessibleAnnouncementEvent event(window_, sentence);
    QAccessible::updateAccessibility(&event);
#else
    // A new name alone is not spoken; becoming showing again is.
    notice_->hide();
    notice_->setAccessibleName(sentence);
    notice_->show();
#endif
}

}  // namespace driftdots
