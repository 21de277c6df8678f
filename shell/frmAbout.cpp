/*
 * Builds the About window, fills it from the database as it loads, and keeps ShowAbout from
 * returning until it has closed. The constructor lays out the labels and the OK button, and onLoad
 * then supplies the texts. OK, Escape and a loss of activation all end in unload(), which ends the
 * local event loop ShowAbout waits in.
 */
#include "shell/frmAbout.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "shell/BaseInfo.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "core/clsOptions.h"
#include "shell/frmSplash.h"

#ifndef VARNIKOR_REVISION
// A build that defines no revision shows 0, so the first label ends in " (0)".
#define VARNIKOR_REVISION "0"
#endif

frmAbout::frmAbout() : VForm(QStringLiteral("frmAbout"), VForm::Dialog)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11.25);
    setFont(f);
    setFixedSize(Twips::toPixels(6060), Twips::toPixels(4170));
    InfoPanel::Build(this, Label1, lblDescription, lblAct, lblDocCount, width(), 70);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdOK);
    // The cast relies on InfoPanel::Build having given the window a QVBoxLayout, so Build has to
    // run first.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, [this] { unload(); });
}

QString frmAbout::Revision()
{
    return QStringLiteral(VARNIKOR_REVISION);
}

bool frmAbout::onLoad()
{
    QWidget *main = VForm::mainWindow();
    if (main)
        main->setCursor(Qt::WaitCursor);
    clsOptions &o = ModStaticOptions::GetOptions();
    setWindowTitle(o.DBProperty(SettingKey::TXT_ABOUT_TITLE));
    cDB *db = o.DB();
    lblAct->setText(BaseInfo::IssueLine(db, o.DBProperty(SettingKey::TXT_ABOUT_UPDATED)));
    lblDocCount->setText(BaseInfo::CountLine(db, o.DBProperty(SettingKey::TXT_ABOUT_CNTDOCS)));
    Label1->setText(Label1->text() + QStringLiteral(" (") + Revision() + QLatin1Char(')'));
    if (main)
        main->unsetCursor();
    cmdOK->setFocus();
    return true;
}

void frmAbout::ShowAbout()
{
    // The pointer turns null if the window is deleted while it loads or shows.
    QPointer<frmAbout> f = new frmAbout();
    if (!f->load())
        return;
    f->showForm(true);
    if (QWidget *main = VForm::mainWindow())
        f->move(main->geometry().center() - f->rect().center());
    QEventLoop loop;
    connect(f, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(f, &VForm::unloaded, &loop, &QEventLoop::quit);
    // A window that has already gone sends no further signal, and the loop would then wait for
    // ever.
    if (f && !f->property("vformGone").toBool())
        loop.exec();
}

void frmAbout::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    VForm::keyReleaseEvent(event);
}

void frmAbout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // An activation change before the window has once been active, as during opening, must not
        // close it.
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive)
            unload();
    }
    VForm::changeEvent(event);
}
