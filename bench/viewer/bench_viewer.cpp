// Opening the largest act of the generated large library in a document window: from
// the click to the page being usable, with the time to the first screen of text.
// Argument 0: the largest version of the library; 1: that version repeated to about
// 3,000 elements (temporary tables of the benchmark's connection).
//   VARNIKOR_LARGE_DB=/path/KorDb.db bench_viewer [--benchmark_...]
// And 20 acts opened in a process of their own, for the process's memory.
// Without VARNIKOR_LARGE_DB the benchmarks are skipped with a message.

#include <benchmark/benchmark.h>

#include "core/ProgramState.h"
#include "bench/common/BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/Decl.h"
#include "viewer/DocumentHtml.h"
#include "platform/HtmlView.h"
#include "viewer/PageFind.h"
#include "viewer/SaveAsFile.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"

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
        ProgramState::setDatabases(&l->db, &l->user);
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


// A document window holding the version, for the commands on its page.
struct OpenAct {
    QMdiArea area;
    QPointer<frmDocument> w;
    explicit OpenAct(int32_t verid)
    {
        area.resize(1240, 760);
        area.show();
        VForm::setMainArea(&area, &area);
        w = new frmDocument();
        w->showForm();
        w->load();
        if (!w->BuildDocument2(verid, QStringLiteral("1")))
            w = nullptr;
    }
    ~OpenAct()
    {
        if (w)
            w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VForm::setMainArea(nullptr, nullptr);
    }
};

// Printing the act to a PDF file at 1200 dpi with its header and footer (argument 2 = 0, 1:
// the version as above); against Qt's own print of the same page, which has no header or
// footer (second argument 1).
void BM_PrintAct(benchmark::State &state)
{
    Library &lib = library();
    int elements = 0;
    const int32_t verid = versionOf(state, lib, &elements);
    if (verid == 0)
        return;
    OpenAct act(verid);
    if (!act.w) {
        state.SkipWithError("the act did not build");
        return;
    }
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("act.pdf")));
        if (state.range(1) == 0) {
            pages = act.w->printTo(&printer);
        } else {
            act.w->WebBrowser1->document()->print(&printer);
            pages = 1;
        }
    }
    state.counters["pages"] = pages;
    state.counters["elements"] = elements;
}
BENCHMARK(BM_PrintAct)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// Find in page, step by step down through every hit of a frequent word (whole words), against
// the same walk with QTextDocument::find.
void BM_FindEveryHit(benchmark::State &state)
{
    Library &lib = library();
    int elements = 0;
    const int32_t verid = versionOf(state, lib, &elements);
    if (verid == 0)
        return;
    OpenAct act(verid);
    if (!act.w) {
        state.SkipWithError("the act did not build");
        return;
    }
    const QString word = QStringLiteral("на");
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        if (state.range(1) == 0) {
            PageFind find;
            find.setDocument(act.w->WebBrowser1->Document());
            while (find.step(word, PageFind::Down, true, false))
                ++hits;
        } else {
            QTextDocument *doc = act.w->WebBrowser1->document();
            QTextCursor c(doc);
            for (;;) {
                c = doc->find(word, c, QTextDocument::FindWholeWords);
                if (c.isNull())
                    break;
                act.w->WebBrowser1->setTextCursor(c);
                act.w->WebBrowser1->ensureCursorVisible();
                ++hits;
            }
        }
    }
    state.counters["hits"] = hits;
    state.counters["per_step_us"] = benchmark::Counter(double(hits) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindEveryHit)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// Save as Word (0), HTML (1) and text (2): the plain copy built and the file written whole.
void BM_SaveAs(benchmark::State &state)
{
    Library &lib = library();
    const int32_t verid = lib.bigVerid;
    if (!lib.ok || verid <= 0) {
        state.SkipWithError("no version of 3,000 elements");
        return;
    }
    OpenAct act(verid);
    if (!act.w) {
        state.SkipWithError("the act did not build");
        return;
    }
    QTemporaryDir dir;
    const auto format = static_cast<SaveAsFile::Format>(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        act.w->QuickBuild();
        const QByteArray content = SaveAsFile::Content(format, act.w->WebBrowser2->document(),
                                                       act.w->WebBrowser2->Document()->bodyInnerHTML(), act.w->Title,
                                                       QStringLiteral("Варникор"));
        bytes = content.size();
        if (!Decl::SaveWholeFile(dir.filePath(QStringLiteral("act")), content)) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["elements"] = lib.bigElements;
}
BENCHMARK(BM_SaveAs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 20 act versions of the library with the most structure rows, largest first.
QList<int32_t> largestVersions(cDB &db, int count)
{
    QString sql;
    for (int n = 1; n <= 5; ++n)
        sql += QStringLiteral("%1SELECT dvi, count(*) AS c FROM ds%2 GROUP BY dvi").arg(n == 1 ? QString() : QStringLiteral(" UNION ALL ")).arg(n);
    QList<int32_t> out;
    if (auto rs = db.ExecQuery(sql + QStringLiteral(" ORDER BY c DESC LIMIT ") + QString::number(count), false))
        for (const cDBRow &row : rs->Rows())
            out << row[QStringLiteral("dvi")].toInt();
    return out;
}

// 20 acts opened and closed one after the other, each in a document window of its own
// (argument 0), or all in one window, each built over the one before (argument 1), in a
// process of their own (this program started again with --acts): the process's resident
// size after the 2nd act and after the 20th.
void BM_ActsOpenedInOneProcess(benchmark::State &state)
{
    if (!library().ok) {
        state.SkipWithError(library().why.toUtf8().constData());
        return;
    }
    QList<double> mb;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--acts"), QStringLiteral("20"), QString::number(state.range(0))});
        child.waitForFinished(-1);
        mb.clear();
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                mb << line.trimmed().toDouble() / 1024.0;
        state.SetIterationTime(1);
    }
    if (mb.size() != 20) {
        state.SkipWithError("the acts' process gave no figures");
        return;
    }
    state.counters["rss_after_2_MB"] = mb.at(1);
    state.counters["rss_after_20_MB"] = mb.last();
    state.counters["rss_20_over_2"] = mb.last() / mb.at(1);
}
BENCHMARK(BM_ActsOpenedInOneProcess)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child of BM_ActsOpenedInOneProcess: "--acts <count> <one window>"; one line per act,
// the resident size in KiB after it was opened (and, in windows of their own, closed).
int runActsChild(int count, bool oneWindow)
{
    bench::useBuiltEngine();
    Library &lib = library();
    const QList<int32_t> versions = largestVersions(lib.db, count);
    std::unique_ptr<OpenAct> shared;
    for (int32_t verid : versions) {
        if (oneWindow) {
            if (!shared)
                shared = std::make_unique<OpenAct>(verid);
            else if (!shared->w || !shared->w->BuildDocument2(verid, QStringLiteral("1")))
                return 1;
            shared->w->WebBrowser1->viewport()->grab();
        } else {
            OpenAct act(verid);
            if (!act.w)
                return 1;
            act.w->WebBrowser1->viewport()->grab();
        }
        std::printf("%ld\n", bench::residentKb());
        std::fflush(stdout);
    }
    shared.reset();
    ProgramState::setDatabases(nullptr, nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--acts")
        return runActsChild(std::atoi(argv[2]), std::string(argv[3]) == "1");
    if (qEnvironmentVariable("VARNIKOR_LARGE_DB").isEmpty())
        std::fprintf(stderr, "bench_viewer: VARNIKOR_LARGE_DB is not set; skipped (name the generated large library)\n");
    return bench::runBenchmarks(argc, argv);
}
