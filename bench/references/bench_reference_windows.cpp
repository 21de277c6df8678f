// The windows of the references folder on the large library named by VARNIKOR_LARGE_DB:
// the two newest versions of its largest act compared in the comparison window, from
// the click to the last row shown, against the engine alone on the same versions and
// against QTextBrowser::setHtml of the finished page (all timed in the same iterations); and the references to its most-referenced act, the
// window's load to its first page of both lists, against the two page statements alone.

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

#include <chrono>

#include "library/DateFilter.h"
#include "platform/HtmlView.h"
#include "library/ReferenceQueries.h"
#include "platform/VForm.h"
#include "references/VersionComparison.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "references/frmDocVersionsComp.h"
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

} // namespace
