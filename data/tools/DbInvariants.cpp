/*
 * Opens an SQLite database read-only and tests that its rows agree with each other, returning one
 * text for each problem found. Check runs a fixed series of queries through Checker, which uses Db
 * to walk the rows and gathers the texts in its problems list. Conditions SQL can express go to
 * rule, where a returned row is itself a problem; those that need decoding go to scan, which calls
 * IsDateKey or DecodeBlob on the rows. A failed query in either becomes a problem too, and the
 * later checks still run.
 */
#include "data/tools/DbInvariants.h"

#include "core/Cp1251.h"

#include <QByteArray>
#include <QDate>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace DbInvariants {

namespace {

// Owns the connection and closes it at the end of its life; copying is forbidden because two
// copies would close the same handle.
class Db {
public:
    explicit Db(const QString &path)
    {
        // SQLite can hand back a handle even when opening fails, so it is closed and set to null,
        // which ok() tests. A file that is not a database may still open and then fail at its
        // first query.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~Db() { sqlite3_close(m_db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    bool ok() const { return m_db != nullptr; }
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open"); }

    // Calls f for every row (columns as texts, NULL as a null QString); false on an SQL error.
    bool each(const QString &sql, const std::function<void(const QStringList &)> &f, QString *err = nullptr)
    {
        sqlite3_stmt *st = nullptr;
        // A statement that fails to prepare leaves st null, so there is nothing to finalize on
        // this way out.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            if (err)
                *err = error();
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                // Asked before the text is fetched, since fetching may convert the value. NULL
                // becomes a null QString and an empty text an empty one; isEmpty() is true for
                // both.
                if (sqlite3_column_type(st, i) == SQLITE_NULL)
                    row << QString();
                else
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                             sqlite3_column_bytes(st, i));
            }
            f(row);
        }
        // Releases the statement before the result is judged, so the error return does not leak
        // it; rc still holds the code of the last step.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            if (err)
                *err = error();
            return false;
        }
        return true;
    }

    qint64 count(const QString &sql)
    {
        // Stays -1 when the query fails or gives no row, which callers can tell from a true count
        // of 0.
        qint64 n = -1;
        each(sql, [&](const QStringList &r) { n = r.value(0).toLongLong(); });
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Keeps references to the database and the options, so both must outlive it.
class Checker {
public:
    Checker(Db &db, const Options &o) : m_db(db), m_o(o) {}

    // Every row of sql is one problem; text(row) tells it.
    void rule(const QString &sql, const std::function<QString(const QStringList &)> &text)
    {
        int n = 0;
        QString err;
        // Asks for one row more than may be reported, to learn whether there are others without
        // reading them all. With maxPerRule 20 the limit is 21: 20 rows are told and the 21st only
        // brings the closing "more" line. As the limit is appended, sql must not end with a LIMIT
        // or a semicolon.
        const bool ok = m_db.each(
            sql + QStringLiteral(" LIMIT %1").arg(m_o.maxPerRule + 1),
            [&](const QStringList &r) {
                if (++n <= m_o.maxPerRule)
                    problems << text(r);
            },
            &err);
        // Problems already told before the failure stay in the list.
        if (!ok)
            problems << QStringLiteral("query failed (%1): %2").arg(err, sql);
        else if (n > m_o.maxPerRule)
            problems << QStringLiteral("... and more of the same kind");
    }

    // f is called for every row of sql and returns a problem or "".
    void scan(const QString &sql, const std::function<QString(const QStringList &)> &f)
    {
        int n = 0;
        QString err;
        // No LIMIT here, because whether a row is bad is known only after f has seen it. All rows
        // are read, so the rest can be counted: 23 problems with maxPerRule 20 give 20 texts and
        // "... and 3 more".
        const bool ok = m_db.each(
            sql,
            [&](const QStringList &r) {
                const QString p = f(r);
                // n grows only for a row with a problem, as the second test is not reached for an
                // empty text.
                if (!p.isEmpty() && ++n <= m_o.maxPerRule)
                    problems << p;
            },
            &err);
        if (!ok)
            problems << QStringLiteral("query failed (%1): %2").arg(err, sql);
        else if (n > m_o.maxPerRule)
            problems << QStringLiteral("... and %1 more of the same kind").arg(n - m_o.maxPerRule);
    }

    QStringList problems;

private:
    Db &m_db;
    const Options &m_o;
};

// Gives numbers as texts so they fit the arg() call that takes several strings. That call fills
// all places in one pass, so a "%2" inside a database value is not taken for a place.
QString N(int n) { return QString::number(n); }

// Compares only the leading signature; the rest of the picture is not examined.
bool isPicture(const QByteArray &b)
{
    return b.startsWith("GIF87a") || b.startsWith("GIF89a") || b.startsWith("\x89PNG\r\n\x1a\n")
           || b.startsWith("\xff\xd8\xff") || b.startsWith("BM");
}

} // namespace

// A key is a date written as the number yyyymmdd in base 36, with five digits of 0-9 and
// lower-case a-z. "c1tdv" gives 20240131, which splits into 2024, 1 and 31. Upper-case letters and
// an empty key are refused.
bool IsDateKey(const QString &key)
{
    if (key.size() != 5)
        return false;
    qint64 v = 0;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        int d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'z')
            d = u - 'a' + 10;
        else
            return false;
        v = v * 36 + d;
    }
    const int y = int(v / 10000), m = int(v / 100 % 100), d = int(v % 100);
    // Five digits reach 60466175, so the year needs its own limits; QDate then refuses days such
    // as 30 February.
    return y >= 1900 && y <= 2999 && QDate(y, m, d).isValid();
}

// Turns stored text back into bytes: "%0^" stands for a zero byte, "%%" for a percent sign, and
// every other character for its Windows-1251 byte. bytes may be null when only the verdict
// matters, and it is left untouched on failure.
bool DecodeBlob(const QString &text, QByteArray *bytes)
{
    QString s = text;
    s.replace(QStringLiteral("%0^"), QString(QChar(0)));
    s.replace(QStringLiteral("%%"), QStringLiteral("%"));
    QByteArray out;
    out.reserve(s.size());
    for (const QChar c : s) {
        unsigned char b;
        // A character without a Windows-1251 byte cannot have come from stored bytes.
        if (!Cp1251::FromUnicode(c.unicode(), &b))
            return false;
        out.append(char(b));
    }
    // The text must be the one the bytes encode to, else a reader decodes other bytes.
    QString again = Cp1251::Decode(out);
    // Percent signs are doubled before zero bytes are written, or the "%" of each new "%0^" would
    // be doubled too. A lone percent sign is caught here: "5%" decodes to 5%, which encodes to
    // "5%%" and differs from the text.
    again.replace(QStringLiteral("%"), QStringLiteral("%%"));
    again.replace(QChar(0), QStringLiteral("%0^"));
    if (again != text)
        return false;
    if (bytes)
        *bytes = out;
    return true;
}

// Returns an empty list when every check holds. A missing or unopenable file gives a single text
// and ends the run. In the queries, LEFT JOIN with "id IS NULL" finds references that lead
// nowhere, and the joined table's other columns are tested alongside to find those that lead to
// the wrong row.
QStringList Check(const QString &path, const Options &o)
{
    if (!QFileInfo::exists(path))
        return {QStringLiteral("%1: no such file").arg(path)};
    Db db(path);
    if (!db.ok())
        return {QStringLiteral("%1: %2").arg(path, db.error())};
    Checker c(db, o);

    // Documents.
    c.rule(QStringLiteral("SELECT id, tid FROM dt WHERE tid IS NULL OR tid<0 OR tid>5"),
           [](auto r) { return QStringLiteral("dt %1: tid %2 is not 0 to 5").arg(r[0], r[1]); });
    // NULL is tested by itself, here and in similar rules, because comparing it yields neither
    // true nor false and the row would slip through.
    c.rule(QStringLiteral("SELECT id FROM dt WHERE id IS NULL OR id<=0"),
           [](auto r) { return QStringLiteral("dt %1: id is not a positive number").arg(r[0]); });
    c.rule(QStringLiteral("SELECT id FROM dt WHERE tt IS NULL OR tt='' OR tp IS NULL OR tp=''"),
           [](auto r) { return QStringLiteral("dt %1: no title or no type").arg(r[0]); });
    // A document may lack a date, so NULL and empty are left out; the versions below get no such
    // exception.
    c.scan(QStringLiteral("SELECT id, dt FROM dt WHERE dt IS NOT NULL AND dt<>''"), [](auto r) {
        return IsDateKey(r[1]) ? QString() : QStringLiteral("dt %1: date key '%2' does not decode").arg(r[0], r[1]);
    });
    // For type '1' lvi is the id of a row in dv, and that version must point back to the same
    // document.
    c.rule(QStringLiteral("SELECT dt.id, dt.lvi FROM dt LEFT JOIN dv ON dv.id=dt.lvi "
                          "WHERE dt.tp='1' AND (dv.id IS NULL OR dv.dti<>dt.id)"),
           [](auto r) { return QStringLiteral("dt %1: act whose lvi %2 is not one of its versions").arg(r[0], r[1]); });
    c.rule(QStringLiteral("SELECT id FROM dt WHERE tp='1' AND tid=0"),
           [](auto r) { return QStringLiteral("dt %1: act without a table number").arg(r[0]); });
    // st is text holding a file's id. The cast reads its leading digits, and a text without digits
    // becomes 0.
    c.rule(QStringLiteral("SELECT dt.id, dt.st FROM dt LEFT JOIN bf ON bf.id=CAST(dt.st AS INTEGER) "
                          "WHERE dt.tp='7' AND bf.id IS NULL"),
           [](auto r) { return QStringLiteral("dt %1: stored form names no stored file (st '%2')").arg(r[0], r[1]); });
    // For types other than '1' and '7', lvi is the id of an element in the table that tid numbers.
    // A tid of 2 means de2 and ds2; documents with tid 0 match no pass of this loop.
    for (int n = 1; n <= 5; ++n) {
        c.rule(QStringLiteral("SELECT dt.id, dt.lvi FROM dt LEFT JOIN de%1 e ON e.id=dt.lvi "
                              "WHERE dt.tid=%1 AND dt.tp<>'1' AND dt.tp<>'7' AND (e.id IS NULL OR e.dti<>dt.id)")
                   .arg(n),
               [n](auto r) {
                   return QStringLiteral("dt %1: lvi %2 is not an element of the document in de%3").arg(r[0], r[1], N(n));
               });
    }

    // Versions.
    c.rule(QStringLiteral("SELECT dv.id, dv.dti FROM dv LEFT JOIN dt ON dt.id=dv.dti WHERE dt.id IS NULL OR dt.tp<>'1'"),
           [](auto r) { return QStringLiteral("dv %1: dti %2 names no act").arg(r[0], r[1]); });
    // A NULL key arrives as a null text, fails the length test and is reported.
    c.scan(QStringLiteral("SELECT id, vtd FROM dv"), [](auto r) {
        return IsDateKey(r[1]) ? QString() : QStringLiteral("dv %1: date key '%2' does not decode").arg(r[0], r[1]);
    });

    // Elements and structure.
    for (int n = 1; n <= 5; ++n) {
        // Elements (de) and structure rows (ds) come in five numbered pairs, and a document's tid
        // says which pair holds it.
        const QString de = QStringLiteral("de%1").arg(n), ds = QStringLiteral("ds%1").arg(n);
        c.rule(QStringLiteral("SELECT e.id, e.dti FROM %1 e LEFT JOIN dt ON dt.id=e.dti WHERE dt.id IS NULL OR dt.tid<>%2")
                   .arg(de, N(n)),
               [de](auto r) { return QStringLiteral("%1 %2: dti %3 names no document kept in this table").arg(de, r[0], r[1]); });
        // For type '10' the element's tid is the id of its owner, stored as text, in the same
        // table; hence the join of the table with itself.
        c.rule(QStringLiteral("SELECT e.id, e.tid FROM %1 e LEFT JOIN %1 o ON o.id=CAST(e.tid AS INTEGER) "
                              "WHERE e.tp='10' AND o.id IS NULL").arg(de),
               [de](auto r) { return QStringLiteral("%1 %2: insert owned by the missing element %3").arg(de, r[0], r[1]); });
        c.rule(QStringLiteral("SELECT s.id, s.eid FROM %1 s LEFT JOIN %2 e ON e.id=s.eid WHERE e.id IS NULL").arg(ds, de),
               [ds, de](auto r) { return QStringLiteral("%1 %2: eid %3 is not a row of %4").arg(ds, r[0], r[1], de); });
        // dvi: a version of an act kept in this table, or the text key of a document kept in it; never both.
        c.rule(QStringLiteral("SELECT s.id, s.dvi FROM %1 s "
                              "LEFT JOIN dv ON dv.id=s.dvi LEFT JOIN dt a ON a.id=dv.dti AND a.tid=%2 "
                              "LEFT JOIN dt d ON d.lvi=s.dvi AND d.tp<>'1' AND d.tid=%2 "
                              "WHERE a.id IS NULL AND d.id IS NULL").arg(ds, N(n)),
               [ds](auto r) { return QStringLiteral("%1 %2: dvi %3 is neither a version nor a document text of this table").arg(ds, r[0], r[1]); });
        // dvi can be a dv id or a document's lvi, and the two number series are independent. If
        // version 40 and a document with lvi 40 both lie in this table, rows with dvi 40 cannot be
        // told apart. DISTINCT reports such a number once, not for each row.
        c.rule(QStringLiteral("SELECT DISTINCT s.dvi FROM %1 s JOIN dv ON dv.id=s.dvi JOIN dt a ON a.id=dv.dti AND a.tid=%2 "
                              "JOIN dt d ON d.lvi=s.dvi AND d.tp<>'1' AND d.tid=%2").arg(ds, N(n)),
               [ds](auto r) { return QStringLiteral("%1: dvi %2 is both a version and a document text").arg(ds, r[0]); });
        // A pid of 0 marks a top row. Requiring the parent's id to be smaller rules out loops and
        // means that reading in id order meets a parent before its children.
        c.rule(QStringLiteral("SELECT s.id, s.pid FROM %1 s LEFT JOIN %1 p ON p.id=s.pid "
                              "WHERE s.pid<>0 AND (p.id IS NULL OR p.dvi<>s.dvi OR p.id>=s.id)").arg(ds),
               [ds](auto r) { return QStringLiteral("%1 %2: parent %3 is not an earlier row of the same version").arg(ds, r[0], r[1]); });
        // COALESCE takes the act of the version, or the document itself when dv has no such id.
        // Rows without an element drop out through the inner join, as the eid rule above tells
        // them already.
        c.rule(QStringLiteral("SELECT s.id, s.eid FROM %1 s JOIN %2 e ON e.id=s.eid LEFT JOIN dv ON dv.id=s.dvi "
                              "LEFT JOIN dt d ON d.lvi=s.dvi AND d.tp<>'1' AND d.tid=%3 "
                              "WHERE e.dti<>COALESCE(dv.dti, d.id)").arg(ds, de, N(n)),
               [ds](auto r) { return QStringLiteral("%1 %2: element %3 belongs to another document").arg(ds, r[0], r[1]); });
    }
    // The rows must lie in the table that the act's tid names; those in another ds table do not
    // count. A version whose act is missing is reported here too, because the inner SELECT then
    // finds nothing.
    c.rule(QStringLiteral("SELECT dv.id FROM dv WHERE NOT EXISTS (SELECT 1 FROM dt WHERE dt.id=dv.dti AND ("
                          "(dt.tid=1 AND EXISTS (SELECT 1 FROM ds1 WHERE dvi=dv.id)) OR "
                          "(dt.tid=2 AND EXISTS (SELECT 1 FROM ds2 WHERE dvi=dv.id)) OR "
                          "(dt.tid=3 AND EXISTS (SELECT 1 FROM ds3 WHERE dvi=dv.id)) OR "
                          "(dt.tid=4 AND EXISTS (SELECT 1 FROM ds4 WHERE dvi=dv.id)) OR "
                          "(dt.tid=5 AND EXISTS (SELECT 1 FROM ds5 WHERE dvi=dv.id))))"),
           [](auto r) { return QStringLiteral("dv %1: version without structure rows").arg(r[0]); });

    // References.
    c.rule(QStringLiteral("SELECT id, sti FROM el WHERE sti IS NULL OR sti<1 OR sti>5"),
           [](auto r) { return QStringLiteral("el %1: sti %2 is not 1 to 5").arg(r[0], r[1]); });
    c.rule(QStringLiteral("SELECT el.id, el.dti FROM el LEFT JOIN dt ON dt.id=el.dti WHERE dt.id IS NULL"),
           [](auto r) { return QStringLiteral("el %1: dti %2 names no document").arg(r[0], r[1]); });
    c.rule(QStringLiteral("SELECT id FROM el WHERE dtr IS NULL OR dtr='' OR slt IS NULL OR slt=''"),
           [](auto r) { return QStringLiteral("el %1: no link text or no target designation").arg(r[0]); });
    // The first two rules take n as the table of the link's source (sti), the third as the table
    // of its target (the target document's tid). In the third, 'top' needs no matching element.
    for (int n = 1; n <= 5; ++n) {
        c.rule(QStringLiteral("SELECT el.id, el.sei FROM el LEFT JOIN de%1 e ON e.id=el.sei WHERE el.sti=%1 AND e.id IS NULL")
                   .arg(n),
               [n](auto r) { return QStringLiteral("el %1: sei %2 is not a row of de%3").arg(r[0], r[1], N(n)); });
        // instr compares exactly, including case. Links with irf 'Y' are exempt; COALESCE turns a
        // NULL irf into '', since a bare comparison with NULL would exempt those rows as well.
        c.rule(QStringLiteral("SELECT el.id, el.slt FROM el JOIN de%1 e ON e.id=el.sei "
                              "WHERE el.sti=%1 AND COALESCE(el.irf,'')<>'Y' AND instr(e.ct, el.slt)=0").arg(n),
               [](auto r) { return QStringLiteral("el %1: link text '%2' is not in the source element").arg(r[0], r[1]); });
        // A designation must name an element of the target's current text.
        c.rule(QStringLiteral("SELECT el.id, el.dtr FROM el JOIN dt ON dt.id=el.dti AND dt.tid=%1 "
                              "WHERE el.dtr<>'top' AND NOT EXISTS (SELECT 1 FROM ds%1 s JOIN de%1 e ON e.id=s.eid "
                              "WHERE s.dvi=dt.lvi AND e.tid=el.dtr)").arg(n),
               [](auto r) { return QStringLiteral("el %1: target designation '%2' is not in the target's current text").arg(r[0], r[1]); });
    }

    // Stored files.
    c.rule(QStringLiteral("SELECT bf.id, bf.tid FROM bf LEFT JOIN dt ON dt.id=bf.tid WHERE dt.id IS NULL"),
           [](auto r) { return QStringLiteral("bf %1: tid %2 names no document").arg(r[0], r[1]); });
    // Tells at most one problem per file. The order matters: the signature tests at the end need
    // the bytes that DecodeBlob fills in.
    c.scan(QStringLiteral("SELECT id, nm, tp, bd FROM bf"), [](auto r) {
        QByteArray bytes;
        if (r[1].trimmed().isEmpty())
            return QStringLiteral("bf %1: no file name").arg(r[0]);
        if (r[3].trimmed().isEmpty())
            return QStringLiteral("bf %1 (%2): empty content").arg(r[0], r[1]);
        if (!DecodeBlob(r[3], &bytes))
            return QStringLiteral("bf %1 (%2): content does not decode to the stored bytes").arg(r[0], r[1]);
        // Only rows of type 'i' must be pictures; the PDF test goes by the file name instead,
        // whatever the type.
        if (r[2] == QStringLiteral("i") && !isPicture(bytes))
            return QStringLiteral("bf %1 (%2): picture that is not a GIF, PNG, JPEG or BMP file").arg(r[0], r[1]);
        if (r[1].endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !bytes.startsWith("%PDF-"))
            return QStringLiteral("bf %1 (%2): not a PDF file").arg(r[0], r[1]);
        return QString();
    });

    // Categories.
    c.rule(QStringLiteral("SELECT c.id, c.pid FROM cs c LEFT JOIN cs p ON p.id=c.pid WHERE c.pid<>0 AND p.id IS NULL"),
           [](auto r) { return QStringLiteral("cs %1: parent %2 does not exist").arg(r[0], r[1]); });
    // With each parent's id below its child's, climbing from any category comes to an end. Root
    // categories have pid 0 and pass while their ids are positive.
    c.rule(QStringLiteral("SELECT id, pid FROM cs WHERE pid>=id"),
           [](auto r) { return QStringLiteral("cs %1: parent %2 has an id not below its child's").arg(r[0], r[1]); });
    c.rule(QStringLiteral("SELECT cts.rid FROM cts LEFT JOIN cs ON cs.id=cts.rid WHERE cs.id IS NULL OR cs.pid<>0"),
           [](auto r) { return QStringLiteral("cts: tab %1 is not a root category").arg(r[0]); });
    // A table without rows needs no default tab. A failed count gives -1 and skips this check as
    // well.
    if (db.count(QStringLiteral("SELECT count(*) FROM cts")) > 0
        && db.count(QStringLiteral("SELECT count(*) FROM cts WHERE ae='Y'")) != 1)
        c.problems << QStringLiteral("cts: not exactly one default tab (ae 'Y')");
    c.rule(QStringLiteral("SELECT dc.cid, dc.did FROM dc LEFT JOIN cs ON cs.id=dc.cid LEFT JOIN dt ON dt.id=dc.did "
                          "WHERE cs.id IS NULL OR dt.id IS NULL"),
           [](auto r) { return QStringLiteral("dc (%1, %2): category or document does not exist").arg(r[0], r[1]); });

    // Lookups.
    c.rule(QStringLiteral("SELECT rowid FROM dy WHERE wd IS NULL OR wd='' OR dn IS NULL OR dn=''"),
           [](auto r) { return QStringLiteral("dy row %1: no term or no definition").arg(r[0]); });
    c.scan(QStringLiteral("SELECT rowid, dt, tp FROM tc"), [](auto r) {
        if (!IsDateKey(r[1]))
            return QStringLiteral("tc row %1: date key '%2' does not decode").arg(r[0], r[1]);
        // The length is tested first because texts compare character by character: "10" lies
        // between "1" and "4" and would pass the range test alone.
        if (r[2].size() != 1 || r[2] < QStringLiteral("1") || r[2] > QStringLiteral("4"))
            return QStringLiteral("tc row %1: tab '%2' is not 1 to 4").arg(r[0], r[2]);
        return QString();
    });
    // Both dates are required, so an empty one is reported as well.
    c.scan(QStringLiteral("SELECT id, cdt, adt FROM us"), [](auto r) {
        if (!IsDateKey(r[1]) || !IsDateKey(r[2]))
            return QStringLiteral("us %1: date key '%2' or '%3' does not decode").arg(r[0], r[1], r[2]);
        return QString();
    });

    if (o.requireRows) {
        for (const char *t : {"dt", "dv", "de1", "de2", "de3", "de4", "de5", "ds1", "ds2", "ds3", "ds4", "ds5", "el",
                              "bf", "cs", "cts", "dc", "dy", "tc", "us"}) {
            // A count that fails is -1, so a table that is missing or cannot be read is also
            // reported as empty.
            if (db.count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))) <= 0)
                c.problems << QStringLiteral("%1: the table is empty").arg(QLatin1String(t));
        }
    }
    return c.problems;
}

} // namespace DbInvariants
