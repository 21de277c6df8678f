// The engine library: SQLite 3 behind the SQLite 2 entry points the program
// calls, with SQLite 2's column naming, messages and table call.
#include "engine/qorvel.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/qvl_like.h"
#include "engine/qvl_spare.h"

namespace {

// Connection handles are small ids into this table, so they stay 32-bit.
std::mutex g_handlesMutex;
std::vector<sqlite3 *> g_handles;   // id - 1 -> connection, null when free

// One count for the whole process, not one per connection: it tells of the latest
// qvl_sqlite_get_table call on whichever handle, so read it before another thread or connection
// makes such a call.
std::atomic<int32_t> g_lastRowCount{0};

// Gives null for zero, negative, out-of-range and released ids. The lock covers the table, not the
// connection: it is dropped on return, so the caller must not let the handle be closed while it
// uses the pointer.
sqlite3 *lookup(qvl_handle h)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    if (h <= 0 || static_cast<size_t>(h) > g_handles.size())
        return nullptr;
    return g_handles[static_cast<size_t>(h) - 1];
}

// Takes the lowest free slot before growing the table: with slots {A, null, C} the new connection
// gets id 2. Ids start at 1, which leaves 0 to mean failure. As ids are reused, one kept after its
// close may later name a different connection.
qvl_handle store(sqlite3 *db)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    for (size_t i = 0; i < g_handles.size(); ++i) {
        if (!g_handles[i]) {
            g_handles[i] = db;
            return static_cast<qvl_handle>(i + 1);
        }
    }
    g_handles.push_back(db);
    return static_cast<qvl_handle>(g_handles.size());
}

// Reads and clears the slot under one lock, so two closes of the same id cannot both receive the
// pointer.
sqlite3 *release(qvl_handle h)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    if (h <= 0 || static_cast<size_t>(h) > g_handles.size())
        return nullptr;
    sqlite3 *db = g_handles[static_cast<size_t>(h) - 1];
    g_handles[static_cast<size_t>(h) - 1] = nullptr;
    return db;
}

// Set once, before the engine's first use: no count of every allocation kept under a
// lock (nothing here reads the counts).
[[maybe_unused]] const bool g_configured = [] {
    // SQLite refuses this setting once the library is initialised, hence the static initialiser
    // rather than a call in sqlite_open.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}();

const char *kMisuse = "library routine called out of sequence";
const char *kIncompatible = "sqlite_get_table() called with two or more incompatible queries";

// SQLite 3 words a few messages differently from SQLite 2.
std::string engineMessage(sqlite3 *db)
{
    const char *m = db ? sqlite3_errmsg(db) : nullptr;
    std::string msg = m ? m : "";
    if (msg == "file is not a database")
        msg = "file is encrypted or is not a database";
    // "not an error" is SQLite's text for a connection with no error recorded; after a failure
    // that would mislead the caller.
    if (msg.empty() || msg == "not an error")
        msg = "unknown error";
    return msg;
}

// Allocates with SQLite's allocator, so callers release these messages with sqlite_freemem just
// like those SQLite produces itself. The "%s" keeps percent signs in the message from being read
// as formats.
char *engineString(const std::string &s)
{
    return sqlite3_mprintf("%s", s.c_str());
}

// SQLite calls this while it prepares a statement, so a denied action makes the prepare fail and
// the statement never starts to run.
int confinedAuthorizer(void *, int action, const char *, const char *, const char *db, const char *)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_PRAGMA:
    // Code that would stay in the base and run again on every later change.
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
        return SQLITE_DENY;
    default:
        break;
    }
    // Rejects work on temp or another schema. A null name passes, because some actions, such as
    // SQLITE_SELECT, name no database.
    if (db && std::strcmp(db, "main") != 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

// Column names as SQLite 2 gave them: runs of white space become one blank.
std::string squeezeBlanks(const char *name)
{
    // A blank is written only when a later character follows and something is already in the
    // output, so leading and trailing runs vanish: "  a \n b " becomes "a b".
    std::string out;
    if (!name)
        return out;
    bool blank = false;
    for (const char *p = name; *p; ++p) {
        const bool isBlank = *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';
        if (isBlank) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out.push_back(' ');
        blank = false;
        out.push_back(*p);
    }
    return out;
}

// The result as it is read: its cells in one block of variants (row after row, each
// string cell holding the offset of its string until the table is finished) and their
// strings in another. Both blocks grow as needed and start from the ones the last
// table left (qvl_spare.h).
struct TableBuilder {
    qvl_variant *cells = nullptr;
    size_t cellCount = 0;
    size_t cellCapacity = 0;   // in cells
    char *arena = nullptr;
    size_t used = 0;
    size_t capacity = 0;       // in bytes
    // Stays set once an allocation fails; qvl_sqlite_get_table checks it after each row and turns
    // it into the error text.
    bool failed = false;

    ~TableBuilder()
    {
        // Runs on every way out of qvl_sqlite_get_table. After a successful finish the pointers
        // are null and the capacities 0, so the blocks now owned by the array are not given away
        // here.
        qvl::giveSpare(qvl::Spare::Cells, cells, cellCapacity * sizeof(qvl_variant));
        qvl::giveSpare(qvl::Spare::Strings, arena, capacity);
    }

    // Grows a block to hold at least need units of unit bytes, from the kept one first.
    template <class T>
    bool grow(T *&block, size_t &cap, size_t need, size_t first, qvl::Spare kind)
    {
        if (need <= cap)
            return true;
        // The kept block is considered just once per table, while there is no block yet; later
        // growth goes through realloc.
        if (!block) {
            size_t got = 0;
            if (void *kept = qvl::takeSpare(kind, std::max(need, first) * sizeof(T), &got)) {
                block = static_cast<T *>(kept);
                // The capacity is counted in whole units, so odd bytes at the end of a kept block
                // go unused.
                cap = got / sizeof(T);
                return true;
            }
        }
        // Doubles until the need fits, which keeps the number of copies low: with first 65536 and
        // a need of 200000, n goes 65536, 131072, 262144.
        size_t n = cap ? cap * 2 : first;
        while (n < need)
            n *= 2;
        // Goes into a separate pointer because a failed realloc leaves the old block valid; block
        // still points to it, and the destructor can hand it back. Success may move the block,
        // which is why cells hold offsets and not addresses until finish.
        T *p = static_cast<T *>(std::realloc(block, n * sizeof(T)));
        if (!p) {
            failed = true;
            return false;
        }
        block = p;
        cap = n;
        return true;
    }

    bool addCell(bool null, size_t offset)
    {
        if (!grow(cells, cellCapacity, cellCount + 1, 4096, qvl::Spare::Cells))
            return false;
        qvl_variant &v = cells[cellCount++];
        // SQL NULL becomes an empty variant, while empty text becomes a string of length 0, so the
        // caller can tell them apart.
        v.vt = null ? QVL_VT_EMPTY : QVL_VT_BSTR;
        v.reserved = 0;
        v.bstrVal = reinterpret_cast<qvl_bstr>(static_cast<uintptr_t>(offset));
        return true;
    }

    void addNull() { addCell(true, 0); }

    // Appends UTF-8 text as a counted UTF-16 string.
    void addText(const unsigned char *s, size_t len)
    {
        // At most one UTF-16 unit per byte, plus the length and the closing zeros, aligned to 4.
        const size_t worst = 4 + len * 2 + 2 + 3;
        // Reserving the worst case first lets the loop below write without bounds checks. Pointers
        // into the arena must be taken after this call, since it may move the block. On failure no
        // cell is added and failed is set.
        if (!grow(arena, capacity, used + worst, 64 * 1024, qvl::Spare::Strings))
            return;
        const size_t start = used;
        auto *out = reinterpret_cast<char16_t *>(arena + start + 4);
        size_t n = 0;
        const unsigned char *end = s + len;
        while (s < end) {
            uint32_t c = *s;
            if (c < 0x80) {
                out[n++] = static_cast<char16_t>(c);
                ++s;
                continue;
            }
            int extra;
            // The lead byte gives the number of continuation bytes to follow. A byte that fits no
            // pattern, such as a stray continuation byte, becomes one U+FFFD and decoding resumes
            // at the next byte.
            if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; }
            else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; }
            else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; }
            else { out[n++] = 0xFFFD; ++s; continue; }
            ++s;
            bool bad = false;
            for (int i = 0; i < extra; ++i) {
                // The byte that breaks a sequence is not consumed, so it is decoded afresh: E2 82
                // 41 gives U+FFFD and then "A". The end test comes first to avoid reading past the
                // text.
                if (s >= end || (*s & 0xC0) != 0x80) { bad = true; break; }
                c = (c << 6) | (*s++ & 0x3F);
            }
            if (bad) {
                out[n++] = 0xFFFD;
            } else if (c >= 0x10000) {
                // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D
                // and whose low ten bits give DE00. Four bytes yield two units, within the
                // reserved space.
                c -= 0x10000;
                out[n++] = static_cast<char16_t>(0xD800 + (c >> 10));
                out[n++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            } else {
                out[n++] = static_cast<char16_t>(c);
            }
        }
        // The length prefix counts bytes of text without itself or the closing zero, so zeros
        // inside the text survive.
        const uint32_t byteLen = static_cast<uint32_t>(n * 2);
        std::memcpy(arena + start, &byteLen, 4);
        out[n] = 0;
        used = start + 4 + n * 2 + 2;
        // Rounds up so that the next length prefix is aligned: "ab" at offset 0 uses 4 + 4 + 2 =
        // 10 bytes, and the next string starts at 12.
        used = (used + 3) & ~static_cast<size_t>(3);
        addCell(false, start);
    }

    // The array of rows x cols cells; the blocks go with it.
    qvl_safearray *finish(uint32_t rows, uint32_t cols)
    {
        // A full table has exactly rows x cols cells, the header row included; a mismatch means a
        // cell was not added. On either null return the builder keeps its blocks for the
        // destructor.
        if (cellCount != static_cast<size_t>(rows) * cols)
            return nullptr;
        auto *a = static_cast<qvl_safearray *>(std::calloc(1, sizeof(qvl_safearray)));
        if (!a)
            return nullptr;
        a->cDims = 2;
        a->cElements[0] = rows;
        a->cElements[1] = cols;
        // The arena will not move any more, so offsets can become addresses. Each skips the 4-byte
        // length and points at the first character: offset 12 becomes arena + 16.
        for (size_t i = 0; i < cellCount; ++i)
            if (cells[i].vt == QVL_VT_BSTR)
                cells[i].bstrVal =
                    reinterpret_cast<qvl_bstr>(arena + reinterpret_cast<uintptr_t>(cells[i].bstrVal) + 4);
        a->pvData = cells;
        // Records the allocated size, not the part in use; the same holds for arenaBytes.
        a->dataBytes = cellCapacity * sizeof(qvl_variant);
        a->pArena = arena;
        a->arenaBytes = capacity;
        // Ownership has passed to the array; without this the destructor would give away blocks
        // the caller is still reading.
        cells = nullptr;
        cellCapacity = 0;
        arena = nullptr;
        capacity = 0;
        return a;
    }
};

void setError(qvl_bstr *errText, const std::string &msg)
{
    if (!errText)
        return;
    // Releases the string already there, so on entry *errText must be null or a string from the
    // same allocator, never an uninitialised pointer.
    qvl_SysFreeString(*errText);
    *errText = qvl_SysAllocStringByteLen(msg.data(), static_cast<uint32_t>(msg.size()));
}

} // namespace

extern "C" {

// Returns a handle of 1 or more, or 0 with a message in *errmsg that the caller frees with
// sqlite_freemem. An empty or null filename opens SQLite's temporary database.
qvl_handle sqlite_open(const char *filename, int mode, char **errmsg)
{
    (void)mode;
    if (errmsg)
        *errmsg = nullptr;
    if (!filename)
        filename = "";
    sqlite3 *db = nullptr;
    // A connection is used by one thread at a time (the search hands its own from one
    // thread to the next), so the engine takes no lock of its own on every call;
    // sqlite_interrupt, the one call from another thread, needs none.
    int rc = sqlite3_open_v2(filename, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (errmsg)
            *errmsg = sqlite3_mprintf("unable to open database: %s", filename);
        // SQLite usually hands back a connection even when the open fails, and it must still be
        // closed.
        sqlite3_close(db);
        return 0;
    }
    // Keeps result codes to their primary values, so comparisons such as the one with
    // SQLITE_CANTOPEN below match.
    sqlite3_extended_result_codes(db, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // SQLite 2 named a column by its expression as written, and kept 2000 pages.
    // The schema is read now: SQLite 3 would otherwise open anything lazily.
    char *err = nullptr;
    // Counting the rows of sqlite_master forces the file to be read, so a file that is no database
    // fails here and not at the caller's first query.
    rc = sqlite3_exec(db,
                      "PRAGMA short_column_names=OFF; PRAGMA full_column_names=OFF; "
                      "PRAGMA cache_size=2000; SELECT count(*) FROM sqlite_master;",
                      nullptr, nullptr, &err);
    if (rc == SQLITE_OK)
        rc = qvl::registerLike(db);
    if (rc != SQLITE_OK) {
        // Copies the text before the close, which destroys the connection's message. The
        // connection is asked rather than err, as err stays null when registerLike is what failed.
        std::string msg = engineMessage(db);
        if (sqlite3_errcode(db) == SQLITE_CANTOPEN)
            msg = std::string("unable to open database: ") + filename;
        sqlite3_free(err);
        if (errmsg)
            *errmsg = engineString(msg);
        sqlite3_close(db);
        return 0;
    }
    sqlite3_free(err);
    qvl_handle h = store(db);
    if (!h) {
        sqlite3_close(db);
        if (errmsg)
            *errmsg = engineString("out of memory");
    }
    return h;
}

void sqlite_close(qvl_handle h)
{
    // The id leaves the table first, so later calls with it find nothing. The _v2 close defers the
    // actual teardown while statements are unfinished; an unknown id does nothing.
    if (sqlite3 *db = release(h))
        sqlite3_close_v2(db);
}

// Runs the statements of sql in turn and stacks their rows into one table under a single header
// row. Null comes back both on failure and when no row was produced; errText is written only on
// failure. Statements completed before a failing one are not undone here.
qvl_safearray *qvl_sqlite_get_table(qvl_handle h, const char *sql, qvl_bstr *errText)
{
    g_lastRowCount = 0;
    sqlite3 *db = lookup(h);
    if (!db) {
        setError(errText, kMisuse);
        return nullptr;
    }
    if (!sql)
        sql = "";

    TableBuilder table;
    int nCol = 0;
    uint32_t nRow = 0;
    const char *tail = sql;
    std::string failure;

    while (*tail && failure.empty()) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, -1, &stmt, &next);
        if (rc != SQLITE_OK) {
            failure = engineMessage(db);
            break;
        }
        // Moves on before the null test; otherwise a trailing comment would be prepared again
        // forever.
        tail = next;
        if (!stmt)
            continue;   // blanks or a comment
        const int cols = sqlite3_column_count(stmt);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // nCol stays 0 until the first row arrives, so the header comes from the first
            // statement that yields a row, and queries without rows add nothing.
            if (nCol == 0) {
                nCol = cols;
                for (int c = 0; c < cols; ++c) {
                    std::string name = squeezeBlanks(sqlite3_column_name(stmt, c));
                    table.addText(reinterpret_cast<const unsigned char *>(name.data()), name.size());
                }
            } else if (cols != nCol) {
                // Only the column count is compared: "SELECT 1, 2; SELECT 3" fails at the second
                // query's row, while a query with two differently named columns is appended under
                // the first names.
                failure = kIncompatible;
                break;
            }
            for (int c = 0; c < cols; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    table.addNull();
                } else {
                    // Text must be fetched before its length: this call may convert the value, and
                    // the byte count then refers to the UTF-8 form.
                    const unsigned char *v = sqlite3_column_text(stmt, c);
                    const size_t len = static_cast<size_t>(sqlite3_column_bytes(stmt, c));
                    if (!v)
                        table.failed = true;
                    else
                        table.addText(v, len);
                }
            }
            ++nRow;
            if (table.failed)
                break;
        }
        // Tested before rc, because leaving the row loop early leaves rc at SQLITE_ROW, and
        // SQLite's own message would then hide the real cause.
        if (failure.empty() && table.failed)
            failure = "out of memory";
        if (failure.empty() && rc != SQLITE_DONE)
            failure = engineMessage(db);
        sqlite3_finalize(stmt);
    }

    if (!failure.empty()) {
        setError(errText, failure);
        return nullptr;
    }
    g_lastRowCount = static_cast<int32_t>(nRow);
    if (nCol == 0)
        return nullptr;
    // The extra row holds the column names: 3 rows of 2 columns make a 4 x 2 array of 8 cells,
    // while the reported row count stays 3.
    qvl_safearray *a = table.finish(nRow + 1, static_cast<uint32_t>(nCol));
    if (!a) {
        g_lastRowCount = 0;
        setError(errText, "out of memory");
    }
    return a;
}

// Runs each statement of sql with values bound as UTF-8 text and discards result rows. It stops at
// the first failure and returns its code; what earlier statements did is not undone here.
int qvl_exec_bound(qvl_handle h, const char *sql, int32_t nValues, const char *const *values,
                   const int64_t *lengths, qvl_bstr *errText)
{
    sqlite3 *db = lookup(h);
    if (!db) {
        setError(errText, kMisuse);
        return SQLITE_MISUSE;
    }
    if (!sql)
        sql = "";
    const char *tail = sql;
    while (*tail) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, -1, &stmt, &next);
        if (rc != SQLITE_OK) {
            setError(errText, engineMessage(db));
            return rc;
        }
        tail = next;
        if (!stmt)
            continue;
        // This is the highest parameter number, not the number of parameters used. Each statement
        // must therefore use ?1 to ?n without gaps: "?3" alone gives 3, and index 1, having no
        // name, is refused.
        const int n = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= n && rc == SQLITE_OK; ++i) {
            // Only numbered parameters ("?N"), each naming a value of the list.
            const char *name = sqlite3_bind_parameter_name(stmt, i);
            char *end = nullptr;
            const long k = name && name[0] == '?' ? std::strtol(name + 1, &end, 10) : 0;
            // end stays null when the name was not parsed, as with a plain "?" or ":name"; the
            // last test rejects trailing characters after the number.
            if (k < 1 || k > nValues || !end || *end != '\0') {
                sqlite3_finalize(stmt);
                setError(errText, "a parameter without a value");
                return SQLITE_RANGE;
            }
            // SQLITE_STATIC means SQLite keeps the caller's pointer without copying, so values
            // must stay unchanged until the statement is finalized, which happens before this
            // function returns. Lengths are in bytes, and a null value pointer binds NULL.
            rc = sqlite3_bind_text64(stmt, i, values[k - 1], static_cast<sqlite3_uint64>(lengths[k - 1]), SQLITE_STATIC,
                                     SQLITE_UTF8);
        }
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
        }
        if (rc != SQLITE_DONE) {
            // Taken before the finalize, so the text still belongs to the failed step or bind.
            const std::string msg = engineMessage(db);
            sqlite3_finalize(stmt);
            setError(errText, msg);
            return rc == SQLITE_OK ? SQLITE_ERROR : rc;
        }
        sqlite3_finalize(stmt);
    }
    return SQLITE_OK;
}

// Set by qvl_sqlite_get_table alone; the header row is not counted, and a failed call leaves 0.
int32_t qvl_number_of_rows_from_last_call(void)
{
    return g_lastRowCount;
}

qvl_bstr qvl_sqlite_libversion(void)
{
    return qvl_SysAllocStringByteLen("1.1.0", 5);
}

qvl_bstr sqlite_libversion(void)
{
    // A fixed answer in place of sqlite3_libversion, which would report the SQLite 3 release in
    // use.
    return qvl_SysAllocStringByteLen("2.8.16", 6);
}

qvl_bstr sqlite_libencoding(void)
{
    // Both databases hold UTF-8 text.
    return qvl_SysAllocStringByteLen("UTF-8", 5);
}

// An unknown handle also gives 0, the same answer as a statement that changed nothing.
int32_t sqlite_changes(qvl_handle h)
{
    sqlite3 *db = lookup(h);
    return db ? sqlite3_changes(db) : 0;
}

int32_t sqlite_last_insert_rowid(qvl_handle h)
{
    sqlite3 *db = lookup(h);
    return db ? static_cast<int32_t>(sqlite3_last_insert_rowid(db)) : 0;
}

// Affects statements prepared from now on through this handle; 0 for on removes the check. While
// it is on, SQL text can neither begin nor end a transaction.
int qvl_set_confined(qvl_handle h, int on)
{
    sqlite3 *db = lookup(h);
    if (!db)
        return SQLITE_MISUSE;
    return sqlite3_set_authorizer(db, on ? confinedAuthorizer : nullptr, nullptr);
}

// Replaces the contents of dest with a copy of the main database. The connection to dest is
// private to this call and closed on each path that opens it.
int qvl_backup(qvl_handle h, const char *dest, qvl_bstr *errText)
{
    sqlite3 *db = lookup(h);
    if (!db || !dest) {
        setError(errText, kMisuse);
        return SQLITE_MISUSE;
    }
    sqlite3 *to = nullptr;
    int rc = sqlite3_open_v2(dest, &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *b = sqlite3_backup_init(to, "main", db, "main")) {
            // -1 copies all remaining pages in a single step.
            sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
        }
        // The backup calls record their errors in the destination connection, including a failed
        // init, so the result is read there, and only after finish has run.
        rc = sqlite3_errcode(to);
    }
    if (rc != SQLITE_OK)
        setError(errText, rc == SQLITE_CANTOPEN ? std::string("unable to open database: ") + dest : engineMessage(to));
    sqlite3_close(to);
    return rc;
}

void sqlite_busy_handler(qvl_handle h, int (*handler)(void *, const char *, int), void *arg)
{
    // SQLite 3's handler has no table name argument; the name is passed as "".
    struct Bridge {
        int (*fn)(void *, const char *, int);
        void *arg;
    };
    static std::mutex m;
    static std::vector<Bridge *> keep;   // live as long as the process
    sqlite3 *db = lookup(h);
    if (!db)
        return;
    // A null handler removes the current one, so a lock conflict is then reported at once.
    if (!handler) {
        sqlite3_busy_handler(db, nullptr, nullptr);
        return;
    }
    // SQLite stores just this pointer and may call through it as long as the connection lives, so
    // the bridge must not be a local object.
    auto *b = new Bridge{handler, arg};
    {
        std::lock_guard<std::mutex> lock(m);
        keep.push_back(b);
    }
    // The lambda captures nothing because SQLite needs a plain function pointer; handler and
    // argument travel through p. A return of 0 gives up, another value tries again.
    sqlite3_busy_handler(db, [](void *p, int n) {
        auto *br = static_cast<Bridge *>(p);
        return br->fn(br->arg, "", n);
    }, b);
}

void sqlite_busy_timeout(qvl_handle h, int ms)
{
    // SQLite holds one busy handler per connection, so this replaces one set by
    // sqlite_busy_handler, and the reverse.
    if (sqlite3 *db = lookup(h))
        sqlite3_busy_timeout(db, ms);
}

int sqlite_complete(const char *sql)
{
    return sql ? sqlite3_complete(sql) : 0;
}

const char *sqlite_error_string(int code)
{
    return sqlite3_errstr(code);
}

int sqlite_exec(qvl_handle h, const char *sql, qvl_callback cb, void *arg, char **errmsg)
{
    sqlite3 *db = lookup(h);
    if (!db) {
        if (errmsg)
            *errmsg = engineString(kMisuse);
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(db, sql, cb, arg, errmsg);
}

int sqlite_exec_vprintf(qvl_handle h, const char *fmt, qvl_callback cb, void *arg, char **errmsg, va_list ap)
{
    // Uses SQLite's formatter, which adds %q and %Q for quoting text: %Q turns it's into 'it''s'.
    char *sql = sqlite3_vmprintf(fmt, ap);
    if (!sql) {
        if (errmsg)
            *errmsg = engineString("out of memory");
        return SQLITE_NOMEM;
    }
    int rc = sqlite_exec(h, sql, cb, arg, errmsg);
    sqlite3_free(sql);
    return rc;
}

int sqlite_exec_printf(qvl_handle h, const char *fmt, qvl_callback cb, void *arg, char **errmsg, ...)
{
    va_list ap;
    va_start(ap, errmsg);
    int rc = sqlite_exec_vprintf(h, fmt, cb, arg, errmsg, ap);
    va_end(ap);
    return rc;
}

// Needed for results of sqlite_get_table: the strings are separate allocations and the pointer is
// not the start of its block, so sqlite_freemem cannot release it.
void sqlite_free_table(char **result)
{
    sqlite3_free_table(result);
}

void sqlite_freemem(void *p)
{
    sqlite3_free(p);
}

int sqlite_get_table(qvl_handle h, const char *sql, char ***result, int *nrow, int *ncolumn, char **errmsg)
{
    sqlite3 *db = lookup(h);
    if (!db) {
        if (errmsg)
            *errmsg = engineString(kMisuse);
        return SQLITE_MISUSE;
    }
    return sqlite3_get_table(db, sql, result, nrow, ncolumn, errmsg);
}

int sqlite_get_table_vprintf(qvl_handle h, const char *fmt, char ***result, int *nrow, int *ncolumn, char **errmsg,
                             va_list ap)
{
    char *sql = sqlite3_vmprintf(fmt, ap);
    if (!sql) {
        if (errmsg)
            *errmsg = engineString("out of memory");
        return SQLITE_NOMEM;
    }
    int rc = sqlite_get_table(h, sql, result, nrow, ncolumn, errmsg);
    sqlite3_free(sql);
    return rc;
}

int sqlite_get_table_printf(qvl_handle h, const char *fmt, char ***result, int *nrow, int *ncolumn, char **errmsg, ...)
{
    va_list ap;
    va_start(ap, errmsg);
    int rc = sqlite_get_table_vprintf(h, fmt, result, nrow, ncolumn, errmsg, ap);
    va_end(ap);
    return rc;
}

void sqlite_interrupt(qvl_handle h)
{
    // The lookup lock is already dropped here, so the thread that owns the connection must not
    // close it during this call.
    if (sqlite3 *db = lookup(h))
        sqlite3_interrupt(db);
}

char *sqlite_vmprintf(const char *fmt, va_list ap)
{
    return sqlite3_vmprintf(fmt, ap);
}

char *sqlite_mprintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    char *s = sqlite3_vmprintf(fmt, ap);
    va_end(ap);
    return s;
}

// Shares the allocator behind the message and printf functions, so sqliteFree and sqlite_freemem
// are interchangeable. A size of 0 or less gives null.
void *sqliteMalloc(int n)
{
    return sqlite3_malloc(n);
}

void sqliteFree(void *p)
{
    sqlite3_free(p);
}

// A null p allocates afresh, and a size of 0 or less frees p and returns null. When memory runs
// out null is returned too, but p stays valid and still has to be freed.
void *sqliteRealloc(void *p, int n)
{
    return sqlite3_realloc(p, n);
}

} // extern "C"
