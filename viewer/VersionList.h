#pragma once

// The versions of an act for the versions list of a document window: newest first,
// up to a date key (today, or the as-of date), each labelled with its State Gazette
// issue and date.

#include <QList>
#include <QString>

#include <cstdint>

#include "library/DateFilter.h"

class cDB;

struct VersionEntry {
    QString text; // "ДВ. <dv> от <date>"
    int32_t id = 0;
    QString dv;
    QString vtd;
};

namespace VersionList {

// The versions of the act actId issued on or before vtdLimit ("-1": no limit), with
// the as-of condition while one is in force, ORDER BY vtd DESC.
QList<VersionEntry> Entries(cDB &db, const QString &actId, const QString &vtdLimit, const DateFilter &filter);

// The index of the entry of verid, -1 when it is not listed.
int IndexOf(const QList<VersionEntry> &entries, int32_t verid);

} // namespace VersionList
