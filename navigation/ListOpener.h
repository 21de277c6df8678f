#pragma once

// How the lists of the navigation windows (personal folder, new documents, opened
// documents) open an entry: the document opener with "top" as the anchor and no
// keyword. Tests replace the opener with a hook.

#include <QString>

#include <cstdint>
#include <functional>

namespace ListOpener {

using Hook = std::function<int16_t(int32_t lid, const QString &key, const QString &type)>;
// Null restores the document opener.
void setHook(Hook hook);
// docNavigate(lid, key, type, "top", ""): 1 when opened, focused or declined.
int16_t open(int32_t lid, const QString &key, const QString &type);

} // namespace ListOpener
