#include "platform/DeactivationWatch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QTimer>

DeactivationWatch::DeactivationWatch(QWidget *window, std::function<void()> action)
    : QObject(window), m_window(window), m_action(std::move(action))
{
    if (window)
        window->installEventFilter(this);
}

namespace {

// active is a window of the program other than window, and neither a part of it nor a
// dialog or popup it opened (those have it as their parent).
bool another(const QWidget *window, const QWidget *active)
{
    if (!window || !active || active == window || window->isAncestorOf(active))
        return false;
    for (const QWidget *p = active->parentWidget(); p; p = p->parentWidget())
        if (p == window)
            return false;
    return true;
}

} // namespace

bool DeactivationWatch::lostTo(const QWidget *window, const QWidget *active)
{
    return window && window->isVisible() && another(window, active);
}

void DeactivationWatch::whenSettled(QObject *context, std::function<void()> action)
{
    if (!context || !action)
        return;
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance(context->thread());
    if (!loop) {
        QTimer::singleShot(0, context, std::move(action));
        return;
    }
    // A zero timer fires in any processEvents(), also in one that a handler runs while Qt is
    // still handing the activation over; the loop waits only between events.
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, context, std::move(action),
                     Qt::SingleShotConnection);
}

bool DeactivationWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ActivationChange) {
        // What handles the change may put the window away (the main window sends the other
        // windows to the back): it was shown when it lost the activation.
        m_shownAtChange = m_shownAtChange || m_window->isVisible();
        if (!m_pending) {
            m_pending = true;
            whenSettled(this, [this] { check(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void DeactivationWatch::check()
{
    m_pending = false;
    const bool shown = m_shownAtChange;
    m_shownAtChange = false;
    if (!m_window || !shown || m_window->isActiveWindow())
        return;
    if (QWidget *popup = QApplication::activePopupWidget(); popup && m_window->isAncestorOf(popup))
        return;
    if (QApplication::activeModalWidget() && !another(m_window, QApplication::activeModalWidget()))
        return;
    if (!another(m_window, QApplication::activeWindow()))
        return;
    if (m_action)
        m_action();
}
