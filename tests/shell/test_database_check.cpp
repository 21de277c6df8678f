// The start-up's check of both databases: damage found, the last good copy offered, the
// shipped copies put in place when installed, a folder named as a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/DatabaseCare.h"
#include "core/cDB.h"
#include "shell/DatabaseCheck.h"
#include "tests/common/FileBytes.h"
#include "tests/common/QStringPrint.h"
#include "tests/shell/ShellFixture.h"

namespace {

using DatabaseCare::State;

// Damages the databases of a test folder in several ways and runs DatabaseCheck::AtStart on them.
// Each test looks at three things: whether the start goes on, which messages were shown, and what
// bytes lie on the disk afterwards. The day is handed in as an argument, because good copies,
// names of files set aside and the library check all depend on it. Tests that loop over cases use
// one folder throughout, so they put the healthy bytes back and clear old copies before each case.
const QString kShippedUser = QStringLiteral(VARNIKOR_APP_DIR "/DB/UserDb.db");
const QString kShippedMain = QStringLiteral(VARNIKOR_APP_DIR "/DB/KorDb.db");
// Two days in a row: what was done on the first, such as a good copy or a library check, can be
// told from what the second start does.
const QDate kDay1(2024, 3, 1);
const QDate kDay2(2024, 3, 2);

// Reads one value through a connection local to this call, so no test keeps the file open while
// its bytes are compared or replaced.
QString cell(const QString &file, const QString &sql)
{
    cDB db;
    db.OpenDB(file);
    return db.GetSingleValue(sql, QStringLiteral("<none>"), false).toString();
}

class DatabaseCheckTest : public ::testing::Test {
protected:
    // An installed program is one with shipped copies to fall back on. Without them both shipped
    // paths stay empty, and the check has only the good copies it made itself.
    DatabaseCheck::Files files(bool installed) const
    {
        DatabaseCheck::Files f{h.home.userDb(), h.home.mainDb(), QString(), QString()};
        if (installed) {
            f.shippedUserDb = kShippedUser;
            f.shippedMainDb = kShippedMain;
        }
        return f;
    }
    // Removes what the checks left beside the databases (good copies, files set aside).
    void removeCopies() const
    {
        // The dot before the star keeps the databases themselves out of the list. Without this
        // clearing, a good copy from one case would be offered in the next, and an old .damaged
        // file would upset the checks that none was made.
        const QDir dir(h.home.path(QStringLiteral("DB")));
        for (const QString &f : dir.entryList({QStringLiteral("UserDb.db.*"), QStringLiteral("KorDb.db.*")}, QDir::Files))
            QFile::remove(dir.filePath(f));
    }
    QString messagesText() const
    {
        QStringList all;
        for (const Message &m : h.messages)
            all << m.title + QStringLiteral(": ") + m.text;
        return all.join(QStringLiteral(" | "));
    }

    // Each TEST_F gets a new folder and an empty message list; within a test the loops clear the
    // messages themselves.
    ShellHome h;
};

} // namespace

TEST_F(DatabaseCheckTest, ACleanStartKeepsTheDaysGoodCopy)
{
    EXPECT_TRUE(DatabaseCheck::AtStart(files(false), kDay1));
    EXPECT_TRUE(h.messages.isEmpty()) << messagesText().toStdString();
    const QList<DatabaseCare::GoodCopy> copies = DatabaseCare::GoodCopies(h.home.userDb());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].day, kDay1);
}

TEST_F(DatabaseCheckTest, DamageInsideTheUserDatabaseOffersTheLastGoodCopy)
{
    const QString user = h.home.userDb();
    const QByteArray good = bytesOf(user);
    // No and Yes start from the same bytes, so the second round does not depend on what the first
    // one left.
    for (const int answer : {modMsgBox::vbNo, modMsgBox::vbYes}) {
        writeBytes(user, good);
        removeCopies();
        // A note is in the copy of the first day; the damage comes later.
        cDB db;
        db.OpenDB(user);
        // This row marks the good copy. The shipped database is available too, as files(true) is
        // used, so finding the note again at the end proves that the good copy was preferred to
        // the shipped one.
        ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DELETE FROM dn; INSERT INTO dn VALUES(NULL, 5, 'пазя', '1')"), false));
        db.CloseDB();
        // This clean start makes the good copy, so it has to come after the note is written and
        // before the damage. Its messages are cleared below, which leaves only those of the second
        // day.
        ASSERT_TRUE(DatabaseCheck::AtStart(files(true), kDay1));
        damageMiddle(user);
        const QByteArray damaged = bytesOf(user);
        h.messages.clear();
        h.answer = answer;

        const bool started = DatabaseCheck::AtStart(files(true), kDay2);
        ASSERT_FALSE(h.messages.isEmpty());
        const Message &question = h.messages.first();
        EXPECT_EQ(question.flags, modMsgBox::vbYesNo | modMsgBox::vbQuestion);
        EXPECT_TRUE(question.text.contains(QStringLiteral("Потребителската база данни е повредена: ") + user))
            << question.text.toStdString();
        // The question gives the day of the copy, 1 March, not that of the start, 2 March, so the
        // user can judge how much work would be lost.
        EXPECT_TRUE(question.text.contains(QStringLiteral("01.03.2024"))) << question.text.toStdString();
        if (answer == modMsgBox::vbNo) {
            // Nothing changes, and the start stops saying what to do.
            EXPECT_FALSE(started);
            ASSERT_EQ(h.messages.size(), 2) << messagesText().toStdString();
            EXPECT_EQ(h.messages[1].title, QStringLiteral("Критична грешка 7"));
            EXPECT_TRUE(h.messages[1].text.contains(QStringLiteral(".good"))) << h.messages[1].text.toStdString();
            EXPECT_EQ(bytesOf(user), damaged);
        } else {
            // The copy takes the file's place; the damaged file is kept under a dated name.
            EXPECT_TRUE(started);
            // The name takes the day of the start that found the damage: kDay2 gives
            // .20240302.damaged.
            const QString kept = user + QStringLiteral(".20240302.damaged");
            ASSERT_EQ(h.messages.size(), 2) << messagesText().toStdString();
            EXPECT_EQ(h.messages[1].flags, modMsgBox::vbInformation);
            EXPECT_TRUE(h.messages[1].text.contains(kept)) << h.messages[1].text.toStdString();
            // The damaged bytes are moved aside unchanged, so nothing that might still be
            // recovered from them is lost.
            EXPECT_EQ(bytesOf(kept), damaged);
            EXPECT_EQ(int(DatabaseCare::QuickCheck(user).state), int(State::Good));
            EXPECT_EQ(cell(user, QStringLiteral("SELECT nt FROM dn WHERE dvi=5")), QStringLiteral("пазя"));
        }
    }
}

TEST_F(DatabaseCheckTest, AnEmptyOrUnreadableUserDatabaseIsReplacedByTheShippedOneWhenInstalled)
{
    const QString user = h.home.userDb();
    const QByteArray good = bytesOf(user);
    const struct {
        const char *what;
        QByteArray bytes;   // empty: the good file with its middle damaged
        const char *said;
    } kinds[] = {
        {"0 bytes", QByteArray(""), "е празен"},
        {"a damaged header", QByteArray(8192, 'Z'), "е повредена и не може да бъде отворена"},
        {"damage inside", QByteArray(), "е повредена"},
    };
    for (const auto &k : kinds) {
        for (const bool installed : {false, true}) {
            writeBytes(user, good);
            removeCopies();
            // The test is isNull, not isEmpty: QByteArray("") is empty but not null, so the case
            // of 0 bytes is written as it stands. Only the default-built array of the last case is
            // null and leads to damageMiddle.
            if (k.bytes.isNull())
                damageMiddle(user);
            else
                writeBytes(user, k.bytes);
            const QByteArray broken = bytesOf(user);
            h.messages.clear();
            const bool started = DatabaseCheck::AtStart(files(installed), kDay1);
            // One message in both settings: with no good copy left there is nothing to choose, so
            // the replacement is reported, not asked about.
            ASSERT_EQ(h.messages.size(), 1) << k.what << ": " << messagesText().toStdString();
            const Message &m = h.messages.first();
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(k.said))) << k.what << ": " << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(user)) << k.what;
            const QString kept = user + QStringLiteral(".20240301.damaged");
            if (installed) {
                // A fresh one from the shipped copy, and the user told which file was kept.
                EXPECT_TRUE(started) << k.what;
                EXPECT_EQ(m.flags, modMsgBox::vbInformation) << k.what;
                EXPECT_TRUE(m.text.contains(kept)) << k.what << ": " << m.text.toStdString();
                EXPECT_EQ(bytesOf(kept), broken) << k.what;
                // Compared byte for byte, so the new file is the shipped one itself and not a
                // database built afresh.
                EXPECT_EQ(bytesOf(user), bytesOf(kShippedUser)) << k.what;
            } else {
                // No other copy: the start stops, says what to do, and changes nothing.
                EXPECT_FALSE(started) << k.what;
                EXPECT_EQ(m.title, QStringLiteral("Критична грешка 7")) << k.what;
                EXPECT_TRUE(m.text.contains(QStringLiteral("Заменете файла"))) << k.what << ": " << m.text.toStdString();
                EXPECT_EQ(bytesOf(user), broken) << k.what;
                EXPECT_FALSE(QFileInfo::exists(kept)) << k.what;
            }
        }
    }
}

TEST_F(DatabaseCheckTest, AFolderInADatabasesPlaceIsNamedAsAFolder)
{
    for (const bool main : {false, true}) {
        const QString file = main ? h.home.mainDb() : h.home.userDb();
        // Kept to put the file back at the end of the round; otherwise the round for the main
        // database would also meet a broken user database.
        const QByteArray before = bytesOf(file);
        ASSERT_TRUE(QFile::remove(file));
        // The inner folder makes the place non-empty and serves as a witness: it must still be
        // there after the check, which may not clear the folder away.
        ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
        h.messages.clear();
        // Shipped copies are on offer here, and still the start stops: a folder is not replaced as
        // a damaged file would be.
        EXPECT_FALSE(DatabaseCheck::AtStart(files(true), kDay1));
        ASSERT_EQ(h.messages.size(), 1) << messagesText().toStdString();
        EXPECT_EQ(h.messages[0].title, main ? QStringLiteral("Критична грешка") : QStringLiteral("Критична грешка 7"));
        // The text begins after the word that tells the two databases apart, so one check serves
        // both rounds.
        EXPECT_TRUE(h.messages[0].text.contains(QStringLiteral(" база данни има папка: ") + file))
            << h.messages[0].text.toStdString();
        EXPECT_FALSE(h.messages[0].text.contains(QStringLiteral("повредена")));
        EXPECT_TRUE(QFileInfo(file + QStringLiteral("/inside")).isDir());
        // The folder has to go first, since a file cannot be written under a name that a folder
        // holds.
        ASSERT_TRUE(QDir(file).removeRecursively());
        writeBytes(file, before);
    }
}

TEST_F(DatabaseCheckTest, ADamagedLibraryIsReplacedByTheShippedCopyOnlyWhenInstalledAndAgreed)
{
    const QString lib = h.home.mainDb();
    const QByteArray good = bytesOf(lib);
    // The last case answers Yes and still does not start: without a shipped copy, agreement has
    // nothing to act on.
    const struct {
        bool installed;
        int answer;
        bool started;
    } cases[] = {
        {true, modMsgBox::vbYes, true},
        {true, modMsgBox::vbNo, false},
        {false, modMsgBox::vbYes, false},
    };
    for (const auto &c : cases) {
        writeBytes(lib, good);
        // All cases run on kDay1, and the first leaves a good copy of that day behind. Clearing it
        // makes the next case a first start of the day again; otherwise the library might not be
        // checked and its damage would go unseen.
        removeCopies();
        damageMiddle(lib);
        const QByteArray broken = bytesOf(lib);
        h.messages.clear();
        h.answer = c.answer;
        EXPECT_EQ(DatabaseCheck::AtStart(files(c.installed), kDay1), c.started);
        // The number of messages is left open: the first names the damage, the last tells the
        // outcome, and they may be one and the same.
        ASSERT_FALSE(h.messages.isEmpty());
        EXPECT_TRUE(h.messages[0].text.contains(QStringLiteral("Основната база данни е повредена: ") + lib))
            << h.messages[0].text.toStdString();
        const QString kept = lib + QStringLiteral(".20240301.damaged");
        if (c.started) {
            EXPECT_EQ(bytesOf(lib), bytesOf(kShippedMain));
            EXPECT_EQ(bytesOf(kept), broken);
            EXPECT_TRUE(h.messages.last().text.contains(kept)) << messagesText().toStdString();
        } else {
            EXPECT_EQ(h.messages.last().title, QStringLiteral("Критична грешка"));
            EXPECT_EQ(bytesOf(lib), broken);
            EXPECT_FALSE(QFileInfo::exists(kept));
        }
        // No good copy of the user database is made at a start that was not clean.
        EXPECT_EQ(DatabaseCare::GoodCopies(h.home.userDb()).isEmpty(), !c.started);
    }
}

TEST_F(DatabaseCheckTest, TheLibraryIsCheckedAtTheFirstStartOfADay)
{
    ASSERT_TRUE(DatabaseCheck::AtStart(files(false), kDay1));
    // Damaged only after the first start of the day has passed, so the next two calls differ in
    // nothing but the day: kDay1 lets the damage through in silence, kDay2 finds it.
    damageMiddle(h.home.mainDb());
    // Its check reads the whole library: a later start of the same day goes without it.
    EXPECT_TRUE(DatabaseCheck::AtStart(files(false), kDay1));
    EXPECT_TRUE(h.messages.isEmpty());
    // No shipped copies are given, so finding the damage also means that the start stops, with a
    // single message.
    EXPECT_FALSE(DatabaseCheck::AtStart(files(false), kDay2));
    ASSERT_EQ(h.messages.size(), 1);
    EXPECT_TRUE(h.messages[0].text.contains(QStringLiteral("Основната база данни е повредена: "))) << h.messages[0].text.toStdString();
}
