#pragma once

// The internal links of generated pages: addresses holding one of the keywords
// "loadver=", "loadtit=", "chlendts=" or "ldrks=" anywhere, in any letter case.

#include <QString>

#include <cstdint>

struct InternalLink {
    enum Kind {
        Ignore,       // no keyword: the navigation is cancelled and nothing happens
        PageFile,     // an address ending in ".htm": a page file that may load
        LoadVersion,  // "loadver=<id>tp=<type>#<anchor>"
        LoadTitle,    // "loadtit=<dt.id>tp=<type>#<anchor>"
        ArticleDetails, // "chlendts=<designation>|<element id>|<document id>"
        Notes,        // any address with "ldrks="
    };

    Kind kind = Ignore;
    // LoadVersion / LoadTitle: false when the id is not a decimal number or the
    // link has no "tp=" behind the id; such a link opens nothing.
    bool valid = false;
    int32_t id = 0;
    QString type;
    // Everything after the first "#" behind "tp="; "" when the link has none.
    QString anchor;
    bool hasAnchor = false;
    // ArticleDetails: the text after the last "chlendts=", percent escapes undone.
    QString params;
};

// Reads a navigation address. A pure function: no window, no database.
InternalLink ParseInternalLink(const QString &url);

// The three parts of an article-details parameter text ("designation|element|document").
struct ArticleParams {
    QString designation;
    int32_t elementId = 0;
    int32_t documentId = 0;
    bool valid = false;
};
ArticleParams ParseArticleParams(const QString &sParams);

// A strict decimal id: digits only (blanks around them allowed), within 32 bits.
bool ParseId(const QString &text, int32_t *out);
