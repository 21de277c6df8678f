#pragma once

// Why a statement on one of the databases failed, in words for the user. The user reads
// a Bulgarian reason for the usual causes; the statement and the engine's own (English)
// text go only to the debug log.

#include <QString>

class cDB;

namespace DBFailure {

enum class Cause { Locked, ReadOnly, Full, Damaged, DiskError, Other };

// The cause an engine message names ("database is locked", "database or disk is full", ...).
Cause CauseOf(const QString &engineMessage);
// The engine's message of a connection's last failure (LastDBError without its statement).
QString EngineMessage(const cDB &db);
// One Bulgarian sentence for a cause.
QString Reason(Cause cause);

// Logs the connection's last failure (what was being done, the statement, the engine's text)
// and returns the Bulgarian reason for it.
QString Explain(const cDB &db, const QString &what);

} // namespace DBFailure
