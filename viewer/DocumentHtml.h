#pragma once

// The HTML of one document page, built from the element tables: an act version
// (BuildVersionHtml) or a document without versions (BuildDocHtml). No window is
// needed; the document window hands in how to yield, how to show the start of a
// long act early and how to write stored pictures out.

#include <QString>

#include <cstdint>
#include <functional>

#include "library/DateFilter.h"

class cDB;

class DocumentHtmlBuilder {
public:
    explicit DocumentHtmlBuilder(cDB &db, DateFilter filter = DateFilter());

    // Runs between steps (the event loop); returning false stops the build, which
    // then gives "".
    std::function<bool()> yield;
    // A long act (more than 90 elements): the page built so far, once, after the
    // seventh element.
    std::function<void(const QString &partial)> showPartial;
    // Writes a stored picture (bf.id) out and gives its path, "" on failure.
    // Without one, pictures are written with StoredFiles::getOutOfDB (no pause).
    std::function<QString(int32_t bfId)> extractFile;

    // The page of a document without versions; "" when it has no text.
    QString BuildDocHtml(int32_t id, const QString &sType, bool bTextOnly);
    // The page of an act version; "" when the version has no text.
    QString BuildVersionHtml(int32_t verid, bool bTextOnly);

    // Set by the builds: the State Gazette issue of the version, and the shown date.
    int16_t dv = 0;
    QString sDate;
    // True when the last build was stopped by yield.
    bool stopped() const { return m_stopped; }

private:
    bool step();
    QString applyPictures(const QString &html, int32_t documentId);

    cDB &m_db;
    DateFilter m_filter;
    bool m_stopped = false;
};
