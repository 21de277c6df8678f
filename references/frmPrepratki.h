#pragma once

// The references from a version to other documents (a secondary window).

#include <cstdint>

#include "VForm.h"

class frmPrepratki : public VForm {
    Q_OBJECT
public:
    explicit frmPrepratki(QWidget *parent = nullptr);
    int32_t dvi = 0;
};
