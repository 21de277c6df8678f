/*
 * Paints the logo and lays out the labels that the splash shows, then fills in the two lines that
 * depend on the database. The constructor sets the window's size and look and has InfoPanel::Build
 * create the labels; onLoad then writes the issue and the document count into them, so it relies
 * on the constructor having run. A file-level pointer remembers the newest splash, and current()
 * hands it out until the window is marked as gone or deleted.
 */
#include "shell/frmSplash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/BaseInfo.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "core/clsOptions.h"

namespace InfoPanel {

QPixmap Logo(int width, int height)
{
    QPixmap pm(width, height);
    // A new pixmap holds undefined pixels; white also makes the corners outside the rounded
    // rectangle blend into the white window.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0x1d, 0x3b, 0x6e));
    g.setColorAt(1, QColor(0x3f, 0x6f, 0xb5));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, width, height), 6, 6);
    // A stylised book at the left.
    p.setBrush(QColor(0xf3, 0xe9, 0xd2));
    // All measures derive from the height. For 80 the book is 48 high and 36 wide, at x 24 and y
    // 16, and the text below starts at 24 + 36 + 24 = 84.
    const qreal bh = height * 0.6, bw = bh * 0.75, bx = height * 0.3, by = (height - bh) / 2;
    p.drawRect(QRectF(bx, by, bw, bh));
    p.setBrush(QColor(0xa0, 0x2b, 0x2b));
    p.drawRect(QRectF(bx, by, bw * 0.18, bh));
    QFont f(QStringLiteral("Georgia"));
    f.setPixelSize(int(height * 0.42));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(bx + bw + height * 0.3, 0, width, height), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ВАРНИКОР"));
    return pm;
}

// The form owns every widget made here through its parent, so callers must not use the returned
// pointers after the form is deleted. act and count come back without text, for the caller to
// fill.
void Build(QWidget *form, QLabel *&title, QLabel *&description, QLabel *&act, QLabel *&count, int width, int logoHeight)
{
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    form->setPalette(pal);
    form->setAutoFillBackground(true);

    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(12, 12, 12, 10);
    v->setSpacing(4);
    auto *logo = new QLabel(form);
    logo->setObjectName(QStringLiteral("Picture1"));
    // The 24 is the left and right layout margins of 12 each; change them together.
    logo->setPixmap(Logo(width - 24, logoHeight));
    v->addWidget(logo);

    title = new QLabel(QStringLiteral("Варникор – версия 5.0"), form);
    title->setObjectName(QStringLiteral("Label1"));
    QFont tf(QStringLiteral("Georgia"));
    tf.setPointSizeF(8.25 * 1.1);
    tf.setBold(true);
    title->setFont(tf);
    v->addWidget(title);

    description = new QLabel(QStringLiteral("Счетоводно-правна информационна система"), form);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    v->addWidget(description);

    act = new QLabel(form);
    act->setObjectName(QStringLiteral("lblAct"));
    QFont af = act->font();
    af.setBold(true);
    act->setFont(af);
    act->setWordWrap(true);
    v->addWidget(act);

    count = new QLabel(form);
    count->setObjectName(QStringLiteral("lblDocCount"));
    v->addWidget(count);

    // The stretch takes the spare height and so keeps the separator and credit at the bottom.
    v->addStretch(1);
    auto *line = new QFrame(form);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
    v->addWidget(line);
    auto *credit = new QLabel(QStringLiteral("Разработено от екипа на Варникор"), form);
    credit->setObjectName(QStringLiteral("lblCredit"));
    QFont cf = credit->font();
    cf.setPointSizeF(cf.pointSizeF() * 0.9);
    credit->setFont(cf);
    credit->setStyleSheet(QStringLiteral("color: #606060;"));
    v->addWidget(credit);
}

} // namespace InfoPanel

namespace {
// Turns null by itself when the window is deleted, so current() never returns a dangling pointer.
QPointer<frmSplash> g_splash;
}

frmSplash::frmSplash() : VForm(QStringLiteral("frmSplash"), VForm::Dialog)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    // Must come before Build, which is given width() to size the logo.
    setFixedSize(Twips::toPixels(5925), Twips::toPixels(3660));
    InfoPanel::Build(this, Label1, lblDescription, lblAct, lblDocCount, width(), 80);
    setStyleSheet(QStringLiteral("frmSplash { border: 1px solid #5a5a5a; }"));
    g_splash = this;
}

frmSplash *frmSplash::current()
{
    // A closed window may still exist as an object, so the property is checked too; when it was
    // never set it reads as false and the window counts as current.
    return g_splash && !g_splash->property("vformGone").toBool() ? g_splash.data() : nullptr;
}

bool frmSplash::onLoad()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    cDB *db = o.DB();
    lblAct->setText(BaseInfo::IssueLine(db, BaseInfo::SplashIssueTemplate()));
    lblDocCount->setText(BaseInfo::CountLine(db, o.DBProperty(SettingKey::TXT_ABOUT_CNTDOCS)));
    // Centres within the area left free by panels and taskbars; without a screen the position
    // stays as it was.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    return true;
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    // Accepting the event keeps the key from being passed on to a parent widget.
    event->accept();
    unload();
}
