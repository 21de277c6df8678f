// Lays out and paints text through Qt as the widget tests do, so the font libraries load and
// keep what they keep; with "leak" it also loses memory of its own, which LeakSanitizer must
// report while the suppressions stay silent about the libraries.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTextBrowser>

#include <cstring>

namespace {

__attribute__((noinline)) void LeakOnPurpose()
{
    for (int i = 0; i < 8; ++i) {
        char *block = new char[1024];
        std::memset(block, 'x', 1024);
        // The pointer goes out of scope without delete[].
        asm volatile("" : : "r"(block) : "memory");
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bool leak = argc > 1 && std::strcmp(argv[1], "leak") == 0;
    QApplication app(argc, argv);
    // A family that is not installed (the default of the font setting) and characters
    // that the first font found lacks make the font libraries build fallback lists, as
    // the widget tests do.
    QLabel label(QStringLiteral("Закон за задълженията и договорите §1 № 2 – „текст“ ☃ 中 ᚠ"));
    label.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    label.show();
    QTextBrowser page;
    page.setFont(label.font());
    page.setHtml(QStringLiteral("<p>") + label.text() + QStringLiteral("</p>"));
    page.show();
    QImage image(400, 40, QImage::Format_ARGB32);
    label.render(&image);
    page.render(&image);
    QApplication::processEvents();
    const int families = int(QFontDatabase::families().size());
    const int width = QFontMetrics(label.font()).horizontalAdvance(label.text());
    if (leak)
        LeakOnPurpose();
    return families > 0 && width > 0 ? 0 : 2;
}
