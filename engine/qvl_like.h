/*
 * Declares the SQL callback for LIKE and its registration on a connection.
 */
#pragma once

#include <sqlite3.h>

#include "engine/qorvel.h"

namespace qvl {

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv);
int registerLike(sqlite3 *db);

} // namespace qvl
