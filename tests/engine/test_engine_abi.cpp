// The engine library's own entry points, called directly.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <string>
#include <thread>

#include "engine/qorvel.h"

namespace {

// The length comes from qvl_SysStringByteLen, so zero bytes inside are kept. Null gives "", so a
// check against "" cannot tell a null string from an empty one.
std::string bytesOf(qvl_bstr s)
{
    return s ? std::string(reinterpret_cast<const char *>(s), qvl_SysStringByteLen(s)) : std::string();
}

// The text <empty> stands for both a null cell pointer and a variant that holds no string, which
// keeps SQL NULL apart from a stored "".
std::u16string textOf(const qvl_variant *v)
{
    if (!v || v->vt != QVL_VT_BSTR)
        return u"<empty>";
    return std::u16string(v->bstrVal, qvl_SysStringLen(v->bstrVal));
}

// Owns one private in-memory database until the end of the scope. A failed open shows only as h
// being 0, since the constructor drops the message.
struct Db {
    qvl_handle h = 0;
    Db()
    {
        char *err = nullptr;
        h = sqlite_open(":memory:", 0, &err);
        sqlite_freemem(err);
    }
    ~Db() { sqlite_close(h); }
    // The caller owns the returned array and must pass it to qvl_SafeArrayDestroy. A given error
    // string is overwritten on each call, with "" when there was no message, so one string can
    // serve several calls.
    qvl_safearray *table(const char *sql, std::string *error = nullptr)
    {
        qvl_bstr err = nullptr;
        qvl_safearray *a = qvl_sqlite_get_table(h, sql, &err);
        if (error)
            *error = bytesOf(err);
        qvl_SysFreeString(err);
        return a;
    }
    void exec(const char *sql)
    {
        std::string err;
        // The array is given back before the check, so a failed check does not lose it. Statements
        // without rows pass null here.
        qvl_SafeArrayDestroy(table(sql, &err));
        // ASSERT_EQ leaves only exec on failure; the calling test is marked as failed but runs on.
        ASSERT_EQ(err, "") << sql;
    }
};

} // namespace

TEST(EngineAbi, VersionTexts)
{
    qvl_bstr v = qvl_sqlite_libversion();
    // Five bytes for five characters: these texts sit in the qvl_bstr as single bytes, where
    // UTF-16 would take ten, so textOf would misread them.
    EXPECT_EQ(bytesOf(v), "1.1.0");
    qvl_SysFreeString(v);
    v = sqlite_libversion();
    EXPECT_EQ(bytesOf(v), "2.8.16");
    qvl_SysFreeString(v);
    v = sqlite_libencoding();
    EXPECT_EQ(bytesOf(v), "UTF-8");
    qvl_SysFreeString(v);
}

TEST(EngineAbi, TableHasNamesInRowZeroAndNullCellsEmpty)
{
    Db db;
    ASSERT_NE(db.h, 0);
    db.exec("CREATE TABLE t(a TEXT, b TEXT); INSERT INTO t VALUES('x', NULL); INSERT INTO t VALUES('', 'Ъ');");
    std::string err;
    qvl_safearray *a = db.table("SELECT a, b FROM t ORDER BY rowid", &err);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(err, "");
    // The counter leaves out the row of names, while the upper bound of dimension 1 is the last
    // row index: names at 0, data at 1 and 2.
    EXPECT_EQ(qvl_number_of_rows_from_last_call(), 2);
    EXPECT_EQ(qvl_SafeArrayGetUBound(a, 1), 2);
    EXPECT_EQ(qvl_SafeArrayGetUBound(a, 2), 1);
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 0, 0)), u"a");
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 1, 0)), u"x");
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 1, 1)), u"<empty>");   // NULL: no value at all
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 2, 0)), u"");          // "" is a string
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 2, 1)), u"Ъ");
    qvl_SafeArrayDestroy(a);
}

TEST(EngineAbi, NoRowsGiveNoArrayAndCounterZero)
{
    Db db;
    db.exec("CREATE TABLE t(a)");
    // The order matters: the INSERT gives UPDATE a row to change, and COMMIT needs the BEGIN
    // before it.
    const char *statements[] = {"SELECT a FROM t", "INSERT INTO t VALUES(1)", "UPDATE t SET a=2",
                                "BEGIN", "COMMIT", "DELETE FROM t"};
    for (const char *sql : statements) {
        // Without this, a 0 left by the previous statement would pass the check below even if the
        // call never set the counter.
        db.exec("SELECT 1");   // leaves the counter at 1
        std::string err;
        qvl_safearray *a = db.table(sql, &err);
        EXPECT_EQ(a, nullptr) << sql;
        EXPECT_EQ(err, "") << sql;
        EXPECT_EQ(qvl_number_of_rows_from_last_call(), 0) << sql;
    }
}

TEST(EngineAbi, FailureGivesMessageAndCounterZero)
{
    Db db;
    // UNION keeps both distinct values, so the counter stands at 2 and the 0 expected below must
    // come from the failed call.
    qvl_SafeArrayDestroy(db.table("SELECT 1 UNION SELECT 2"));
    ASSERT_EQ(qvl_number_of_rows_from_last_call(), 2);
    std::string err;
    EXPECT_EQ(db.table("SELECT * FROM nothere", &err), nullptr);
    EXPECT_EQ(err, "no such table: nothere");
    EXPECT_EQ(qvl_number_of_rows_from_last_call(), 0);
}

TEST(EngineAbi, StatementsGatherIntoOneTableOrFailWhenIncompatible)
{
    Db db;
    std::string err;
    // Each SELECT adds one row under the names of the first: x stays in row 0, the values 1, 2 and
    // 3 fill rows 1 to 3, and numbers arrive as text.
    qvl_safearray *a = db.table("SELECT 1 AS x; SELECT 2; SELECT 3", &err);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(qvl_number_of_rows_from_last_call(), 3);
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 0, 0)), u"x");
    EXPECT_EQ(textOf(qvl_SafeArrayCell(a, 3, 0)), u"3");
    qvl_SafeArrayDestroy(a);

    // Two columns do not fit a table begun with one, so even the row of the first SELECT is not
    // returned.
    EXPECT_EQ(db.table("SELECT 1; SELECT 1, 2", &err), nullptr);
    EXPECT_EQ(err, "sqlite_get_table() called with two or more incompatible queries");
    EXPECT_EQ(qvl_number_of_rows_from_last_call(), 0);
}

TEST(EngineAbi, OpenFailuresUseTheOldTexts)
{
    QTemporaryDir dir;
    const std::string notDb = dir.path().toStdString() + "/foreign.db";
    {
        FILE *f = std::fopen(notDb.c_str(), "wb");
        ASSERT_TRUE(f);
        const std::string junk(4096, 'x');
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
    }
    char *err = nullptr;
    EXPECT_EQ(sqlite_open(notDb.c_str(), 0, &err), 0);
    ASSERT_NE(err, nullptr);
    EXPECT_STREQ(err, "file is encrypted or is not a database");
    sqlite_freemem(err);

    const std::string folder = dir.path().toStdString() + "/no/such/folder/x.db";
    // Cleared so that the check for a message sees a new one, not the pointer just freed.
    err = nullptr;
    EXPECT_EQ(sqlite_open(folder.c_str(), 0, &err), 0);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(std::string(err), "unable to open database: " + folder);
    sqlite_freemem(err);
}

TEST(EngineAbi, HandlesAreSmallAndReused)
{
    char *err = nullptr;
    qvl_handle a = sqlite_open(":memory:", 0, &err);
    qvl_handle b = sqlite_open(":memory:", 0, &err);
    EXPECT_GT(a, 0);
    EXPECT_LT(b, 1000);
    EXPECT_NE(a, b);
    sqlite_close(a);
    // b is still open, so the new handle must take the number that closing a gave up.
    qvl_handle c = sqlite_open(":memory:", 0, &err);
    EXPECT_EQ(c, a);
    sqlite_close(b);
    sqlite_close(c);
    std::string msg;
    qvl_bstr e = nullptr;
    EXPECT_EQ(qvl_sqlite_get_table(b, "SELECT 1", &e), nullptr);
    EXPECT_NE(bytesOf(e), "");
    qvl_SysFreeString(e);
}

TEST(EngineAbi, ConfinementRefusesStatementsOutsideTheMainSchema)
{
    Db db;
    db.exec("CREATE TABLE t(a)");
    ASSERT_EQ(qvl_set_confined(db.h, 1), 0);
    // The list reaches further than the test's name: transactions, and a view and a trigger on t
    // itself, are refused too.
    const char *refused[] = {"ATTACH ':memory:' AS x", "PRAGMA journal_mode=OFF", "BEGIN", "SAVEPOINT s",
                             "CREATE TEMP TABLE z(a)", "CREATE TRIGGER g AFTER INSERT ON t BEGIN DELETE FROM t; END",
                             "CREATE VIEW v AS SELECT a FROM t"};
    for (const char *sql : refused) {
        std::string err;
        qvl_SafeArrayDestroy(db.table(sql, &err));
        EXPECT_NE(err, "") << sql;
    }
    db.exec("INSERT INTO t VALUES(1)");
    ASSERT_EQ(qvl_set_confined(db.h, 0), 0);
    db.exec("PRAGMA cache_size=2000");
}

TEST(EngineAbi, ATableBuiltInTheBlocksOfTheOneBeforeHoldsOnlyItsOwnCells)
{
    Db db;
    // n runs from 1 to 5000 in insertion order, so row r of each result is expected to hold n = r
    // without an ORDER BY.
    db.exec("CREATE TABLE t(n INTEGER, s TEXT);"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<5000) "
            "INSERT INTO t SELECT i, 'текст ' || i FROM k;");
    // A large table, then smaller ones in what it leaves, then a larger one that outgrows it.
    const struct {
        const char *sql;
        int rows;
    } steps[] = {
        {"SELECT n, s FROM t", 5000},
        {"SELECT n, CASE WHEN n % 2 THEN NULL ELSE s END FROM t WHERE n <= 10", 10},
        {"SELECT NULL, s FROM t WHERE n <= 3", 3},
        {"SELECT n, s || s || s || s FROM t", 5000},
    };
    for (const auto &step : steps) {
        std::string err;
        qvl_safearray *a = db.table(step.sql, &err);
        ASSERT_NE(a, nullptr) << step.sql;
        ASSERT_EQ(qvl_SafeArrayGetUBound(a, 1), step.rows) << step.sql;
        const std::string sql = step.sql;
        for (int r = 1; r <= step.rows; ++r) {
            const std::u16string n = textOf(qvl_SafeArrayCell(a, r, 0));
            const std::u16string s = textOf(qvl_SafeArrayCell(a, r, 1));
            const std::u16string word = u"текст " + std::u16string(QString::number(r).toStdU16String());
            if (sql.rfind("SELECT NULL", 0) == 0) {
                EXPECT_EQ(n, u"<empty>");
                EXPECT_EQ(s, word);
            } else if (sql.find("CASE") != std::string::npos) {
                // Odd n gives NULL: row 3 must be <empty> and row 4 "текст 4".
                EXPECT_EQ(s, r % 2 ? u"<empty>" : word) << r;
            } else if (sql.find("s || s") != std::string::npos) {
                EXPECT_EQ(s, word + word + word + word) << r;
            } else {
                EXPECT_EQ(s, word) << r;
            }
        }
        qvl_SafeArrayDestroy(a);
    }
}

TEST(EngineAbi, TablesBuiltOnTwoThreadsAtOnceStayApart)
{
    // The search runs its statements on a thread of its own while the windows run theirs;
    // each table keeps its own blocks, whichever thread gives them back.
    auto work = [](int seed, bool *ok) {
        Db db;
        const std::string make = "CREATE TABLE t(s TEXT); WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k "
                                 "WHERE i<40) INSERT INTO t SELECT '"
                                 + std::to_string(seed) + ":' || i FROM k;";
        db.exec(make.c_str());
        for (int round = 0; round < 20000 && *ok; ++round) {
            qvl_safearray *a = db.table("SELECT s FROM t ORDER BY rowid");
            if (!a || qvl_SafeArrayGetUBound(a, 1) != 40) {
                *ok = false;
            } else {
                // Samples rows 1, 14, 27 and 40, so the first and last are covered. With seed 2,
                // row 14 must read "2:14"; a cell from the other thread's table would read "1:14".
                for (int r = 1; r <= 40 && *ok; r += 13)
                    *ok = textOf(qvl_SafeArrayCell(a, r, 0))
                          == QStringLiteral("%1:%2").arg(seed).arg(r).toStdU16String();
            }
            qvl_SafeArrayDestroy(a);
        }
    };
    bool ok1 = true, ok2 = true;
    // Each thread writes only its own flag, and the flags are checked after the join, so they need
    // no lock.
    std::thread other(work, 2, &ok2);
    work(1, &ok1);
    other.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
