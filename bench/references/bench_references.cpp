// The word comparison of two 20,000-word texts that differ in 5% of their words,
// against GNU wdiff on the same texts (both timed in the same iterations), and the
// comparison of the two newest versions of the largest act of the large library
// named by VARNIKOR_LARGE_DB.

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"
#include "bench/references/WdiffRun.h"

#include "references/VersionComparison.h"
#include "references/WordDiff.h"
#include "core/cDB.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <random>

namespace {

// Two texts of `words` words each from a vocabulary of Bulgarian-looking words, the
// second with 5% of its words changed (replaced, dropped or added), with punctuation
// and line breaks as in articles.
std::pair<QString, QString> makePair(int words, unsigned seed)
{
    // The output of mt19937 for a given seed is fixed by the standard, and the plain remainders
    // taken from it below keep the draws the same as well. Both benchmarks that ask for 20000
    // words with seed 2026 therefore work on the same pair of texts.
    std::mt19937 rng(seed);
    const QString syllables[] = {"за", "ко", "на", "ли", "ра", "ство", "те", "ни", "про", "ва",
                                 "ме", "до", "ст", "ри", "ка", "по", "ле", "ж", "ен", "то"};
    QStringList vocabulary;
    for (int k = 0; k < 3000; ++k) {
        QString w;
        // The draw in the initialiser happens once per word, giving 1 to 4 syllables. It is not
        // repeated as s counts down.
        for (int s = 1 + int(rng() % 4); s > 0; --s)
            w += syllables[rng() % 20];
        vocabulary.append(w);
    }
    std::vector<int> a(static_cast<size_t>(words));
    for (int &x : a)
        x = int(rng() % vocabulary.size());
    std::vector<int> b;
    b.reserve(a.size() + a.size() / 10);
    for (int x : a) {
        // Remainders 5 to 99 keep the word, so 95 in 100 pass unchanged. Of 20,000 words about
        // 1,000 reach the switch, and about a third of those go to each case, so the second text
        // stays close to the first in length.
        if (rng() % 100 >= 5) {
            b.push_back(x);
            continue;
        }
        switch (rng() % 3) {
        case 0: b.push_back(int(rng() % vocabulary.size())); break;          // replaced
        case 1: break;                                                       // dropped
        default: b.push_back(x); b.push_back(int(rng() % vocabulary.size())); // added
        }
    }
    auto text = [&](const std::vector<int> &ids) {
        QString t;
        for (size_t k = 0; k < ids.size(); ++k) {
            t += vocabulary[ids[k]];
            // Counting from zero, every 97th word ends a line and every 13th takes a comma. The
            // line end is tested first, so at k = 1260, where both hold, the word gets the full
            // stop and no comma.
            t += k % 97 == 96 ? QStringLiteral(".\n") : k % 13 == 12 ? QStringLiteral(", ") : QStringLiteral(" ");
        }
        return t;
    };
    return {text(a), text(b)};
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    // The file is opened without text mode, so the line breaks reach the disk as they are in the
    // string. Writing zero bytes counts as success; only a negative result is a failure.
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

void BM_WordScript20kVsWdiff(benchmark::State &state)
{
    const auto [left, right] = makePair(20000, 2026);
    // The directory is deleted with its contents when this object is destroyed, so it has to live
    // until the last wdiff run.
    QTemporaryDir dir;
    const QString lf = dir.filePath(QStringLiteral("left.txt")), rf = dir.filePath(QStringLiteral("right.txt"));
    if (!writeFile(lf, left) || !writeFile(rf, right)) {
        state.SkipWithError("cannot write the texts for wdiff");
        return;
    }
    if (bench::wdiffSeconds(lf, rf) < 0) {   // also warms the file cache
        state.SkipWithError("wdiff did not run (scripts/install-deps.sh installs it)");
        return;
    }
    double ours = 0, theirs = 0;
    qsizetype marked = 0;
    for (auto _ : state) {
        // Each round starts again from the unmarked texts, so no call receives the result of an
        // earlier one.
        QString l = left, r = right;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = VersionComparison::MarkWords(l, r);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        marked = l.size() + r.size();
        ours += std::chrono::duration<double>(t1 - t0).count();
        // This run lies outside t0 to t1 and goes only into its own sum.
        const double w = bench::wdiffSeconds(lf, rf);
        theirs += w;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["wdiff_ms"] = theirs * 1000 / n;
    state.counters["wdiff_over_ours"] = theirs / ours;
    state.counters["peak_MB"] = bench::peakMegabytes();
    state.counters["marked_chars"] = double(marked);
}
// Manual time makes the reported figure the one given to SetIterationTime; otherwise the wdiff run
// inside the loop would be counted too.
BENCHMARK(BM_WordScript20kVsWdiff)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The table alone, for the 20,000-word pair.
void BM_Script20k(benchmark::State &state)
{
    const auto [left, right] = makePair(20000, 2026);
    const auto l = WordDiff::Tokenize(left), r = WordDiff::Tokenize(right);
    std::vector<int> a, b;
    // The words become integer sequences before the loop, so neither splitting nor numbering
    // enters the measured time.
    WordDiff::Number(l, r, a, b);
    for (auto _ : state) {
        auto s = WordDiff::Script(a, b);
        benchmark::DoNotOptimize(s);
    }
    state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_Script20k)->Unit(benchmark::kMillisecond);

// Keeps only totals and drops the HTML of each row, so the finished page does not build up in
// memory during the measurement.
struct CountingSink : ComparisonSink {
    long rows = 0;
    qsizetype chars = 0;
    void appendRow(const QString &html) override
    {
        ++rows;
        chars += html.size();
    }
};

// The two newest versions of the act (of those with two versions or more) whose
// largest version has the most elements.
void BM_LargestActNewestVersions(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("VARNIKOR_LARGE_DB");
    if (path.isEmpty()) {
        state.SkipWithError("VARNIKOR_LARGE_DB is not set: no large library to compare");
        return;
    }
    cDB db;
    db.OpenDB(path);
    if (db.DB_Handle == 0) {
        state.SkipWithError("the large library cannot be opened");
        return;
    }
    // An act of 0 after the loop means that no table gave a row.
    qint64 act = 0, most = -1;
    for (int n = 1; n <= 5; ++n) {
        const auto row = db.GetSingleRow(QStringLiteral("SELECT dv.dti AS dti, count(*) AS c FROM ds%1 LEFT JOIN dv ON dvi=dv.id "
                                                        "WHERE dv.dti IN (SELECT dti FROM dv GROUP BY dti HAVING count(*)>1) "
                                                        "GROUP BY dvi ORDER BY c DESC")
                                             .arg(n),
                                         std::nullopt, false);
        // Counts are compared table by table and not added up: 300 rows in ds2 replace 250 found
        // in ds1. On a tie the earlier table keeps its act.
        if (row && (*row)["c"].toLongLong() > most) {
            most = (*row)["c"].toLongLong();
            act = (*row)["dti"].toLongLong();
        }
    }
    auto versions = db.ExecQuery(QStringLiteral("SELECT id FROM dv WHERE dti=%1 ORDER BY vtd DESC LIMIT 2").arg(act), false);
    // The row count must be checked before Item(2) is read below. Items are numbered from 1, and
    // the descending order puts the newest version first.
    if (act == 0 || !versions || versions->Rows().Count() < 2) {
        state.SkipWithError("the large library has no act with two versions");
        return;
    }
    const qint64 newer = versions->Rows().Item(1)["id"].toLongLong();
    const qint64 older = versions->Rows().Item(2)["id"].toLongLong();
    VersionComparison vc(db);
    vc.setPicturePath([](qint64) { return QString(); });   // no files written while timing
    CountingSink sink;
    for (auto _ : state) {
        // Without this reset the counters would report the sum of all three iterations instead of
        // one comparison.
        sink = CountingSink();
        if (!vc.CompareVersions(older, newer, QString::number(act), sink)) {
            state.SkipWithError("the comparison did not start");
            return;
        }
    }
    state.counters["elements"] = double(most);
    state.counters["rows"] = double(sink.rows);
    // A QString character takes two bytes, so 1,048,576 characters show as 2 MB.
    state.counters["page_MB"] = double(sink.chars) * 2 / (1024.0 * 1024.0);
    state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_LargestActNewestVersions)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The comparisons of one process, for their memory and their repeats (bench_reference_windows.cpp).
int runComparisonsChild(int argc, char **argv);

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is being
    // constructed.
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    // The child mode is tested before the benchmark runner sees the arguments, and its result
    // becomes the exit code of the process.
    if (argc >= 2 && std::string(argv[1]) == "--comparisons")
        return runComparisonsChild(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
