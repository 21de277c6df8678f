#include "platform/DeactivationWatch.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

DeactivationWatch::DeactivationWatch(QWidget *window, std::function<void()> action)
    : QObject(window), m_window(window), m_action(std::move(action))
{
    if (window)
        window->installEventFilter(this);
}

bool DeactivationWatch::lostTo(const QWidget *window, const QWidget *active)
{
    if (!window || !active || !window->isVisible())
        return false;
    if (active == window || window->isAncestorOf(active))
        return false;
    // A dialog or popup opened by the window has the window as its parent.
    for (const QWidget *p = active->parentWidget(); p; p = p->parentWidget())
        if (p == window)
            return false;
    return true;
}

bool DeactivationWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ActivationChange && !m_pending) {
        m_pending = true;
        QTimer::singleShot(0, this, &DeactivationWatch::check);
    }
    return QObject::eventFilter(watched, event);
}

void DeactivationWatch::check()
{
    m_pending = false;
    if (!m_window || m_window->isActiveWindow())
        return;
    if (QWidget *popup = QApplication::activePopupWidget(); popup && m_window->isAncestorOf(popup))
        return;
    if (QApplication::activeModalWidget() && !lostTo(m_window, QApplication::activeModalWidget()))
        return;
    if (!lostTo(m_window, QApplication::activeWindow()))
        return;
    if (m_action)
        m_action();
}
