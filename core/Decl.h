#pragma once

#include <QString>

namespace Decl {

// The program folder followed by a relative path ("\" and "/" both separate).
// The program folder is the executable's folder, or the folder VARNIKOR_HOME names.
QString getAppPath(const QString &relative = QString());

} // namespace Decl
