// The registry: the store of the program's own keys and the desktop's answers.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "tests/core/FakeDesktop.h"
#include "core/modReg.h"
#include "core/modRegDesktop.h"
#include "core/modWinAPi.h"

using namespace modReg;

namespace {

// This key and the next are read under HKEY_LOCAL_MACHINE, where the answer comes from the
// desktop's default applications and not from the store.
const QString kPdfKey = QStringLiteral("SOFTWARE\\Classes\\AcroExch.Document\\Shell\\open\\command");
const QString kRtfKey = QStringLiteral("SOFTWARE\\Classes\\rtffile\\shell\\open\\command");
// A key of the current user that can be read and written without a CreateRegKey before it.
const QString kPageSetup = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");

} // namespace

TEST(Registry, StoreLivesInTheUsersConfigFolder)
{
    FakeDesktop desktop;
    EXPECT_EQ(StorePath(), desktop.config() + "/varnikor/registry.json");
}

TEST(Registry, WriteReadDelete)
{
    FakeDesktop desktop;
    const QString key = QStringLiteral("Software\\Varnikor\\Test");
    // Starts with some text so that the failed query below can be seen to clear it.
    QString text = QStringLiteral("kept");

    // A value cannot go into a missing key, and nothing is created then.
    EXPECT_FALSE(SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(QFile::exists(StorePath()));
    EXPECT_FALSE(QueryRegValue(HKEY_CURRENT_USER, key, QStringLiteral("a"), text));
    EXPECT_EQ(text, QString());

    ASSERT_TRUE(CreateRegKey(HKEY_CURRENT_USER, key));
    // The key exists but the value does not, and the caller's default comes back as it would for a
    // missing key.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QStringLiteral("a"), QStringLiteral("default")), QStringLiteral("default"));
    EXPECT_TRUE(SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("a"), QStringLiteral("Страница &p")));
    // An empty value name stands for the key's default value, which is kept apart from the named
    // ones.
    EXPECT_TRUE(SetRegString(HKEY_CURRENT_USER, key, QString(), QStringLiteral("the default value")));
    // Key and value names ignore letter case; "/" separates like "\".
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, QStringLiteral("software/VARNIKOR/test"), QStringLiteral("A"), QString()),
              QStringLiteral("Страница &p"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QString(), QString()), QStringLiteral("the default value"));
    // Writing a null string stores an empty value and does not delete it: the query after it still
    // succeeds. Only DeleteRegValue makes the value missing.
    EXPECT_TRUE(SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("a"), QString()));
    EXPECT_TRUE(QueryRegValue(HKEY_CURRENT_USER, key, QStringLiteral("a"), text));
    EXPECT_EQ(text, QString());

    EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, key, QStringLiteral("a")));
    // The value is already gone, so a second delete reports false.
    EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, key, QStringLiteral("a")));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QStringLiteral("a"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QString(), QString()), QStringLiteral("the default value"));
}

TEST(Registry, PageSetupKeyExistsFromTheStart)
{
    FakeDesktop desktop;
    // Nothing has been created in this fresh folder, so the header has to be there without a
    // CreateRegKey.
    EXPECT_FALSE(GetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("header"), QString()).isEmpty());
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("nothing"), QStringLiteral("d")), QStringLiteral("d"));
    // The print command writes its own header and puts the old one back.
    const QString old = GetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("header"), QString());
    EXPECT_TRUE(SetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("header"), QStringLiteral("&bЗакон")));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("header"), QString()), QStringLiteral("&bЗакон"));
    // Writing the header must leave the other values of the key in place, those that nobody has
    // written yet included.
    EXPECT_FALSE(GetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("footer"), QString()).isEmpty());
    EXPECT_TRUE(SetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("header"), old));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kPageSetup, QStringLiteral("header"), QString()), old);
}

TEST(Registry, DamagedStoreIsSetAsideAndReadsEmpty)
{
    FakeDesktop desktop;
    const QString key = QStringLiteral("Software\\Varnikor\\Test");
    // Creates the store file, with contents that the truncating write below then replaces.
    ASSERT_TRUE(CreateRegKey(HKEY_CURRENT_USER, key));
    QFile f(StorePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    // Closed so that the broken text is on disk before the next read of the store.
    f.close();
    // The read gives the caller's default instead of an error, and it is this read that moves the
    // broken file aside.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QString(), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(QFile::exists(StorePath() + ".damaged"));
    // The key went away with the file that was set aside, so it must be created again before a
    // value can be written to it.
    EXPECT_TRUE(CreateRegKey(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(SetRegString(HKEY_CURRENT_USER, key, QString(), QStringLiteral("v")));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QString(), QString()), QStringLiteral("v"));
}

TEST(Registry, EachDamagedStoreIsKept)
{
    FakeDesktop desktop;
    const QString key = QStringLiteral("Software\\Varnikor\\Test");
    // Three different contents, so that the end of the test can tell which file was kept under
    // which name.
    const QList<QByteArray> damaged = {"{ first", "{ second", "[ third"};
    ASSERT_TRUE(CreateRegKey(HKEY_CURRENT_USER, key));
    for (const QByteArray &bytes : damaged) {
        QFile f(StorePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QString(), QStringLiteral("d")), QStringLiteral("d"));
        // The read above has moved the file away, so the next round starts without a store and
        // writes a new one.
        EXPECT_FALSE(QFile::exists(StorePath()));
    }
    // The first file gets the plain suffix and later ones a number from 2 on: "{ first" is in
    // .damaged, "{ second" in .damaged.2. A later damaged store must not take the place of an
    // earlier one.
    const QStringList aside = {StorePath() + ".damaged", StorePath() + ".damaged.2", StorePath() + ".damaged.3"};
    for (int i = 0; i < aside.size(); ++i) {
        QFile f(aside[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << aside[i].toStdString();
        EXPECT_EQ(f.readAll(), damaged[i]);
    }
}

TEST(Registry, AllRightsNeedAWritableStore)
{
    // File permissions do not hold back the super-user, so the refusals below would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user may write every store";
    FakeDesktop desktop;
    const QString key = QStringLiteral("Software\\Varnikor\\Test");
    ASSERT_TRUE(CreateRegKey(HKEY_CURRENT_USER, key));
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("v"), QStringLiteral("x")));
    const QString folder = QFileInfo(StorePath()).absolutePath();
    // The folder loses its write permission along with the file, since a file can also be replaced
    // by a new one when only its folder is writable.
    QFile::setPermissions(StorePath(), QFileDevice::ReadOwner);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString text;
    // Without an access argument the query asks for all rights and fails on a store that can only
    // be read. With KEY_READ, below, the same value is found. GetRegString has no such argument
    // here and gives its fallback.
    EXPECT_FALSE(QueryRegValue(HKEY_CURRENT_USER, key, QStringLiteral("v"), text));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, QStringLiteral("v"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_TRUE(QueryRegValue(HKEY_CURRENT_USER, key, QStringLiteral("v"), text, KEY_READ));
    EXPECT_EQ(text, QStringLiteral("x"));
    EXPECT_FALSE(SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("v"), QStringLiteral("y")));
    // Files in a folder without write permission cannot be deleted, so the permissions are put
    // back before the test ends. Only EXPECTs stand between the change and this line, so a failed
    // check cannot skip it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(StorePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(Registry, ShellOpenCommandFromTheDesktopIsReadOnly)
{
    FakeDesktop desktop;
    // The space in the name means that the program's path must be quoted in the command line and
    // still come back as one word.
    const QString reader = desktop.recorder(QStringLiteral("pdf reader"));
    desktop.defaultApp(QStringLiteral("fake-reader.desktop"),
                       modWinAPi::JoinCommandLine({reader}) + QStringLiteral(" --new-window %U"),
                       {QStringLiteral("application/pdf")});

    QString text;
    ASSERT_TRUE(QueryRegValue(HKEY_LOCAL_MACHINE, kPdfKey, QString(), text));
    // The desktop entry's own code for the file, %U, comes back as the %1 that ExpandCommand fills
    // in; the program's option before it is kept.
    EXPECT_EQ(modWinAPi::SplitCommandLine(text), (QStringList{reader, QStringLiteral("--new-window"), QStringLiteral("%1")}));
    // The same answer under every name of the PDF reader, and under the classes root.
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Classes\\acrobat\\shell\\open\\command"),
                           QString(), QString()),
              text);
    // Under HKEY_CLASSES_ROOT the same key is named without the SOFTWARE\Classes part in front.
    EXPECT_EQ(GetRegString(HKEY_CLASSES_ROOT, QStringLiteral("AcroExch.Document\\Shell\\open\\command"), QString(), QString()),
              text);
    // Only the default value answers; nothing can be written there.
    EXPECT_FALSE(QueryRegValue(HKEY_LOCAL_MACHINE, kPdfKey, QStringLiteral("other"), text));
    EXPECT_FALSE(SetRegString(HKEY_LOCAL_MACHINE, kPdfKey, QString(), QStringLiteral("evil %1")));
    EXPECT_FALSE(CreateRegKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Varnikor")));
    // The refused writes must not have made a store file for the current user either.
    EXPECT_FALSE(QFile::exists(StorePath()));

    // No word processor is installed: the read fails and the caller falls back.
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kRtfKey, QString(), QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST(DesktopDefaults, ExecLines)
{
    FakeDesktop desktop;
    // The file codes %f, %u and %F become %1, also inside a word; %i gives no word here, %c gives
    // the entry's name and %% a plain percent sign. In the sh case the entry holds "echo \\$HOME":
    // the first unescaping leaves \$, and the quoting rule then makes it $, so the word is echo
    // $HOME.
    const struct {
        const char *exec;
        QStringList words;
    } cases[] = {
        {"reader %f", {"reader", "%1"}},
        {"reader --open=%u", {"reader", "--open=%1"}},
        {"reader %i %c %F", {"reader", "Fake", "%1"}},
        {"reader", {"reader", "%1"}},                        // no file code: the file goes last
        {"\"/opt/My Reader/bin/reader\" \"%f\"", {"/opt/My Reader/bin/reader", "%1"}},
        {"sh -c \"echo \\\\$HOME\" %f", {"sh", "-c", "echo $HOME", "%1"}},
        {"reader 100%% %f", {"reader", "100%", "%1"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The number goes up between the two uses, so the first case is app0.desktop with type
        // x-test1. What matters is that no two cases share a file or a type.
        const QString id = QStringLiteral("app%1.desktop").arg(n++);
        desktop.defaultApp(id, QString::fromUtf8(c.exec), {QStringLiteral("application/x-test%1").arg(n)});
        EXPECT_EQ(modRegDesktop::EntryCommand(desktop.data() + "/applications/" + id), c.words) << c.exec;
    }
}

TEST(DesktopDefaults, ChoiceOfEntry)
{
    FakeDesktop desktop;
    const QString pdf = QStringLiteral("application/pdf");
    // A default whose TryExec program is missing is passed over for the next one in the list.
    desktop.defaultApp(QStringLiteral("gone.desktop"), QStringLiteral("gone %f"), {QStringLiteral("application/x-none")},
                       QStringLiteral("TryExec=/nonexistent/program\n"));
    // Both entries are made for application/x-none, so for a PDF they can be chosen only through
    // the lists written below.
    desktop.defaultApp(QStringLiteral("vendor-good.desktop"), QStringLiteral("good %f"), {QStringLiteral("application/x-none")});
    // Replaces the list of defaults with one that names the entry with the missing program first.
    QFile f(desktop.config() + "/mimeapps.list");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Default Applications]\napplication/pdf=gone.desktop;vendor-good.desktop;\n");
    f.close();
    EXPECT_EQ(modRegDesktop::DefaultDesktopEntry({pdf}), desktop.data() + "/applications/vendor-good.desktop");

    // Without a default, an application that claims the type in the cache is taken.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Opening with Truncate and closing again leaves an empty list, so no default is named any
    // more.
    f.close();
    // Neither entry claims the type by itself and the cache is not written yet, so the answer is
    // an empty string.
    EXPECT_EQ(modRegDesktop::DefaultDesktopEntry({pdf}), QString());
    QFile cache(desktop.data() + "/applications/mimeinfo.cache");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("[MIME Cache]\napplication/pdf=vendor-good.desktop;\n");
    // The cache must be closed, and so on disk, before the next lookup reads it.
    cache.close();
    EXPECT_EQ(modRegDesktop::DefaultDesktopEntry({pdf}), desktop.data() + "/applications/vendor-good.desktop");

    // A desktop id never leaves the applications folders.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Default Applications]\ntext/rtf=../../evil.desktop;\n");
    f.close();
    EXPECT_EQ(modRegDesktop::DefaultDesktopEntry({QStringLiteral("text/rtf")}), QString());
}
