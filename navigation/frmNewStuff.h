#pragma once

// frmNewStuff: the list of new documents ("Нови документи"): the versions of acts
// promulgated during the last month, by State Gazette issue, and the other documents
// dated in it, by date. The window exists once.

#include "navigation/DocumentListWindow.h"

class frmNewStuff : public DocumentListWindow {
    Q_OBJECT
public:
    frmNewStuff();

    // Extras › "Ново" and the start page's links: shows the list (filled afresh).
    static void showNewStuff();
    static frmNewStuff *instance();

protected:
    QList<ListGroup> readGroups(bool &ok) override;
    QString emptyText() const override { return NewDocuments::EmptyText(); }
};
