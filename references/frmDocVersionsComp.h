#pragma once

// The side-by-side comparison of two versions of an act (a child of the main
// window). The comparison itself is the VersionComparison engine's.

#include <QString>

#include <cstdint>

#include "VForm.h"

class QComboBox;

class frmDocVersionsComp : public VForm {
    Q_OBJECT
public:
    explicit frmDocVersionsComp(QWidget *parent = nullptr);

    // The newer version (right), the older one to preselect (left, 0 for none), the act.
    int32_t Rdvi = 0;
    int32_t Ldvi = 0;
    QString dti;

    QComboBox *cboLeft = nullptr;
    QComboBox *cboRight = nullptr;

    // Refills both version lists from dti, Rdvi and Ldvi.
    void forceCboReload();

protected:
    bool onLoad() override;
};
