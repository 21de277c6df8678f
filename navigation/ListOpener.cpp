/*
 * Passes a list entry to an installed hook or, with none set, to the document opener, and returns
 * whichever result that gives.
 */
#include "navigation/ListOpener.h"

#include "navigation/DocumentOpener.h"

namespace ListOpener {

namespace {
Hook &hook()
{
    static Hook h;
    return h;
}
} // namespace

void setHook(Hook h)
{
    hook() = std::move(h);
}

int16_t open(int32_t lid, const QString &key, const QString &type)
{
    if (hook())
        return hook()(lid, key, type);
    return DocumentOpener::openDocument(lid, key, type, QStringLiteral("top"), QString());
}

} // namespace ListOpener
