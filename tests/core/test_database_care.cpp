// The check of a database file before it is opened, its last good copies, and setting a
// damaged file aside.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include "core/DatabaseCare.h"
#include "core/cDB.h"
#include "tests/common/FileBytes.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"

namespace {

using DatabaseCare::State;

QString settingsCount(const QString &file)
{
    cDB db;
    db.OpenDB(file);
    return db.GetSingleValue(QStringLiteral("SELECT count(*) FROM Settings"), QStringLiteral("-"), false).toString();
}

} // namespace

TEST(DatabaseCare, TheQuickCheckTellsWhatIsWrongWithTheFile)
{
    TestHome home;
    const QString file = home.userDb();
    // Each row changes a fresh copy of the shipped database and names the state expected after it.
    // The row with the damaged middle must stay last, because the checks after the loop use the
    // file it leaves behind.
    const struct {
        const char *what;
        std::function<void()> make;
        State state;
    } cases[] = {
        {"the shipped database", [] {}, State::Good},
        {"no file", [&] { QFile::remove(file); }, State::Missing},
        {"a folder in its place", [&] { QFile::remove(file); QDir().mkpath(file); }, State::Folder},
        {"0 bytes", [&] { writeBytes(file, QByteArray()); }, State::Empty},
        {"a damaged header", [&] { writeBytes(file, QByteArray(8192, 'Z')); }, State::Damaged},
        {"4 KiB of random bytes in its middle", [&] { damageMiddle(file); }, State::Damaged},
    };
    for (const auto &c : cases) {
        // Both removals are needed. One row leaves a folder in the file's place and the others
        // leave a file or nothing, and QFile::copy refuses to overwrite what is there.
        QDir(file).removeRecursively();
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARNIKOR_APP_DIR "/DB/UserDb.db"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        c.make();
        const DatabaseCare::Check check = DatabaseCare::QuickCheck(file);
        // The states are compared as int so that a failure prints readable numbers.
        EXPECT_EQ(int(check.state), int(c.state)) << c.what << ": " << check.detail.toStdString();
    }
    // A damaged inside opens: it is the check that finds the damage, and it says where.
    const DatabaseCare::Check middle = DatabaseCare::QuickCheck(file);
    EXPECT_TRUE(middle.opens);
    EXPECT_TRUE(middle.detail.contains(QStringLiteral("Page"))) << middle.detail.toStdString();
    // Looking at a missing file must not make one: an ordinary SQLite open can create an empty
    // database, and the next check would then no longer see it as missing.
    EXPECT_FALSE(DatabaseCare::QuickCheck(home.path(QStringLiteral("DB/none.db"))).opens);
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("DB/none.db"))));
}

TEST(DatabaseCare, AFileLockedByAnotherProgramIsNeitherGoodNorDamaged)
{
    TestHome home;
    cDB other;
    other.OpenDB(home.userDb());
    // An exclusive transaction on a second connection keeps the check from reading the file. After
    // the ROLLBACK the same file is good again, so Locked says nothing about its contents.
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN EXCLUSIVE"), false));
    EXPECT_EQ(int(DatabaseCare::QuickCheck(home.userDb()).state), int(State::Locked));
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
    EXPECT_EQ(int(DatabaseCare::QuickCheck(home.userDb()).state), int(State::Good));
}

TEST(DatabaseCare, OneGoodCopyADayTheNewestFewKept)
{
    TestHome home;
    const QString file = home.userDb();
    const QDate first(2024, 3, 1);
    // The last argument is how many copies to keep. The day is passed in, so the test does not
    // depend on the clock.
    ASSERT_TRUE(DatabaseCare::KeepGoodCopy(file, first, 3));
    const QString copy = file + QStringLiteral(".20240301.good");
    ASSERT_TRUE(QFileInfo::exists(copy));
    // The copy is a whole database of its own.
    EXPECT_EQ(settingsCount(copy), settingsCount(file));
    EXPECT_EQ(int(DatabaseCare::QuickCheck(copy).state), int(State::Good));

    // A second start that day keeps the first copy.
    cDB db;
    db.OpenDB(file);
    ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("INSERT INTO Settings(Key, Value) VALUES('OPT_Later', '1')"), false));
    ASSERT_TRUE(DatabaseCare::KeepGoodCopy(file, first, 3));
    // The copy is one row short because it was taken before the INSERT. Had the second call
    // renewed it, the counts would be equal.
    EXPECT_EQ(settingsCount(copy).toInt() + 1, settingsCount(file).toInt());

    // With the first day this makes five copies, 1 to 5 March. Three are kept, so those of 1 and 2
    // March must go.
    for (int d = 1; d <= 4; ++d)
        ASSERT_TRUE(DatabaseCare::KeepGoodCopy(file, first.addDays(d), 3));
    QStringList days;
    for (const DatabaseCare::GoodCopy &c : DatabaseCare::GoodCopies(file))
        days << c.day.toString(Qt::ISODate);
    // GoodCopies lists the newest day first, while the folder listing below is sorted by name and
    // so runs from the oldest.
    EXPECT_EQ(days, (QStringList{"2024-03-05", "2024-03-04", "2024-03-03"}));
    // Nothing else is left beside the database: no part of a copy, no old copy.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("UserDb.db*")}, QDir::Files),
              (QStringList{"UserDb.db", "UserDb.db.20240303.good", "UserDb.db.20240304.good", "UserDb.db.20240305.good"}));
}

TEST(DatabaseCare, ADamagedFileIsSetAsideUnderADatedName)
{
    TestHome home;
    const QString file = home.userDb();
    const QByteArray before = testing_home::readText(file).toUtf8();
    // SQLite finds a rollback journal by the database's name. One left behind could be applied to
    // the new file that takes the old name.
    writeBytes(file + QStringLiteral("-journal"), "journal");
    const QDate day(2024, 3, 1);
    const QString kept = DatabaseCare::SetAside(file, day);
    EXPECT_EQ(kept, file + QStringLiteral(".20240301.damaged"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(testing_home::readText(kept).toUtf8(), before);
    // Its journal goes with it, never to the file that takes its place.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("-journal")));

    // The file is put back so that it can be set aside twice on one day. The second name gets
    // "-2", and the first damaged file is not overwritten.
    ASSERT_TRUE(DatabaseCare::CopyInto(kept, file));
    EXPECT_EQ(DatabaseCare::SetAside(file, day), file + QStringLiteral(".20240301.damaged-2"));
}
