// Announcer: tells a screen reader in a few words what a press has just
// changed ("3 dots", "Moving"), whatever has the keyboard focus, and draws
// nothing. It is a status bar holding one notification whose name is the
// last sentence.
#pragma once

#include <QString>
#include <QWidget>

namespace driftdots {

class Announcer : public QWidget {
    Q_OBJECT

  public:
    explicit Announcer(QWidget* parent);

    // Spoken once per call, also when the sentence is the same as last time.
    void Announce(const QString& sentence);

    QWidget* Notice() const { return notice_; }

  private:
    QWidget* const notice_;
};

}  // namespace driftdots
