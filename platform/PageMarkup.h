#pragma once

// A page's markup as the browser reads it, without a widget and without files.
//
// PageMarkup: the routines that read tags (where one ends, its name, its attributes), the
// decoding of a page file's bytes, and the cut of a page into its head, body and tail.
//
// MarkupPreparer: the markup of a page, or of a fragment appended to one, made ready for
// Qt's importer so that it shows as the original browser showed it:
//   - named anchors (<a name=...>) are replaced by a marker character and their names kept
//     in page order (Qt's own import of names slows down with the square of their number);
//     a named link keeps its address without its name;
//   - entities written without their semicolon ("&nbsp", "&copy2024", "&#1044б") are
//     completed, in text and in attribute values; a "<" that opens no tag is shown;
//   - style sheets (<style> and, through the caller's reader, <link rel=stylesheet>) are
//     taken out and handed back, so that fragments appended later use them too; scripts
//     and "<?xml ...?>" declarations are dropped, comments and "<!...>" kept as written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace PageMarkup {

struct Attr {
    QString name;        // in lower case
    QString value;       // as written, quotes taken off
    qsizetype start = 0; // the attribute's text within the tag
    qsizetype end = 0;
};

// The index of the '>' that closes the tag starting at i ('<'), quoted values respected;
// -1 when it never closes.
qsizetype tagEnd(const QString &s, qsizetype i);
// The name of the tag starting at i ('<' or "</"), in lower case.
QString tagName(const QString &s, qsizetype i);
// The attributes of a tag's text (from '<' to '>').
QVector<Attr> parseAttrs(const QString &tag);

// A page file's text: UTF-8 when its bytes are valid UTF-8 (a byte order mark dropped),
// else Windows-1251.
QString decode(const QByteArray &bytes);

// Cuts a page into what comes before the body's content (head and the <body ...> tag),
// the body's content and the rest ("</body></html>"); a page without a body tag is all body.
void splitPage(const QString &page, QString *prefix, QString *body, QString *suffix);

// Anchor markers come from the private-use area: the first such character that the markup
// holds nowhere, raw or as a numeric reference; 0 when it holds them all.
char16_t freeMarker(const QString &markup);

} // namespace PageMarkup

// The markup ready for the import.
struct PreparedMarkup {
    QString html;               // anchors replaced by markers
    QStringList anchorNames;    // one per marker, in page order
    QString styleSheet;         // the markup's style sheets, each followed by a line end
    char16_t marker = 0xE000;   // 0 when no character was free: the anchors are then dropped
};

class MarkupPreparer {
public:
    // The text of the style sheet that a <link rel=stylesheet href=...> names, or nothing when
    // it may not or cannot be read. Without a reader, linked sheets are left out.
    using SheetReader = std::function<std::optional<QString>(const QString &href)>;

    explicit MarkupPreparer(SheetReader readSheet = {});

    PreparedMarkup prepare(const QString &markup);

private:
    bool atTag() const;
    void takeDeclaration();           // "<!--...-->" and "<!...>" as written, "<?...>" dropped
    void takeTag();                   // any other tag, by its name
    void takeScriptOrStyle(const QString &name, qsizetype tagClose);
    void takeLinkedSheet(const QString &tag);
    void takeAnchor(const QString &tag, bool closing);
    void takeTagWithValues(const QString &tag); // legacy entities in attribute values
    void takeStrayLess();             // "a < b"
    void takeNumericReference();      // "&#1044", "&#x414"
    void takeEntity();                // "&name;" as written, "&nbsp" completed
    void takeText();                  // characters up to the next tag or entity
    // Writes the markers of the anchors met since the last visible character.
    void flushMarkers();

    SheetReader m_readSheet;
    const QString *m_in = nullptr;
    qsizetype m_i = 0;
    PreparedMarkup m_result;
    int m_pendingMarkers = 0;
    QVector<bool> m_anchorDropped; // open <a> tags: true when the tag itself was left out
    bool m_inTitle = false;
};
