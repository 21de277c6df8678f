#include "frmSearch.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QVBoxLayout>

#include "cDB.h"
#include "clsFontDialog.h"
#include "clsOptions.h"

namespace {

// Status bar panel 1 of the main window.
QLabel *statusPanel1()
{
    auto *main = qobject_cast<QMainWindow *>(VForm::mainWindow());
    if (!main || !main->statusBar())
        return nullptr;
    return main->statusBar()->findChild<QLabel *>(QStringLiteral("globalstatus"));
}

} // namespace

frmSearch::frmSearch() : VForm(QStringLiteral("frmSearch"), VForm::Floating)
{
    auto *v = new QVBoxLayout(this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    v->addWidget(txtSearch);
    v->addStretch(1);
    resize(400, 320);
}

frmSearch *frmSearch::instance()
{
    const auto open = FormRegistry::byClass(QStringLiteral("frmSearch"));
    if (!open.isEmpty())
        return static_cast<frmSearch *>(open.first());
    auto *f = new frmSearch();
    if (!f->load())
        return nullptr;
    return f;
}

void frmSearch::ShowSearch()
{
    frmSearch *f = instance();
    if (!f)
        return;
    f->showForm(false);
    if (f->isMinimized())
        f->showNormal();
    f->focusForm();
    // The focus goes on to the query box, where the typing continues.
    if (f->txtSearch)
        f->txtSearch->setFocus(Qt::ActiveWindowFocusReason);
}

bool frmSearch::onLoad()
{
    bGoClose = false;
    oFontDlg().SetToForm(this);
    setWindowTitle(ModStaticOptions::GetOptions().DBProperty(QStringLiteral("TXT_SEARCH_SEARCH")));
    return true;
}

bool frmSearch::onQueryUnload()
{
    if (!bGoClose) {
        hide();
        return false;
    }
    return true;
}

void frmSearch::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (QLabel *p = statusPanel1()) {
            if (isActiveWindow())
                m_savedStatus = p->text();
            else if (!m_savedStatus.isNull())
                p->setText(m_savedStatus);
        }
    }
    VForm::changeEvent(event);
}

QString frmSearch::GetDocTitleByid(int32_t id)
{
    cDB *db = ModStaticOptions::GetOptions().DB();
    const QVariant t = db->GetSingleValue(QStringLiteral("SELECT dt.tt FROM dt, dv WHERE dt.id = dv.dti AND dv.id = ") + QString::number(id),
                                          QVariant(), true);
    if (!t.isValid())
        return QStringLiteral("id = ") + QString::number(id);
    return t.toString();
}
