#pragma once

// The private folder Updates of the data folder: the internet update downloads its
// packages there and the package reader unpacks their members there. Nothing in it is
// meant to outlive the update that put it there; what a kill or a crash left behind (a
// partial download, a whole package, unpacked members) is removed at start and before
// each update.

#include <QString>

namespace UpdatesFolder {

// The folder's path (it may not exist yet).
QString path();
// The folder, made when missing and open to this user alone; "" when it cannot be made.
QString Prepare();
// Removes everything in the folder except keep (the package about to be applied) and the
// folders that lead to it; links are removed, never followed. The number of entries that
// could not be removed.
int RemoveLeftovers(const QString &keep = QString());

} // namespace UpdatesFolder
