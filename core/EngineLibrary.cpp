/*
 * Loads the engine library when the first entry point is asked for and looks up its functions by
 * name. Bind calls Resolve, Resolve calls load, and the address found stays in the shared Api
 * until Reset empties it. A failed load is not remembered, so the next call tries again.
 */
#include "core/EngineLibrary.h"

#include "core/Decl.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <dlfcn.h>

namespace EngineLibrary {

namespace {

void *g_library = nullptr;
QString g_override;
Api g_api;
void (*g_beforeUnload)() = nullptr;

// Each successful load registers this with atexit, so after a Reset and a new load it can run
// twice at exit: the function set must bear a repeated call.
void runBeforeUnload()
{
    if (g_beforeUnload && g_library)
        g_beforeUnload();
}

bool load(QString *error)
{
    if (g_library)
        return true;
    QStringList tried;
    // A path given to Reset is the only one tried; there is no fallback to the usual places.
    if (!g_override.isEmpty()) {
        g_library = ::dlopen(QFile::encodeName(g_override).constData(), RTLD_NOW | RTLD_LOCAL);
        tried << g_override;
    } else {
        const QString beside = Decl::ExecutableFolder() + QStringLiteral("/libqorvel.so");
        if (QFileInfo::exists(beside)) {
            // RTLD_NOW makes an unresolved function fail here and not in the middle of a later
            // call. RTLD_LOCAL keeps the library's names from being used by libraries loaded
            // later.
            g_library = ::dlopen(QFile::encodeName(beside).constData(), RTLD_NOW | RTLD_LOCAL);
            tried << beside;
        }
        if (!g_library) {
            g_library = ::dlopen("libqorvel.so", RTLD_NOW | RTLD_LOCAL);
            tried << QStringLiteral("libqorvel.so");
        }
    }
    // The library's static data was set up (and its destruction registered) while it
    // loaded: what is registered now runs before that data goes.
    if (g_library)
        std::atexit(runBeforeUnload);
    if (!g_library && error) {
        const char *why = ::dlerror();
        *error = QStringLiteral("Библиотеката на базата данни qorvel не може да бъде заредена (%1)%2")
                     .arg(tried.join(QStringLiteral(", ")),
                          why ? QStringLiteral(": ") + QString::fromLocal8Bit(why) : QString());
    }
    return g_library != nullptr;
}

} // namespace

void *Resolve(const char *name, QString *error)
{
    if (!load(error))
        return nullptr;
    void *fn = ::dlsym(g_library, name);
    if (!fn && error)
        *error = QStringLiteral("В библиотеката на базата данни qorvel липсва функцията %1").arg(QString::fromLatin1(name));
    return fn;
}

Api &api()
{
    return g_api;
}

// The order matters: the closing function needs the library still loaded, and the bindings must be
// emptied because their addresses die with it. An empty path brings back the usual search.
void Reset(const QString &libraryPath)
{
    runBeforeUnload();
    if (g_library)
        ::dlclose(g_library);
    g_library = nullptr;
    g_api = Api();
    g_override = libraryPath;
}

void SetBeforeUnload(void (*fn)())
{
    g_beforeUnload = fn;
}

} // namespace EngineLibrary
