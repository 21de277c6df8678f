// Applying a package of 200,000 REPLACE records (about 50 MB) against running the
// same statements through the sqlite3 command-line tool in one transaction, timed
// in the same run; and the peak memory of the application beside the size of the
// package's largest member, for one large member and for the same records in four;
// and downloading that package from python3's http.server on 127.0.0.1, against curl
// fetching the same file, with the growth of the downloading process's peak; and the
// whole update from that server in the internet update dialog, from the click on its
// update button to its status of success, against curl fetching the package and the
// sqlite3 tool running its statements, the two sides in turn.

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "tests/updates/PackageProducer.h"
#include "tests/updates/StaticServer.h"
#include "core/Cp1251.h"
#include "updates/PackageRun.h"
#include "updates/UpdateServerClient.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "updates/frmUpdatesFromInet.h"

namespace {

constexpr int kRecords = 200000;

struct Workload {
    QTemporaryDir dir;
    QString emptyDb;
    QString sqlFile;
    QString onePackage;
    QString fourPackage;
    qint64 oneMember = 0;
    qint64 fourMember = 0;
    qint64 packageBytes = 0;
    QString bigPackage;
    qint64 bigMember = 0;
};

QString statement(int i)
{
    const QString n = QString::number(i);
    return QStringLiteral("dt (id, tt, st, ar, dt, lvi, tid, tp) VALUES (") + n
           + QStringLiteral(", 'Закон за изменение и допълнение на Закона за данъците върху доходите на физическите лица, "
                            "обн. ДВ бр. ")
           + QString::number(i % 120) + QStringLiteral(" от ") + QString::number(2000 + i % 25)
           + QStringLiteral(" г., в „Държавен вестник“ № ") + n
           + QStringLiteral("', 'Раздел ") + QString::number(i % 97) + QStringLiteral("', 'ЗИДЗДДФЛ', 'c")
           + QString::number(10000 + i % 9000, 36) + QStringLiteral("', ") + n + QStringLiteral(", ")
           + QString::number(1 + i % 5) + QStringLiteral(", '") + QString::number(1 + i % 9) + QStringLiteral("')");
}

// A member with records [from, to).
QByteArray member(int from, int to, const QString &line1, const QString &uti)
{
    producer::StreamWriter w(123, 201, UpdateApplier::kDefaultKeyModulus);
    w.header(line1, uti + QStringLiteral("|c215l|бенчмарк"));
    for (int i = from; i < to; ++i)
        w.record('c', statement(i));
    return w.bytes();
}

Workload &workload()
{
    // Made once, and its folder removed at exit.
    static const std::unique_ptr<Workload> w = [] {
        auto wl = std::make_unique<Workload>();
        const QString root = wl->dir.path();
        wl->emptyDb = root + QStringLiteral("/empty.db");
        {
            cDB db;
            db.OpenDB(wl->emptyDb);
            QFile schema(QStringLiteral(VARNIKOR_SOURCE_DIR "/data/schema/main.sql"));
            schema.open(QIODevice::ReadOnly);
            db.ExecNonQuery(QString::fromUtf8(schema.readAll()), false);
        }
        wl->sqlFile = root + QStringLiteral("/statements.sql");
        {
            std::ofstream sql(wl->sqlFile.toStdString(), std::ios::binary);
            sql << "BEGIN TRANSACTION;\n";
            for (int i = 0; i < kRecords; ++i)
                sql << "REPLACE INTO " << statement(i).toStdString() << ";\n";
            sql << "INSERT INTO us (id,uti,cdt,adt,tp) VALUES(1,'1','c215l','c218q','upd');\nCOMMIT TRANSACTION;\n";
        }
        const QByteArray one = member(0, kRecords, QStringLiteral("start"), QStringLiteral("1"));
        wl->oneMember = one.size();
        wl->onePackage = root + QStringLiteral("/one.vud");
        const QByteArray oneZip = producer::ZipWriter().add("u1.upd", one, false).bytes();
        wl->packageBytes = oneZip.size();
        producer::writeFile(wl->onePackage, oneZip);

        producer::ZipWriter four;
        const int quarter = kRecords / 4;
        for (int m = 0; m < 4; ++m) {
            const QByteArray part = member(m * quarter, (m + 1) * quarter, m == 0 ? QStringLiteral("start") : QString::number(m),
                                           QString::number(m + 1));
            wl->fourMember = std::max<qint64>(wl->fourMember, part.size());
            four.add("part/u" + QByteArray::number(m + 1) + ".upd", part, true);
        }
        wl->fourPackage = root + QStringLiteral("/four.vud");
        producer::writeFile(wl->fourPackage, four.bytes());

        // One stored file of 20 MB in one statement, as a large PDF form arrives.
        QString bd;
        bd.reserve(20'000'000);
        uint32_t x = 7;
        while (bd.size() < 20'000'000) {
            x = x * 1103515245u + 12345u;
            const unsigned char b = static_cast<unsigned char>(x >> 24);
            if (b == 0 || b == '%' || b == '\'' || b == 0x98)
                continue;
            bd.append(Cp1251::ToUnicode(b));
        }
        producer::StreamWriter big(5, 6, UpdateApplier::kDefaultKeyModulus);
        big.header(QStringLiteral("start"), QStringLiteral("1|c215l"));
        big.record('c', QStringLiteral("bf (id, nm, tid, tp, bd) VALUES (1, 'form.pdf', 1, 'p', '") + bd + QStringLiteral("')"));
        wl->bigMember = big.bytes().size();
        wl->bigPackage = root + QStringLiteral("/big.vud");
        producer::writeFile(wl->bigPackage, producer::ZipWriter().add("u1.upd", big.bytes(), true).bytes());
        return wl;
    }();
    return *w;
}

QString freshDb(const Workload &w, const QString &name)
{
    const QString p = w.dir.path() + QLatin1Char('/') + name;
    QFile::remove(p);
    QFile::remove(p + QStringLiteral("-journal"));
    QFile::copy(w.emptyDb, p);
    QFile(p).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return p;
}

// Runs this program again with args, in a process of its own that has its own peak; the
// numbers it printed on its one line.
QList<QByteArray> runChild(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().split(' ');
}

// The growth of a child's peak (VmHWM, started over) over its resident size at that moment,
// in bytes, from the last two numbers it printed (KiB).
qint64 childPeakGrowth(const QList<QByteArray> &f)
{
    return (f[f.size() - 1].toLongLong() - f[f.size() - 2].toLongLong()) * 1024;
}

// Ours against the tools doing the same: the package, each side's seconds an iteration, the ratio.
void countAgainst(benchmark::State &state, const Workload &w, double ours, const char *theirsName, double theirs)
{
    state.counters["package_MB"] = w.packageBytes / 1e6;
    state.counters["ours_s"] = ours / state.iterations();
    state.counters[theirsName] = theirs / state.iterations();
    state.counters["ratio"] = ours / theirs;
}

// The peak growth beside the size of the package's largest member.
void countPeak(benchmark::State &state, qint64 peak, qint64 member)
{
    state.counters["member_MB"] = member / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_member"] = double(peak) / double(member);
}

// Applies a package to the base at dbPath in this process; seconds.
double applyHere(const QString &dbPath, const QString &package, const QString &folder, int *committed, long *baseKb)
{
    cDB db;
    db.OpenDB(dbPath);
    *baseKb = bench::residentKb();
    // The peak from here on is the application's own, whatever this process was before.
    bench::resetHighWater();
    QElapsedTimer t;
    t.start();
    PackageRun run(db, UpdateApplier::kDefaultKeyModulus, [](const QString &k) { return k; });
    run.Open(package);
    run.Extract(folder);
    run.Close();
    *committed = run.committedMembers;
    if (run.committedMembers == 0)
        fprintf(stderr, "%s\n%s\n", qPrintable(run.statusText()), qPrintable(run.LastError().left(300)));
    return t.nsecsElapsed() / 1e9;
}

// Applies a package to a fresh copy of the empty base in a process of its own; seconds,
// and the growth of that process's own peak (VmHWM, started over once the base is open)
// over its resident size at that moment, in bytes.
double applyPackage(const Workload &w, const QString &package, qint64 *peakGrowth, int *committed)
{
    const QString dbPath = freshDb(w, QStringLiteral("ours.db"));
    const QList<QByteArray> f = runChild({QStringLiteral("--apply"), dbPath, package, w.dir.path() + QStringLiteral("/Updates")});
    if (f.size() != 4)
        return 0;
    *committed = f[0].toInt();
    *peakGrowth = childPeakGrowth(f);
    return f[1].toDouble();
}

double runSqlite3(const Workload &w)
{
    const QString dbPath = freshDb(w, QStringLiteral("cli.db"));
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardInputFile(w.sqlFile);
    p.start(QStringLiteral("sqlite3"), {dbPath});
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e9;
}

void BM_ApplyPackageAgainstSqlite3(benchmark::State &state)
{
    const Workload &w = workload();
    double ours = 0, cli = 0;
    qint64 peak = 0;
    int committed = 0;
    for (auto _ : state) {
        const double a = applyPackage(w, w.onePackage, &peak, &committed);
        const double b = runSqlite3(w);
        ours += a;
        cli += b;
        state.SetIterationTime(a);
    }
    state.counters["records"] = kRecords;
    countAgainst(state, w, ours, "sqlite3_s", cli);
    countPeak(state, peak, w.oneMember);
    if (committed != 1)
        state.SkipWithError("the package was not applied");
}

// The peak growth of the application over one package whose members are `member` bytes
// (the largest) and of which `members` must be applied.
void peakMemoryOf(benchmark::State &state, const QString &package, qint64 member, int members)
{
    const Workload &w = workload();
    qint64 peak = 0;
    int committed = 0;
    for (auto _ : state)
        state.SetIterationTime(applyPackage(w, package, &peak, &committed));
    countPeak(state, peak, member);
    if (committed != members)
        state.SkipWithError("the package was not applied");
}

void BM_PeakMemoryOfFourMembers(benchmark::State &state)
{
    peakMemoryOf(state, workload().fourPackage, workload().fourMember, 4);
}

void BM_PeakMemoryOfOneLargeStatement(benchmark::State &state)
{
    peakMemoryOf(state, workload().bigPackage, workload().bigMember, 1);
}

// Downloads url to file in this process as the internet update does; seconds, or -1.
double downloadHere(const QString &url, const QString &file, qint64 expected, long *baseKb)
{
    UpdateServerClient client;
    QFile out(file);
    out.remove();
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return -1;
    *baseKb = bench::residentKb();
    bench::resetHighWater();
    QElapsedTimer t;
    t.start();
    if (client.Execute(QUrl(url)) != UpdateServerClient::Result::Ok || !client.isSuccess())
        return -1;
    if (client.DownloadTo(out, expected, {}) != UpdateServerClient::Result::Ok)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

void BM_DownloadPackageAgainstCurl(benchmark::State &state)
{
    const Workload &w = workload();
    StaticServer server(w.dir.path());
    if (server.port == 0) {
        state.SkipWithError("python3 -m http.server did not start");
        return;
    }
    const QString url = QStringLiteral("http://127.0.0.1:") + QString::number(server.port) + QStringLiteral("/one.vud");
    const QString target = w.dir.path() + QStringLiteral("/downloaded.upd");
    double ours = 0, cli = 0;
    qint64 peak = 0;
    bool ok = true;
    for (auto _ : state) {
        const QList<QByteArray> f = runChild({QStringLiteral("--download"), url, target, QString::number(w.packageBytes)});
        const double a = f.size() == 3 ? f[0].toDouble() : -1;
        ok = ok && a > 0 && QFileInfo(target).size() == w.packageBytes;
        if (f.size() == 3)
            peak = childPeakGrowth(f);
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), target, url});
        curl.waitForFinished(-1);
        const double b = t.nsecsElapsed() / 1e9;
        ours += a;
        cli += b;
        state.SetIterationTime(a > 0 ? a : 0);
    }
    QFile::remove(target);
    countAgainst(state, w, ours, "curl_s", cli);
    state.counters["peak_MB"] = peak / 1e6;
    if (!ok)
        state.SkipWithError("the download failed");
}

// Runs the internet update dialog in this process on the program folder home against the
// server at base, from the click on its update button to its end; seconds, or -1 when it
// did not end in success.
double updateFromServerHere(const QString &home, const QString &base, long *baseKb)
{
    qputenv("VARNIKOR_HOME", home.toUtf8());
    clsOptions &o = ModStaticOptions::GetOptions();
    o.setDBProperty(QString::fromLatin1(SettingKey::ListUpdatesPage), base + QStringLiteral("/list-[LUID].txt"));
    o.setDBProperty(QString::fromLatin1(SettingKey::GetUpdatePage), base + QStringLiteral("/[UID].vud"));
    auto *dlg = new frmUpdatesFromInet;
    dlg->load();
    dlg->show();
    QElapsedTimer wait;
    wait.start();
    while (!dlg->listRequested() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    if (!dlg->cmdUpdate->isEnabled())
        return -1;
    *baseKb = bench::residentKb();
    bench::resetHighWater();
    QElapsedTimer t;
    t.start();
    dlg->cmdUpdate->click();
    const double secs = t.nsecsElapsed() / 1e9;
    const bool ok = dlg->lblStatus->text() == Texts::Get(QString::fromLatin1(SettingKey::TXT_UPDATE_INET_ALLSUCCESS));
    if (!ok)
        fprintf(stderr, "%s\n", qPrintable(dlg->lblStatus->text()));
    delete dlg;
    ModStaticOptions::Release();
    return ok ? secs : -1;
}

// The whole update from the local server as the user waits for it, against the two tools
// that do the same: curl -o of the package, then sqlite3 on its statements.
void BM_UpdateFromServerAgainstCurlAndSqlite3(benchmark::State &state)
{
    const Workload &w = workload();
    const QString site = w.dir.path() + QStringLiteral("/site");
    QDir().mkpath(site);
    QFile::remove(site + QStringLiteral("/1.vud"));
    QFile::copy(w.onePackage, site + QStringLiteral("/1.vud"));
    producer::writeFile(site + QStringLiteral("/list-.txt"),
                        "1|c215l|45|" + QByteArray::number(QFileInfo(w.onePackage).size()) + "\r\n");
    StaticServer server(site);
    if (server.port == 0) {
        state.SkipWithError("python3 -m http.server did not start");
        return;
    }
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(server.port);
    const QString home = w.dir.path() + QStringLiteral("/home");
    const QString fetched = w.dir.path() + QStringLiteral("/fetched.vud");
    double ours = 0, theirs = 0;
    qint64 peak = 0;
    bool ok = true, oursFirst = true;
    auto runOurs = [&] {
        QDir(home).removeRecursively();
        bench::fillProgramFolder(home, false);
        QFile::copy(w.emptyDb, home + QStringLiteral("/DB/KorDb.db"));
        QFile(home + QStringLiteral("/DB/KorDb.db")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QList<QByteArray> f = runChild({QStringLiteral("--inet"), home, base});
        const double secs = f.size() == 3 ? f[0].toDouble() : -1;
        ok = ok && secs > 0;
        if (f.size() == 3)
            peak = childPeakGrowth(f);
        ours += secs;
        return secs;
    };
    auto runTheirs = [&] {
        const QString dbPath = freshDb(w, QStringLiteral("cli.db"));
        QFile::remove(fetched);
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), fetched, base + QStringLiteral("/1.vud")});
        curl.waitForFinished(-1);
        QProcess sqlite;
        sqlite.setStandardInputFile(w.sqlFile);
        sqlite.start(QStringLiteral("sqlite3"), {dbPath});
        sqlite.waitForFinished(-1);
        const double secs = t.nsecsElapsed() / 1e9;
        ok = ok && QFileInfo(fetched).size() == QFileInfo(w.onePackage).size();
        theirs += secs;
        return secs;
    };
    for (auto _ : state) {
        double a, b;
        if (oursFirst) {
            a = runOurs();
            b = runTheirs();
        } else {
            b = runTheirs();
            a = runOurs();
        }
        (void)b;
        oursFirst = !oursFirst;
        state.SetIterationTime(a > 0 ? a : 0);
    }
    countAgainst(state, w, ours, "curl_sqlite3_s", theirs);
    state.counters["peak_MB"] = peak / 1e6;
    if (!ok)
        state.SkipWithError("the update did not end in success");
}

BENCHMARK(BM_ApplyPackageAgainstSqlite3)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfFourMembers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfOneLargeStatement)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadPackageAgainstCurl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateFromServerAgainstCurlAndSqlite3)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--inet") {
        bench::offscreenUnlessSet();
        QApplication app(argc, argv);
        bench::useBuiltEngine();
        long base = 0;
        const double secs = updateFromServerHere(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &base);
        printf("%.6f %ld %ld\n", secs, base, bench::highWaterKb());
        return 0;
    }
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "--apply") {
        bench::useBuiltEngine();
        int committed = 0;
        long base = 0;
        const double secs = applyHere(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                      QString::fromLocal8Bit(argv[4]), &committed, &base);
        printf("%d %.6f %ld %ld\n", committed, secs, base, bench::highWaterKb());
        return 0;
    }
    if (argc == 5 && std::string(argv[1]) == "--download") {
        long base = 0;
        const double secs = downloadHere(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                         QString::fromLocal8Bit(argv[4]).toLongLong(), &base);
        printf("%.6f %ld %ld\n", secs, base, bench::highWaterKb());
        return 0;
    }
    return bench::runBenchmarks(argc, argv);
}
