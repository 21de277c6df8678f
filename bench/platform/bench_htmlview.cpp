// Loading a large act page: the browser's own import of the named anchors against the
// same markup without anchor names in a plain QTextBrowser.
#include "HtmlView.h"

#include "../common/BenchSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QElapsedTimer>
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

void BM_HtmlViewLoadAndScrollToLastAnchor(benchmark::State &state)
{
    const QString &page = bigPage();
    for (auto _ : state) {
        HtmlView view;
        view.resize(800, 600);
        view.show();
        view.showHtml(page);
        view.Document()->elementByName(QStringLiteral("40000")).scrollIntoView(true);
        benchmark::DoNotOptimize(view.verticalScrollBar()->value());
    }
    state.counters["bytes"] = double(page.size());
}
BENCHMARK(BM_HtmlViewLoadAndScrollToLastAnchor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HtmlViewLoad(benchmark::State &state)
{
    const QString &page = bigPage();
    for (auto _ : state) {
        HtmlView view;
        view.resize(800, 600);
        view.showHtml(page);
        benchmark::DoNotOptimize(view.Document()->getElementsByName(QStringLiteral("40000")).size());
    }
}
BENCHMARK(BM_HtmlViewLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

QString withoutNames(QString page)
{
    page.remove(QRegularExpression(QStringLiteral("<a name=\"[^\"]*\"></a>")));
    return page;
}

// The same page laid out to its end, as a shown browser does before it can scroll there.
void BM_QTextBrowserSetHtmlWithoutNamesAndScrollToEnd(benchmark::State &state)
{
    const QString page = withoutNames(bigPage());
    for (auto _ : state) {
        QTextBrowser view;
        view.resize(800, 600);
        view.show();
        view.setHtml(page);
        QScrollBar *bar = view.verticalScrollBar();
        view.moveCursor(QTextCursor::End);
        view.ensureCursorVisible();
        benchmark::DoNotOptimize(bar->value());
    }
}
BENCHMARK(BM_QTextBrowserSetHtmlWithoutNamesAndScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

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

void BM_QTextBrowserSetHtmlWithoutNames(benchmark::State &state)
{
    const QString page = withoutNames(bigPage());
    for (auto _ : state) {
        QTextBrowser view;
        view.resize(800, 600);
        view.setHtml(page);
        benchmark::DoNotOptimize(view.document()->characterCount());
    }
}
BENCHMARK(BM_QTextBrowserSetHtmlWithoutNames)->Unit(benchmark::kMillisecond)->Iterations(3);

// Qt's import with the names left in, for a growing number of anchors on pages of the same
// density: the time grows faster than the page.
void BM_QTextBrowserSetHtmlWithNames(benchmark::State &state)
{
    const int anchors = int(state.range(0));
    const QString page = actPage(anchors, anchors * 157);
    for (auto _ : state) {
        QTextBrowser view;
        view.resize(800, 600);
        view.setHtml(page);
        benchmark::DoNotOptimize(view.document()->characterCount());
    }
}
BENCHMARK(BM_QTextBrowserSetHtmlWithNames)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlViewLoadWithNames(benchmark::State &state)
{
    const int anchors = int(state.range(0));
    const QString page = actPage(anchors, anchors * 157);
    for (auto _ : state) {
        HtmlView view;
        view.resize(800, 600);
        view.showHtml(page);
        benchmark::DoNotOptimize(view.document()->characterCount());
    }
}
BENCHMARK(BM_HtmlViewLoadWithNames)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
