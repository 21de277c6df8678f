// The statements of the three lookup windows on the large generated library, the largest
// answer each can give: the acts by abbreviation for one typed letter and for every act
// (the "more" row), the dictionary's two lists and a definition, the State Gazette's years,
// the issues of its busiest year and the acts of its busiest issue; each without and with
// an as-of date.
//
//   VARNIKOR_LARGE_DB=/path/KorDb.db bench_lookups [--benchmark_...]

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>

#include "core/cDB.h"
#include "core/mdCrypting.h"
#include "search/Lookups.h"

namespace {

using Clock = std::chrono::steady_clock;

QString largeDb()
{
    return qEnvironmentVariable("VARNIKOR_LARGE_DB");
}

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Library {
    cDB db;
    bool ok = false;
    QString asOfWhere;   // the as-of fragment of the middle of the library's dates
    QString busiestYear;   // four digits
    int32_t busiestIssue = 0;
    QString term, act;   // a pair of the dictionary

    Library()
    {
        db.OpenDB(largeDb());
        if (db.DB_Handle == 0)
            return;
        const auto dates = db.GetSingleRow(QStringLiteral("SELECT min(vtd) AS a, max(vtd) AS b FROM dv"), std::nullopt, false);
        const auto issue = db.GetSingleRow(QStringLiteral("SELECT vtd, count(*) AS c FROM dv GROUP BY vtd ORDER BY c DESC"),
                                           std::nullopt, false);
        const auto pair = db.GetSingleRow(QStringLiteral("SELECT wd, dt FROM dy WHERE wd<>'' AND dt<>''"), std::nullopt, false);
        if (!dates || !issue || !pair)
            return;
        const QDate from = mdCrypting::DateOfKey((*dates)["a"]), to = mdCrypting::DateOfKey((*dates)["b"]);
        const QDate middle = from.addDays(from.daysTo(to) / 2);
        asOfWhere = QStringLiteral(" AND vtd<='") + mdCrypting::EncodeDate(middle.toString(QStringLiteral("yyyy-MM-dd")))
                    + QLatin1Char('\'');
        // The year asked for is that of the issue with the most versions.
        const QDate busiest = mdCrypting::DateOfKey((*issue)["vtd"]);
        busiestYear = QString::number(busiest.year());
        busiestIssue = busiest.year() * 10000 + busiest.month() * 100 + busiest.day();
        term = (*pair)["wd"];
        act = (*pair)["dt"];
        ok = true;
    }
};

Library &library()
{
    static Library l;
    return l;
}

// Runs fn in every iteration; reports its time without and with the as-of date, and the rows.
template <class Fn>
void timeBoth(benchmark::State &state, Fn &&fn)
{
    Library &l = library();
    if (!l.ok) {
        state.SkipWithError("cannot open the large library named by VARNIKOR_LARGE_DB");
        return;
    }
    double plain = 0, dated = 0;
    qsizetype rows = 0, datedRows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rows = fn(false);
        const auto t1 = Clock::now();
        datedRows = fn(true);
        const auto t2 = Clock::now();
        plain += ms(t0, t1);
        dated += ms(t1, t2);
    }
    const double n = double(state.iterations());
    state.counters["ms"] = plain / n;
    state.counters["as_of_ms"] = dated / n;
    state.counters["rows"] = double(rows);
    state.counters["rows_as_of"] = double(datedRows);
}

void BM_AbbreviationsOneLetter(benchmark::State &state)
{
    timeBoth(state, [](bool asOf) {
        Library &l = library();
        return AbrevLookup::Fetch(l.db, QStringLiteral("А%"), asOf ? l.asOfWhere : QString(),
                                  QString::fromLatin1(AbrevLookup::kLimit20))
            .size();
    });
}
BENCHMARK(BM_AbbreviationsOneLetter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AbbreviationsEveryAct(benchmark::State &state)
{
    timeBoth(state, [](bool asOf) {
        Library &l = library();
        return AbrevLookup::Fetch(l.db, QStringLiteral("%"), asOf ? l.asOfWhere : QString(), QString()).size();
    });
}
BENCHMARK(BM_AbbreviationsEveryAct)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DictionaryListsAndDefinition(benchmark::State &state)
{
    timeBoth(state, [](bool) {
        Library &l = library();
        const QString none = QStringLiteral("-");
        const qsizetype n = DictionaryLookup::Values(l.db, QStringLiteral("wd"), QString(), QString(), none).size()
                            + DictionaryLookup::Values(l.db, QStringLiteral("dt"), QString(), QString(), none).size();
        benchmark::DoNotOptimize(DictionaryLookup::Definition(l.db, l.term, l.act).size());
        return n;
    });
}
BENCHMARK(BM_DictionaryListsAndDefinition)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GazetteYearsIssuesAndActs(benchmark::State &state)
{
    timeBoth(state, [](bool asOf) {
        Library &l = library();
        const QString where = asOf ? l.asOfWhere : QString();
        const qsizetype n = GazetteLookup::Years(l.db, asOf, where).size()
                            + GazetteLookup::Issues(l.db, l.busiestYear, asOf, where).size();
        benchmark::DoNotOptimize(GazetteLookup::ActsPage(l.db, l.busiestIssue, QString()).size());
        return n;
    });
}
BENCHMARK(BM_GazetteYearsIssuesAndActs)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (largeDb().isEmpty() || !QFileInfo::exists(largeDb())) {
        std::fprintf(stderr, "bench_lookups: VARNIKOR_LARGE_DB is not set; skipped (name the generated large "
                             "library to run it).\n");
        return 0;
    }
    return bench::runBenchmarks(argc, argv);
}
