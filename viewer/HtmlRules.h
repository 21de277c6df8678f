#pragma once

// The rules both document builders share: escaping of stored titles, headings and
// designations, the text-paragraph types, line breaks, reference links, inserted
// fragments and pictures.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

class cDB;

namespace HtmlRules {

// "<" becomes "&lt;", then ">" becomes "&gt;"; nothing else changes.
QString EscapeHtml(const QString &text);
// A value for a double-quoted attribute: "&", "\"", "<" and ">" escaped.
QString EscapeAttribute(const QString &text);

// The element types shown as text paragraphs, in this order: "5", "6", "8", "7".
const QStringList &TextParagraphTypes();
// True when text equals an entry of list exactly.
bool inTypeList(const QString &text, const QStringList &list = TextParagraphTypes());

// Every line feed becomes "<BR>" ("<BR><BR>" with bDouble), followed by six
// "&nbsp;" with bIndent. Nothing is escaped.
QString TextToHtml(const QString &text, bool bIndent, bool bDouble);

// One reference from an element to another document (el joined to the target dt).
struct Reference {
    QString id;    // the element (or structure id) that holds the reference
    QString rid;   // el.id
    QString slt;   // the reference text as written in the element
    QString dti;   // target document
    QString dtr;   // target designation, "top" for the whole document
    QString lvi;   // target version (acts)
    QString tid;   // target table number
    QString dtp;   // target document type
};

// The structure id under which the target version shows the designation; "top"
// for "top" (no query); "" when not found. Documents without versions have no
// structure: their links always open at "top". Answers are cached per resolver.
class AnchorResolver {
public:
    explicit AnchorResolver(cDB &db) : m_db(db) {}
    QString anchorOf(const Reference &ref);

private:
    cDB &m_db;
    QHash<QString, QString> m_cache;
};

// The address of a reference: "?loadver=<version>tp=1#<anchor>" for an act,
// "?loadver=<document id>tp=<type>#top" for a document without versions.
QString ReferenceHref(const Reference &ref, const QString &anchor);

// Every occurrence of slt (letter case significant) in text that lies outside
// tags and outside existing links becomes <A HREF="href">slt</A>.
QString MarkReference(const QString &text, const QString &slt, const QString &href);

// Every "[[name]]" (any letter case) becomes ct exactly as stored.
QString ApplyInsert(const QString &text, const QString &name, const QString &ct);

// Every "[[app_<id>_<nm>]]" (letter case significant) becomes <img src="path" border=0>.
QString ApplyPicture(const QString &text, const QString &id, const QString &nm, const QString &path);

// A table number from data, 1 to 5; 0 for anything else.
int TableNumber(const QString &text);

} // namespace HtmlRules
