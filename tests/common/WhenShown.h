#pragma once

// Acting on a window that a modal loop of the code under test puts up.

#include <QApplication>
#include <QTimer>

#include <functional>

// Looks every 5 ms for the window that find gives (null while there is none) and runs
// act on it once; act must close it, or the modal loop waiting for it never ends.
template <class W>
void whenShown(std::function<W *()> find, std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        W *w = find();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// The same for the active modal window, once it is a W.
template <class W>
void whenModalShown(std::function<void(W *)> act)
{
    whenShown<W>([] { return qobject_cast<W *>(QApplication::activeModalWidget()); }, std::move(act));
}
