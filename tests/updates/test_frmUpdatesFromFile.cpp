// The update dialog applying a package as the internet dialog hands it over.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/Clock.h"
#include "tests/updates/PackageProducer.h"
#include "tests/common/TestHome.h"
#include "tests/updates/ZipTestTools.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "updates/frmUpdatesFromFile.h"
#include "updates/frmUpdatesFromInet.h"
#include "core/SettingKeys.h"
#include "platform/modMsgBox.h"

using producer::StreamWriter;
using producer::ZipWriter;

namespace {

// The home member is built before SetUp and destroyed after TearDown, so the static options are
// released on both sides while the home exists: a test starts with options read anew, and no open
// base outlives the folder it lies in. The fixed date and the interval scale are process-wide and
// are put back too.
class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModStaticOptions::Release();
        Clock::setToday(QDate(2025, 3, 14));
        // With scale 0 a scaled interval shrinks to nothing (elsewhere 0.1 turns 11 s into 1.1 s),
        // so no test here waits out a real delay.
        Clock::setIntervalScale(0);
    }
    void TearDown() override
    {
        ModStaticOptions::Release();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }
    QString package(const QByteArray &bytes)
    {
        const QString p = home.path(QStringLiteral("u1234.upd"));
        producer::writeFile(p, bytes);
        return p;
    }
    // One update stream: a header of two lines and a single 'c' record whose statement starts at
    // the table name. line1 names the update this one follows: "start" is accepted by a base
    // without updates, "501" needs 501 applied before, and an empty one follows nothing the base
    // knows.
    static QByteArray member(const char *uti, const char *statement, const char *line1 = "start")
    {
        StreamWriter w(40, 2, UpdateApplier::kDefaultKeyModulus);
        w.header(QString::fromLatin1(line1), QString::fromLatin1(uti) + QStringLiteral("|c215l"));
        w.record('c', QString::fromUtf8(statement));
        return w.bytes();
    }

    // An empty home has a base with no rows in us; tests count on that when they read the single
    // uti or expect exactly two rows.
    TestHome home{TestHome::Empty};
};

TEST_F(UpdateDialogTest, AppliesClosesItselfAndDeletesThePackage)
{
    const QString pkg = package(ZipWriter().add("u1.upd", member("501", "dt (id, tt, tp) VALUES (1, 'Закон', '1')")).bytes());
    frmUpdatesFromInet inet;
    QPointer<frmUpdatesFromFile> dlg = new frmUpdatesFromFile;
    const int n = dlg->ShowMeEx(&inet, pkg, true);
    EXPECT_GT(n, 0);
    EXPECT_FALSE(QFile::exists(pkg));
    EXPECT_EQ(ziptools::filesBelow(home.path(QStringLiteral("Updates"))), QStringList());
    EXPECT_EQ(inet.lblStatus->text(), Texts::Get(QStringLiteral("TXT_UPDATE_FILE_DONE")));
    cDB *db = ModStaticOptions::GetOptions().DB();
    EXPECT_EQ(db->GetSingleValue(QStringLiteral("SELECT tt FROM dt WHERE id=1"), QString(), false).toString(),
              QStringLiteral("Закон"));
    EXPECT_EQ(db->GetSingleValue(QStringLiteral("SELECT uti FROM us"), QString(), false).toString(), QStringLiteral("501"));
    // The test runs no event loop of its own here, so a deleteLater stays queued until the
    // deferred deletes are sent by hand; without this the pointer could still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

// A package the user picks in the folder it is unpacked into stays until it is applied;
// what an update cut short left there goes first.
TEST_F(UpdateDialogTest, LeftoversGoButNotThePackageAboutToBeApplied)
{
    const QString updates = home.path(QStringLiteral("Updates"));
    ASSERT_TRUE(QDir().mkpath(updates + QStringLiteral("/sub")));
    // The package shares the folder with both leftovers, so a sweep that cleared everything would
    // remove it before use and the result below would not be positive.
    const QString pkg = updates + QStringLiteral("/chosen.vud");
    ASSERT_TRUE(producer::writeFile(pkg, ZipWriter().add("u1.upd", member("501", "dt (id, tt, tp) VALUES (1, 'Закон', '1')")).bytes()));
    ASSERT_TRUE(producer::writeFile(updates + QStringLiteral("/u9F00.upd"), "a download cut off"));
    ASSERT_TRUE(producer::writeFile(updates + QStringLiteral("/sub/u1.upd"), "a member left unpacked"));
    QPointer<frmUpdatesFromFile> dlg = new frmUpdatesFromFile;
    EXPECT_GT(dlg->ShowMeEx(nullptr, pkg, true), 0);
    EXPECT_EQ(ziptools::filesBelow(updates), QStringList());
    EXPECT_EQ(ModStaticOptions::GetOptions().DB()->GetSingleValue(QStringLiteral("SELECT uti FROM us"), QString(), false).toString(),
              QStringLiteral("501"));
}

TEST_F(UpdateDialogTest, TheWholeStatusShowsInTheWindow)
{
    // A member that follows no update of this base: the longest status there is.
    const QString file = home.path(QStringLiteral("u1.upd"));
    ASSERT_TRUE(producer::writeFile(file, member("501", "dt (id, tt) VALUES (1, 'x')", "")));
    ModStaticOptions::GetOptions().setDBProperty(SettingKey::TXT_UPDATE_FILE_CANTAPPLY,
                                                 QStringLiteral("Тази актуализация не може да бъде приложена към вашата база данни."));
    QPointer<frmUpdatesFromFile> dlg = new frmUpdatesFromFile;
    // load and ApplyUpdateFile are called directly, with the bare stream and no zip around it. The
    // dialog stays alive after the refusal so its label can be measured, and the test deletes it
    // at the end.
    dlg->load();
    EXPECT_FALSE(dlg->ApplyUpdateFile(file));
    const QString text = dlg->lblStatus->text();
    ASSERT_EQ(text, Texts::Get(SettingKey::TXT_UPDATE_FILE_CANTAPPLY));
    const QFontMetrics fm = dlg->lblStatus->fontMetrics();
    const int width = dlg->lblStatus->width();
    // With word wrap the label's own width is fixed and the height left open (10000), so the
    // result is the height the wrapped text needs; its width still exceeds the label if a single
    // word is too long. Without wrap the text is one line.
    const QRect needed = dlg->lblStatus->wordWrap() ? fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text)
                                                    : QRect(0, 0, fm.horizontalAdvance(text), fm.height());
    EXPECT_LE(needed.width(), width);
    EXPECT_LE(needed.height(), dlg->lblStatus->height());
    // Nothing lies over it, and everything stays inside the window.
    EXPECT_LE(dlg->lblStatus->geometry().bottom(), dlg->pb->geometry().top());
    EXPECT_LE(dlg->pb->geometry().bottom(), dlg->cmdStop->geometry().top());
    EXPECT_LE(dlg->cmdStop->geometry().bottom(), dlg->height());
    delete dlg.data();
}

TEST_F(UpdateDialogTest, BrokenPackageReturnsZeroAndChangesNothing)
{
    producer::Member m;
    m.name = "u1.upd";
    m.data = member("501", "dt (id, tt) VALUES (1, 'x')");
    // Shifts the stored checksum by 9 while the data stay whole, so the archive opens and the
    // mismatch shows when the member is checked.
    m.crcDelta = 9;
    const QString pkg = package(ZipWriter().add(m).bytes());
    // Opening the base once and releasing it leaves a finished database file on disk, so the bytes
    // read next are comparable with those after the run, when the options are released again.
    ModStaticOptions::GetOptions().DB();
    ModStaticOptions::Release();
    const QByteArray before = producer::readFile(home.mainDb());
    frmUpdatesFromInet inet;
    auto *dlg = new frmUpdatesFromFile;
    EXPECT_EQ(dlg->ShowMeEx(&inet, pkg, true), 0);
    EXPECT_EQ(inet.lblStatus->text(),
              QStringLiteral("Файлът u1.upd от пакета е повреден (контролната сума не съвпада)."));
    ModStaticOptions::Release();
    EXPECT_EQ(producer::readFile(home.mainDb()), before);
    EXPECT_FALSE(QFile::exists(pkg));
}

TEST_F(UpdateDialogTest, StopReturnsMinusOneAndRollsBack)
{
    const QString pkg = package(ZipWriter().add("u1.upd", member("501", "dt (id, tt) VALUES (1, 'x')")).bytes());
    ModStaticOptions::GetOptions().DB();
    ModStaticOptions::Release();
    const QByteArray before = producer::readFile(home.mainDb());
    auto *dlg = new frmUpdatesFromFile;
    // The zero timer fires when ShowMeEx first processes events, so the click arrives inside the
    // run. The dialog is the timer's context, so no click reaches a dialog that is already gone.
    QTimer::singleShot(0, dlg, [dlg] { dlg->cmdStop->click(); });
    EXPECT_EQ(dlg->ShowMeEx(nullptr, pkg, true), -1);
    ModStaticOptions::Release();
    EXPECT_EQ(producer::readFile(home.mainDb()), before);
    EXPECT_EQ(ziptools::filesBelow(home.path(QStringLiteral("Updates"))), QStringList());
}

TEST_F(UpdateDialogTest, PartlyAppliedPackageIsNoSuccess)
{
    // u1 applies to the empty base, u2 fails on the column nosuch, and u3 follows 501 rather than
    // 502, so it still applies. Hence two rows in us, yet the result is 0 and the status names u2.
    const QString pkg = package(ZipWriter()
                                    .add("u1.upd", member("501", "dt (id, tt, tp) VALUES (1, 'Закон', '1')"))
                                    .add("u2.upd", member("502", "dt (id, nosuch) VALUES (2, 'x')", "501"))
                                    .add("u3.upd", member("503", "dt (id, tt, tp) VALUES (3, 'Наредба', '2')", "501"))
                                    .bytes());
    frmUpdatesFromInet inet;
    auto *dlg = new frmUpdatesFromFile;
    EXPECT_EQ(dlg->ShowMeEx(&inet, pkg, true), 0);
    const QString status = inet.lblStatus->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Актуализацията е приложена частично."))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("u2.upd"))) << status.toStdString();
    EXPECT_FALSE(status.contains(QStringLiteral("u1.upd")));
    cDB *db = ModStaticOptions::GetOptions().DB();
    EXPECT_EQ(db->GetSingleValue(QStringLiteral("SELECT count(*) FROM us"), QString(), false).toString(), QStringLiteral("2"));
}

TEST_F(UpdateDialogTest, FileThatIsNoPackageIsNamedInTheMessage)
{
    QStringList shown;
    // Takes the place of the message box and answers 1; flags and text are kept as one string, so
    // the comparison below also proves that exactly one box came up.
    modMsgBox::setInterceptor([&](const QString &text, int flags, const QString &) {
        shown << QString::number(flags) + QLatin1Char(' ') + text;
        return 1;
    });
    const QString pkg = package("this is a letter, not an update package");
    auto *dlg = new frmUpdatesFromFile;
    EXPECT_EQ(dlg->ShowMeEx(nullptr, pkg, false), 0);
    // The interceptor holds a reference to the local list, so it must be taken out before the test
    // returns.
    modMsgBox::setInterceptor(nullptr);
    EXPECT_EQ(shown, QStringList{QStringLiteral("48 Файлът ") + pkg + QStringLiteral(" не е Варникор актуализация!")});
}

TEST(UpdateTexts, EveryReaderMessageHasItsText)
{
    // Built before the release, so the options opened next read the texts of this home; it is not
    // an empty one, unlike the fixture's.
    TestHome demo;
    ModStaticOptions::Release();
    // The texts that the reader and the closing status take from Settings, each with its place for the file.
    for (const char *key : {SettingKey::TXT_UPDATE_FILE_NOTAPPLIED, SettingKey::TXT_UPDATE_FILE_PARTIAL,
                            SettingKey::TXT_UPDATE_ZIP_BADNAME, SettingKey::TXT_UPDATE_ZIP_CANTOPEN,
                            SettingKey::TXT_UPDATE_ZIP_CHECKSUM, SettingKey::TXT_UPDATE_ZIP_DAMAGED,
                            SettingKey::TXT_UPDATE_ZIP_DESCRIPTOR, SettingKey::TXT_UPDATE_ZIP_EMPTY,
                            SettingKey::TXT_UPDATE_ZIP_ENCRYPTED, SettingKey::TXT_UPDATE_ZIP_MEMBERDAMAGED,
                            SettingKey::TXT_UPDATE_ZIP_METHOD, SettingKey::TXT_UPDATE_ZIP_NOSPACE,
                            SettingKey::TXT_UPDATE_ZIP_SIZE, SettingKey::TXT_UPDATE_ZIP_SPANNED,
                            SettingKey::TXT_UPDATE_ZIP_TOOLARGE, SettingKey::TXT_UPDATE_ZIP_WRITE,
                            SettingKey::TXT_UPDATE_ZIP_ZIP64})
        EXPECT_TRUE(Texts::Get(QString::fromLatin1(key)).contains(QStringLiteral("%s"))) << key;
    ModStaticOptions::Release();
}

TEST_F(UpdateDialogTest, EmptyPathReturnsAtOnce)
{
    frmUpdatesFromFile dlg;
    EXPECT_EQ(dlg.ShowMeEx(nullptr, QString(), true), 0);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
