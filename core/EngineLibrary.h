#pragma once

// The engine library qorvel, bound by name at the first call of each entry point:
// beside the program first, then on the library search path.

#include <QString>

#include "engine/qorvel.h"

namespace EngineLibrary {

struct Api {
    decltype(&::sqlite_open) sqlite_open = nullptr;
    decltype(&::sqlite_close) sqlite_close = nullptr;
    decltype(&::sqlite_freemem) sqlite_freemem = nullptr;
    decltype(&::qvl_sqlite_get_table) qvl_sqlite_get_table = nullptr;
    decltype(&::qvl_number_of_rows_from_last_call) qvl_number_of_rows_from_last_call = nullptr;
    decltype(&::qvl_set_confined) qvl_set_confined = nullptr;
    decltype(&::sqlite_interrupt) sqlite_interrupt = nullptr;
    decltype(&::sqlite_busy_timeout) sqlite_busy_timeout = nullptr;
    decltype(&::qvl_backup) qvl_backup = nullptr;
    decltype(&::qvl_exec_bound) qvl_exec_bound = nullptr;
    decltype(&::qvl_SysFreeString) qvl_SysFreeString = nullptr;
    decltype(&::qvl_SysStringByteLen) qvl_SysStringByteLen = nullptr;
    decltype(&::qvl_SafeArrayDestroy) qvl_SafeArrayDestroy = nullptr;
};

// The address of one entry point, or null with a message in error.
void *Resolve(const char *name, QString *error);

// Binds one entry point into slot on its first use; false with a message when missing.
template <typename Fn>
bool Bind(Fn &slot, const char *name, QString *error)
{
    if (slot)
        return true;
    slot = reinterpret_cast<Fn>(Resolve(name, error));
    return slot != nullptr;
}

Api &api();

// Forgets the loaded library and its bindings (tests point it at another file).
void Reset(const QString &libraryPath = QString());

// The function that closes what is still open in the library. It runs before the library
// can go: at Reset, and at the end of the process whatever the way out (exit() from a
// failure path, an early return from main), before the library's own static data is
// destroyed, as it is registered with atexit right after the library is loaded.
void SetBeforeUnload(void (*fn)());

} // namespace EngineLibrary
