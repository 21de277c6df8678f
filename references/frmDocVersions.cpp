#include "frmDocVersions.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "cDB.h"
#include "clsOptions.h"
#include "ProgramState.h"
#include "mdCrypting.h"

frmDocVersions::frmDocVersions(QWidget *parent) : VForm(QStringLiteral("frmDocVersions"), VForm::Floating, parent)
{
    auto *layout = new QVBoxLayout(this);
    lstVersions = new QListWidget(this);
    layout->addWidget(lstVersions);
    resize(360, 320);
}

bool frmDocVersions::onLoad()
{
    setWindowTitle(Texts::Get(QStringLiteral("TXT_DOCHISTORY_TITLE")));
    cDB *db = ModStaticOptions::GetOptions().DB();
    if (!db || dvi <= 0)
        return true;
    const auto row = db->GetSingleRow(
        QStringLiteral("SELECT tt, dti FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id =") + QString::number(dvi),
        std::nullopt, false);
    if (!row)
        return true;
    dti = (*row)[QStringLiteral("dti")];
    bool ok = false;
    const int act = dti.toInt(&ok);
    if (!ok)
        return true;
    const ProgramState &ps = ProgramState::instance();
    auto rs = db->ExecQuery(QStringLiteral("SELECT id, vtd, dv FROM dv WHERE dti = ") + QString::number(act)
                                + (ps.bIsSetDate ? ps.sLawDateWhere : QString())
                                + QStringLiteral(" ORDER BY vtd DESC, dv DESC"),
                            false);
    if (!rs)
        return true;
    for (const cDBRow &r : rs->Rows()) {
        auto *item = new QListWidgetItem(QStringLiteral("ДВ. ") + r[QStringLiteral("dv")] + QStringLiteral(" от ")
                                         + mdCrypting::DecodeDate(r[QStringLiteral("vtd")], true));
        item->setData(Qt::UserRole, r[QStringLiteral("id")].toInt());
        lstVersions->addItem(item);
    }
    return true;
}
