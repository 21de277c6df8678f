// The update dialog applying a package as the internet dialog hands it over.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "Clock.h"
#include "PackageProducer.h"
#include "TestHome.h"
#include "ZipTestTools.h"
#include "cDB.h"
#include "clsOptions.h"
#include "frmUpdatesFromFile.h"
#include "frmUpdatesFromInet.h"

using producer::StreamWriter;
using producer::ZipWriter;

namespace {

class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModStaticOptions::Release();
        Clock::setToday(QDate(2025, 3, 14));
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
    static QByteArray member(const char *uti, const char *statement)
    {
        StreamWriter w(40, 2, UpdateApplier::kDefaultKeyModulus);
        w.header(QStringLiteral("start"), QString::fromLatin1(uti) + QStringLiteral("|c215l"));
        w.record('c', QString::fromUtf8(statement));
        return w.bytes();
    }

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(UpdateDialogTest, BrokenPackageReturnsZeroAndChangesNothing)
{
    producer::Member m;
    m.name = "u1.upd";
    m.data = member("501", "dt (id, tt) VALUES (1, 'x')");
    m.crcDelta = 9;
    const QString pkg = package(ZipWriter().add(m).bytes());
    ModStaticOptions::GetOptions().DB();
    ModStaticOptions::Release();
    const QByteArray before = producer::readFile(home.mainDb());
    frmUpdatesFromInet inet;
    auto *dlg = new frmUpdatesFromFile;
    EXPECT_EQ(dlg->ShowMeEx(&inet, pkg, true), 0);
    EXPECT_TRUE(inet.lblStatus->text().startsWith(QLatin1String("Data checksum error in ")));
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
    QTimer::singleShot(0, dlg, [dlg] { dlg->cmdStop->click(); });
    EXPECT_EQ(dlg->ShowMeEx(nullptr, pkg, true), -1);
    ModStaticOptions::Release();
    EXPECT_EQ(producer::readFile(home.mainDb()), before);
    EXPECT_EQ(ziptools::filesBelow(home.path(QStringLiteral("Updates"))), QStringList());
}

TEST_F(UpdateDialogTest, EmptyPathReturnsAtOnce)
{
    frmUpdatesFromFile dlg;
    EXPECT_EQ(dlg.ShowMeEx(nullptr, QString(), true), 0);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
