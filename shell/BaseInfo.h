#pragma once

// The lines of the splash and About windows: the newest State Gazette issue of the
// base with its date, and the number of documents.

#include <QString>

class cDB;

namespace BaseInfo {

// The issue template with "%dv" and "%date" (any letter case) replaced by the newest
// issue and its long date; "" when the base holds no issue or its date cannot be read.
QString IssueLine(cDB *db, const QString &issueTemplate);
// The count template with "%cnt" replaced by the number of documents that have a version
// (dt.lvi not 0); "0" when the query fails.
QString CountLine(cDB *db, const QString &countTemplate);

// The fixed issue template of the splash window.
QString SplashIssueTemplate();

} // namespace BaseInfo
