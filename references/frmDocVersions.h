#pragma once

// The list of an act's versions (a secondary window of a document window).

#include <QString>

#include <cstdint>

#include "VForm.h"

class QListWidget;

class frmDocVersions : public VForm {
    Q_OBJECT
public:
    explicit frmDocVersions(QWidget *parent = nullptr);

    // The version shown by the document window; set before load().
    int32_t dvi = 0;
    // The act, read at load.
    QString dti;

    QListWidget *lstVersions = nullptr;

protected:
    bool onLoad() override;
};
