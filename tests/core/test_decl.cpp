// The debug log, the program folder, file search, whole-file saving and the text conversions.
#include <gtest/gtest.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Decl.h"
#include "tests/core/FakeDesktop.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FilePermissions.h"
#include "core/modFunctions.h"

// The case of the result comes from the table and not from the input: "Закон" gives "zakon", while
// a small "ц" gives "Tc". Different letters may share a result, such as "ж" and "й" (both "j") or
// "ъ" and "ь" (both "y"), so the text cannot be turned back.
TEST(Translit, Table)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Щука", "Shtuka"},
        {"Юлия", "Iuliq"},
        {"Закон", "zakon"},
        {"ЖЪЛТ ЯЙЦЕ", "jylt qjTce"},
        {"абвгдежзийклмнопрстуфхцчшщъьюя", "abvgdejzijklmnoprstufhTcChShShtyyIuq"},
        {"Law 2024, чл.5", "Law 2024, Chl.5"},
        {"ЁёЫэ", "ЁёЫэ"},        // Cyrillic letters outside the Bulgarian alphabet stay
        {"Ѝ", "Ѝ"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decl::TranslitToLatin(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Marks such as "№", commas and full stops become spaces, then pairs of spaces are halved once,
// then the ends are trimmed. In "Закон № 5" the sign leaves three spaces, which become two. Search
// text that has to match must go through the same single pass.
TEST(NormalizeSearchText, Table)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Закон № 5, чл. 3", "Закон  5 чл 3"},     // three spaces after the first word become two
        {"Наредба \"за\" реда", "Наредба 'за' реда"},
        {"  а  ", "а"},
        {"a;b/c", "a b c"},
        {"a    b", "a  b"},                         // four spaces: one pass leaves two
        {"№№№", ""},
        {"\tа\t", "\tа\t"},                         // only spaces are trimmed
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decl::NormalizeSearchText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The first flag adds six hard spaces after a break and the second doubles the break, also at the
// end of the text. Only "\n" is replaced: a "\r" stays, and markup in the text passes through
// unescaped.
TEST(TextToHtml, LineBreaks)
{
    const QString nb6 = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    EXPECT_EQ(modFunctions::TextToHtml(QStringLiteral("a\nb"), true, false), QStringLiteral("a<BR>") + nb6 + "b");
    EXPECT_EQ(modFunctions::TextToHtml(QStringLiteral("a\nb"), false, false), QStringLiteral("a<BR>b"));
    EXPECT_EQ(modFunctions::TextToHtml(QStringLiteral("a\nb\n"), false, true), QStringLiteral("a<BR><BR>b<BR><BR>"));
    EXPECT_EQ(modFunctions::TextToHtml(QStringLiteral("a\r\nb"), false, false), QStringLiteral("a\r<BR>b"));
    EXPECT_EQ(modFunctions::TextToHtml(QStringLiteral("<b>"), false, false), QStringLiteral("<b>"));
}

TEST(AppPath, FromHomeVariable)
{
    QTemporaryDir dir;
    // The slash at the end of the variable must not appear twice in the paths built from it.
    ScopedEnv home("VARNIKOR_HOME", (dir.path() + "/").toUtf8());
    EXPECT_EQ(Decl::getAppPath(), dir.path());
    EXPECT_EQ(Decl::getAppPath(QStringLiteral("DB\\KorDb.db")), dir.path() + "/DB/KorDb.db");
    EXPECT_EQ(Decl::getAppPath(QStringLiteral("temp")), dir.path() + "/temp");
    EXPECT_EQ(Decl::getAppPath(QStringLiteral("\\temp")), dir.path() + "/temp");
    // A backslash at the start is dropped, but one at the end is kept as a slash.
    EXPECT_EQ(Decl::getAppPath(QStringLiteral("\\temp\\")), dir.path() + "/temp/");
}

TEST(DebugLog, WritesOnlyWhenForced)
{
    QTemporaryDir dir;
    // The log goes to the temporary folder, so moving TMPDIR keeps the test away from a real log.
    ScopedEnv tmp("TMPDIR", dir.path().toUtf8());
    // With bDebug on, the unforced call below would write too, and the test would prove nothing.
    ASSERT_FALSE(Decl::bDebug);
    const QString log = dir.path() + "/varnikor_debug.txt";
    EXPECT_EQ(Decl::DebugLogPath(), log);

    EXPECT_FALSE(Decl::WriteDebugLog(QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(log));

    EXPECT_TRUE(Decl::WriteDebugLog(QStringLiteral("x"), true));
    EXPECT_TRUE(Decl::WriteDebugLog(QStringLiteral("стъпка"), true));
    const QStringList lines = QString::fromUtf8(bytesOf(log)).split(QStringLiteral("\r\n"));
    // Each entry ends with CR LF, so two entries split into three parts with an empty last one.
    // This also shows that the second call appended to the file.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": x"))) << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), 10);  // the date and time come first
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": стъпка")));
    EXPECT_EQ(lines[2], QString());
}

TEST(DebugLog, MissingTempFolderIsNoError)
{
    QTemporaryDir dir;
    ScopedEnv tmp("TMPDIR", (dir.path() + "/missing").toUtf8());
    EXPECT_FALSE(Decl::WriteDebugLog(QStringLiteral("x"), true));
    // If the missing folder were taken as an empty path, the log would land in the root folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/varnikor_debug.txt")));
}

TEST(SearchFileOnPath, FindsInGivenFoldersAndPath)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/a");
    QDir().mkpath(dir.path() + "/b");
    // The file is only in the second folder, so the search has to go on after the first one fails.
    writeBytes(dir.path() + "/b/tool.exe", "x");
    const QString found = dir.path() + "/b/tool.exe";
    // The folder list may be separated by semicolons or by colons; both give the same result.
    EXPECT_EQ(Decl::SearchFileOnPath(QStringLiteral("tool.exe"), dir.path() + "/a;" + dir.path() + "/b"), found);
    EXPECT_EQ(Decl::SearchFileOnPath(QStringLiteral("tool.exe"), dir.path() + "/a:" + dir.path() + "/b"), found);
    EXPECT_EQ(Decl::SearchFileOnPath(QStringLiteral("none.exe"), dir.path() + "/b"), QString());
    // A folder of that name is not a file.
    EXPECT_EQ(Decl::SearchFileOnPath(QStringLiteral("a"), dir.path()), QString());

    // With no folder list given, PATH is searched. It is replaced here so that programs installed
    // on the machine cannot affect the result.
    ScopedEnv path("PATH", (dir.path() + "/a:" + dir.path() + "/b").toUtf8());
    EXPECT_EQ(Decl::SearchFileOnPath(QStringLiteral("tool.exe")), found);
    EXPECT_EQ(Decl::SearchFileOnPath(QStringLiteral("nowhere-at-all.exe")), QString());
}

TEST(SaveWholeFile, ReplacesOrLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/doc.txt";
    // The old text is longer than the new one, so writing over it without cutting the file would
    // leave a tail behind.
    writeBytes(path, "old content that is longer");
    EXPECT_TRUE(Decl::SaveWholeFile(path, "new"));
    EXPECT_EQ(bytesOf(path), QByteArray("new"));

    // A missing folder: nothing written, a reason given.
    QString why;
    EXPECT_FALSE(Decl::SaveWholeFile(dir.path() + "/no/such/doc.txt", "x", &why));
    EXPECT_FALSE(why.isEmpty());
    // The save must not create the missing folders on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/no"));

    // A folder in the file's place stays a folder.
    QDir().mkpath(dir.path() + "/taken");
    EXPECT_FALSE(Decl::SaveWholeFile(dir.path() + "/taken", "x"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/taken").isDir());

    // No temporary file is left beside the saved one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.txt"});
}

TEST(SaveWholeFile, UnwritableFolderKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/doc.txt";
    writeBytes(path, "old");
    // Without the write bit no new file can be made in the folder, although doc.txt itself stays
    // writable. The save must fail here and not fall back to writing into the old file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const PermissionBitsHold bits;
    // Some processes, such as those run by root, are not bound by these bits. The probe tries it
    // for real, and the test is skipped where the write would succeed.
    if (!bits.holds() || QFile(dir.path() + "/probe").open(QIODevice::WriteOnly)) {
        // The write bit has to come back before leaving, or QTemporaryDir could not remove the
        // folder's contents.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the folder's permission bits do not bind this process";
    }
    EXPECT_FALSE(Decl::SaveWholeFile(path, "new"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
}

TEST(SaveWholeFile, TheReasonOfAFailedWriteIsBulgarian)
{
    // Only a part of each message is compared, so the wording around it may change. A full disk
    // and a used-up quota share one reason, and a code without a text of its own is shown by its
    // number.
    const struct {
        int code;
        const char *part;
    } cases[] = {
        {ENOSPC, "няма достатъчно свободно място"},
        {EDQUOT, "няма достатъчно свободно място"},
        {EACCES, "нямате право"},
        {EROFS, "само за четене"},
        {EFBIG, "по-голям"},
        {EIO, "грешка при запис"},
        {12345, "№ 12345"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Decl::FileErrorReason(c.code).contains(QString::fromUtf8(c.part)))
            << c.code << ": " << Decl::FileErrorReason(c.code).toStdString();
}

TEST(SaveToFile, EndsWithCrLfInUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.txt";
    // Longer than what is saved next, so leftovers of the old content or an append would be
    // noticed.
    writeBytes(path, "0123456789012345678901234567890");
    EXPECT_TRUE(Decl::saveToFile(path, QStringLiteral("Закон")));
    // Five Cyrillic letters of two bytes each and the line end make 12 bytes, with no byte order
    // mark in front.
    EXPECT_EQ(bytesOf(path), QStringLiteral("Закон\r\n").toUtf8());
    // Even a null text writes the line end, so the file is never empty after a successful save.
    EXPECT_TRUE(Decl::saveToFile(path, QString()));
    EXPECT_EQ(bytesOf(path), QByteArray("\r\n"));
    EXPECT_FALSE(Decl::saveToFile(dir.path() + "/missing/a.txt", QStringLiteral("x")));
}
