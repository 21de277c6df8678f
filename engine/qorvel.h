/* The engine library qorvel: SQLite databases reached through a table-returning
 * call. C ABI; see qvl_ole.h for the string and array types. */
#ifndef QORVEL_H
#define QORVEL_H

#include <stdarg.h>
#include <stdint.h>

#include "engine/qvl_ole.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t qvl_handle;   /* 0 = no connection */

/* Wrapper exports. */
QVL_EXPORT qvl_safearray *qvl_sqlite_get_table(qvl_handle db, const char *sql, qvl_bstr *errText);
QVL_EXPORT int32_t qvl_number_of_rows_from_last_call(void);
QVL_EXPORT qvl_bstr qvl_sqlite_libversion(void);

/* Connection. A connection is used by one thread at a time (it may pass from one
 * thread to another); sqlite_interrupt alone may come from another thread meanwhile. */
QVL_EXPORT qvl_handle sqlite_open(const char *filename, int mode, char **errmsg);
QVL_EXPORT void sqlite_close(qvl_handle db);
QVL_EXPORT int32_t sqlite_changes(qvl_handle db);
QVL_EXPORT int32_t sqlite_last_insert_rowid(qvl_handle db);
QVL_EXPORT qvl_bstr sqlite_libversion(void);
QVL_EXPORT qvl_bstr sqlite_libencoding(void);

/* The remaining entry points, forwarded to the engine. */
typedef int (*qvl_callback)(void *, int, char **, char **);
QVL_EXPORT void sqlite_busy_handler(qvl_handle db, int (*handler)(void *, const char *, int), void *arg);
QVL_EXPORT void sqlite_busy_timeout(qvl_handle db, int ms);
QVL_EXPORT int sqlite_complete(const char *sql);
QVL_EXPORT const char *sqlite_error_string(int code);
QVL_EXPORT int sqlite_exec(qvl_handle db, const char *sql, qvl_callback cb, void *arg, char **errmsg);
QVL_EXPORT int sqlite_exec_printf(qvl_handle db, const char *sqlFormat, qvl_callback cb, void *arg, char **errmsg, ...);
QVL_EXPORT int sqlite_exec_vprintf(qvl_handle db, const char *sqlFormat, qvl_callback cb, void *arg, char **errmsg, va_list ap);
QVL_EXPORT void sqlite_free_table(char **result);
QVL_EXPORT void sqlite_freemem(void *p);
QVL_EXPORT int sqlite_get_table(qvl_handle db, const char *sql, char ***result, int *nrow, int *ncolumn, char **errmsg);
QVL_EXPORT int sqlite_get_table_printf(qvl_handle db, const char *sqlFormat, char ***result, int *nrow, int *ncolumn, char **errmsg, ...);
QVL_EXPORT int sqlite_get_table_vprintf(qvl_handle db, const char *sqlFormat, char ***result, int *nrow, int *ncolumn, char **errmsg, va_list ap);
QVL_EXPORT void sqlite_interrupt(qvl_handle db);
QVL_EXPORT char *sqlite_mprintf(const char *format, ...);
QVL_EXPORT char *sqlite_vmprintf(const char *format, va_list ap);
QVL_EXPORT void *sqliteMalloc(int n);
QVL_EXPORT void sqliteFree(void *p);
QVL_EXPORT void *sqliteRealloc(void *p, int n);

/* The case folding of LIKE, also used by the program's own code and tests. */
QVL_EXPORT uint32_t qvl_fold(uint32_t codePoint);
/* 1 when text matches pattern under LIKE rules ('%', '_', no escape), else 0. UTF-8. */
QVL_EXPORT int qvl_like(const char *pattern, int patternLen, const char *text, int textLen);

/* Runs every statement of sql, binding each numbered parameter "?N" to the
 * UTF-8 text values[N-1] of lengths[N-1] bytes (not copied: the values must
 * live until the call returns). Rows are read and dropped. Returns 0 on
 * success, else an engine code with the message in errText. */
QVL_EXPORT int qvl_exec_bound(qvl_handle db, const char *sql, int32_t nValues, const char *const *values,
                              const int64_t *lengths, qvl_bstr *errText);

/* Copies the whole database of db into the file dest (made, or replaced page by page)
 * with SQLite's online backup. Returns 0 on success, else an engine code with the
 * message in errText. */
QVL_EXPORT int qvl_backup(qvl_handle db, const char *dest, qvl_bstr *errText);

/* Confines a connection to plain statements on its main database: while on,
 * ATTACH, DETACH, transaction and savepoint statements, PRAGMA, triggers,
 * views and anything that names another schema are refused. Returns 0 on success. */
QVL_EXPORT int qvl_set_confined(qvl_handle db, int on);

#ifdef __cplusplus
}
#endif

#endif
