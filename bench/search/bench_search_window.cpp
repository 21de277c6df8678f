// The search window on the large generated library: the default search from the click
// to the filled result list, the statement and the filling of the list timed apart,
// against grep -c -i over the same texts (titles, abbreviations and second lines)
// exported to a file, as a ratio from one run.
//
//   VARNIKOR_LARGE_DB=/path/KorDb.db bench_search_window [--benchmark_...]
//   VARNIKOR_BENCH_WORD=срок      the common four-letter word (default)
//   VARNIKOR_BENCH_MANY=закон     a word that finds most of the library

#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include "core/ProgramState.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "search/frmResult.h"
#include "search/frmSearch.h"
#include "platform/modMsgBox.h"

namespace {

QString largeDb()
{
    return qEnvironmentVariable("VARNIKOR_LARGE_DB");
}

QString envOr(const char *name, const char *fallback)
{
    // The fallback is a narrow literal with Cyrillic letters, hence fromUtf8; an empty variable
    // takes the fallback just as an unset one does.
    const QString w = qEnvironmentVariable(name);
    return w.isEmpty() ? QString::fromUtf8(fallback) : w;
}

bool exportTitles(cDB &db, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // One value a line, empty ones left out, so a row can yield up to three lines and grep_lines
    // can exceed the number of acts found.
    auto rs = db.ExecQuery(QStringLiteral("SELECT tt, ar, st FROM dt"), false);
    if (!rs)
        return false;
    for (const cDBRow &row : rs->Rows())
        for (const cDBItem &cell : row.Items())
            if (!cell.Value().isEmpty()) {
                f.write(cell.Value().toUtf8());
                f.write("\n");
            }
    return true;
}

double grepSeconds(const QString &word, const QString &file, long *count)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a UTF-8 locale grep -i would not fold the case of Cyrillic letters.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    const auto t0 = std::chrono::steady_clock::now();
    p.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"), word, file});
    p.waitForFinished(-1);
    const auto t1 = std::chrono::steady_clock::now();
    *count = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toLong();
    return std::chrono::duration<double>(t1 - t0).count();
}

// A program folder whose main database is the large library, an MDI area for the lists.
struct Program {
    // Members are destroyed in reverse order, so the folder goes last, after the area and after
    // the destructor has released the options that work in it.
    QTemporaryDir home;
    QMdiArea area;
    bool ok = false;
    Program()
    {
        bench::fillProgramFolder(home.path(), false);
        // A link spares copying the large file, and deleting the folder removes the link, not the
        // library. Linking fails when the name is already taken; ok then stays false and runSearch
        // stops with an error.
        ok = QFile::link(largeDb(), home.path() + QStringLiteral("/DB/KorDb.db"));
        qputenv("VARNIKOR_HOME", home.path().toUtf8());
        // Options held from an earlier run would still belong to that run's folder. They are
        // released after the variable is set, so the next GetOptions starts from this one.
        ModStaticOptions::Release();
        ProgramState::instance().setTodayDates();
        ProgramState::instance().loadMonthNames();
        area.resize(1200, 800);
        VForm::setMainArea(&area, &area);
        // Answers every message box with OK, as there is nobody to close one and it would hold up
        // the run.
        modMsgBox::setInterceptor([](const QString &, int, const QString &) { return modMsgBox::vbOK; });
    }
    ~Program()
    {
        // Unloading changes the set of open forms, so the loop goes over a snapshot of it.
        for (VForm *f : FormRegistry::snapshot()) {
            if (auto *s = qobject_cast<frmSearch *>(f))
                s->bGoClose = true;
            f->unload();
        }
        QCoreApplication::processEvents();
        // processEvents does not carry out deferred deletions outside a running event loop, so
        // they are sent by hand. This has to happen while the area still exists and is still set
        // as the main one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VForm::setMainArea(nullptr, nullptr);
        modMsgBox::setInterceptor(nullptr);
        ModStaticOptions::Release();
        qunsetenv("VARNIKOR_HOME");
    }
};

void runSearch(benchmark::State &state, const QString &word)
{
    if (largeDb().isEmpty() || !QFileInfo::exists(largeDb())) {
        state.SkipWithError("VARNIKOR_LARGE_DB does not name the generated large library");
        return;
    }
    Program program;
    cDB *db = ModStaticOptions::GetOptions().DB();
    // Each condition guards the next: the window is made only when the link was created and the
    // base is open. With s null the test below stops before exportTitles, so db is not
    // dereferenced when it is null.
    frmSearch *s = program.ok && db && db->DB_Handle ? frmSearch::instance() : nullptr;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/titles.txt");
    if (!s || !exportTitles(*db, file)) {
        state.SkipWithError("cannot open the large library in a program folder");
        return;
    }
    long lines = 0;
    grepSeconds(word, file, &lines);  // warm the file cache
    s->txtSearch->setText(word);
    s->Command1_Click();              // and the database's
    double statement = 0, fill = 0;
    int rows = 0;
    // The list that a search opened is closed outside the timing.
    auto closeLists = [] {
        // Closes the result lists but leaves the search window open for the next click. The
        // deferred deletions are sent at once, or the closed lists would pile up and weigh on
        // later iterations.
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmResult")))
            f->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Removes the list opened by the warming click, so the first timed search starts with none,
    // like the later ones.
    closeLists();
    const bench::InTurn t = bench::timeInTurn(
        state,
        [&] {
            s->txtSearch->setText(word);
            s->Command1_Click();
            // The window's own two measurements are summed apart from the whole click. If a click
            // takes 120 ms with 70 for the statement and 40 for the filling, the other 10 went to
            // the rest of the click.
            statement += double(s->lastStatementMs);
            fill += double(s->lastFillMs);
            // Counted from the list's model, so it is what the user would see; 0 when the search
            // left no result window.
            rows = s->lastResult() ? s->lastResult()->model()->rowCount() : 0;
        },
        [&] { grepSeconds(word, file, &lines); }, closeLists);
    const double n = static_cast<double>(state.iterations());
    state.counters["click_to_list_ms"] = t.oursMs / n;
    state.counters["statement_ms"] = statement / n;
    state.counters["fill_ms"] = fill / n;
    state.counters["grep_ms"] = t.theirsMs / n;
    // A ratio of totals over the same iterations, so it needs no division by n.
    state.counters["ratio"] = t.oursMs / t.theirsMs;
    state.counters["rows"] = rows;
    state.counters["grep_lines"] = static_cast<double>(lines);
}

void BM_DefaultSearchToFilledList(benchmark::State &state)
{
    runSearch(state, envOr("VARNIKOR_BENCH_WORD", "срок"));
}
// Wall time, since grep's work is done in another process.
BENCHMARK(BM_DefaultSearchToFilledList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ManyHitsToFilledList(benchmark::State &state)
{
    runSearch(state, envOr("VARNIKOR_BENCH_MANY", "закон"));
}
BENCHMARK(BM_ManyHitsToFilledList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    bench::offscreenUnlessSet();
    // The windows are widgets, which need a QApplication; a QCoreApplication is not enough here.
    QApplication app(argc, argv);
    if (largeDb().isEmpty()) {
        std::fprintf(stderr, "bench_search_window: VARNIKOR_LARGE_DB is not set; skipped (name the generated large "
                             "library to run it).\n");
        return 0;
    }
    return bench::runBenchmarks(argc, argv);
}
