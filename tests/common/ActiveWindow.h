#pragma once

// Waiting for a window to have the keys.

#include <QApplication>
#include <QTest>
#include <QWidget>

// Whether w has the keys within three seconds: the window the window system activated (for
// Qt a window the main window owns counts as active while the main window is, so the active
// window is asked).
inline bool hasTheKeys(QWidget *w)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
}
