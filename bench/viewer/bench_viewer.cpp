// Opening the largest act of the generated large library in a document window: from
// the click to the page being usable, with the time to the first screen of text.
// Argument 0: the largest version of the library; 1: that version repeated to about
// 3,000 elements (temporary tables of the benchmark's connection).
//   VARNIKOR_LARGE_DB=/path/KorDb.db bench_viewer [--benchmark_...]
// Without VARNIKOR_LARGE_DB the benchmarks are skipped with a message.

#include <benchmark/benchmark.h>

#include "../common/BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "DocumentHtml.h"
#include "HtmlView.h"
#include "cDB.h"
#include "clsOptions.h"
#include "frmDocument.h"

namespace {

struct Library {
    bool ok = false;
    QString why;
    cDB db;
    cDB user;
    int32_t verid = 0;
    int elements = 0;
    int table = 0;
    // A version of about 3,000 elements made of the largest one repeated (temporary
    // tables of this connection only; the library file is not changed).
    int32_t bigVerid = 0;
    int bigElements = 0;
    QTemporaryDir home;
};

// The largest version repeated into one of at least `target` structure rows, in
// temporary tables that shadow ds<N> and dv for this connection.
void makeBigVersion(Library &l, int target)
{
    const QString n = QString::number(l.table);
    const QString v = QString::number(l.verid);
    const auto range = l.db.GetSingleRow(QStringLiteral("SELECT min(id) AS lo, max(id) AS hi FROM main.ds%1 WHERE dvi=%2").arg(n, v),
                                         std::nullopt, false);
    const qint64 top = l.db.GetSingleValue(QStringLiteral("SELECT max(id) FROM main.ds%1").arg(n), 0, false).toLongLong();
    const int32_t big = l.db.GetSingleValue(QStringLiteral("SELECT max(id) FROM main.dv"), 0, false).toInt() + 1;
    if (!range || top <= 0)
        return;
    const qint64 lo = (*range)[QStringLiteral("lo")].toLongLong();
    const qint64 span = (*range)[QStringLiteral("hi")].toLongLong() - lo + 1;
    const int reps = (target + l.elements - 1) / l.elements;
    QString sql = QStringLiteral("CREATE TEMP TABLE ds%1 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);"
                                 "INSERT INTO temp.ds%1 SELECT * FROM main.ds%1;"
                                 "CREATE INDEX temp.tds%1_dvi ON ds%1(dvi); CREATE INDEX temp.tds%1_eid ON ds%1(eid);"
                                 "CREATE TEMP TABLE dv (id INTEGER PRIMARY KEY, dti INTEGER, dv INTEGER, vtd TEXT, st TEXT);"
                                 "INSERT INTO temp.dv SELECT * FROM main.dv; CREATE INDEX temp.tdv_dti ON dv(dti);"
                                 "INSERT INTO temp.dv SELECT %2, dti, dv, vtd, st FROM main.dv WHERE id=%3;")
                      .arg(n)
                      .arg(big)
                      .arg(v);
    const qint64 base = top + 1;
    for (int r = 0; r < reps; ++r) {
        const qint64 off = base + r * span - lo;
        sql += QStringLiteral("INSERT INTO temp.ds%1 SELECT id + %2, %3, eid, CASE WHEN pid IN (SELECT id FROM main.ds%1 "
                              "WHERE dvi=%4) THEN pid + %2 ELSE %5 END FROM main.ds%1 WHERE dvi=%4;")
                   .arg(n)
                   .arg(off)
                   .arg(big)
                   .arg(v)
                   .arg(r == 0 ? 0 : base);
    }
    if (!l.db.ExecNonQuery(sql, false)) {
        std::fprintf(stderr, "bench_viewer: no big version: %s\n", qPrintable(l.db.LastDBError()));
        return;
    }
    l.bigVerid = big;
    l.bigElements = l.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM ds%1 WHERE dvi=%2").arg(n).arg(big), 0, false).toInt();
}

Library &library()
{
    static Library *lib = [] {
        auto *l = new Library();
        const QString path = qEnvironmentVariable("VARNIKOR_LARGE_DB");
        if (path.isEmpty() || !QFile::exists(path)) {
            l->why = QStringLiteral("VARNIKOR_LARGE_DB does not name the generated large library");
            return l;
        }
        // A program folder of its own: the user database and the page files of the build.
        const QString userDb = bench::fillProgramFolder(l->home.path(), true);
        qputenv("VARNIKOR_HOME", l->home.path().toUtf8());
        l->db.OpenDB(path);
        l->user.OpenDB(userDb);
        // The version with the most structure rows over the five tables.
        for (int n = 1; n <= 5; ++n) {
            const auto row = l->db.GetSingleRow(QStringLiteral("SELECT dvi, count(*) AS c FROM ds%1 GROUP BY dvi ORDER BY c DESC").arg(n),
                                                std::nullopt, false);
            if (row && (*row)[QStringLiteral("c")].toInt() > l->elements) {
                l->elements = (*row)[QStringLiteral("c")].toInt();
                l->verid = (*row)[QStringLiteral("dvi")].toInt();
                l->table = n;
            }
        }
        if (l->verid > 0)
            makeBigVersion(*l, 3000);
        l->ok = l->db.DB_Handle != 0 && l->verid > 0;
        if (!l->ok)
            l->why = QStringLiteral("the large library has no act version");
        frmDocument::setDatabases(&l->db, &l->user);
        return l;
    }();
    return *lib;
}

// The version the run measures: the largest (argument 0) or the one of about 3,000
// elements (argument 1); 0, with the run skipped, when the library has none.
int32_t versionOf(benchmark::State &state, const Library &lib, int *elements)
{
    const bool big = state.range(0) == 1;
    *elements = big ? lib.bigElements : lib.elements;
    const int32_t verid = big ? lib.bigVerid : lib.verid;
    if (!lib.ok || verid <= 0) {
        state.SkipWithError(lib.ok ? "no version of 3,000 elements" : lib.why.toUtf8().constData());
        return 0;
    }
    return verid;
}

// The page of the largest act as text (the builder alone).
void BM_BuildVersionHtml(benchmark::State &state)
{
    Library &lib = library();
    int elements = 0;
    const int32_t verid = versionOf(state, lib, &elements);
    if (verid == 0)
        return;
    qsizetype size = 0;
    for (auto _ : state) {
        DocumentHtmlBuilder b(lib.db);
        const QString html = b.BuildVersionHtml(verid, false);
        size = html.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["elements"] = elements;
    state.counters["html_chars"] = static_cast<double>(size);
}
BENCHMARK(BM_BuildVersionHtml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole window: a new document window built and shown; the first screen is the
// moment the start of the act is on the page and painted.
void BM_OpenLargestAct(benchmark::State &state)
{
    Library &lib = library();
    int elements = 0;
    const int32_t verid = versionOf(state, lib, &elements);
    if (verid == 0)
        return;
    QMdiArea area;
    area.resize(1240, 760);
    area.show();
    VForm::setMainArea(&area, &area);
    double firstTotal = 0;
    double wholeTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double first = -1;
        auto *w = new frmDocument();
        QObject::connect(w, &frmDocument::partialShown, w, [&] {
            w->WebBrowser1->viewport()->grab(); // layout and paint of the first screen
            first = clock.nsecsElapsed() / 1e6;
        });
        w->showForm();
        w->load();
        const bool ok = w->BuildDocument2(verid, QStringLiteral("1"));
        if (ok)
            w->WebBrowser1->viewport()->grab(); // the whole page laid out and painted
        const double whole = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(whole / 1000.0);
        if (!ok) {
            state.SkipWithError("the largest act did not build");
            break;
        }
        firstTotal += first < 0 ? whole : first;
        wholeTotal += whole;
        ++runs;
        state.PauseTiming();
        w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    VForm::setMainArea(nullptr, nullptr);
    if (runs > 0) {
        state.counters["first_screen_ms"] = firstTotal / runs;
        state.counters["whole_ms"] = wholeTotal / runs;
        state.counters["elements"] = elements;
    }
}
BENCHMARK(BM_OpenLargestAct)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    if (qEnvironmentVariable("VARNIKOR_LARGE_DB").isEmpty())
        std::fprintf(stderr, "bench_viewer: VARNIKOR_LARGE_DB is not set; skipped (name the generated large library)\n");
    return bench::runBenchmarks(argc, argv);
}
