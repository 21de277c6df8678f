#include "frmCalendar.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "clsFontDialog.h"
#include "clsOptions.h"
#include "MainWindow.h"

frmCalendar::frmCalendar() : VForm(QStringLiteral("frmCalendar"), VForm::MdiChild)
{
    auto *v = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    for (int i = 1; i <= 4; ++i) {
        auto *page = new QWidget(tabs);
        page->setObjectName(QStringLiteral("k%1").arg(i));
        tabs->addTab(page, QString());
    }
    v->addWidget(tabs);
    resize(560, 420);
}

std::optional<QPoint> frmCalendar::storedPosition()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    bool okTop = false, okLeft = false;
    const double top = o.DBProperty(QStringLiteral("OPT_Calendar_TOP")).toDouble(&okTop);
    const double left = o.DBProperty(QStringLiteral("OPT_Calendar_LEFT")).toDouble(&okLeft);
    if (!okTop || !okLeft || top < 0 || left < 0 || top > 1e6 || left > 1e6)
        return std::nullopt;
    return QPoint(int(left / 15), int(top / 15));
}

bool frmCalendar::onLoad()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    oFontDlg().SetToForm(this);
    setWindowTitle(o.DBProperty(QStringLiteral("TXT_CALENDAR_TITLE")));
    static const char *const keys[4] = {"TXT_CALENDAR_TYPE2", "TXT_CALENDAR_TYPE3", "TXT_CALENDAR_TYPE4", "TXT_CALENDAR_TYPE5"};
    for (int i = 0; i < 4; ++i)
        tabs->setTabText(i, o.DBProperty(QString::fromLatin1(keys[i])));
    QFont f = tabs->font();
    f.setPointSize(10);
    tabs->setFont(f);
    // Place the MDI frame once it exists.
    QTimer::singleShot(0, this, [this] {
        if (QMdiSubWindow *sub = subWindow()) {
            sub->installEventFilter(this);
            if (const auto pos = storedPosition()) {
                const QSize area = VForm::mainArea() ? VForm::mainArea()->viewport()->size() : QSize();
                if (area.isEmpty() || (pos->x() < area.width() && pos->y() < area.height()))
                    sub->move(*pos);
            }
        }
    });
    return true;
}

void frmCalendar::onUnload()
{
    const QWidget *w = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    if (w->isMinimized() || w->isMaximized())
        return;
    clsOptions &o = ModStaticOptions::GetOptions();
    o.setDBProperty(QStringLiteral("OPT_Calendar_TOP"), QString::number(w->y() * 15));
    o.setDBProperty(QStringLiteral("OPT_Calendar_LEFT"), QString::number(w->x() * 15));
}

bool frmCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == subWindow() && event->type() == QEvent::WindowStateChange && subWindow()->isMinimized()) {
        if (MainWindowApi *m = MainWindow::get())
            QTimer::singleShot(0, m->widget(), [] {
                if (MainWindowApi *main = MainWindow::get())
                    main->setMainToBottom(true);
            });
    }
    return VForm::eventFilter(watched, event);
}
