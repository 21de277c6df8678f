#pragma once

// What the info window writes into its pages, without the window: the title list of a
// category (40 titles a page), the start page's markers, and the paging arithmetic of
// the main window's four paging buttons.

#include <QDate>
#include <QString>

#include <cstdint>

class cDB;

namespace InfoPages {

constexpr int kPageSize = 40;

// The as-of date state the statements depend on.
struct DateFilter {
    bool bIsSetDate = false;
    QString sLawDateWhere;   // " AND vtd<='<key>'"
    QString sDocDateWhere;   // " AND dt.dt<='<key>'"
    // The program's state (ProgramState).
    static DateFilter current();
};

// Every occurrence of marker, in any letter case, replaced by text.
QString ReplaceNoCase(const QString &html, const QString &marker, const QString &text);
// Only the first occurrence, in any letter case.
QString ReplaceFirstNoCase(const QString &html, const QString &marker, const QString &text);

// The statements of a category's titles: one page from offset iNavPos, and the count.
QString TitlePageSql(int32_t cid, int32_t iNavPos, const DateFilter &f);
QString TitleCountSql(int32_t cid, const DateFilter &f);

// The line above the titles: TXT_MAIN_NAV with %1, %2 and %3 (first occurrence each, any case).
QString NavigationText(const QString &txtMainNav, int32_t first, int32_t last, int32_t count);

// One title row of the list. tp "7" links to the stored file (st); status "5" is a repealed act.
// The title is escaped.
QString TitleRow(const QString &linkWord, const QString &id, const QString &tp, const QString &st,
                 const QString &status, const QString &tt);

// The title table of category iCat at iNavPos; "" for category 0 or one without titles.
// On the first page (iNavPos 0) it counts the titles into iCount.
QString getTitles(cDB &db, int32_t iCat, int32_t iNavPos, int32_t &iCount, const DateFilter &f,
                  const QString &txtMainNav);

// The body of the loaded "blanklist.htm" for category iCat: its heading, one page of titles,
// then the page's own content. An unknown or empty category says so.
QString CategoryPage(cDB &db, int32_t iCat, int32_t iNavPos, int32_t &iCount, const DateFilter &f,
                     const QString &txtMainNav, const QString &ownContent);

// The table that "[new]" becomes.
QString NewUpdatesTable();

// The start page filled in: the reminder block shown or cut out, "[new]" replaced, and the
// main window's caption (empty when there is no issue to name).
struct StartPage {
    QString body;
    QString caption;
};
StartPage FillInfoPage(cDB &db, const QString &body, const DateFilter &f, const QDate &today, const QString &txtName);

} // namespace InfoPages

// The four paging buttons of the main window: 0 first, 1 previous, 2 next, 3 last page.
namespace InfoPaging {

// The offset after a click on button (0 to 3).
int32_t AfterClick(int button, int32_t iNavPos, int32_t iCount);

struct Enabled {
    bool first = false, previous = false, next = false, last = false;
};
Enabled EnabledButtons(int32_t iNavPos, int32_t iCount);

} // namespace InfoPaging
