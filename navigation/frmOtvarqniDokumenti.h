#pragma once

// frmOtvarqniDokumenti: the history of opened documents ("Отваряни документи"): what the
// user opened during the last month, by the day of the last opening. Each use makes a
// new window; the history older than a month is removed when it fills.

#include "navigation/DocumentListWindow.h"

class frmOtvarqniDokumenti : public DocumentListWindow {
    Q_OBJECT
public:
    frmOtvarqniDokumenti();

    // File › "Отваряни документи": a new window, shown without waiting.
    static frmOtvarqniDokumenti *showHistory();

protected:
    void beforeFill() override;
    QList<ListGroup> readGroups(bool &ok) override;
    QString emptyText() const override { return OpenedDocuments::EmptyText(); }
};
