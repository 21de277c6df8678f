/*
 * Paints the toolbar pictures and the program icon with QPainter instead of loading image files.
 * picture() checks a key against keys(), strips a trailing Gray, finds the painter in drawings()
 * and runs it on a transparent image scaled to the grid; greyed() then fades the result for a Gray
 * key. icon() joins two resolutions of one picture, while programIcon() paints its sizes without
 * the table. The drawing helpers leave their last pen and brush set on the painter, so the order
 * of calls within a drawing matters.
 */
#include "shell/ToolbarPictures.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace ToolbarPictures {

namespace {

// Every picture is drawn on a 24 × 24 grid.
using Draw = std::function<void(QPainter &)>;

const QColor kInk(0x2b, 0x3a, 0x55);
const QColor kPaper(0xfd, 0xfd, 0xf8);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kLightBlue(0x9c, 0xc3, 0xea);
const QColor kGreen(0x2e, 0x8b, 0x3e);
const QColor kRed(0xc8, 0x32, 0x2d);
const QColor kYellow(0xf3, 0xc6, 0x3f);
const QColor kBrown(0x8a, 0x55, 0x2c);

// The width is in grid units and grows with the painter's scale: 1.2 becomes 2.4 pixels in a
// 48-pixel picture. Round caps add half the width beyond each end of a line.
QPen pen(const QColor &c, qreal w = 1.2)
{
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A sheet of paper with a folded corner, its lines of text.
void page(QPainter &p, const QRectF &r, bool lines = true)
{
    // The fold takes 30% of the width, 3.9 units on a sheet 13 wide.
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawPath(path);
    // This path stays open: the brush fills it as a triangle, while the pen strokes only the two
    // legs. The diagonal is already there from the sheet's outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xdd, 0xdd, 0xd4));
    p.drawPath(corner);
    if (!lines)
        return;
    p.setPen(pen(QColor(0x8a, 0x93, 0xa3), 1.0));
    // The lines begin below the fold and stop short of the lower edge. For a sheet with top 2.5,
    // height 17 and fold 3.9 they fall at 8.9, 11.4, 13.9 and 16.4.
    for (qreal y = r.top() + fold + 2.5; y < r.bottom() - 1.5; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void magnifier(QPainter &p, const QPointF &c, qreal radius)
{
    // The handle goes first so that the lens covers its inner end. It starts at 0.7 of the radius
    // in x and y, which is almost exactly on the rim, and runs down to the right.
    p.setPen(pen(kInk, 2.6));
    p.drawLine(c + QPointF(radius * 0.7, radius * 0.7), c + QPointF(radius * 1.9, radius * 1.9));
    p.setPen(pen(kInk, 1.4));
    // Slightly transparent, so the drawing under the lens still shows through faintly.
    p.setBrush(QColor(0xd8, 0xea, 0xfb, 220));
    p.drawEllipse(c, radius, radius);
}

void arrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &c)
{
    p.setPen(pen(c, 2.4));
    p.drawLine(from, to);
    // Runs from the tip back to the tail, so its angle points backwards and the two barbs open 35
    // degrees to either side of it. For an arrow straight down from (17, 9) to (17, 21) the angle
    // is 90, and the barbs end near (14.4, 17.3) and (19.6, 17.3).
    QLineF l(to, from);
    const qreal angle = l.angle();
    QLineF a = QLineF::fromPolar(4.5, angle + 35).translated(to);
    QLineF b = QLineF::fromPolar(4.5, angle - 35).translated(to);
    QPainterPath head;
    head.moveTo(a.p2());
    head.lineTo(to);
    head.lineTo(b.p2());
    // No brush is set here: the head takes the one left by the caller, the fold's grey after
    // page() and none after globe().
    p.drawPath(head);
}

void globe(QPainter &p, const QRectF &r)
{
    p.setPen(pen(kBlue, 1.2));
    p.setBrush(kLightBlue);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    // An ellipse half as wide as the globe gives the two curved meridians.
    p.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    // At 28% of the height the circle's edge lies about 5% in from the side, so a line inset by
    // 12% ends inside it.
    p.drawLine(QPointF(r.left() + r.width() * 0.12, r.top() + r.height() * 0.28),
               QPointF(r.right() - r.width() * 0.12, r.top() + r.height() * 0.28));
    p.drawLine(QPointF(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.28),
               QPointF(r.right() - r.width() * 0.12, r.bottom() - r.height() * 0.28));
}

void letters(QPainter &p, const QRectF &r, const QString &text, const QColor &c, qreal size, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The pixel size counts in grid units too and must be whole: 7.5 becomes 8 and 5.5 becomes 6.
    // A size under 0.5 would round to zero, which QFont does not accept.
    f.setPixelSize(qRound(size));
    f.setBold(bold);
    p.setFont(f);
    // Replaces the caller's pen, so a drawing that strokes lines after its text has to set its own
    // again.
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

void printer(QPainter &p)
{
    // Painted from back to front: the body hides the lower edge of the blank sheet, and the
    // printed sheet then lies over the body.
    p.setPen(pen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(0xb9, 0xc0, 0xcc));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));
    p.setPen(pen(QColor(0x8a, 0x93, 0xa3), 1.0));
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    p.drawLine(QPointF(8.5, 19.3), QPointF(13.5, 19.3));
    // Without an outline, which would swallow a dot of radius 1.
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(18.5, 11), 1, 1);
}

const QHash<QString, Draw> &drawings()
{
    // Built once, at the first call. The table holds base names only, since grey variants are
    // derived from them; a new entry must also be listed in keys(), or picture() refuses it. Each
    // painter works in grid units and begins with a fresh QPainter.
    static const QHash<QString, Draw> table = {
        {QStringLiteral("Save"),
         [](QPainter &p) {
             // A diskette.
             p.setPen(pen(kInk, 1.0));
             p.setBrush(kBlue);
             // The outline cuts the upper right corner; the shutter, its slot and the label are
             // then laid over this body.
             QPainterPath body;
             body.moveTo(3.5, 3.5);
             body.lineTo(18, 3.5);
             body.lineTo(20.5, 6);
             body.lineTo(20.5, 20.5);
             body.lineTo(3.5, 20.5);
             body.closeSubpath();
             p.drawPath(body);
             p.setBrush(QColor(0xd5, 0xd9, 0xe0));
             p.drawRect(QRectF(7, 3.5, 9, 6));
             p.setBrush(kInk);
             p.drawRect(QRectF(12.5, 4.5, 2, 4));
             p.setBrush(kPaper);
             p.drawRect(QRectF(6, 12.5, 12, 8));
             p.setPen(pen(QColor(0x8a, 0x93, 0xa3), 1.0));
             p.drawLine(QPointF(8, 15.5), QPointF(16, 15.5));
             p.drawLine(QPointF(8, 18), QPointF(14, 18));
         }},
        {QStringLiteral("Abrev"),
         [](QPainter &p) {
             // An abbreviation on a label, found with the magnifier.
             p.setPen(pen(kInk, 1.0));
             p.setBrush(QColor(0xfb, 0xf1, 0xc8));
             p.drawRoundedRect(QRectF(1.5, 3.5, 17, 11), 2, 2);
             letters(p, QRectF(1.5, 3.5, 17, 11), QStringLiteral("АБ"), kInk, 9);
             magnifier(p, QPointF(15.5, 15), 3.6);
         }},
        {QStringLiteral("Sluchaj"),
         [](QPainter &p) {
             // A briefcase: a case.
             p.setPen(pen(kInk, 1.0));
             // The handle reaches down to 7.5 and the case, painted next, starts at 6.5, so the
             // handle seems to grow out of it.
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(8.5, 3.5, 7, 4), 1, 1);
             p.setBrush(kBrown);
             p.drawRoundedRect(QRectF(2.5, 6.5, 19, 14), 2, 2);
             p.setPen(pen(QColor(0x5c, 0x35, 0x18), 1.0));
             p.drawLine(QPointF(2.5, 12.5), QPointF(21.5, 12.5));
             p.setBrush(kYellow);
             p.drawRect(QRectF(10.5, 11, 3, 3));
         }},
        {QStringLiteral("Rechnik"),
         [](QPainter &p) {
             // A bound dictionary.
             p.setPen(pen(kInk, 1.0));
             // The block of leaves has the size of the cover but sits 2 units lower and to the
             // right, so a strip of paper shows along two edges.
             p.setBrush(kPaper);
             p.drawRect(QRectF(6.5, 4.5, 14, 17));
             p.setBrush(QColor(0x7a, 0x2a, 0x2a));
             p.drawRoundedRect(QRectF(4.5, 2.5, 14, 17), 1.5, 1.5);
             p.setBrush(QColor(0x5a, 0x1a, 0x1a));
             p.drawRect(QRectF(4.5, 2.5, 2.5, 17));
             // The text box starts at 7, where the spine ends, so the letters are centred on the
             // front cover alone.
             letters(p, QRectF(7, 4, 11.5, 14), QStringLiteral("Аа"), QColor(0xf0, 0xd8, 0x8a), 7.5);
         }},
        {QStringLiteral("UpdateFromFile"),
         [](QPainter &p) {
             page(p, QRectF(3.5, 2.5, 13, 17));
             arrow(p, QPointF(17, 9), QPointF(17, 21), kGreen);
         }},
        {QStringLiteral("UpdateFromInet"),
         [](QPainter &p) {
             globe(p, QRectF(2.5, 2.5, 14, 14));
             arrow(p, QPointF(17.5, 9), QPointF(17.5, 21), kGreen);
         }},
        {QStringLiteral("LocalSearch"),
         [](QPainter &p) {
             page(p, QRectF(2.5, 1.5, 14, 19));
             p.setPen(Qt::NoPen);
             // Partly transparent, so the text lines of the page remain visible under the
             // highlight.
             p.setBrush(QColor(0xff, 0xe3, 0x4d, 200));
             p.drawRect(QRectF(4, 9.5, 9, 2.4));
             magnifier(p, QPointF(14, 14), 4.2);
         }},
        {QStringLiteral("OpenInWord"),
         [](QPainter &p) {
             // The page comes first, as the badge overlaps its left part by 7 units.
             page(p, QRectF(6.5, 2.5, 14, 19));
             p.setPen(pen(QColor(0x1b, 0x4f, 0x9c), 1.0));
             p.setBrush(QColor(0x2b, 0x5f, 0xb0));
             p.drawRoundedRect(QRectF(1.5, 7.5, 12, 11), 1.5, 1.5);
             letters(p, QRectF(1.5, 7.5, 12, 11), QStringLiteral("W"), Qt::white, 9);
         }},
        {QStringLiteral("InetPage"), [](QPainter &p) { globe(p, QRectF(2.5, 2.5, 19, 19)); }},
        {QStringLiteral("PrintPreview"),
         [](QPainter &p) {
             page(p, QRectF(2.5, 1.5, 15, 20));
             p.setPen(pen(kRed, 0.8));
             // page() leaves a solid brush behind; without this the margin frame would be filled
             // and hide the text lines.
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(4.5, 7.5, 10, 12));
             magnifier(p, QPointF(15, 14.5), 4.2);
         }},
        {QStringLiteral("PrepratkiDO"),
         [](QPainter &p) {
             // References to the document: an arrow into the page.
             page(p, QRectF(9.5, 2.5, 12, 19));
             // The tip ends 3.5 units inside the page's left edge, so the arrow must be drawn
             // after the page.
             arrow(p, QPointF(1.5, 12), QPointF(13, 12), kBlue);
         }},
        {QStringLiteral("PrepratkiOT"),
         [](QPainter &p) {
             // References from the document: an arrow out of the page.
             page(p, QRectF(2.5, 2.5, 12, 19));
             // The tail starts inside the page and the tip lies well outside its right edge at
             // 14.5.
             arrow(p, QPointF(9, 12), QPointF(22, 12), kBlue);
         }},
        {QStringLiteral("Print"), [](QPainter &p) { printer(p); }},
        {QStringLiteral("GlobalSearch"),
         [](QPainter &p) {
             // The whole base: a stack of records under the magnifier.
             p.setPen(pen(kInk, 1.0));
             p.setBrush(QColor(0xc9, 0xd8, 0xea));
             // Goes from the lowest record to the highest, with y at 13.5, 9 and 4.5. Each is a
             // box whose lower rim is rounded by an ellipse.
             for (int i = 2; i >= 0; --i) {
                 const qreal y = 4.5 + i * 4.5;
                 p.drawRect(QRectF(2.5, y + 1.5, 13, 3));
                 p.drawEllipse(QRectF(2.5, y + 3, 13, 3));
             }
             // Only the top record gets a lid; it is centred on y 6, the upper edge of that box,
             // and hides it.
             p.drawEllipse(QRectF(2.5, 4.5, 13, 3));
             magnifier(p, QPointF(15, 13.5), 4.6);
         }},
        {QStringLiteral("DVView"),
         [](QPainter &p) {
             // The State Gazette: a newspaper page with its title and columns.
             p.setPen(pen(kInk, 1.0));
             p.setBrush(kPaper);
             p.drawRect(QRectF(2.5, 2.5, 19, 19));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x1d, 0x3b, 0x6e));
             p.drawRect(QRectF(3.5, 3.5, 17, 5));
             // The text box is half a unit taller than the band at top and bottom, which gives the
             // letters room and keeps the same centre.
             letters(p, QRectF(3.5, 3, 17, 6), QStringLiteral("ДВ"), Qt::white, 5.5);
             p.setPen(pen(QColor(0x8a, 0x93, 0xa3), 1.0));
             // Four lines in each column, at 11, 13.4, 15.8 and 18.2; the next, 20.6, is past the
             // limit.
             for (qreal y = 11; y < 20.5; y += 2.4) {
                 p.drawLine(QPointF(4.5, y), QPointF(11, y));
                 p.drawLine(QPointF(13, y), QPointF(19.5, y));
             }
         }},
        {QStringLiteral("Calendar"),
         [](QPainter &p) {
             p.setPen(pen(kInk, 1.0));
             p.setBrush(kPaper);
             p.drawRoundedRect(QRectF(2.5, 3.5, 19, 18), 1.5, 1.5);
             p.setBrush(kRed);
             p.drawRect(QRectF(2.5, 3.5, 19, 5));
             // The binding rings start above the sheet's upper edge and end on the red header, so
             // they come after both.
             p.setPen(pen(kInk, 1.6));
             p.drawLine(QPointF(7, 2), QPointF(7, 5));
             p.drawLine(QPointF(17, 2), QPointF(17, 5));
             p.setPen(Qt::NoPen);
             for (int row = 0; row < 3; ++row)
                 for (int col = 0; col < 4; ++col) {
                     // One day is marked: the third cell of the second row, with its corner at
                     // (12.5, 14).
                     p.setBrush(row == 1 && col == 2 ? kRed : QColor(0x8a, 0x93, 0xa3));
                     p.drawRect(QRectF(4.5 + col * 4, 10.5 + row * 3.5, 2.6, 2.4));
                 }
         }},
        {QStringLiteral("Compare"),
         [](QPainter &p) {
             // Two versions side by side.
             page(p, QRectF(1.5, 3.5, 10, 17));
             page(p, QRectF(12.5, 3.5, 10, 17));
             // The marks need no outline; page() has left the pen of the text lines set.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xe5, 0x53, 0x4b, 190));
             p.drawRect(QRectF(3, 11.5, 7, 2.2));
             p.setBrush(QColor(0x3c, 0xa4, 0x4f, 190));
             p.drawRect(QRectF(14, 14, 7, 2.2));
         }},
        {QStringLiteral("Favorites"),
         [](QPainter &p) {
             // The personal folder: a folder with a star.
             p.setPen(pen(QColor(0x9a, 0x6b, 0x12), 1.0));
             p.setBrush(QColor(0xe9, 0xb3, 0x3c));
             QPainterPath back;
             back.moveTo(2.5, 5.5);
             back.lineTo(9, 5.5);
             back.lineTo(11, 7.5);
             back.lineTo(21.5, 7.5);
             back.lineTo(21.5, 19.5);
             back.lineTo(2.5, 19.5);
             back.closeSubpath();
             p.drawPath(back);
             p.setBrush(kYellow);
             // The front flap starts at 9.5, which leaves the tab and a 2-unit strip of the back
             // in view.
             p.drawRect(QRectF(2.5, 9.5, 19, 10));
             QPainterPath star;
             const QPointF c(12, 14.5);
             // Ten corners 36 degrees apart alternate between radius 4 for the points and 1.7 for
             // the notches. Sine for x and minus cosine for y start at the top and go clockwise,
             // as y grows downwards: corner 0 is (12, 10.5) and corner 1 about (13, 13.1).
             for (int i = 0; i < 10; ++i) {
                 const qreal r = i % 2 ? 1.7 : 4.0;
                 const QPointF pt = c + QPointF(r * std::sin(i * M_PI / 5), -r * std::cos(i * M_PI / 5));
                 if (i == 0)
                     star.moveTo(pt);
                 else
                     star.lineTo(pt);
             }
             star.closeSubpath();
             p.setPen(pen(QColor(0xa0, 0x2c, 0x1d), 0.8));
             p.setBrush(kRed);
             p.drawPath(star);
         }},
        {QStringLiteral("KakEBilo"),
         [](QPainter &p) {
             // A clock: the base as it was.
             p.setPen(pen(QColor(0x1d, 0x3b, 0x6e), 2.0));
             p.setBrush(QColor(0xff, 0xf4, 0xc2));
             p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
             p.drawLine(QPointF(12, 12), QPointF(12, 6));
             // The second hand points to about eight o'clock.
             p.drawLine(QPointF(12, 12), QPointF(7.5, 15));
         }},
        {QStringLiteral("lt"),
         [](QPainter &p) {
             p.setPen(pen(kInk, 1.0));
             p.setBrush(kBlue);
             // A triangle pointing left, symmetric about the middle line y 12.
             QPainterPath tri;
             tri.moveTo(6, 12);
             tri.lineTo(17, 5);
             tri.lineTo(17, 19);
             tri.closeSubpath();
             p.drawPath(tri);
         }},
    };
    return table;
}

// The grey variant: the picture without its colours, lighter.
QImage greyed(const QImage &src)
{
    // Unpremultiplied pixels are needed here: in the premultiplied format the colours of
    // half-transparent edges are already darkened, and their grey would come out too dark.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            const int g = qGray(c);
            // Maps grey 0 to 255 onto 110 to 240: black becomes 110, 128 becomes 175 and white
            // 240, so dark lines turn pale.
            const int light = 110 + g * 130 / 255;
            // Opacity falls to three quarters, 255 to 191, and a fully transparent background
            // stays so.
            line[x] = qRgba(light, light, light, qAlpha(c) * 3 / 4);
        }
    }
    return img;
}

} // namespace

const QStringList &keys()
{
    // Decides which pictures can be had. A grey variant exists only where it is listed:
    // SluchajGray yields a null pixmap, although Sluchaj has a drawing that could be greyed.
    static const QStringList list = {
        QStringLiteral("Save"),         QStringLiteral("SaveGray"),         QStringLiteral("Abrev"),
        QStringLiteral("AbrevGray"),    QStringLiteral("Sluchaj"),          QStringLiteral("Rechnik"),
        QStringLiteral("RechnikGray"),  QStringLiteral("UpdateFromFile"),   QStringLiteral("UpdateFromInet"),
        QStringLiteral("LocalSearch"),  QStringLiteral("LocalSearchGray"),  QStringLiteral("OpenInWord"),
        QStringLiteral("OpenInWordGray"), QStringLiteral("InetPage"),       QStringLiteral("InetPageGray"),
        QStringLiteral("PrintPreview"), QStringLiteral("PrintPreviewGray"), QStringLiteral("PrepratkiDO"),
        QStringLiteral("PrepratkiDOGray"), QStringLiteral("PrepratkiOT"),   QStringLiteral("PrepratkiOTGray"),
        QStringLiteral("Print"),        QStringLiteral("PrintGray"),        QStringLiteral("GlobalSearch"),
        QStringLiteral("GlobalSearchGray"), QStringLiteral("DVView"),       QStringLiteral("DVViewGray"),
        QStringLiteral("Calendar"),     QStringLiteral("CalendarGray"),     QStringLiteral("Compare"),
        QStringLiteral("CompareGray"),  QStringLiteral("Favorites"),        QStringLiteral("FavoritesGray"),
        QStringLiteral("KakEBilo"),     QStringLiteral("lt"),
    };
    return list;
}

QPixmap picture(const QString &key, int size, qreal devicePixelRatio)
{
    if (!keys().contains(key))
        return QPixmap();
    const bool grey = key.endsWith(QLatin1String("Gray"));
    // Drops the four letters of the suffix, so SaveGray uses the drawing of Save.
    const QString base = grey ? key.left(key.size() - 4) : key;
    const auto it = drawings().constFind(base);
    if (it == drawings().constEnd())
        return QPixmap();
    // size is in logical pixels: 24 at a ratio of 2 gives an image of 48 pixels and a painter
    // scale of 2.
    const int px = qRound(size * devicePixelRatio);
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    img.fill(Qt::transparent);
    {
        // The block ends the painter before the image is greyed or converted; an image should not
        // be replaced while a painter is active on it.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(px / 24.0, px / 24.0);
        (*it)(p);
    }
    if (grey)
        img = greyed(img);
    // QPixmap needs an existing QGuiApplication, so picture(), icon() and programIcon() can be
    // used only once there is one.
    QPixmap pm = QPixmap::fromImage(img);
    // Makes 48 pixels at ratio 2 count as 24 logical ones, so the picture keeps its size on a
    // dense screen.
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon icon(const QString &key, int size)
{
    QIcon i;
    const QPixmap one = picture(key, size, 1.0);
    // An unknown key ends here with a null icon, which callers can test with isNull().
    if (one.isNull())
        return i;
    i.addPixmap(one);
    // Painted anew at double resolution rather than enlarged, so QIcon has a sharp version for
    // dense screens.
    i.addPixmap(picture(key, size, 2.0));
    return i;
}

QIcon programIcon()
{
    QIcon i;
    // Each size is painted from the shapes, not scaled from a bitmap. At 16 pixels the scale is
    // 0.67 and at 64 it is 2.67.
    for (int px : {16, 24, 32, 48, 64}) {
        QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(px / 24.0, px / 24.0);
            // A page on the blue of the start page, with the golden pen.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1d, 0x3b, 0x6e));
            p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(5, 3.5, 11.5, 16), 1.5, 1.5);
            p.setPen(pen(QColor(0x1d, 0x3b, 0x6e), 1.3));
            // Gives four text lines, at 7, 9.6, 12.2 and 14.8.
            for (qreal y = 7; y < 17; y += 2.6)
                p.drawLine(QPointF(7.3, y), QPointF(14.2, y));
            p.setPen(pen(QColor(0xe8, 0xb5, 0x2e), 2.6));
            // Painted last, as it lies across the lines and the right edge of the page.
            p.drawLine(QPointF(13.5, 12.5), QPointF(19.5, 20));
        }
        i.addPixmap(QPixmap::fromImage(img));
    }
    return i;
}

} // namespace ToolbarPictures
