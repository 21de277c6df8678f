#pragma once

// Running a search statement and turning its rows into result rows, without a window.
//
// SearchRun::run executes the statement on a connection of its own to the main
// database file, in a worker thread, while the calling (user-interface) thread keeps
// handling its events; a stop request interrupts the statement. runHits turns the rows
// into result rows on that thread as well. The caller must check its windows (QPointer)
// after the call, since anything may have happened meanwhile. A connection without a
// file (an in-memory database) runs the statement in place.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "core/cRecordSet.h"

class cDB;

// One row of the result list: its key ("V" & dv.id, "D" & dt.id, "F" & bf.id), text
// and tag (the row's document type).
struct SearchHit {
    QString key;
    QString text;
    QString tag;
};

namespace SearchRun {

enum class Status { Done, Failed, Stopped };

struct Outcome {
    Status status = Status::Failed;
    std::unique_ptr<cRecordSet> rows;   // run's
    QVector<SearchHit> hits;            // runHits', in statement order
    int count = 0;                      // the statement's rows
    QString error;        // the engine's message when Failed
    qint64 statementMs = 0;   // until the statement had its rows
};

// stopRequested is asked every few milliseconds while the statement runs; a stop asked
// before the call returns gives Stopped.
Outcome run(cDB &db, const QString &sql, const std::function<bool()> &stopRequested = {});
// The same, the rows made hits. On the calling thread, while the work goes on: started()
// once the statement has begun, counted(n) once as soon as it has its n rows, while they
// are being made hits; the caller may make ready to show them meanwhile. counted is not
// called when the statement fails or is stopped before its rows are there.
Outcome runHits(cDB &db, const QString &sql, const std::function<bool()> &stopRequested,
                const std::function<void()> &started, const std::function<void(int)> &counted);

// The date of a row's key as its text shows it ("01 януари 2005"), by the month names
// given; "" for no date.
QString displayDate(const QString &dt, const QStringList &months);

// The result row of one statement row (columns titid, docid, dv, tt, dt, tp).
SearchHit hitFromRow(const QString &titid, const QString &docid, const QString &dv, const QString &tt,
                     const QString &dt, const QString &tp);
// The keys of the hits in list order, each followed by ",", after a leading ",": ",V12,D40,".
QString keysText(const QList<SearchHit> &hits);
// The id a key carries (the text after its letter); -1 when it is not a number.
int32_t keyId(const QString &key);
// templateText with every placeholder (any letter case) replaced by value.
QString replacePlaceholder(const QString &templateText, const QString &placeholder, const QString &value);

} // namespace SearchRun

// The rows of one result list: one column headed "Резултати", plain texts.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setHits(QVector<SearchHit> hits);
    const QVector<SearchHit> &hits() const { return m_hits; }
    const SearchHit *hit(int row) const { return row >= 0 && row < m_hits.size() ? &m_hits[row] : nullptr; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<SearchHit> m_hits;
};
