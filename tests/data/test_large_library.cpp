// The large library generator writes a library that keeps every rule of the main database.
#include <gtest/gtest.h>

#include "data/tools/DbInvariants.h"
#include "core/cDB.h"

#include <QProcess>
#include <QTemporaryDir>

#ifdef VARNIKOR_LARGE_GENERATOR

// Runs the generator as a child process at a small size and reads its library back twice. The rule
// checker shows that the rows agree with each other; the counts show that the library has the
// intended size and shape, which no rule asks for. A second run with a missing word list must fail
// and leave no database. The tests exist only in a build that defines the generator's path.
TEST(LargeLibrary, SmallRunKeepsEveryRule)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/large.db");
    QProcess p;
    p.start(QStringLiteral(VARNIKOR_LARGE_GENERATOR),
            {path, QStringLiteral("--documents"), QStringLiteral("400"), QStringLiteral("--elements"), QStringLiteral("30000")});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    DbInvariants::Options o;
    o.requireRows = true;
    const QStringList problems = DbInvariants::Check(path, o);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    cDB db;
    db.OpenDB(path);
    ASSERT_NE(db.DB_Handle, 0);
    const auto n = [&](const char *sql) { return db.GetSingleValue(QString::fromUtf8(sql), -1, false).toLongLong(); };
    EXPECT_EQ(n("SELECT count(*) FROM dt"), 400);
    const qint64 elements = n("SELECT (SELECT count(*) FROM de1)+(SELECT count(*) FROM de2)+(SELECT count(*) FROM de3)"
                              "+(SELECT count(*) FROM de4)+(SELECT count(*) FROM de5)");
    // The requested number of elements is a target, not an exact count: 30000 must give more than
    // 24000 and fewer than 36000.
    EXPECT_GT(elements, 30000 * 8 / 10);
    EXPECT_LT(elements, 30000 * 12 / 10);
    // One category holds every document, under a category id past 16 bits.
    EXPECT_EQ(n("SELECT max(c) FROM (SELECT count(*) AS c FROM dc GROUP BY cid)"), 400);
    EXPECT_GT(n("SELECT max(cid) FROM dc"), 32767);
    // Several versions per act share their unchanged elements.
    EXPECT_GT(n("SELECT count(*) FROM dv"), n("SELECT count(*) FROM dt WHERE tp='1'"));
    // Each ds1 row points to a de1 row, so more structure rows than elements prove that some
    // element is used more than once.
    EXPECT_GT(n("SELECT count(*) FROM ds1"), n("SELECT count(*) FROM de1"));
    EXPECT_GT(n("SELECT count(*) FROM el"), 100);
}

TEST(LargeLibrary, RefusesAMissingWordList)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(VARNIKOR_LARGE_GENERATOR),
            {dir.path() + QStringLiteral("/x.db"), QStringLiteral("--words"), dir.path() + QStringLiteral("/none")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("word list"));
    // A refused run must not leave a file that could be taken for a finished library.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x.db")));
}

#endif
