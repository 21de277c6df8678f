#include "ReferenceWindow.h"

#include <QEvent>
#include <QKeyEvent>

#include "RefTreeItems.h"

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
    VForm::keyPressEvent(event);
}

void ReferenceWindow::showEvent(QShowEvent *event)
{
    RefTreeItems::centreOnMain(this);
    VForm::showEvent(event);
}
