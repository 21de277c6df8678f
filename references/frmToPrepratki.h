#pragma once

// The references from other documents to a version (a secondary window).

#include <cstdint>

#include "VForm.h"

class frmToPrepratki : public VForm {
    Q_OBJECT
public:
    explicit frmToPrepratki(QWidget *parent = nullptr);
    int32_t dvi = 0;
};
