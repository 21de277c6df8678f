#pragma once

// Runs an action once a window has really lost the activation to another window of
// the program: not while its own drop-down list or dialog is open, not when the
// program as a whole goes to the back, and only once the event loop is about to wait
// again. Qt hands the activation over in one go (focus events, the activation of the
// main window's child, whatever those let run) and keeps the window that had it by a
// plain pointer until it is done: a window deleted before then crashes it.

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

    // Runs action once, when the event loop of context's thread is next about to wait for
    // events: after the event being handled and everything it let run. Nothing runs when
    // context is gone by then.
    static void whenSettled(QObject *context, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    QPointer<QWidget> m_window;
    std::function<void()> m_action;
    bool m_pending = false;
    bool m_shownAtChange = false;
};
