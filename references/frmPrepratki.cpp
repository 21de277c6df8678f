#include "frmPrepratki.h"

frmPrepratki::frmPrepratki(QWidget *parent) : VForm(QStringLiteral("frmPrepratki"), VForm::Floating, parent)
{
    resize(480, 360);
}
