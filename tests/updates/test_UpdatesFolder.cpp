// The download folder keeps nothing of an update that a kill cut short: what a kill leaves
// there (a partial download, a whole package, unpacked members) goes, and nothing else.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/common/TestHome.h"
#include "tests/updates/PackageProducer.h"
#include "tests/updates/ZipTestTools.h"
#include "updates/UpdatesFolder.h"

namespace {

void plant(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(producer::writeFile(path, bytes));
}

TEST(UpdatesFolder, LeftoversGoButThePackageAboutToBeAppliedAndWhatLinksPointToStay)
{
    TestHome home(TestHome::Empty);
    const QString updates = UpdatesFolder::Prepare();
    ASSERT_EQ(updates, home.path(QStringLiteral("Updates")));
    EXPECT_EQ(QFileInfo(updates).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // A download cut off, a whole package, members unpacked into a folder of their own,
    // and links a planted file could lead out through.
    plant(updates + QStringLiteral("/u5F3A1.upd"), QByteArray(3000, 'x'));
    plant(updates + QStringLiteral("/u5F3A2.upd"), QByteArray(9000, 'y'));
    plant(updates + QStringLiteral("/weekly/u107.upd"), "member");
    plant(updates + QStringLiteral("/chosen/pkg.vud"), "package");
    plant(updates + QStringLiteral("/chosen/u108.upd"), "member");
    plant(updates + QStringLiteral("/.hidden"), "h");
    const QString outside = home.path(QStringLiteral("outside"));
    plant(outside + QStringLiteral("/keep.txt"), "mine");
    ASSERT_TRUE(QFile::link(outside, updates + QStringLiteral("/to-folder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), updates + QStringLiteral("/to-file")));

    // The path of the package to keep may come written otherwise (the file dialog's).
    EXPECT_EQ(UpdatesFolder::RemoveLeftovers(home.root() + QStringLiteral("/./Updates/chosen/pkg.vud")), 0);
    EXPECT_EQ(ziptools::filesBelow(updates), QStringList{QStringLiteral("chosen/pkg.vud")});
    EXPECT_EQ(QDir(updates).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("chosen")});
    EXPECT_EQ(producer::readFile(outside + QStringLiteral("/keep.txt")), QByteArray("mine"));

    EXPECT_EQ(UpdatesFolder::RemoveLeftovers(), 0);
    EXPECT_TRUE(QDir(updates).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo(updates).isDir());
    EXPECT_EQ(producer::readFile(outside + QStringLiteral("/keep.txt")), QByteArray("mine"));
}

} // namespace
