#pragma once

// What a document window is to show, decided from the main database before any of its
// page is built: the act version or the document, whether the as-of date lets it be shown,
// the element table of an act, the window's key and the title. No window: the document
// window builds from it, and tests call it directly.

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

#include "library/DateFilter.h"

class cDB;

struct DocumentPlan {
    bool isAct = false;
    // The version shown (acts only).
    int32_t verid = 0;
    // dt.id, as text and as a number.
    QString docId;
    int32_t docNumber = 0;
    // The window's key: "V" & verid for an act, "D" & dt.id for a document.
    QString key;
    // dt.ar of an act; "" for a document.
    QString abr;
    // The element table of an act (1 to 5; 0 when dt.tid names none) and of a document 0.
    int16_t tid = 0;
    // dt.tt, and whether the version is repealed (its window's title then begins "(отменен) ").
    QString title;
    bool repealed = false;

    // The plan for id (a version id for type "1", else a document id); none when the id is
    // not a number, names nothing, or the document is later than the as-of date in force.
    static std::optional<DocumentPlan> Make(cDB &db, const QVariant &id, const QString &sType, const DateFilter &filter);
};
