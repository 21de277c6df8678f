// File and folder tests, folder making, deleting by pattern, the documents folder and drives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/core/FakeDesktop.h"
#include "core/modFunctions.h"
#include "core/modWinAPi.h"

namespace {

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test goes on
// without the file. The QFile closes when the helper returns, so the one byte is on disk before
// the caller looks for it.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

TEST(Files, ExistsTestsAndPatterns)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/sub");
    touch(d + "/a.pdf");
    touch(d + "/.hidden");

    // The flags are the answers expected of FileExists and FolderExists. FolderExists is the wider
    // test: it is true for a plain file or a pattern that matches one, and for a hidden file that
    // FileExists passes over. A folder, as in "/sub" or "/su*", satisfies FolderExists only.
    const struct {
        QString path;
        bool file;
        bool folder;
    } cases[] = {
        {d + "/a.pdf", true, true},
        {d + "\\a.pdf", true, true},
        {d + "/*.pdf", true, true},
        {d + "/?.pdf", true, true},
        {d + "/*.doc", false, false},
        {d + "/sub", false, true},
        {d + "/sub/", false, true},
        {d + "/su*", false, true},
        {d + "/.hidden", false, true},
        {d + "/none", false, false},
        {QString(), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(modFunctions::FileExists(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(modFunctions::FolderExists(c.path), c.folder) << c.path.toStdString();
    }
}

TEST(Files, MakeFolderOneLevel)
{
    QTemporaryDir dir;
    EXPECT_TRUE(modFunctions::MakeFolder(dir.path() + "/temp"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/temp").isDir());
    // True means that this call made the folder, so false does not prove that the folder is
    // missing.
    EXPECT_FALSE(modFunctions::MakeFolder(dir.path() + "/temp"));       // exists already
    EXPECT_FALSE(modFunctions::MakeFolder(dir.path() + "/x/y"));        // parent missing
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/x"));
    EXPECT_FALSE(modFunctions::MakeFolder(QString()));
}

TEST(Files, DeleteFilesByPattern)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/f1.tmp");  // a folder that matches the pattern is never deleted
    touch(d + "/a.tmp");
    touch(d + "/b.tmp");
    touch(d + "/keep.txt");

    // The result tells whether a file was deleted: false for a pattern without a match, true for
    // the two .tmp files.
    EXPECT_FALSE(modFunctions::DeleteFiles(d + "/*.none"));
    EXPECT_TRUE(modFunctions::DeleteFiles(d + "/*.tmp"));
    EXPECT_FALSE(QFile::exists(d + "/a.tmp"));
    EXPECT_FALSE(QFile::exists(d + "/b.tmp"));
    EXPECT_TRUE(QFile::exists(d + "/keep.txt"));
    EXPECT_TRUE(QFileInfo(d + "/f1.tmp").isDir());
    // The exact name, without a wildcard, does not delete a folder either.
    EXPECT_FALSE(modFunctions::DeleteFiles(d + "/f1.tmp"));
    EXPECT_TRUE(modFunctions::DeleteFiles(d + "/keep.txt"));
    EXPECT_FALSE(modFunctions::DeleteFiles(d + "/keep.txt"));
}

TEST(Folders, DocumentsFolderFallsBackToHome)
{
    QTemporaryDir dir;
    FakeDesktop desktop;
    ScopedEnv home("HOME", dir.path().toUtf8());
    // user-dirs.dirs names a documents folder that does not exist.
    QFile f(desktop.config() + "/user-dirs.dirs");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("XDG_DOCUMENTS_DIR=\"$HOME/Документи\"\n");
    // The text must be on disk before GetMyDocumentsFolder reads it, hence the close while f is
    // still in scope.
    f.close();
    EXPECT_EQ(modWinAPi::GetMyDocumentsFolder(), dir.path() + "/");

    // The settings file is unchanged and only the folder is new, so the second answer shows that
    // the folder is looked for again on a later call.
    QDir().mkpath(dir.path() + "/Документи");
    EXPECT_EQ(modWinAPi::GetMyDocumentsFolder(), dir.path() + "/Документи/");
}

TEST(Drives, TypeAndFreeSpace)
{
    QTemporaryDir dir;
    EXPECT_EQ(modWinAPi::GetDriveType(dir.path() + "/missing"), modWinAPi::DRIVE_NO_ROOT_DIR);
    // The type of the temporary folder's drive depends on the machine, so the test only rules out
    // values that cannot be right.
    const modWinAPi::DriveType t = modWinAPi::GetDriveType(dir.path());
    EXPECT_NE(t, modWinAPi::DRIVE_NO_ROOT_DIR);
    EXPECT_NE(t, modWinAPi::DRIVE_CDROM);
    EXPECT_GT(modWinAPi::GetFreeSpace(dir.path()), 0);
    // A missing path gives -1, which a caller can tell from the 0 of a full drive.
    EXPECT_EQ(modWinAPi::GetFreeSpace(dir.path() + "/missing"), -1);
}

TEST(Drives, NetworkPathsAreNotCdRom)
{
    EXPECT_TRUE(modWinAPi::IsNetworkPath(QStringLiteral("\\\\server\\share")));
    // Two leading separators make a network path, and they may be of different kinds. The single
    // ones in "/home" and "\" do not.
    EXPECT_TRUE(modWinAPi::IsNetworkPath(QStringLiteral("/\\x")));
    EXPECT_FALSE(modWinAPi::IsNetworkPath(QStringLiteral("/home")));
    EXPECT_FALSE(modWinAPi::IsNetworkPath(QStringLiteral("\\")));
    EXPECT_FALSE(modWinAPi::IsOnCDROM(QStringLiteral("//server/share")));
    ScopedEnv home("VARNIKOR_HOME", QByteArray("//server/share/varnikor"));
    EXPECT_FALSE(modWinAPi::IsAppOnCDROM());
}
