#include "viewer/DocumentHooks.h"

DocumentHooks &DocumentHooks::instance()
{
    static DocumentHooks hooks;
    return hooks;
}
