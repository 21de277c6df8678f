// Loading a large act page: the browser's own import of the named anchors against the
// same markup without anchor names in a plain QTextBrowser.
#include "platform/HtmlView.h"

#include "bench/common/BenchSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

#include <benchmark/benchmark.h>

namespace {

// An act page of about `bytes` of markup with one named anchor per article.
QString actPage(int anchors, int bytes)
{
    const int per = bytes / anchors;
    QString filler;
    const QString words = QStringLiteral("Данъчно задължено лице е всяко лице, което извършва независима икономическа дейност. ");
    while (filler.size() < per - 120)
        filler += words;
    QString html;
    html.reserve(bytes + anchors * 64);
    html += QStringLiteral("<html><head><style>.t{font-weight:bold}.c{text-indent:20px}</style></head><body>");
    html += QStringLiteral("<a name=\"top\"></a><p class=\"dt\">ЗАКОН ЗА ДАНЪК ВЪРХУ ДОБАВЕНАТА СТОЙНОСТ</p>");
    for (int i = 1; i <= anchors; ++i) {
        html += QStringLiteral("<a name=\"%1\"></a><p class=\"t\">Чл. %1.</p><p class=\"c\">").arg(i);
        html += filler;
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

const QString &bigPage()
{
    static const QString page = actPage(40000, 6 * 1024 * 1024);
    return page;
}

QString withoutNames(QString page)
{
    page.remove(QRegularExpression(QStringLiteral("<a name=\"[^\"]*\"></a>")));
    return page;
}

// Ours against a plain QTextBrowser with the same markup without names, both sides timed in
// each iteration one after the other, so that the machine's load falls on both alike.
// shown: each view is shown and scrolled to the end (ours to its last anchor).
void loadRatio(benchmark::State &state, bool shown)
{
    const QString &page = bigPage();
    const QString plainPage = withoutNames(page);
    auto runOurs = [&] {
        HtmlView view;
        view.resize(800, 600);
        if (shown)
            view.show();
        view.showHtml(page);
        if (shown)
            view.Document()->elementByName(QStringLiteral("40000")).scrollIntoView(true);
        benchmark::DoNotOptimize(view.verticalScrollBar()->value());
    };
    auto runTheirs = [&] {
        QTextBrowser view;
        view.resize(800, 600);
        if (shown)
            view.show();
        view.setHtml(plainPage);
        if (shown) {
            view.moveCursor(QTextCursor::End);
            view.ensureCursorVisible();
        }
        benchmark::DoNotOptimize(view.verticalScrollBar()->value());
    };
    const bench::InTurn t = bench::timeInTurn(state, runOurs, runTheirs);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = t.oursMs / n;
    state.counters["qtextbrowser_ms"] = t.theirsMs / n;
    state.counters["ratio"] = t.oursMs / t.theirsMs;
    state.counters["bytes"] = double(page.size());
}

void BM_LoadVersusQTextBrowser(benchmark::State &state)
{
    loadRatio(state, false);
}
BENCHMARK(BM_LoadVersusQTextBrowser)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_LoadShownAndScrolledVersusQTextBrowser(benchmark::State &state)
{
    loadRatio(state, true);
}
BENCHMARK(BM_LoadShownAndScrolledVersusQTextBrowser)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_RtfOfLargePage(benchmark::State &state)
{
    HtmlView view;
    view.showHtml(bigPage());
    qint64 size = 0;
    for (auto _ : state)
        size = view.rtf(true).size();
    state.counters["rtf_bytes"] = double(size);
}
BENCHMARK(BM_RtfOfLargePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Find in page over the whole body, ignoring letter case, for a text that stands at its end.
void BM_FindTextAcrossLargePage(benchmark::State &state)
{
    HtmlView view;
    view.showHtml(bigPage());
    bool found = false;
    for (auto _ : state) {
        HtmlTextRange r = view.Document()->createTextRange();
        found = r.findText(QStringLiteral("чл. 40000."), 1, HtmlTextRange::MatchWholeWord);
        benchmark::DoNotOptimize(r.start());
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_FindTextAcrossLargePage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Qt's import with the names left in against ours, for a growing number of anchors on pages
// of the same density, both in each iteration in turn: Qt's time grows faster than the page.
void BM_NamedAnchorsQtVersusOurs(benchmark::State &state)
{
    const int anchors = int(state.range(0));
    const QString page = actPage(anchors, anchors * 157);
    auto runQt = [&] {
        QTextBrowser view;
        view.resize(800, 600);
        view.setHtml(page);
        benchmark::DoNotOptimize(view.document()->characterCount());
    };
    auto runOurs = [&] {
        HtmlView view;
        view.resize(800, 600);
        view.showHtml(page);
        benchmark::DoNotOptimize(view.document()->characterCount());
    };
    const bench::InTurn t = bench::timeInTurn(state, runOurs, runQt);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = t.oursMs / n;
    state.counters["qt_ms"] = t.theirsMs / n;
    state.counters["qt_over_ours"] = t.theirsMs / t.oursMs;
}
BENCHMARK(BM_NamedAnchorsQtVersusOurs)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
