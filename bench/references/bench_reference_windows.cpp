// The windows of the references folder on the large library named by VARNIKOR_LARGE_DB.
// The comparison window, from the click on the previous version to the last row, for the
// two newest versions of the library's largest act with two versions (argument 0) and for a
// long act made of them (argument 1): against GNU wdiff on the same two version texts and
// against QTextBrowser::setHtml of the finished page, each pair of sides timed in turn in
// every iteration; and five comparisons in a process of their own, for their repeats and the
// process's memory. The references to its most-referenced act: the window's load to its
// first page of both lists, against the two page statements alone.

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"
#include "bench/references/WdiffRun.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "library/DateFilter.h"
#include "platform/HtmlView.h"
#include "library/ReferenceQueries.h"
#include "platform/VForm.h"
#include "references/VersionComparison.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "references/frmChenDetails.h"
#include "references/frmDocVersionsComp.h"
#include "references/frmPrepratki.h"
#include "references/frmToPrepratki.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The milliseconds of an iteration, of total seconds over all of them.
void msPerIteration(benchmark::State &state, const char *name, double total)
{
    state.counters[name] = total * 1000 / double(state.iterations());
}

// A window of the references folder as its command opens it: made, set up by set, loaded,
// shown and its events run.
template <class W, class Set>
W *openWindow(Set &&set)
{
    auto *w = new W();
    set(w);
    w->load();
    w->showForm(false);
    QCoreApplication::processEvents();
    return w;
}

void closeWindow(VForm *w)
{
    w->unload();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window opened, read by look and closed; the seconds from its making to its showing.
template <class W, class Set, class Look>
double openTimed(Set &&set, Look &&look)
{
    const auto t0 = Clock::now();
    W *w = openWindow<W>(set);
    const double shown = seconds(t0, Clock::now());
    look(w);
    closeWindow(w);
    return shown;
}

struct Large {
    bool ok = false;
    QString why;
    QTemporaryDir home;
    QMdiArea *area = nullptr;
    qint64 act = 0, older = 0, newer = 0, elements = 0;
    qint64 referenced = 0, referencedVersion = 0, references = 0;
    // The version whose structure holds the most references, and how many.
    qint64 referring = 0, referringCount = 0;
    QString referringDate;
    // The article named by the most references: designation, its element in the act's
    // current version, the act.
    QString article;
    qint64 articleElement = 0, articleAct = 0, articleCount = 0;
};

Large &large()
{
    static Large *l = [] {
        auto *l = new Large();
        const QString path = qEnvironmentVariable("VARNIKOR_LARGE_DB");
        if (path.isEmpty() || !QFile::exists(path)) {
            l->why = QStringLiteral("VARNIKOR_LARGE_DB does not name the generated large library");
            return l;
        }
        bench::fillProgramFolder(l->home.path(), true);
        qputenv("VARNIKOR_HOME", l->home.path().toUtf8());
        ModStaticOptions::Release();
        ModStaticOptions::GetOptions().sDBPath = path;
        cDB *db = ModStaticOptions::GetOptions().DB();
        if (!db || db->DB_Handle == 0) {
            l->why = QStringLiteral("the large library cannot be opened");
            return l;
        }
        for (int n = 1; n <= 5; ++n) {
            const auto row = db->GetSingleRow(QStringLiteral("SELECT dv.dti AS dti, count(*) AS c FROM ds%1 LEFT JOIN dv ON dvi=dv.id "
                                                             "WHERE dv.dti IN (SELECT dti FROM dv GROUP BY dti HAVING count(*)>1) "
                                                             "GROUP BY dvi ORDER BY c DESC")
                                                  .arg(n),
                                              std::nullopt, false);
            if (row && (*row)["c"].toLongLong() > l->elements) {
                l->elements = (*row)["c"].toLongLong();
                l->act = (*row)["dti"].toLongLong();
            }
        }
        auto versions = db->ExecQuery(QStringLiteral("SELECT id FROM dv WHERE dti=%1 ORDER BY vtd DESC LIMIT 2").arg(l->act), false);
        if (!versions || versions->Rows().Count() < 2) {
            l->why = QStringLiteral("the large library has no act with two versions");
            return l;
        }
        l->newer = versions->Rows().Item(1)["id"].toLongLong();
        l->older = versions->Rows().Item(2)["id"].toLongLong();
        const auto most = db->GetSingleRow(QStringLiteral("SELECT el.dti AS dti, count(*) AS c FROM el LEFT JOIN dt ON dt.id=el.dti "
                                                          "WHERE dt.tp=1 AND dt.lvi<>0 GROUP BY el.dti ORDER BY c DESC"),
                                           std::nullopt, false);
        if (most) {
            l->referenced = (*most)["dti"].toLongLong();
            l->references = (*most)["c"].toLongLong();
            l->referencedVersion = db->GetSingleValue(QStringLiteral("SELECT lvi FROM dt WHERE id=%1").arg(l->referenced),
                                                      QString(), false)
                                       .toLongLong();
        }
        for (int n = 1; n <= 5; ++n) {
            const auto row = db->GetSingleRow(QStringLiteral("SELECT dvi, count(*) AS c, dv.vtd AS vtd FROM ds%1 JOIN el ON el.sti=%1 AND el.sei=ds%1.eid "
                                                             "JOIN dv ON dv.id=dvi GROUP BY dvi ORDER BY c DESC")
                                                  .arg(n),
                                              std::nullopt, false);
            if (row && (*row)["c"].toLongLong() > l->referringCount) {
                l->referringCount = (*row)["c"].toLongLong();
                l->referring = (*row)["dvi"].toLongLong();
                l->referringDate = (*row)["vtd"];
            }
        }
        const auto named = db->GetSingleRow(QStringLiteral("SELECT el.dti AS dti, el.dtr AS dtr, count(*) AS c, dt.tid AS tid, dt.lvi AS lvi "
                                                           "FROM el JOIN dt ON dt.id=el.dti WHERE dt.tp=1 AND el.dtr<>'top' "
                                                           "GROUP BY el.dti, el.dtr ORDER BY c DESC"),
                                            std::nullopt, false);
        if (named) {
            l->articleAct = (*named)["dti"].toLongLong();
            l->article = (*named)["dtr"];
            l->articleCount = (*named)["c"].toLongLong();
            const QString m = (*named)["tid"];
            l->articleElement = db->GetSingleValue(QStringLiteral("SELECT de%1.id FROM ds%1 JOIN de%1 ON de%1.id=ds%1.eid WHERE ds%1.dvi=%2 AND de%1.tid=%3")
                                                       .arg(m, (*named)["lvi"], SqlLiteral(l->article)),
                                                   QString(), false)
                                    .toLongLong();
        }
        l->area = new QMdiArea();
        l->area->resize(1200, 900);
        l->area->show();
        VForm::setMainArea(l->area, l->area);
        l->ok = true;
        return l;
    }();
    return *l;
}

// Whether the large library is there with what the benchmark needs (has); else the
// benchmark is skipped, saying what it lacks.
bool ready(benchmark::State &state, const Large &l, bool has, const char *lacking)
{
    if (l.ok && has)
        return true;
    state.SkipWithError(l.ok ? lacking : l.why.toUtf8().constData());
    return false;
}

// Two versions of one act to compare, and their texts (designation, heading and content of
// each element in document order) written out for wdiff.
struct Pair {
    qint64 older = 0, newer = 0;
    QString olderText, newerText;   // files
    QString why;                    // why there is none
};

QString writeVersionText(cDB &db, int table, qint64 version, const QString &file)
{
    const QString ds = QStringLiteral("ds%1").arg(table), de = QStringLiteral("de%1").arg(table);
    auto rs = db.ExecQuery(QStringLiteral("SELECT %2.tid AS tid, tt, ct FROM %1 LEFT JOIN %2 ON eid=%2.id "
                                          "WHERE dvi=%3 AND tp<>'10' ORDER BY %1.id")
                               .arg(ds, de)
                               .arg(version),
                           false);
    QFile f(file);
    if (!rs || !f.open(QIODevice::WriteOnly))
        return QString();
    for (const cDBRow &row : rs->Rows())
        f.write((row["tid"] + QLatin1Char(' ') + row["tt"] + QLatin1Char('\n') + row["ct"] + QLatin1Char('\n')).toUtf8());
    return file;
}

int actTable(cDB &db, qint64 act)
{
    return db.GetSingleValue(QStringLiteral("SELECT tid FROM dt WHERE id=%1").arg(act), 0, false).toInt();
}

Pair finishPair(Large &l, qint64 older, qint64 newer, const QString &name)
{
    Pair p;
    cDB &db = *ModStaticOptions::GetOptions().DB();
    const int table = actTable(db, l.act);
    p.older = older;
    p.newer = newer;
    p.olderText = writeVersionText(db, table, older, l.home.filePath(name + QStringLiteral("-older.txt")));
    p.newerText = writeVersionText(db, table, newer, l.home.filePath(name + QStringLiteral("-newer.txt")));
    if (p.olderText.isEmpty() || p.newerText.isEmpty())
        p.why = QStringLiteral("the version texts cannot be written for wdiff");
    else if (bench::wdiffSeconds(p.olderText, p.newerText) < 0)
        p.why = QStringLiteral("wdiff did not run (scripts/install-deps.sh installs it)");
    return p;
}

// The two newest versions of the largest act with two versions.
Pair &largestPair()
{
    static Pair *p = [] {
        Large &l = large();
        if (!l.ok)
            return new Pair{0, 0, {}, {}, l.why};
        return new Pair(finishPair(l, l.older, l.newer, QStringLiteral("largest")));
    }();
    return *p;
}

// A long act: the same two versions with their elements repeated `times` times, as two new
// versions of the act in temporary tables of the program's connection that shadow ds<N> and
// dv (the library file is not changed).
Pair &longPair()
{
    static Pair *p = [] {
        Large &l = large();
        if (!l.ok)
            return new Pair{0, 0, {}, {}, l.why};
        constexpr int times = 12;
        cDB &db = *ModStaticOptions::GetOptions().DB();
        const QString n = QString::number(actTable(db, l.act));
        const qint64 top = db.GetSingleValue(QStringLiteral("SELECT max(id) FROM main.ds%1").arg(n), 0, false).toLongLong();
        const qint64 lastVersion = db.GetSingleValue(QStringLiteral("SELECT max(id) FROM main.dv"), 0, false).toLongLong();
        const qint64 older = lastVersion + 1, newer = lastVersion + 2;
        QString sql = QStringLiteral("CREATE TEMP TABLE ds%1 (id INTEGER PRIMARY KEY, dvi INTEGER, eid INTEGER, pid INTEGER);"
                                     "INSERT INTO temp.ds%1 SELECT * FROM main.ds%1;"
                                     "CREATE INDEX temp.tds%1_dvi ON ds%1(dvi); CREATE INDEX temp.tds%1_eid ON ds%1(eid);"
                                     "CREATE TEMP TABLE dv (id INTEGER PRIMARY KEY, dti INTEGER, dv INTEGER, vtd TEXT, st TEXT);"
                                     "INSERT INTO temp.dv SELECT * FROM main.dv; CREATE INDEX temp.tdv_dti ON dv(dti);")
                          .arg(n);
        qint64 next = top + 1;
        for (const auto &[copy, from] : {std::pair{older, l.older}, std::pair{newer, l.newer}}) {
            sql += QStringLiteral("INSERT INTO temp.dv SELECT %1, dti, dv, vtd, st FROM main.dv WHERE id=%2;").arg(copy).arg(from);
            const auto range = db.GetSingleRow(QStringLiteral("SELECT min(id) AS lo, max(id) AS hi FROM main.ds%1 WHERE dvi=%2")
                                                   .arg(n)
                                                   .arg(from),
                                               std::nullopt, false);
            if (!range)
                return new Pair{0, 0, {}, {}, QStringLiteral("the largest act has no structure rows")};
            const qint64 lo = (*range)["lo"].toLongLong(), span = (*range)["hi"].toLongLong() - lo + 1;
            for (int r = 0; r < times; ++r, next += span)
                sql += QStringLiteral("INSERT INTO temp.ds%1 SELECT id - %2 + %3, %4, eid, 0 FROM main.ds%1 WHERE dvi=%5;")
                           .arg(n)
                           .arg(lo)
                           .arg(next)
                           .arg(copy)
                           .arg(from);
        }
        if (!db.ExecNonQuery(sql, false))
            return new Pair{0, 0, {}, {}, QStringLiteral("no long act: ") + db.LastDBError().left(200)};
        return new Pair(finishPair(l, older, newer, QStringLiteral("long")));
    }();
    return *p;
}

// Argument 0: the largest act of the library; 1: the long act.
Pair &pairOf(benchmark::State &state)
{
    Pair &p = state.range(0) == 0 ? largestPair() : longPair();
    if (!p.why.isEmpty())
        state.SkipWithError(p.why.toUtf8().constData());
    return p;
}

struct WindowRun {
    double ms = 0;          // the click to the end of the walk, the page painted
    double firstRowMs = 0;  // the click to the first row on the page (both versions read first)
    double longestRowMs = 0; // the longest time from one row to the next: how long Stop may wait
    int rows = 0;
};

// A comparison window of the pair, loaded and shown, the walk not started.
frmDocVersionsComp *openComparison(const Pair &p)
{
    return openWindow<frmDocVersionsComp>([&p](frmDocVersionsComp *w) {
        w->Rdvi = int32_t(p.newer);
        w->Ldvi = int32_t(p.older);
    });
}

// The click on the previous version and the walk to its end.
WindowRun compare(frmDocVersionsComp *w)
{
    WindowRun run;
    const auto t0 = Clock::now();
    auto last = t0;
    const auto c = QObject::connect(w, &frmDocVersionsComp::rowAppended, w, [&](int rows) {
        const auto now = Clock::now();
        if (rows == 1)
            run.firstRowMs = seconds(t0, now) * 1000;
        else
            run.longestRowMs = std::max(run.longestRowMs, seconds(last, now) * 1000);
        last = now;
    });
    w->cboLeft_Click();
    w->oWB->viewport()->repaint();
    run.ms = seconds(t0, Clock::now()) * 1000;
    run.rows = w->rowCount();
    QObject::disconnect(c);
    return run;
}

// A new comparison window of the pair, one comparison, the window closed.
WindowRun compareInWindow(const Pair &p)
{
    frmDocVersionsComp *w = openComparison(p);
    const WindowRun run = compare(w);
    closeWindow(w);
    return run;
}

struct PageSink : ComparisonSink {
    long rows = 0;
    QString page;
    void appendRow(const QString &html) override
    {
        ++rows;
        page += html;
    }
};

// The comparison window, click to the last row, against GNU wdiff on the same two version
// texts, both timed in turn in every iteration.
void BM_ComparisonWindowVsWdiff(benchmark::State &state)
{
    const Pair &p = pairOf(state);
    if (!p.why.isEmpty())
        return;
    WindowRun run;
    double first = 0, longest = 0;
    const bench::InTurn t = bench::timeInTurn(
        state,
        [&] {
            run = compareInWindow(p);
            first = std::max(first, run.firstRowMs);
            longest = std::max(longest, run.longestRowMs);
            return run.ms / 1000.0;
        },
        [&] { bench::wdiffSeconds(p.olderText, p.newerText); });
    const double n = double(state.iterations());
    state.counters["window_ms"] = t.oursMs / n;
    state.counters["wdiff_ms"] = t.theirsMs / n;
    state.counters["window_over_wdiff"] = t.oursMs / t.theirsMs;
    state.counters["first_row_ms"] = first;
    state.counters["longest_row_ms"] = longest;
    state.counters["rows"] = run.rows;
}
BENCHMARK(BM_ComparisonWindowVsWdiff)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same click against Qt's QTextBrowser::setHtml of the finished page at the same size,
// painted, in turn in every iteration. Second argument 1: both pages then shown at their last
// row (ours read whole first, as Ctrl+End or find in page read it).
void BM_ComparisonWindowVsSetHtml(benchmark::State &state)
{
    const Pair &p = pairOf(state);
    if (!p.why.isEmpty())
        return;
    const bool toEnd = state.range(1) == 1;
    Large &l = large();
    PageSink sink;
    VersionComparison vc(*ModStaticOptions::GetOptions().DB());
    vc.setPicturePath([](qint64) { return QString(); });
    vc.CompareVersions(p.older, p.newer, QString::number(l.act), sink);
    const QString page = QStringLiteral("<html><body>") + sink.page + QStringLiteral("</body></html>");
    int rows = 0;
    const bench::InTurn t = bench::timeInTurn(
        state,
        [&] {
            frmDocVersionsComp *w = openComparison(p);
            const auto t0 = Clock::now();
            rows = compare(w).rows;
            if (toEnd) {
                w->oWB->Document()->createTextRange();
                w->oWB->moveCursor(QTextCursor::End);
                w->oWB->ensureCursorVisible();
                w->oWB->viewport()->repaint();
            }
            const double ms = seconds(t0, Clock::now());
            closeWindow(w);
            return ms;
        },
        [&] {
            QTextBrowser plain;
            plain.resize(717, 426);   // the comparison window's page at its design size
            plain.show();
            QCoreApplication::processEvents();
            const auto t0 = Clock::now();
            plain.setHtml(page);
            if (toEnd) {
                plain.moveCursor(QTextCursor::End);
                plain.ensureCursorVisible();
            }
            plain.viewport()->repaint();
            return seconds(t0, Clock::now());
        });
    const double n = double(state.iterations());
    state.counters["window_ms"] = t.oursMs / n;
    state.counters["sethtml_ms"] = t.theirsMs / n;
    state.counters["window_over_sethtml"] = t.oursMs / t.theirsMs;
    state.counters["rows"] = rows;
    state.counters["page_MB"] = double(page.size()) * 2 / (1024.0 * 1024.0);
}
BENCHMARK(BM_ComparisonWindowVsSetHtml)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// Five comparisons of the pair in one window, in a process of its own (this program started
// again with --comparisons): each one's time from the click to the last row and the process's
// resident size after it.
void BM_RepeatedComparisonsInOneProcess(benchmark::State &state)
{
    const Pair &p = pairOf(state);
    if (!p.why.isEmpty())
        return;
    constexpr int times = 5;
    QList<double> ms, mb;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--comparisons"), QString::number(state.range(0)), QString::number(times)});
        child.waitForFinished(-1);
        ms.clear();
        mb.clear();
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (f.size() == 2) {
                ms << f[0].toDouble();
                mb << f[1].toDouble() / 1024.0;
            }
        }
        state.SetIterationTime(1);
    }
    if (ms.size() != times) {
        state.SkipWithError("the comparisons' process gave no figures");
        return;
    }
    const double slowestRepeat = *std::max_element(ms.begin() + 1, ms.end());
    state.counters["first_ms"] = ms.first();
    state.counters["slowest_repeat_ms"] = slowestRepeat;
    state.counters["repeat_over_first"] = slowestRepeat / ms.first();
    state.counters["rss_after_1_MB"] = mb.first();
    state.counters["rss_after_5_MB"] = mb.last();
    state.counters["rss_5_over_1"] = mb.last() / mb.first();
}
BENCHMARK(BM_RepeatedComparisonsInOneProcess)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The child of BM_RepeatedComparisonsInOneProcess: "--comparisons <pair> <times>", the
// comparisons one after the other in one window; one line per comparison: its milliseconds
// and the resident size after it in KiB.
int runComparisonsChild(int argc, char **argv)
{
    bench::useBuiltEngine();
    if (argc != 4)
        return 2;
    Pair &p = std::string(argv[2]) == "0" ? largestPair() : longPair();
    if (!p.why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(p.why));
        return 1;
    }
    frmDocVersionsComp *w = openComparison(p);
    for (int i = std::atoi(argv[3]); i > 0; --i) {
        const WindowRun run = compare(w);
        std::printf("%.3f %ld\n", run.ms, bench::residentKb());
        std::fflush(stdout);
    }
    closeWindow(w);
    ModStaticOptions::Release();
    return 0;
}

namespace {

// The as-of date of a version's own issue: every statement then carries its date conditions.
DateFilter asOfIssue(const QString &dateKey)
{
    return DateFilter::asOf(dateKey);
}

// The date key of the library's newest version.
QString latestIssue()
{
    return ModStaticOptions::GetOptions()
        .DB()
        ->GetSingleValue(QStringLiteral("SELECT max(vtd) FROM dv"), QString(), false)
        .toString();
}

// What a window's benchmark adds up: the window's seconds from its making to its showing (the
// iteration's time), its statements' alone and, where it times them, with an as-of date.
struct WindowTimes {
    double window = 0, statements = 0, asOf = 0;
    bool dated = false;

    void add(benchmark::State &state, double shown, double alone)
    {
        window += shown;
        statements += alone;
        state.SetIterationTime(shown);
    }
    void add(benchmark::State &state, double shown, double alone, double withAsOf)
    {
        add(state, shown, alone);
        asOf += withAsOf;
        dated = true;
    }
    void report(benchmark::State &state) const
    {
        msPerIteration(state, "window_ms", window);
        msPerIteration(state, "statements_ms", statements);
        if (dated)
            msPerIteration(state, "statements_as_of_ms", asOf);
    }
};

void BM_ReferencesToMostReferencedAct(benchmark::State &state)
{
    Large &l = large();
    if (!ready(state, l, l.referencedVersion > 0, "no referenced act with a current version"))
        return;
    WindowTimes times;
    int acts = 0, docs = 0;
    for (auto _ : state) {
        const double shown = openTimed<frmToPrepratki>(
            [&](frmToPrepratki *w) { w->dvi = int32_t(l.referencedVersion); },
            [&](frmToPrepratki *w) {
                acts = w->tvwLawPrepratki->topLevelItemCount();
                docs = w->tvwDocPrepratki->topLevelItemCount();
            });
        cDB &db = *ModStaticOptions::GetOptions().DB();
        const auto t2 = Clock::now();
        const RefPage a = ReferenceQueries::ReferringActs(db, int32_t(l.referenced), 0, DateFilter());
        const RefPage d = ReferenceQueries::ReferringDocuments(db, int32_t(l.referenced), 0, DateFilter());
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(a.nodes.size() + d.nodes.size());
        times.add(state, shown, seconds(t2, t3));
    }
    times.report(state);
    state.counters["references"] = double(l.references);
    state.counters["acts_shown"] = acts;
    state.counters["docs_shown"] = docs;
}
BENCHMARK(BM_ReferencesToMostReferencedAct)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ReferencesFromBusiestVersion(benchmark::State &state)
{
    Large &l = large();
    if (!ready(state, l, l.referring > 0, "no version with references"))
        return;
    WindowTimes times;
    int entries = 0, acts = 0, datedEntries = 0;
    auto count = [](const std::vector<RefNode> &roots, int *actsOut) {
        int n = 0;
        for (const RefNode &r : roots) {
            n += int(r.children.size());
            for (const RefNode &c : r.children)
                n += int(c.children.size());
            if (r.key == u"LAWS")
                *actsOut = int(r.children.size());
        }
        return n;
    };
    for (auto _ : state) {
        const double shown = openTimed<frmPrepratki>([&](frmPrepratki *w) { w->dvi = int32_t(l.referring); },
                                                     [](frmPrepratki *) {});
        cDB &db = *ModStaticOptions::GetOptions().DB();
        const auto t2 = Clock::now();
        const auto from = ReferenceQueries::ReferencesFrom(db, int32_t(l.referring), DateFilter(), QString(), QString(), QString());
        const auto t3 = Clock::now();
        const auto dated = ReferenceQueries::ReferencesFrom(db, int32_t(l.referring), asOfIssue(l.referringDate), QString(), QString(), QString());
        const auto t4 = Clock::now();
        entries = count(from.roots, &acts);
        int datedActs = 0;
        datedEntries = count(dated.roots, &datedActs);
        times.add(state, shown, seconds(t2, t3), seconds(t3, t4));
    }
    times.report(state);
    state.counters["references"] = double(l.referringCount);
    state.counters["acts"] = acts;
    state.counters["entries"] = entries;
    state.counters["entries_as_of"] = datedEntries;
}
BENCHMARK(BM_ReferencesFromBusiestVersion)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ArticleDetailsBusiestArticle(benchmark::State &state)
{
    Large &l = large();
    if (!ready(state, l, l.articleElement > 0, "no article named by a reference"))
        return;
    const ReferenceQueries::ArticleParams p{l.article, int32_t(l.articleElement), int32_t(l.articleAct)};
    const QString latest = latestIssue();
    WindowTimes times;
    int history = 0, entries = 0;
    for (auto _ : state) {
        const double shown = openTimed<frmChenDetails>(
            [&](frmChenDetails *w) {
                w->sParams = l.article + QLatin1Char('|') + QString::number(l.articleElement) + QLatin1Char('|')
                             + QString::number(l.articleAct);
            },
            [&](frmChenDetails *w) {
                history = w->cboHistory->count();
                entries = w->tvwPrepratki->topLevelItemCount();
            });
        cDB &db = *ModStaticOptions::GetOptions().DB();
        auto run = [&](const DateFilter &f) {
            const auto h = ReferenceQueries::History(db, p, f);
            const RefPage a = ReferenceQueries::ReferringActs(db, p.titleId, 0, f, p.designation);
            const RefPage d = ReferenceQueries::ReferringDocuments(db, p.titleId, 0, f, p.designation);
            benchmark::DoNotOptimize(h.items.size() + a.nodes.size() + d.nodes.size());
        };
        const auto t2 = Clock::now();
        run(DateFilter());
        const auto t3 = Clock::now();
        run(asOfIssue(latest));
        const auto t4 = Clock::now();
        times.add(state, shown, seconds(t2, t3), seconds(t3, t4));
    }
    times.report(state);
    state.counters["references"] = double(l.articleCount);
    state.counters["history_items"] = history;
    state.counters["tree_roots"] = entries;
}
BENCHMARK(BM_ArticleDetailsBusiestArticle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Every act of the first page of references to the most-referenced act opened into its
// versions, and every version into its elements: the slowest single opening and all of them.
void BM_ReferencesToOpenedWhole(benchmark::State &state)
{
    Large &l = large();
    if (!ready(state, l, l.referenced > 0, "no referenced act"))
        return;
    const QString latest = latestIssue();
    double all = 0, slowest = 0, allAsOf = 0;
    int openings = 0, elements = 0;
    for (auto _ : state) {
        cDB &db = *ModStaticOptions::GetOptions().DB();
        const int32_t T = int32_t(l.referenced);
        auto openAll = [&](const DateFilter &f, double *total) {
            const RefPage acts = ReferenceQueries::ReferringActs(db, T, 0, f);
            openings = 0;
            elements = 0;
            for (const RefNode &act : acts.nodes) {
                auto timed = [&](auto &&fn) {
                    const auto a = Clock::now();
                    auto r = fn();
                    const double s = seconds(a, Clock::now());
                    *total += s;
                    slowest = std::max(slowest, s);
                    ++openings;
                    return r;
                };
                const auto id = ReferenceQueries::keyNumber(act.key);
                const auto versions = timed([&] { return ReferenceQueries::ExpandAct(db, T, *id, f, QString(), QString()); });
                if (!versions)
                    continue;
                for (const RefNode &v : *versions) {
                    const auto vid = ReferenceQueries::keyNumber(v.key);
                    const auto els = timed([&] { return ReferenceQueries::ExpandVersion(db, T, *vid, f); });
                    elements += els ? int(els->size()) : 0;
                }
            }
        };
        openAll(DateFilter(), &all);
        openAll(asOfIssue(latest), &allAsOf);
        state.SetIterationTime(all);
    }
    msPerIteration(state, "all_ms", all);
    msPerIteration(state, "all_as_of_ms", allAsOf);
    state.counters["slowest_opening_ms"] = slowest * 1000;
    state.counters["openings"] = openings;
    state.counters["elements"] = elements;
}
BENCHMARK(BM_ReferencesToOpenedWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
