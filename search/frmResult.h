#pragma once

// The result list of one global search, a child window of the main window. A new
// one opens for every search that finds something; it holds the hits of that search
// only. Its rows open their documents with the search word looked up on the page,
// go into a new folder of the personal folder, or lead back to the search window.

#include <QPushButton>
#include <QTreeView>



#include "search/SearchRun.h"
#include "platform/VForm.h"

class frmResult : public VForm {
    Q_OBJECT
public:
    frmResult();

    QTreeView *ListView1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdAddCase = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdExit = nullptr;

    // The query searched, for the caption; set before load() (empty: the search box's text).
    QString sQuery;

    SearchResultModel *model() const { return m_model; }
    // The rows of the list, fixed after the fill.
    void setHits(QVector<SearchHit> hits);
    // The selected rows in list order.
    QList<SearchHit> selectedHits() const;
    // Shows the list in the main window one step down and right of the newest list still
    // open (the first one at its design place; back to the area's top left corner where a
    // step would leave the area), active, with the focus in its rows.
    void showCascaded();

    void cmdOpen_Click();
    void ListView1_DblClick();
    void cmdAddCase_Click();
    void Command1_Click();
    void cmdExit_Click();


protected:
    bool onLoad() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void openHit(const SearchHit &hit);

    SearchResultModel *m_model = nullptr;
};
