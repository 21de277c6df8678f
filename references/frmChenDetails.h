#pragma once

// The details of one article: its history across the versions of the act and what
// refers to it. Opened by the document window for every click on an article arrow.

#include <QString>

#include <cstdint>

#include "VForm.h"

class QLabel;

class frmChenDetails : public VForm {
    Q_OBJECT
public:
    explicit frmChenDetails(QWidget *parent = nullptr);

    // "designation|element id|document id", set before load().
    QString sParams;

    // Read from sParams at load.
    QString designation() const { return m_designation; }
    int32_t elementId() const { return m_elementId; }
    int32_t documentId() const { return m_documentId; }

protected:
    bool onLoad() override;

private:
    QLabel *m_label = nullptr;
    QString m_designation;
    int32_t m_elementId = 0;
    int32_t m_documentId = 0;
};
