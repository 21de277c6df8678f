#pragma once

// The side-by-side comparison of two versions of one act: the older version in the
// left column, the newer one in the right, element by element, with removed words
// red on the left and added words green on the right. The page is built one row at
// a time; each finished row goes to a sink, which is asked between rows whether the
// walk goes on (Stop, a closed window).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class cDB;

// Where the rows of a comparison go: the comparison window's page, or a test's list.
class ComparisonSink {
public:
    virtual ~ComparisonSink() = default;
    // The walk starts: busy state on, page body emptied, hourglass pointer.
    virtual void begin() {}
    // One finished row, appended at the end of the page body; the window lets the
    // event loop run once here.
    virtual void appendRow(const QString &html) = 0;
    // Read at the top of every step; false ends the walk after the row in progress.
    virtual bool goOn() { return true; }
    // The walk has ended or was stopped: busy state off, default pointer.
    virtual void end() {}
};

// One version of an act, as the version lists of the comparison window show them.
struct ActVersion {
    qint64 id = 0;
    QString vtd;   // date key of the State Gazette issue
    QString dv;    // issue number
};

class VersionComparison {
public:
    // The source text of a stored picture's image element, from its bf.id.
    using PicturePathFn = std::function<QString(qint64 pictureId)>;

    explicit VersionComparison(cDB &db);

    // Replaces the default picture source (StoredPicturePath on the same connection).
    void setPicturePath(PicturePathFn fn);

    // Compares version leftId (older) with rightId (newer) of the act dti. False,
    // with the sink left untouched, when an id is not above 0, dti is not a number,
    // the act's table number is not 1 to 5, or a version has no elements (or its
    // query failed). Otherwise runs the walk to its end or until the sink says stop,
    // and gives true.
    bool CompareVersions(qint64 leftId, qint64 rightId, const QString &dti, ComparisonSink &sink);

    // 0 equal designations; 1 left number greater (or no number); -1 smaller;
    // 3 equal numbers written differently ("05" and "5").
    static int CompareDesignations(const QString &left, const QString &right);
    static qint32 MaxLong(qint32 a, qint32 b) { return a > b ? a : b; }
    static QString LfToBr(const QString &text);
    // "<" and ">" of a stored heading as entities, nothing else.
    static QString EscapeHtml(const QString &text);

    // The texts of two compared contents: removed words red on the left, added words
    // green on the right, tags kept as they stand, separators dropped. False (texts
    // unchanged) when the pair is too large to compare.
    static bool MarkWords(QString &left, QString &right);

    // The versions of an act newest first (the comparison window's lists): all of
    // them, or with dateLimit not "-1" only those older than it; lawDateWhere is the
    // program's as-of fragment (" AND vtd<='...'", or "").
    static std::vector<ActVersion> VersionList(cDB &db, const QString &dti, const QString &dateLimit,
                                               const QString &lawDateWhere);
    // The issue date key of a version ("" when there is none).
    static QString VersionDate(cDB &db, qint64 versionId);

private:
    cDB &m_db;
    PicturePathFn m_picturePath;
};

// The default picture source: writes the stored file bf.id out to the program's temp
// folder ("temp/f" + its name, as the document window does) and gives its path; ""
// when nothing was written.
QString StoredPicturePath(cDB &db, qint64 id);
