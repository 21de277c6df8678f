#include "frmToPrepratki.h"

frmToPrepratki::frmToPrepratki(QWidget *parent) : VForm(QStringLiteral("frmToPrepratki"), VForm::Floating, parent)
{
    resize(480, 360);
}
