// The info window on the large library named by VARNIKOR_LARGE_DB: one title page of the
// largest category (every document of the library), first and far pages, the whole load of
// the page in the browser, and the tree of a tab.
#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include "navigation/CategoryTree.h"
#include "platform/HtmlView.h"
#include "navigation/InfoPages.h"
#include "core/ProgramState.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "navigation/frmMain.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

struct Large {
    cDB db;
    int32_t cid = 0;
    int32_t titles = 0;
    bool ok = false;

    Large()
    {
        const QString path = qEnvironmentVariable("VARNIKOR_LARGE_DB");
        if (path.isEmpty())
            return;
        db.OpenDB(path);
        if (db.DB_Handle == 0)
            return;
        const auto row = db.GetSingleRow(QStringLiteral("SELECT cid, count(*) AS c FROM dc GROUP BY cid ORDER BY c DESC"),
                                         std::nullopt, false);
        if (!row)
            return;
        cid = (*row)["cid"].toInt();
        titles = (*row)["c"].toInt();
        ok = true;
    }
};

Large &large()
{
    static Large l;
    return l;
}

bool ready(benchmark::State &state)
{
    if (qEnvironmentVariable("VARNIKOR_LARGE_DB").isEmpty()) {
        state.SkipWithError("VARNIKOR_LARGE_DB is not set: no large library (bench/generator/make_large_library)");
        return false;
    }
    if (!large().ok) {
        state.SkipWithError("the large library cannot be opened or has no categories");
        return false;
    }
    return true;
}

const QString kNav = QStringLiteral("Документи от %1 до %2 (общо %3)");

// First page: the count of every title and 40 of them.
void BM_LargestCategoryFirstPage(benchmark::State &state)
{
    if (!ready(state))
        return;
    Large &l = large();
    for (auto _ : state) {
        int32_t count = 0;
        const QString page = InfoPages::CategoryPage(l.db, l.cid, 0, count, {}, kNav, QString());
        benchmark::DoNotOptimize(page);
        if (count == 0)
            state.SkipWithError("the category has no titles");
    }
    state.counters["titles"] = l.titles;
}
BENCHMARK(BM_LargestCategoryFirstPage)->Unit(benchmark::kMillisecond);

// A page from the middle: no count, 40 titles from offset titles / 2.
void BM_LargestCategoryMiddlePage(benchmark::State &state)
{
    if (!ready(state))
        return;
    Large &l = large();
    int32_t count = l.titles;
    const int32_t offset = (l.titles / 2) / InfoPages::kPageSize * InfoPages::kPageSize;
    for (auto _ : state)
        benchmark::DoNotOptimize(InfoPages::getTitles(l.db, l.cid, offset, count, {}, kNav));
}
BENCHMARK(BM_LargestCategoryMiddlePage)->Unit(benchmark::kMillisecond);

// The whole click on the category: the page file loaded, filled and shown in the browser.
void BM_LargestCategoryInTheInfoWindow(benchmark::State &state)
{
    if (!ready(state))
        return;
    QTemporaryDir home;
    bench::fillProgramFolder(home.path(), true);
    qputenv("VARNIKOR_HOME", home.path().toUtf8());
    ModStaticOptions::Release();
    ProgramState::instance().oDB = &large().db;
    {
        frmMain w;
        w.resize(1000, 700);
        if (!w.load()) {
            state.SkipWithError("the info window does not load on the large library");
        } else {
            for (auto _ : state) {
                w.iNavPos = 0;
                w.iCount = 0;
                w.tvCats->Tag = QString::number(large().cid);
                w.webGO(QStringLiteral("blanklist.htm"));
            }
            state.counters["titles"] = w.iCount;
        }
    }
    ProgramState::instance().oDB = nullptr;
    ModStaticOptions::Release();
    qunsetenv("VARNIKOR_HOME");
}
BENCHMARK(BM_LargestCategoryInTheInfoWindow)->Unit(benchmark::kMillisecond);

// The tree of the first tab, one query.
void BM_TopicTree(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        CategoryTreeView tree;
        QString list;
        CategoryTree::fillTreeMegaFast(large().db, &tree, 1, list);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_TopicTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
