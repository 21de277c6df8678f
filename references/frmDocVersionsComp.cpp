#include "frmDocVersionsComp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>

#include "cDB.h"
#include "clsOptions.h"
#include "ProgramState.h"
#include "mdCrypting.h"

frmDocVersionsComp::frmDocVersionsComp(QWidget *parent)
    : VForm(QStringLiteral("frmDocVersionsComp"), VForm::MdiChild, parent)
{
    auto *layout = new QHBoxLayout(this);
    cboLeft = new QComboBox(this);
    cboRight = new QComboBox(this);
    layout->addWidget(cboLeft);
    layout->addWidget(cboRight);
    resize(800, 600);
}

bool frmDocVersionsComp::onLoad()
{
    cDB *db = ModStaticOptions::GetOptions().DB();
    if (db && Rdvi > 0) {
        const auto row = db->GetSingleRow(
            QStringLiteral("SELECT dti,tt,vtd FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id=") + QString::number(Rdvi)
                + QStringLiteral(" ORDER BY vtd DESC"),
            std::nullopt, false);
        if (row) {
            dti = (*row)[QStringLiteral("dti")];
            setWindowTitle(Texts::Replace(Texts::Get(QStringLiteral("TXT_DOCCOMPARE_TITLE")), QStringLiteral("%s"),
                                          (*row)[QStringLiteral("tt")]));
        }
    }
    forceCboReload();
    return true;
}

void frmDocVersionsComp::forceCboReload()
{
    cboLeft->clear();
    cboRight->clear();
    cDB *db = ModStaticOptions::GetOptions().DB();
    bool ok = false;
    const int act = dti.toInt(&ok);
    if (!db || !ok)
        return;
    const ProgramState &ps = ProgramState::instance();
    auto rs = db->ExecQuery(QStringLiteral("SELECT id, vtd, dv FROM dv WHERE dti=") + QString::number(act)
                                + (ps.bIsSetDate ? ps.sLawDateWhere : QString()) + QStringLiteral(" ORDER BY vtd DESC"),
                            false);
    if (!rs)
        return;
    QString rightVtd;
    for (const cDBRow &r : rs->Rows()) {
        const int id = r[QStringLiteral("id")].toInt();
        const QString text = QStringLiteral("ДВ. ") + r[QStringLiteral("dv")] + QStringLiteral(" от ")
                             + mdCrypting::DecodeDate(r[QStringLiteral("vtd")], true);
        cboRight->addItem(text, id);
        if (id == Rdvi) {
            cboRight->setCurrentIndex(cboRight->count() - 1);
            rightVtd = r[QStringLiteral("vtd")];
        }
    }
    for (const cDBRow &r : rs->Rows()) {
        const int id = r[QStringLiteral("id")].toInt();
        if (Ldvi == 0 && !(r[QStringLiteral("vtd")] < rightVtd))
            continue;
        cboLeft->addItem(QStringLiteral("ДВ. ") + r[QStringLiteral("dv")] + QStringLiteral(" от ")
                             + mdCrypting::DecodeDate(r[QStringLiteral("vtd")], true),
                         id);
        if (Ldvi != 0 && id == Ldvi)
            cboLeft->setCurrentIndex(cboLeft->count() - 1);
    }
    if (Ldvi == 0)
        cboLeft->setCurrentIndex(-1);
    QCoreApplication::processEvents();
}
