#pragma once

// Dragging a splitter bar of our own windows with the left button.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Presses at x = fromX (5 pixels down), moves to toX and releases there.
inline void dragBar(QWidget *bar, int fromX, int toX)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, 5), bar->mapToGlobal(QPointF(fromX, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(toX, 5), bar->mapToGlobal(QPointF(toX, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, 5), bar->mapToGlobal(QPointF(toX, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}
