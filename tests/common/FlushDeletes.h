#pragma once

// Lets the event loop run and the windows' deferred deletes happen, rounds times.

#include <QCoreApplication>
#include <QEvent>

inline void flushDeletes(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
