#pragma once

// Runs an action once a window has really lost the activation to another window of
// the program: not while its own drop-down list or dialog is open, not when the
// program as a whole goes to the back, and only after the event that caused it has
// been handled (the window may be in the middle of its own handler).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class DeactivationWatch : public QObject {
    Q_OBJECT
public:
    DeactivationWatch(QWidget *window, std::function<void()> action);

    // True when the active window is another top-level window of the program that
    // neither belongs to this window nor is one of its popups or dialogs.
    static bool lostTo(const QWidget *window, const QWidget *active);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    QPointer<QWidget> m_window;
    std::function<void()> m_action;
    bool m_pending = false;
};
