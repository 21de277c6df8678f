// What every window shares: the program's icon, Qt's dialogs in Bulgarian, the notice of a
// setting that could not be written, the open-file dialog's folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/ProgramLook.h"
#include "core/SettingKeys.h"
#include "tests/common/TestHome.h"
#include "tests/common/WhenShown.h"
#include "core/Clock.h"
#include "core/DBFailure.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "platform/modMsgBox.h"
#include "core/modWinAPi.h"

// Exercises settings that act on the whole process: the application icon, the Qt translations and
// locale, environment variables, the notice of a failed write and the remembered folder of the
// open-file dialog. The install calls come first in a test, and their effect is then read through
// Qt or through a real window. Hooks and variables that would outlast a test are put back at its
// end. Modal dialogs are answered by a callback arranged before the call that blocks.
TEST(ProgramLook, WindowsWithoutAnIconOfTheirOwnCarryTheProgramsIcon)
{
    ProgramLook::InstallAppIcon();
    const QIcon icon = ProgramLook::AppIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    // QIcon has no equality operator; copies of one icon share a cache key, so equal keys mean the
    // same icon.
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey());
    frmMessage message;
    QDialog dialog;
    for (QWidget *w : {static_cast<QWidget *>(&message), static_cast<QWidget *>(&dialog)})
        EXPECT_EQ(w->windowIcon().cacheKey(), icon.cacheKey()) << w->metaObject()->className();
}

TEST(ProgramLook, QtTextsTheTranslationLacksAreBulgarian)
{
    ProgramLook::InstallBulgarian();
    EXPECT_EQ(QLocale().language(), QLocale::Bulgarian);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Папка"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отказ"));
    // Qt's own translation still answers what it knows.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Преглед на:"));
    // A text that no translator knows comes back unchanged.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "No such text"), QStringLiteral("No such text"));

    // The file dialog's type column calls a folder "Папка".
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("пакети")));
    QFileDialog dialog(nullptr, QStringLiteral("t"), dir.path());
    // Only Qt's own dialog has a file system model among its children to be found below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QModelIndex folder;
    // The model reads folders in the background, so the event loop has to run in between. The wait
    // ends as soon as the folder appears, after at most 200 rounds of 10 ms, about two seconds.
    for (int i = 0; i < 200 && !folder.isValid(); ++i) {
        QTest::qWait(10);
        folder = model->index(dir.path() + QStringLiteral("/пакети"));
    }
    ASSERT_TRUE(folder.isValid());
    // Column 2 of the model is the type.
    EXPECT_EQ(model->index(folder.row(), 2, folder.parent()).data().toString(), QStringLiteral("Папка"));
}

TEST(ProgramLook, PrepareLocaleSetsTheTimeLocaleUnlessLcAllIsSet)
{
    const QByteArray oldAll = qgetenv("LC_ALL"), oldTime = qgetenv("LC_TIME");
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    ProgramLook::PrepareLocale();
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("bg_BG.UTF-8"));
    // Cleared again, or the value set by the first call would still be there and hide what the
    // second call does.
    qunsetenv("LC_TIME");
    qputenv("LC_ALL", "de_DE.UTF-8");
    ProgramLook::PrepareLocale();
    EXPECT_TRUE(qgetenv("LC_TIME").isEmpty());
    // A null array means the variable was not set at all, so it is removed again rather than set
    // to an empty value.
    oldAll.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", oldAll);
    oldTime.isNull() ? qunsetenv("LC_TIME") : qputenv("LC_TIME", oldTime);
}

TEST(ProgramLook, SettingThatCannotBeWrittenIsToldOnceInBulgarian)
{
    TestHome home;
    Clock::setIntervalScale(0);   // the lock is held throughout: no wait for it
    QStringList shown;
    modMsgBox::setInterceptor([&shown](const QString &text, int flags, const QString &) {
        EXPECT_EQ(flags, modMsgBox::vbExclamation);
        shown << text;
        return modMsgBox::vbOK;
    });
    ProgramLook::InstallSettingWriteNotice();
    clsOptions &o = ModStaticOptions::GetOptions();
    // This write succeeds before the lock is taken, which shows that the failures below come from
    // the lock alone.
    ASSERT_TRUE(o.setDBProperty(QString::fromLatin1(SettingKey::OPT_Abr_TOP), QStringLiteral("1")));
    cDB other;
    other.OpenDB(home.userDb());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, and
    // holds it until the ROLLBACK.
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN IMMEDIATE"), false));
    // A window that stores its place on closing writes several keys at once.
    EXPECT_FALSE(o.setDBProperty(QString::fromLatin1(SettingKey::OPT_Abr_TOP), QStringLiteral("2")));
    // The second failure still returns false to its caller but adds no message, hence the single
    // entry in the list.
    EXPECT_FALSE(o.setDBProperty(QString::fromLatin1(SettingKey::OPT_Abr_LEFT), QStringLiteral("3")));
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], ProgramLook::SettingNotSavedText(clsOptions::UserDBPath(),
                                                         DBFailure::Reason(DBFailure::Cause::Locked)));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("UserDb.db")));
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Настройката не може да бъде записана")));
    ModStaticOptions::SetWriteFailureNotice(nullptr);
    // The interceptor refers to the local list, so it must be removed before the test returns.
    modMsgBox::setInterceptor(nullptr);
    Clock::setIntervalScale(1);
}

TEST(ProgramLook, OpenFileDialogStartsInTheLastFolderElseInTheDocuments)
{
    TestHome home;
    const char *key = SettingKey::OPT_UpdateFolder;
    EXPECT_EQ(ProgramLook::StartFolder(key), modWinAPi::GetMyDocumentsFolder());

    QTemporaryDir dir;
    const QString packages = dir.path() + QStringLiteral("/пакети");
    ASSERT_TRUE(QDir().mkpath(packages));
    QFile f(packages + QStringLiteral("/u1.vud"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Picks the file in the dialog once it is up, after noting where it opened.
    auto choose = [](const QString &file, QString *opened) {
        // OpenFileName blocks until its dialog closes, so this has to be called before it. An
        // empty file name means cancel.
        whenModalShown<QFileDialog>([file, opened](QFileDialog *d) {
            *opened = d->directory().absolutePath();
            if (file.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(file);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
    };
    QString opened;
    choose(packages + QStringLiteral("/u1.vud"), &opened);
    EXPECT_EQ(ProgramLook::OpenFileName(nullptr, QStringLiteral("t"), QStringLiteral("Varnika update(*.vud)"), key),
              packages + QStringLiteral("/u1.vud"));
    EXPECT_EQ(QDir(opened), QDir(modWinAPi::GetMyDocumentsFolder()));
    // What is remembered is the folder of the chosen file, not the file itself.
    EXPECT_EQ(ProgramLook::StartFolder(key), packages);

    // The next time it opens there; cancelling keeps the folder.
    choose(QString(), &opened);
    EXPECT_EQ(ProgramLook::OpenFileName(nullptr, QStringLiteral("t"), QStringLiteral("Varnika update(*.vud)"), key), QString());
    EXPECT_EQ(opened, packages);
    EXPECT_EQ(ProgramLook::StartFolder(key), packages);

    // A folder that is gone gives way to the documents folder.
    ASSERT_TRUE(QDir(packages).removeRecursively());
    // The stored path still names the removed folder, so its existence has to be checked each time
    // it is asked for.
    EXPECT_EQ(ProgramLook::StartFolder(key), modWinAPi::GetMyDocumentsFolder());
}
