#pragma once

// What the three reference windows list, read from the reference table el without a
// window: the references from one version (frmPrepratki), the paged references to one
// act (frmToPrepratki) and to one of its articles (frmChenDetails), the history of an
// article, and how each tree entry opens.
//
// Tree entries are plain values; a window turns them into its tree items.
//   "LAWS", "OTHER", "empty", "NONE"  group roots and the empty marker
//   "T<dt.id>"                        an act (children: its versions, lazily)
//   "V<dv.id>"                        a version of a referring act (children: elements, lazily)
//   "E<ds.id>|<dv.id>"                a referring element of that version
//   "E<ds.id>"                        an article of a target act (references from a version)
//   "D<dt.id>", tag dt.tp             a document that is not an act
// An act or version entry that was never expanded holds one placeholder child: no key,
// tag "dummy|<id>".
//
// Every value from the database or a link reaches SQL as an integer after a strict
// parse or as a literal through SqlLiteral; a table number is used only when it is 1 to 5.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "library/DateFilter.h"

class cDB;

struct RefNode {
    QString key;
    QString text;
    QString tag;
    bool expanded = false;
    std::vector<RefNode> children;

    bool isPlaceholder() const { return key.isEmpty() && tag.startsWith(QLatin1String("dummy")); }
};

// The arguments of the document opener (MainWindowApi::docNavigate) for one entry.
struct OpenArgs {
    int32_t lid = 0;
    QString sTag;
    QString sType;
    QString hash;
    QString sKeyword;

    bool operator==(const OpenArgs &o) const
    {
        return lid == o.lid && sTag == o.sTag && sType == o.sType && hash == o.hash && sKeyword == o.sKeyword;
    }
};

// One page of a paged list: the entries shown and whether a next page exists.
struct RefPage {
    bool ok = true;              // false: a statement failed (the entries are what came before)
    std::vector<RefNode> nodes;  // the entries of the page, in order
    bool hasNext = false;
};

namespace ReferenceQueries {

inline constexpr int kPageSize = 20;

// A strict decimal 32-bit id (digits only, optional leading minus); nullopt otherwise.
std::optional<int32_t> parseId(const QString &text);
// The number after the first character of a key ("V12" -> 12), or after the first n.
std::optional<int32_t> keyNumber(const QString &key, int skip = 1);
// A table number 1 to 5 from text; nullopt otherwise.
std::optional<int> tableNumber(const QString &text);

// The display form of a date key ("" for an empty or bad key).
QString displayDate(const QString &dateKey);
// "ДВ." text + number + " " + "от" text + " " + date (the version entries' text).
QString versionText(const QString &dvbr, const QString &ot, const QString &issue, const QString &dateKey);

// The placeholder child of an act or version entry.
RefNode placeholder(int32_t parentId);

// --- References from one version (frmPrepratki) ---

struct FromVersion {
    bool ok = false;          // the version and its act were found
    int32_t dti = 0;          // the act of the version
    QString title;            // its title
    QString issue;            // dv.dv as stored
    QString dateKey;          // dv.vtd
    std::vector<RefNode> roots;
};
// The tree of what version dvi refers to: "LAWS" with acts and their articles, "OTHER"
// with documents that are not acts, or "NONE" (noLinks) when there is nothing.
FromVersion ReferencesFrom(cDB &db, int32_t dvi, const DateFilter &filter, const QString &lawsText,
                           const QString &docsText, const QString &noLinksText);
// The statement (for GetSingleRow) of the node of article designation of act act, whose
// elements are in table 1 to 5, in the newest version that holds it (within the as-of date).
QString ArticleNodeSql(int table, int32_t act, const QString &designation, const DateFilter &filter);

// --- References to one act, and to one article of it ---

// The acts that refer to act T (with an article filter: only references naming
// designation article), one page at offset. fetch rows are read (20, or 21 to learn
// whether a next page exists); show of them are kept.
RefPage ReferringActs(cDB &db, int32_t T, int offset, const DateFilter &filter,
                      const std::optional<QString> &article = std::nullopt);
// The documents that are not acts that refer to T, one page.
RefPage ReferringDocuments(cDB &db, int32_t T, int offset, const DateFilter &filter,
                           const std::optional<QString> &article = std::nullopt);
// The versions of act actId that hold an element referring to T, newest first, each with
// its placeholder. nullopt when the statement failed.
std::optional<std::vector<RefNode>> ExpandAct(cDB &db, int32_t T, int32_t actId, const DateFilter &filter,
                                              const QString &dvbr, const QString &ot);
// The elements of version versionId that refer to T (optionally to one article; then the
// as-of date limits the referring documents too), ordered by designation text; "top" left out.
std::optional<std::vector<RefNode>> ExpandVersion(cDB &db, int32_t T, int32_t versionId, const DateFilter &filter,
                                                  const std::optional<QString> &article = std::nullopt);

// --- Opening an entry ---

// The version to open for a title: the act's current (or as-of) version; -1 when none.
using LastVersionFn = std::function<int32_t(int32_t titleId)>;
// How an entry opens: its key, its parent's key and its tag. nullopt for entries that
// open nothing (roots, placeholders, "NONE", a key that does not parse, no version).
std::optional<OpenArgs> OpenArgsFor(const QString &key, const QString &parentKey, const QString &tag,
                                    const LastVersionFn &lastVersion);
// The document opener's lid for a document entry of type tp: the stored file's id for a
// stored PDF form (type "7", dt.st), else the document id. nullopt when there is none.
std::optional<int32_t> DocumentLid(cDB &db, int32_t documentId, const QString &tp);

// --- The details of one article (frmChenDetails) ---

struct ArticleParams {
    QString designation;   // D
    int32_t elementId = 0; // E
    int32_t titleId = 0;   // T
};
// "D|E|T": the last two parts strict integers, the designation everything before them
// (it may hold "|" itself). nullopt when it has fewer than three parts or a bad id.
std::optional<ArticleParams> ParseArticleParams(const QString &sParams);

struct HistoryItem {
    QString text;
    int32_t elementId = 0;
    bool current = false;  // the element the document window shows (text marked "* ")
};
struct ArticleHistory {
    bool ok = false;       // the act was found and its table number is 1 to 5
    QString title;         // the act's title
    int table = 0;         // N
    std::vector<HistoryItem> items;
};
// The texts the article had across the act's versions, newest first.
ArticleHistory History(cDB &db, const ArticleParams &p, const DateFilter &filter);
// The interface text key of a version status ("" for an unknown status).
QString HistoryStatusKey(const QString &status);
// Heading and content of element id of table N: trimmed heading, a line break when it
// is not empty, trimmed content (blanks only are trimmed).
QString ArticleText(cDB &db, int table, int32_t elementId);

} // namespace ReferenceQueries
