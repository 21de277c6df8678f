// Reading settings and interface texts (one query per read) and the date key codec.
#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/DatabaseCare.h"
#include "core/clsOptions.h"
#include "core/mdCrypting.h"

namespace {

// A program folder with a copy of the shipped user database.
struct Home {
    QTemporaryDir dir;
    Home()
    {
        bench::fillProgramFolder(dir.path(), false);
        qputenv("VARNIKOR_HOME", dir.path().toUtf8());
        ModStaticOptions::Release();
    }
    ~Home() { ModStaticOptions::Release(); }
};

void BM_ReadText(benchmark::State &state)
{
    Home h;
    clsOptions &o = ModStaticOptions::GetOptions();
    const QString key = QStringLiteral("TXT_MDI_RUSUREQUIT");
    for (auto _ : state)
        benchmark::DoNotOptimize(o.DBProperty(key));
}
BENCHMARK(BM_ReadText);

void BM_WriteSetting(benchmark::State &state)
{
    Home h;
    clsOptions &o = ModStaticOptions::GetOptions();
    int i = 0;
    for (auto _ : state)
        o.setDBProperty(QStringLiteral("OPT_Abr_TOP"), QString::number(++i));
}
BENCHMARK(BM_WriteSetting);

void BM_DateKeyRoundTrip(benchmark::State &state)
{
    const QString d = QStringLiteral("2005-08-23");
    for (auto _ : state)
        benchmark::DoNotOptimize(mdCrypting::DecodeDate(mdCrypting::EncodeDate(d)));
}
BENCHMARK(BM_DateKeyRoundTrip);

// The checks at start: the quick integrity check of the shipped user database, of the
// large library (VARNIKOR_LARGE_DB, only read), and the day's good copy of the user database.
void BM_QuickCheckUserDatabase(benchmark::State &state)
{
    Home h;
    const QString file = h.dir.path() + QStringLiteral("/DB/UserDb.db");
    for (auto _ : state)
        benchmark::DoNotOptimize(DatabaseCare::QuickCheck(file).state);
}
BENCHMARK(BM_QuickCheckUserDatabase)->Unit(benchmark::kMillisecond);

void BM_QuickCheckLargeLibrary(benchmark::State &state)
{
    const QString file = qEnvironmentVariable("VARNIKOR_LARGE_DB");
    if (file.isEmpty()) {
        state.SkipWithError("VARNIKOR_LARGE_DB is not set: no large library to check");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DatabaseCare::QuickCheck(file).state);
}
BENCHMARK(BM_QuickCheckLargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoodCopyOfTheUserDatabase(benchmark::State &state)
{
    Home h;
    const QString file = h.dir.path() + QStringLiteral("/DB/UserDb.db");
    QDate day(2024, 1, 1);
    for (auto _ : state)
        DatabaseCare::KeepGoodCopy(file, day = day.addDays(1), DatabaseCare::GoodCopiesKept);
}
BENCHMARK(BM_GoodCopyOfTheUserDatabase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
