// Data access through the engine library loaded by name.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/EngineLibrary.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"

namespace {

const char *kFixture =
    "INSERT INTO dt(id, tt, tp, lvi, tid) VALUES(5, 'Закон за счетоводството', '1', 50, 1);"
    "INSERT INTO dt(id, tt, tp, lvi, tid) VALUES(12, 'Наредба', '3', 12, 2);"
    "INSERT INTO dt(id, tt, tp, lvi, tid) VALUES(100, NULL, '', 0, 0);"
    "INSERT INTO dv(id, dti, dv, vtd) VALUES(50, 5, 7, 'bxqr9');";

} // namespace

TEST(cDB, ColumnNamesAsWritten)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT count(dt.id), dt.tt, dv.dv AS issue, max( dt.id ) FROM dt "
                                            "LEFT JOIN dv ON dv.dti=dt.id WHERE dt.id=5"), false);
    ASSERT_TRUE(rs) << f.db.LastDBError().toStdString();
    ASSERT_EQ(rs->Columns().Count(), 4);
    EXPECT_EQ(rs->Columns().Item(1).ColumnName, QStringLiteral("count(dt.id)"));
    EXPECT_EQ(rs->Columns().Item(2).ColumnName, QStringLiteral("dt.tt"));
    EXPECT_EQ(rs->Columns().Item(3).ColumnName, QStringLiteral("issue"));
    EXPECT_EQ(rs->Columns().Item(4).ColumnName, QStringLiteral("max( dt.id )"));
    const cDBRow &row = rs->Rows().Item(1);
    EXPECT_EQ(row["DT.TT"], QStringLiteral("Закон за счетоводството"));   // keys ignore case
    EXPECT_EQ(row["Issue"], QStringLiteral("7"));
    EXPECT_EQ(row.at(1), QStringLiteral("1"));
}

TEST(cDB, NullIsEmptyAndDiffersFromEmptyText)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT tt, tp FROM dt WHERE id=100"), false);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Rows().Item(1)["tt"].isNull());
    EXPECT_FALSE(rs->Rows().Item(1)["tp"].isNull());
    EXPECT_TRUE(rs->Rows().Item(1)["tp"].isEmpty());

    // GetSingleValue: the default for no row, an empty value for a NULL cell.
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT tt FROM dt WHERE id=999"), QStringLiteral("-1"), false),
              QVariant(QStringLiteral("-1")));
    EXPECT_FALSE(f.db.GetSingleValue(QStringLiteral("SELECT tt FROM dt WHERE id=100"), QStringLiteral("-1"), false).isValid());
}

TEST(cDB, EmptyResultIsAnEmptyRecordSetAndFailureNone)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT id FROM dt WHERE id < 0"), false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Rows().Count(), 0);
    EXPECT_EQ(rs->Columns().Count(), 0);
    EXPECT_FALSE(f.db.ExecQuery(QStringLiteral("SELECT nope FROM dt"), false));
}

TEST(cDB, NumbersCompareAsNumbersAndTypesAsText)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    auto count = [&](const QString &where) {
        return f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt WHERE ") + where, QString(), false).toString();
    };
    EXPECT_EQ(count(QStringLiteral("id >= 6")), QStringLiteral("2"));      // 12 and 100, not '5' > '100'
    EXPECT_EQ(count(QStringLiteral("id = '12'")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("tp=1")), QStringLiteral("1"));         // text '1' matches 1
    EXPECT_EQ(count(QStringLiteral("tp='3'")), QStringLiteral("1"));
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT max(id) FROM dt"), QString(), false).toString(), QStringLiteral("100"));
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT id FROM dt ORDER BY id"), false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Rows().Item(1)["id"], QStringLiteral("5"));
    EXPECT_EQ(rs->Rows().Item(3)["id"], QStringLiteral("100"));
}

TEST(cDB, GetSingleValueAppendsLimitOne)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT id FROM dt ORDER BY id DESC"), 0, false).toString(),
              QStringLiteral("100"));
    // A statement that already has a LIMIT fails and gives the default.
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT id FROM dt LIMIT 2"), QStringLiteral("d"), false).toString(),
              QStringLiteral("d"));
    EXPECT_TRUE(f.db.LastDBError().startsWith(QStringLiteral("SELECT id FROM dt LIMIT 2 LIMIT 1\r\n\r\n")));
    auto row = f.db.GetSingleRow(QStringLiteral("SELECT id, tt FROM dt WHERE id=12"), std::nullopt, false);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["tt"], QStringLiteral("Наредба"));
    EXPECT_FALSE(f.db.GetSingleRow(QStringLiteral("SELECT id FROM dt WHERE id=0"), std::nullopt, false));
}

TEST(cDB, ErrorsRaiseTheEventOnlyWhenAskedAndBeforeLastError)
{
    FixtureDb f;
    ASSERT_TRUE(f.ok);
    QString errorAtSignal = QStringLiteral("unset");
    QStringList seen;
    QObject::connect(&f.db, &cDB::DBError, [&](const QString &sql, const QString &desc) {
        seen << sql + QStringLiteral("|") + desc;
        errorAtSignal = f.db.LastDBError();
    });
    EXPECT_FALSE(f.db.ExecQuery(QStringLiteral("SELECT * FROM missing"), false));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(f.db.LastDBError(), QStringLiteral("SELECT * FROM missing\r\n\r\nno such table: missing"));

    const QString longSql = QStringLiteral("INSERT INTO missing VALUES(") + QString(150, QLatin1Char('1')) + QStringLiteral(")");
    EXPECT_FALSE(f.db.ExecNonQuery(longSql, true));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], longSql + QStringLiteral("|no such table: missing"));
    EXPECT_EQ(errorAtSignal, QStringLiteral("SELECT * FROM missing\r\n\r\nno such table: missing"));
    EXPECT_EQ(f.db.LastDBError(), longSql.left(100) + QStringLiteral("\r\n\r\nno such table: missing"));
}

TEST(cDB, DuplicateColumnNamesGiveNoRecordSet)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    EXPECT_FALSE(f.db.ExecQuery(QStringLiteral("SELECT id, ID FROM dt"), false));
    EXPECT_FALSE(f.db.LastDBError().isEmpty());
}

TEST(cDB, NoConnectionDoesNothing)
{
    cDB db;
    EXPECT_TRUE(db.ReadOnly());
    EXPECT_FALSE(db.ExecQuery(QStringLiteral("SELECT 1"), true));
    EXPECT_FALSE(db.ExecNonQuery(QStringLiteral("SELECT 1"), true));
    EXPECT_FALSE(db.GetSingleValue(QStringLiteral("SELECT 1"), 5, true).isValid());
    EXPECT_FALSE(db.GetSingleRow(QStringLiteral("SELECT 1"), std::nullopt, true));
    EXPECT_EQ(db.LastDBError(), QString());
}

TEST(cDB, OpenFailuresLeaveNoConnectionAndWriteNothing)
{
    QTemporaryDir dir;
    const QString foreign = dir.path() + QStringLiteral("/foreign.db");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray junk(8192, 'z');
    file.write(junk);
    file.close();

    cDB db;
    QSignalSpy spy(&db, &cDB::DBError);
    db.OpenDB(foreign);
    EXPECT_EQ(db.DB_Handle, 0);
    EXPECT_TRUE(db.ReadOnly());
    EXPECT_EQ(db.LastDBError(), QStringLiteral("DatabaseOpen\r\n\r\nfile is encrypted or is not a database"));
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
}

TEST(cDB, LockedDatabaseReportsItAndKeepsData)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    cDB other;
    other.OpenDB(f.path());
    ASSERT_NE(other.DB_Handle, 0);
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN EXCLUSIVE; DELETE FROM dt;"), false));
    EXPECT_FALSE(f.db.ExecNonQuery(QStringLiteral("DELETE FROM dv"), false));
    EXPECT_TRUE(f.db.LastDBError().endsWith(QStringLiteral("database is locked")));
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt"), QString(), false).toString(), QStringLiteral("3"));
}

TEST(cDB, TransactionKeepsOneBeginAndReportsWhatRan)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    cTransaction t(f.db);
    EXPECT_EQ(t.DBObj(), &f.db);
    EXPECT_FALSE(t.Commit());   // not started: nothing is sent
    EXPECT_TRUE(t.Begin());
    EXPECT_FALSE(t.Begin());    // a second BEGIN would fail in the engine; none is sent
    EXPECT_TRUE(t.isStarted());
    EXPECT_TRUE(f.db.InTransaction());
    EXPECT_TRUE(f.db.ExecNonQuery(QStringLiteral("DELETE FROM dt WHERE id=12"), false));
    EXPECT_TRUE(t.Rollback());
    EXPECT_FALSE(t.isStarted());
    EXPECT_FALSE(f.db.InTransaction());
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt"), QString(), false).toString(), QStringLiteral("3"));

    // A COMMIT that fails (the transaction is gone under it) is reported.
    EXPECT_TRUE(t.Begin());
    EXPECT_TRUE(f.db.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
    EXPECT_FALSE(t.Commit());
    EXPECT_FALSE(t.isStarted());
    EXPECT_TRUE(f.db.LastDBError().startsWith(QStringLiteral("COMMIT TRANSACTION;")));
}

TEST(cDB, TransactionLeftWithoutCommitRollsBack)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    auto count = [&] {
        return f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt"), QString(), false).toString();
    };
    // An early return between BEGIN and COMMIT: the work goes, the failure's message stays.
    auto work = [&](bool finish) {
        cTransaction t(f.db);
        if (!t.Begin() || !f.db.ExecNonQuery(QStringLiteral("DELETE FROM dt WHERE id=12"), false))
            return false;
        if (!finish) {
            f.db.ExecNonQuery(QStringLiteral("DELETE FROM nosuch"), false);
            return false;
        }
        return t.Commit();
    };
    EXPECT_FALSE(work(false));
    EXPECT_FALSE(f.db.InTransaction());
    EXPECT_EQ(count(), QStringLiteral("3"));
    EXPECT_TRUE(f.db.LastDBError().endsWith(QStringLiteral("no such table: nosuch"))) << f.db.LastDBError().toStdString();
    // The connection is outside any transaction: a later BEGIN runs, and a commit keeps.
    EXPECT_TRUE(work(true));
    f.db.CloseDB();
    f.db.OpenDB(f.path());
    EXPECT_EQ(count(), QStringLiteral("2"));
}

TEST(cDB, ASecondTransactionOnAConnectionLeavesTheFirstAlone)
{
    FixtureDb f(QString::fromUtf8(kFixture));
    ASSERT_TRUE(f.ok);
    cTransaction first(f.db);
    ASSERT_TRUE(first.Begin());
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("DELETE FROM dt WHERE id=12"), false));
    {
        cTransaction second(f.db);
        EXPECT_FALSE(second.Begin());
        EXPECT_TRUE(f.db.LastDBError().endsWith(QStringLiteral("cannot start a transaction within a transaction")));
        EXPECT_FALSE(second.isStarted());
        EXPECT_FALSE(second.Rollback());
    }
    // The first is still open with its change, and ends as it chooses.
    EXPECT_TRUE(f.db.InTransaction());
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt WHERE id=12"), QString(), false).toString(),
              QStringLiteral("0"));
    EXPECT_TRUE(first.Commit());
    f.db.CloseDB();
    f.db.OpenDB(f.path());
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt WHERE id=12"), QString(), false).toString(),
              QStringLiteral("0"));
}

TEST(cDB, LiteralsDoubleApostrophes)
{
    FixtureDb f;
    ASSERT_TRUE(f.ok);
    const QString title = QStringLiteral("Закон 'за' ''всичко'; DROP TABLE dt; --");
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO dt(id, tt) VALUES(1, ") + SqlLiteral(title) + QStringLiteral(")"), false));
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT tt FROM dt WHERE tt=") + SqlLiteral(title), QString(), false).toString(), title);
}

TEST(EngineLibraryBinding, MissingLibraryIsAClearError)
{
    EngineLibrary::Reset(QStringLiteral("/nonexistent/libqorvel.so"));
    cDB db;
    db.OpenDB(QStringLiteral(":memory:"));
    EXPECT_EQ(db.DB_Handle, 0);
    EXPECT_TRUE(db.LastDBError().contains(QStringLiteral("qorvel")));
    EXPECT_TRUE(db.LastDBError().contains(QStringLiteral("не може да бъде заредена")));
    EngineLibrary::Reset();
    db.OpenDB(QStringLiteral(":memory:"));
    EXPECT_NE(db.DB_Handle, 0);
}
