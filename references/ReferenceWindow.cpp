/*
 * Gives floating windows their shared handling of activation, keys, focus and first placement.
 * Showing the window centres it, the focus it receives moves on to a child control, and losing the
 * activation or pressing Esc makes it go. Each handler passes to VForm the events it does not use
 * up itself.
 */
#include "references/ReferenceWindow.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "references/RefTreeItems.h"

ReferenceWindow::ReferenceWindow(const QString &className, WhenDeactivated when, QWidget *parent)
    : VForm(className, VForm::Floating, parent), m_when(when)
{
}

void ReferenceWindow::changeEvent(QEvent *event)
{
    VForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // Remembers that the window has been active once; activation changes before that must not
        // close a window still being opened. The isVisible() test skips the change that hiding
        // itself causes.
        m_wasActive = true;
    } else if (m_wasActive && isVisible()) {
        if (m_when == WhenDeactivated::Unload)
            unload();
        else
            hide();
    }
}

void ReferenceWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the button that has the focus, else the default button (Open).
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (focused && isAncestorOf(focused) && focused->isEnabled()) {
            focused->click();
            return;
        }
        for (QPushButton *b : findChildren<QPushButton *>())
            if (b->isDefault() && b->isVisible()) {
                // A disabled default button still uses up the key, so Enter does nothing then
                // instead of reaching VForm.
                if (b->isEnabled())
                    b->click();
                return;
            }
    }
    VForm::keyPressEvent(event);
}

void ReferenceWindow::focusInEvent(QFocusEvent *event)
{
    VForm::focusInEvent(event);
    // The window itself takes no keys: its first control does (the list, for the arrows and Enter).
    if (QApplication::focusWidget() == this)
        focusNextChild();
}

void ReferenceWindow::showEvent(QShowEvent *event)
{
    // Placed before the base handler, which then runs with the window already in position.
    RefTreeItems::centreOnMain(this);
    VForm::showEvent(event);
}
