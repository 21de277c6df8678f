#pragma once

// The program's windows as a test driving the whole program finds them after each step.

#include <QString>

#include "platform/VForm.h"
#include "tests/common/FlushDeletes.h"

// Lets what a step started finish: the events run and the windows closed by it deleted.
inline void settle()
{
    flushDeletes(4);
}

// The one open window of the class; null when there is none or more than one.
template <class W>
W *only(const char *className)
{
    const QList<VForm *> l = FormRegistry::byClass(QString::fromLatin1(className));
    return l.size() == 1 ? qobject_cast<W *>(l.first()) : nullptr;
}
