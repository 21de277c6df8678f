#include "frmUpdatesFromInet.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "SettingKeys.h"
#include "Twips.h"
#include "clsFontDialog.h"
#include "clsOptions.h"

namespace {

} // namespace

frmUpdatesFromInet::frmUpdatesFromInet(QWidget *parent) : VForm(QStringLiteral("frmUpdatesFromInet"), Dialog, parent)
{
    setWindowTitle(QStringLiteral("Актуализация на базата данни"));
    setFixedSize(Twips::toPixels(6555), Twips::toPixels(2625));
    lblStatus = new QLabel(this);
    lblStatus->setGeometry(Twips::rect(0, 120, 6495, 375));
    lvUpdates = new QTreeWidget(this);
    lvUpdates->setGeometry(Twips::rect(0, 600, 6495, 1455));
    lvUpdates->setRootIsDecorated(false);
    lvUpdates->setHeaderLabels({QStringLiteral("Актуализация от"), QStringLiteral("Големина"), QStringLiteral("id")});
    lvUpdates->header()->resizeSection(0, Twips::toPixels(5000));
    lvUpdates->header()->resizeSection(1, Twips::toPixels(1100));
    lvUpdates->setColumnHidden(2, true);
    cmdUpdate = new QPushButton(QStringLiteral("Актуализиране"), this);
    cmdUpdate->setGeometry(Twips::rect(3240, 2160, 1575, 375));
    cmdUpdate->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Отказ"), this);
    cmdCancel->setGeometry(Twips::rect(4920, 2160, 1575, 375));
    connect(cmdCancel, &QPushButton::clicked, this, [this] { hide(); });
}

bool frmUpdatesFromInet::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    const QString update = Texts::Get(SettingKey::TXT_UPDATE_INET_UPDATING);
    if (!update.isEmpty())
        cmdUpdate->setText(update);
    const QString cancel = Texts::Get(SettingKey::TXT_CANCEL);
    if (!cancel.isEmpty())
        cmdCancel->setText(cancel);
    return true;
}

void frmUpdatesFromInet::ShowDialog(QWidget *owner)
{
    load();
    QPointer<frmUpdatesFromInet> self(this);
    showForm(true);
    if (owner)
        move(owner->geometry().center() - rect().center());
    QEventLoop loop;
    m_modal = true;
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (self)
        m_modal = false;
}

bool frmUpdatesFromInet::onQueryUnload()
{
    // While shown modally the close box only hides; the opener unloads the dialog.
    if (m_modal) {
        hide();
        return false;
    }
    return true;
}
