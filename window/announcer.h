// Announcer: tells a screen reader in a few words what a press has just
// changed ("3 dots", "Moving"), whatever has the keyboard focus, and draws
// nothing. Where Qt has announcements (6.8 on), it makes one from the window;
// with an older Qt it shows a notification inside an invisible status bar.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

namespace driftdots {

// Whether this Qt announces by itself, and so the window has no status bar.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
inline constexpr bool kQtAnnounces = true;
#else
inline constexpr bool kQtAnnounces = false;
#endif

class Announcer : public QObject {
    Q_OBJECT

  public:
    // Announces on behalf of window, which owns it.
    explicit Announcer(QWidget* window);

    // Spoken once per call, also when the sentence is the same as last time.
    void Announce(const QString& sentence);

    // Below Qt 6.8, the names of the status bar and of the notification in it.
    static constexpr char kStatusBarName[] = "Announcements";
    static constexpr char kNoticeName[] = "Announcement";

    // The last sentence announced; empty before the first.
    const QString& LastSentence() const { return last_; }

  private:
    QWidget* const window_;
    // The notification that an older Qt shows to be spoken; null from 6.8.
    QWidget* const notice_;
    QString last_;
};

}  // namespace driftdots
