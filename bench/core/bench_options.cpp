// Reading settings and interface texts (one query per read) and the date key codec.
#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
