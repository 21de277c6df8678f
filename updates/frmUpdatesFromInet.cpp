#include "frmUpdatesFromInet.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "SettingKeys.h"
#include "clsFontDialog.h"
#include "clsOptions.h"

namespace {

constexpr int kTwips = 15;

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

} // namespace

frmUpdatesFromInet::frmUpdatesFromInet(QWidget *parent) : VForm(QStringLiteral("frmUpdatesFromInet"), Dialog, parent)
{
    setWindowTitle(QStringLiteral("Актуализация на базата данни"));
    setFixedSize(6555 / kTwips, 2625 / kTwips);
    lblStatus = new QLabel(this);
    lblStatus->setGeometry(twips(0, 120, 6495, 375));
    lvUpdates = new QTreeWidget(this);
    lvUpdates->setGeometry(twips(0, 600, 6495, 1455));
    lvUpdates->setRootIsDecorated(false);
    lvUpdates->setHeaderLabels({QStringLiteral("Актуализация от"), QStringLiteral("Големина"), QStringLiteral("id")});
    lvUpdates->header()->resizeSection(0, 5000 / kTwips);
    lvUpdates->header()->resizeSection(1, 1100 / kTwips);
    lvUpdates->setColumnHidden(2, true);
    cmdUpdate = new QPushButton(QStringLiteral("Актуализиране"), this);
    cmdUpdate->setGeometry(twips(3240, 2160, 1575, 375));
    cmdUpdate->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Отказ"), this);
    cmdCancel->setGeometry(twips(4920, 2160, 1575, 375));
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
