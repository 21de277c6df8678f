// The search statement on the large generated library against grep over the same
// texts exported to a file (the cost of reading them once), as a ratio from one run.
//
//   VARNIKOR_LARGE_DB=/path/KorDb.db bench_search [--benchmark_...]
//   VARNIKOR_BENCH_WORD=срок   the word searched (a four-letter word by default)

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cstdio>

#include "library/SearchQuery.h"
#include "core/cDB.h"

namespace {

// Unset and empty both give an empty string, which main and runShape test for before touching the
// library.
QString largeDb()
{
    return qEnvironmentVariable("VARNIKOR_LARGE_DB");
}

QString word()
{
    // The same word goes into BuildSearchSql and into grep, so a change here moves both sides of
    // the ratio together.
    const QString w = qEnvironmentVariable("VARNIKOR_BENCH_WORD");
    return w.isEmpty() ? QStringLiteral("срок") : w;
}

// Writes every value of the statements' rows, one per line.
bool exportTexts(cDB &db, const QStringList &statements, const QString &path, qint64 *bytes)
{
    // The file is closed when f goes out of scope, so its buffered tail is on disk before the
    // caller starts grep. The size reported through bytes is taken while f is still open, which
    // works because QFile flushes before it answers size().
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString &sql : statements) {
        auto rs = db.ExecQuery(sql, false);
        if (!rs) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(db.LastDBError()));
            return false;
        }
        for (const cDBRow &row : rs->Rows())
            for (const cDBItem &cell : row.Items())
                if (!cell.Value().isEmpty()) {
                    // Empty cells add no line. As grep -c counts lines, a row whose tt and ar both
                    // contain the word adds two to grep_lines, so that counter need not equal the
                    // rows found.
                    f.write(cell.Value().toUtf8());
                    f.write("\n");
                }
    }
    *bytes = f.size();
    return true;
}

QStringList titleTexts()
{
    return {QStringLiteral("SELECT tt, ar, st FROM dt")};
}

// The texts the full-text statement over current versions reads.
QStringList fullTexts()
{
    // Starts from the titles and adds two statements for each n, eleven in all. QString::arg
    // replaces every %1, so n = 2 reads ds2 and de2 and also compares dt.tid with 2. Rows with
    // tp=1 reach their texts through ds, the others straight from lvi to the id in de.
    QStringList s = titleTexts();
    for (int n = 1; n <= 5; ++n) {
        s << QStringLiteral("SELECT de%1.ct AS c, de%1.tt AS t FROM dt JOIN ds%1 ON ds%1.dvi=dt.lvi "
                            "JOIN de%1 ON ds%1.eid=de%1.id WHERE dt.tp=1")
                 .arg(n);
        s << QStringLiteral("SELECT de%1.ct AS c FROM dt JOIN de%1 ON dt.lvi=de%1.id WHERE dt.tid=%1 AND dt.tp<>1")
                 .arg(n);
    }
    return s;
}

double grepSeconds(const QString &file, long *count)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Case folding of Cyrillic by grep -i depends on a UTF-8 locale; the machine's own setting
    // might be plain C, which would miss words in capitals.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    const auto t0 = std::chrono::steady_clock::now();
    // The clock covers starting the process and waiting for its end, while reading the count comes
    // after it. The arguments go as a list, with no shell to split or expand the word.
    p.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"), word(), file});
    p.waitForFinished(-1);
    const auto t1 = std::chrono::steady_clock::now();
    *count = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toLong();
    return std::chrono::duration<double>(t1 - t0).count();
}

// EXPLAIN QUERY PLAN has SQLite describe the statement without running it. The plan goes to
// stderr, apart from the benchmark's report on stdout.
void printPlan(cDB &db, const QString &sql, const char *name)
{
    std::fprintf(stderr, "\nQuery plan (%s):\n", name);
    auto rs = db.ExecQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, false);
    if (!rs) {
        std::fprintf(stderr, "  %s\n", qPrintable(db.LastDBError()));
        return;
    }
    for (const cDBRow &row : rs->Rows())
        std::fprintf(stderr, "  %s\n", qPrintable(row["detail"]));
}

// One search shape against grep over its texts; both timed in the same iterations.
void runShape(benchmark::State &state, int titlesOnly, const QStringList &texts, const char *name)
{
    const QString path = largeDb();
    // main tests only for an empty variable; a path that names no file ends here, as an error of
    // this benchmark.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        state.SkipWithError("VARNIKOR_LARGE_DB does not name the generated large library");
        return;
    }
    cDB db;
    db.OpenDB(path);
    if (db.DB_Handle == 0) {
        state.SkipWithError("cannot open the large library");
        return;
    }
    // The window's defaults: current versions, acts in force, no limits, every category.
    const SearchQuery::SearchSql s =
        SearchQuery::BuildSearchSql(word(), 1, {}, 0, QString(), QString(), titlesOnly, 0, 1, {}, &db);
    // Holds the exported texts for this run only; the folder and the file in it are deleted on
    // return.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/texts.txt");
    qint64 bytes = 0;
    if (!s.ok || !exportTexts(db, texts, file, &bytes)) {
        state.SkipWithError("cannot build the statement or export the texts");
        return;
    }
    printPlan(db, s.sql, name);
    long matchingLines = 0;
    // The count from this run is overwritten by the timed ones.
    grepSeconds(file, &matchingLines);   // warm the file cache
    // The first run's result is dropped; it lets the timed runs start with the library's pages
    // already read, as grep does with its file.
    db.ExecQuery(s.sql, false);

    int rows = 0;
    const bench::InTurn t = bench::timeInTurn(
        state,
        [&] {
            // A failed statement gives -1 in the rows counter, which sets it apart from a search
            // that found nothing.
            auto rs = db.ExecQuery(s.sql, false);
            rows = rs ? rs->Rows().Count() : -1;
            benchmark::DoNotOptimize(rows);
        },
        [&] { grepSeconds(file, &matchingLines); });
    const double n = static_cast<double>(state.iterations());
    state.counters["search_ms"] = t.oursMs / n;
    state.counters["grep_ms"] = t.theirsMs / n;
    // Both totals cover the same iterations, so n cancels out: 300 ms against 600 ms gives 0.5,
    // and below 1 the search is the faster.
    state.counters["ratio"] = t.oursMs / t.theirsMs;
    state.counters["rows"] = rows;
    state.counters["grep_lines"] = static_cast<double>(matchingLines);
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_DefaultStatement(benchmark::State &state)
{
    runShape(state, 1, titleTexts(), "titles only");
}
// Real time is used because grep works in a child process, whose CPU time is not counted as this
// process's own.
BENCHMARK(BM_DefaultStatement)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FullTextStatement(benchmark::State &state)
{
    runShape(state, 0, fullTexts(), "titles and texts");
}
BENCHMARK(BM_FullTextStatement)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (largeDb().isEmpty()) {
        std::fprintf(stderr, "bench_search: VARNIKOR_LARGE_DB is not set; skipped (name the generated large "
                             "library to run it).\n");
        // An unset variable counts as a skip, not a failure, so the exit code stays 0.
        return 0;
    }
    return bench::runBenchmarks(argc, argv);
}
