// The windows of the references folder on the large library named by VARNIKOR_LARGE_DB:
// the two newest versions of its largest act compared in the comparison window, from
// the click to the last row shown, against the engine alone on the same versions and
// against QTextBrowser::setHtml of the finished page (all timed in the same iterations); and the references to its most-referenced act, the
// window's load to its first page of both lists, against the two page statements alone.

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>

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

struct CountingSink : ComparisonSink {
    long rows = 0;
    QString page;
    void appendRow(const QString &html) override
    {
        ++rows;
        page += html;
    }
};

void BM_ComparisonWindowVsEngine(benchmark::State &state)
{
    Large &l = large();
    if (!l.ok) {
        state.SkipWithError(l.why.toUtf8().constData());
        return;
    }
    double window = 0, engine = 0, qt = 0;
    long rows = 0;
    QTextBrowser plain;
    for (auto _ : state) {
        auto *w = new frmDocVersionsComp();
        w->Rdvi = int32_t(l.newer);
        w->Ldvi = int32_t(l.older);
        w->load();
        w->showForm(false);
        QCoreApplication::processEvents();
        // The click on the previous version, to the last row painted.
        const auto t0 = Clock::now();
        w->cboLeft_Click();
        w->oWB->viewport()->repaint();
        const auto t1 = Clock::now();
        rows = w->rowCount();
        const QSize pageSize = w->oWB->size();
        w->unload();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        VersionComparison vc(*ModStaticOptions::GetOptions().DB());
        vc.setPicturePath([](qint64) { return QString(); });
        CountingSink sink;
        const auto t2 = Clock::now();
        vc.CompareVersions(l.older, l.newer, QString::number(l.act), sink);
        const auto t3 = Clock::now();
        // Qt's own rendering of the finished page at the same size: what the rows cost to show.
        plain.resize(pageSize);
        plain.show();
        plain.clear();
        QCoreApplication::processEvents();
        const auto t4 = Clock::now();
        plain.setHtml(QStringLiteral("<html><body>") + sink.page + QStringLiteral("</body></html>"));
        plain.viewport()->repaint();
        const auto t5 = Clock::now();
        window += seconds(t0, t1);
        engine += seconds(t2, t3);
        qt += seconds(t4, t5);
        state.SetIterationTime(seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = window * 1000 / n;
    state.counters["engine_ms"] = engine * 1000 / n;
    state.counters["qt_page_ms"] = qt * 1000 / n;
    state.counters["window_over_engine"] = window / engine;
    state.counters["window_over_qt_page"] = window / qt;
    state.counters["rows"] = double(rows);
    state.counters["elements"] = double(l.elements);
}
BENCHMARK(BM_ComparisonWindowVsEngine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ReferencesToMostReferencedAct(benchmark::State &state)
{
    Large &l = large();
    if (!l.ok || l.referencedVersion <= 0) {
        state.SkipWithError(l.ok ? "no referenced act with a current version" : l.why.toUtf8().constData());
        return;
    }
    double window = 0, statements = 0;
    int acts = 0, docs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto *w = new frmToPrepratki();
        w->dvi = int32_t(l.referencedVersion);
        w->load();
        w->showForm(false);
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        acts = w->tvwLawPrepratki->topLevelItemCount();
        docs = w->tvwDocPrepratki->topLevelItemCount();
        w->unload();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cDB &db = *ModStaticOptions::GetOptions().DB();
        const auto t2 = Clock::now();
        const RefPage a = ReferenceQueries::ReferringActs(db, int32_t(l.referenced), 0, DateFilter());
        const RefPage d = ReferenceQueries::ReferringDocuments(db, int32_t(l.referenced), 0, DateFilter());
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(a.nodes.size() + d.nodes.size());
        window += seconds(t0, t1);
        statements += seconds(t2, t3);
        state.SetIterationTime(seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = window * 1000 / n;
    state.counters["statements_ms"] = statements * 1000 / n;
    state.counters["references"] = double(l.references);
    state.counters["acts_shown"] = acts;
    state.counters["docs_shown"] = docs;
}
BENCHMARK(BM_ReferencesToMostReferencedAct)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The as-of date of a version's own issue: every statement then carries its date conditions.
DateFilter asOfIssue(const QString &dateKey)
{
    return DateFilter::asOf(dateKey);
}

void BM_ReferencesFromBusiestVersion(benchmark::State &state)
{
    Large &l = large();
    if (!l.ok || l.referring <= 0) {
        state.SkipWithError(l.ok ? "no version with references" : l.why.toUtf8().constData());
        return;
    }
    double window = 0, statements = 0, asOf = 0;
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
        const auto t0 = Clock::now();
        auto *w = new frmPrepratki();
        w->dvi = int32_t(l.referring);
        w->load();
        w->showForm(false);
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        w->unload();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cDB &db = *ModStaticOptions::GetOptions().DB();
        const auto t2 = Clock::now();
        const auto from = ReferenceQueries::ReferencesFrom(db, int32_t(l.referring), DateFilter(), QString(), QString(), QString());
        const auto t3 = Clock::now();
        const auto dated = ReferenceQueries::ReferencesFrom(db, int32_t(l.referring), asOfIssue(l.referringDate), QString(), QString(), QString());
        const auto t4 = Clock::now();
        entries = count(from.roots, &acts);
        int datedActs = 0;
        datedEntries = count(dated.roots, &datedActs);
        window += seconds(t0, t1);
        statements += seconds(t2, t3);
        asOf += seconds(t3, t4);
        state.SetIterationTime(seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = window * 1000 / n;
    state.counters["statements_ms"] = statements * 1000 / n;
    state.counters["statements_as_of_ms"] = asOf * 1000 / n;
    state.counters["references"] = double(l.referringCount);
    state.counters["acts"] = acts;
    state.counters["entries"] = entries;
    state.counters["entries_as_of"] = datedEntries;
}
BENCHMARK(BM_ReferencesFromBusiestVersion)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ArticleDetailsBusiestArticle(benchmark::State &state)
{
    Large &l = large();
    if (!l.ok || l.articleElement <= 0) {
        state.SkipWithError(l.ok ? "no article named by a reference" : l.why.toUtf8().constData());
        return;
    }
    const ReferenceQueries::ArticleParams p{l.article, int32_t(l.articleElement), int32_t(l.articleAct)};
    const QString latest = ModStaticOptions::GetOptions().DB()->GetSingleValue(
        QStringLiteral("SELECT max(vtd) FROM dv"), QString(), false).toString();
    double window = 0, statements = 0, asOf = 0;
    int history = 0, entries = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto *w = new frmChenDetails();
        w->sParams = l.article + QLatin1Char('|') + QString::number(l.articleElement) + QLatin1Char('|')
                     + QString::number(l.articleAct);
        w->load();
        w->showForm(false);
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        history = w->cboHistory->count();
        entries = w->tvwPrepratki->topLevelItemCount();
        w->unload();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
        window += seconds(t0, t1);
        statements += seconds(t2, t3);
        asOf += seconds(t3, t4);
        state.SetIterationTime(seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = window * 1000 / n;
    state.counters["statements_ms"] = statements * 1000 / n;
    state.counters["statements_as_of_ms"] = asOf * 1000 / n;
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
    if (!l.ok || l.referenced <= 0) {
        state.SkipWithError(l.ok ? "no referenced act" : l.why.toUtf8().constData());
        return;
    }
    const QString latest = ModStaticOptions::GetOptions().DB()->GetSingleValue(
        QStringLiteral("SELECT max(vtd) FROM dv"), QString(), false).toString();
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
    const double n = double(state.iterations());
    state.counters["all_ms"] = all * 1000 / n;
    state.counters["all_as_of_ms"] = allAsOf * 1000 / n;
    state.counters["slowest_opening_ms"] = slowest * 1000;
    state.counters["openings"] = openings;
    state.counters["elements"] = elements;
}
BENCHMARK(BM_ReferencesToOpenedWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
