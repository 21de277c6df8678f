#pragma once

// frmMain: the info window (not the main window, which is frmMDIForm).
// The info window: the background page of the main window. On the left the tabs of the
// category roots with the category tree of the selected tab; on the right the browser
// with the start page, the help page or the titles of a category; a splitter between.
// It also hosts the page loader webGO; its links go to the link handler
// (InfoLinkHandler), and documents open through the main window's document opener.

#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QTimer>

#include <cstdint>

#include "navigation/CategoryTree.h"
#include "platform/SplitterBar.h"
#include "platform/VForm.h"

class cDB;
class HtmlView;
class HtmlDocument;
class WBCustomizer;
class QTreeWidgetItem;

class frmMain : public VForm {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // The live info window, or null.
    static frmMain *instance();
    // Paging state of the current category list: offset of the first title (a multiple
    // of 40) and the number of titles.
    int32_t iNavPos = 0;
    int32_t iCount = 0;

    // Controls.
    QTabBar *TabStrip1 = nullptr;
    CategoryTreeView *tvCats = nullptr;
    SplitterBar *Frame1 = nullptr; // the splitter
    HtmlView *wbInfo = nullptr;
    QTimer *Timer1 = nullptr;      // 500 ms: the caption of a loading document window

    // Handlers of the page's own events: no context menu, no selection.
    bool doc_oncontextmenu() { return false; }
    bool doc_onselectstart() { return false; }
    // Typing leads to the global search: the caret goes to the end of its text (nKey not 0)
    // and the search window is shown with the focus.
    void getSearch(int16_t nKey);
    // Loads a page file of the HTML folder ("info.htm", "blanklist.htm", "help.htm#manual")
    // and fills it by the page selector sTag ("" keeps the current one); returns when the
    // page is filled.
    void webGO(const QString &sFile, const QString &sTag = QString());
    void wbCustomizer_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel);
    void fillTreeMegaFast(CategoryTreeView *oTV, int32_t lid, QString &sList);
    // The title table of category iCat for the current iNavPos (sets iCount on the first page).
    QString getTitles(int32_t iCat);
    void wbCustomizer_OnContextMenu(bool &bCancel) { bCancel = true; }
    // Every navigation of the browser (and of the State Gazette browser) passes here.
    void wbInfo_BeforeNavigate2(const QString &URL, bool &Cancel);
    // The stored file bf.id = lid written to the temp folder: its path, or "".
    QString getOutOfDB(int32_t lid);
    int16_t openInWord(HtmlView *browser);
    int16_t openInAR(const QString &sPath);

    // The four paging buttons of the main window: shown or hidden, enabled by iNavPos and iCount.
    void setNavigation(bool bShow);
    // A click on paging button i (0 first, 1 previous, 2 next, 3 last).
    void cmdNav_Click(int i);

    // The page selector (tvCats->Tag).
    QString pageSelector() const { return tvCats->Tag; }
    // The splitter's left edge in pixels.
    int splitterLeft() const;

    // The critical start-up message ("Грешка # 9") with the last error's description.
    static QString criticalStartupText(const QString &lastError);

    // Set while the browser is between announcing a navigation and the page being filled.
    bool pageComplete() const { return bPageComplete; }

protected:
    bool onLoad() override;
    bool onQueryUnload() override;
    void onUnload() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool loadOnce(QString &error);
    void restoreSplitter();
    void layoutPanes();
    void applySplitter(int left);
    void fillTabs();
    void fillTabTree();
    QString &selectedList();
    void onDocumentComplete();
    void fillInfoPage();
    void fillCategoryPage(int32_t iCat);
    void setInfoCaption();
    void animateLoadingCaption();
    void onActivated();
    void onNodeClick(QTreeWidgetItem *node);
    void onExpand(QTreeWidgetItem *node);
    void onCollapse(QTreeWidgetItem *node);
    void restoreOtherButtonNode();
    bool handleKey(QKeyEvent *event);
    cDB *db() const;

    WBCustomizer *wbCustomizer = nullptr;
    bool bPageComplete = true;
    int iBrowserWidth = 0;
    int iBrowserHeight = 0;
    bool bLeftButtonDown = true;
    QString oNodeAtOtherButton;   // key of the node selected when another button went down
    QString sExpandedTopics;
    QString sExpandedOthers;
    bool bActivatedBefore = false;
    bool m_framed = false;
    bool m_navConnected = false;
    bool m_treeKey = false;
    bool m_activationConnected = false;
};
