/*
 * Keeps a user's folder tree and filed documents in two tables, and turns list keys into documents
 * by reading the main database. Creating, renaming, moving and deleting a folder start with a
 * read, so that a failed read (Failed) stays apart from a request that is not allowed (Refused).
 * Work of several statements goes through inTransaction, which joins a transaction already open on
 * the connection. Keys are resolved beforehand by the static methods; the resulting id and type
 * pairs are what gets filed, matched and removed.
 */
#include "library/PersonalFolder.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <QStringList>

#include "library/DocumentKey.h"
#include "library/DocLookups.h"
#include "core/cDB.h"

namespace {

QString num(int64_t v)
{
    return QString::number(v);
}

// A whole number written in decimal, or nothing.
std::optional<int32_t> strictInt(const QString &text)
{
    // Blanks around the number are allowed, trailing letters are not. Parsing in 64 bits lets the
    // range check see values that do not fit: "3000000000" parses but is refused, not wrapped.
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int32_t(v);
}

QString cleanName(const QString &name)
{
    QString out = name;
    out.remove(QChar(0));
    return out;
}

// Runs work between BEGIN and COMMIT; nothing stays when work or the commit fails.
template <typename Work>
bool inTransaction(cDB &db, Work work)
{
    // A nested call neither commits nor rolls back. When work returns false here, statements it
    // has already run stay pending, so the caller has to pass the failure on to its own
    // transaction.
    if (db.InTransaction())
        return work();   // inside the caller's transaction: it commits or rolls back
    cTransaction t(db);
    if (!t.Begin() || !work())
        return false;
    return t.Commit();
}

} // namespace

QString FiledDocument::key() const
{
    return isVersion() ? DocumentKey::Version(dvi) : DocumentKey::Document(dvi);
}

// Keeps a reference, not a copy: the connection must outlive this object.
PersonalFolder::PersonalFolder(cDB &userDb) : m_db(userDb) {}

bool PersonalFolder::acceptableName(const QString &name)
{
    // Blankness is judged on the trimmed text but length on the untrimmed one, since that is what
    // gets stored: 250 letters and 6 blanks are 256 characters and are refused.
    const QString n = cleanName(name);
    return !n.trimmed().isEmpty() && n.size() <= MaxNameLength;
}

bool PersonalFolder::ensureRoot()
{
    bool ok = false;
    const QList<FolderRow> roots = folders(0, &ok);
    // An unreadable table must not pass for an empty one, or a root would be inserted beside
    // folders that are already there.
    if (!ok)
        return false;
    if (!roots.isEmpty())
        return true;
    const QVariant any = m_db.GetSingleValue(QStringLiteral("SELECT id FROM fv"), QString(), true);
    if (!any.toString().isEmpty())
        return true;   // folders without a root: leave them as they are
    return m_db.ExecNonQuery(QStringLiteral("INSERT INTO fv(id, pid, nm) VALUES(1, 0, 'Papka')"), true);
}

QList<FolderRow> PersonalFolder::folders(int32_t parentId, bool *ok) const
{
    QList<FolderRow> out;
    auto rs = m_db.ExecQuery(QStringLiteral("SELECT id, pid, nm FROM fv WHERE pid=") + num(parentId)
                                 + QStringLiteral(" ORDER BY id"),
                             true);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return out;
    for (const cDBRow &row : rs->Rows()) {
        const auto id = strictInt(row["id"]);
        if (!id)
            continue;
        out.append({*id, parentId, row["nm"]});
    }
    return out;
}

QList<FolderRow> PersonalFolder::tree(bool *ok) const
{
    // One read of the whole table, then depth first from the roots.
    QList<FolderRow> out;
    auto rs = m_db.ExecQuery(QStringLiteral("SELECT id, pid, nm FROM fv ORDER BY id"), true);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return out;
    QHash<int32_t, QList<FolderRow>> children;
    for (const cDBRow &row : rs->Rows()) {
        const auto id = strictInt(row["id"]);
        if (!id || *id == 0)
            continue;
        const int32_t pid = strictInt(row["pid"]).value_or(0);
        children[pid].append({*id, pid, row["nm"]});
    }
    QSet<int32_t> seen;
    // An explicit stack: a damaged table with a cycle or a deep chain cannot exhaust it.
    QList<FolderRow> stack;
    // The walk starts from pid 0. A folder whose chain of parents does not get there, because a
    // parent is missing or the chain loops, is not in the result.
    const QList<FolderRow> roots = children.value(0);
    // Pushed in reverse, because the last one pushed is taken first: roots 1 and 5 go on as 5, 1
    // and come off as 1, 5. Children are pushed the same way, so a folder's subtree comes out
    // before its next sibling.
    for (auto it = roots.crbegin(); it != roots.crend(); ++it)
        stack.append(*it);
    while (!stack.isEmpty()) {
        const FolderRow f = stack.takeLast();
        if (seen.contains(f.id))
            continue;
        seen.insert(f.id);
        out.append(f);
        const QList<FolderRow> kids = children.value(f.id);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.append(*it);
    }
    return out;
}

std::optional<FolderRow> PersonalFolder::folder(int32_t id) const
{
    return lookup(id, nullptr);
}

// readOk false means the answer is unknown; readOk true with no value means there is no such row.
// folder() passes null and gives up that distinction, so the writes that report Failed call this
// directly.
std::optional<FolderRow> PersonalFolder::lookup(int32_t id, bool *readOk) const
{
    auto rs = m_db.ExecQuery(QStringLiteral("SELECT id, pid, nm FROM fv WHERE id=") + num(id), true);
    if (readOk)
        *readOk = rs != nullptr;
    if (!rs || rs->Rows().Count() == 0)
        return std::nullopt;
    const cDBRow *row = &rs->Rows().Item(1);
    if (!row)
        return std::nullopt;
    const auto rid = strictInt((*row)["id"]);
    const auto pid = strictInt((*row)["pid"]);
    if (!rid)
        return std::nullopt;
    // A folder without a usable pid comes back with 0 and so counts as a root: it cannot be
    // renamed, moved or deleted.
    return FolderRow{*rid, pid.value_or(0), (*row)["nm"]};
}

int32_t PersonalFolder::firstRoot() const
{
    const QList<FolderRow> roots = folders(0);
    return roots.isEmpty() ? 0 : roots.first().id;
}

bool PersonalFolder::isRoot(int32_t id) const
{
    const auto f = folder(id);
    return f && f->pid == 0;
}

bool PersonalFolder::isSameOrDescendant(int32_t id, int32_t ancestorId) const
{
    // Climbs from id through pid, one read for each level. With 7 under 3 under 1, the question
    // (7, 1) visits 7, 3 and then 1, which matches. The climb ends at pid 0 and at an id met
    // before, so a loop in the table cannot hold it.
    QSet<int32_t> seen;
    std::optional<int32_t> cur = id;
    while (cur && *cur != 0 && !seen.contains(*cur)) {
        if (*cur == ancestorId)
            return true;
        seen.insert(*cur);
        const auto f = folder(*cur);
        if (!f)
            return false;
        cur = f->pid;
    }
    return false;
}

std::optional<int32_t> PersonalFolder::createFolder(int32_t parentId, const QString &name, Result *outcome)
{
    auto result = [&](Result r) {
        if (outcome)
            *outcome = r;
    };
    const QString nm = cleanName(name);
    bool readOk = false;
    const bool parentExists = lookup(parentId, &readOk).has_value();
    if (!readOk) {
        result(Result::Failed);
        return std::nullopt;
    }
    if (!acceptableName(nm) || !parentExists) {
        result(Result::Refused);
        return std::nullopt;
    }
    std::optional<int32_t> newId;
    const bool ok = inTransaction(m_db, [&] {
        newId = insertFolder(parentId, nm);
        return newId.has_value();
    });
    if (!ok) {
        result(Result::Failed);
        return std::nullopt;
    }
    result(Result::Done);
    return newId;
}

std::optional<int32_t> PersonalFolder::insertFolder(int32_t parentId, const QString &name)
{
    // The largest id and the insert belong in one transaction, or two writers could pick the same
    // number. An empty table gives id 1. Once the folder with the largest id is deleted its number
    // is given out again, so deleteFolder must leave no filing behind for a new folder to inherit.
    const QVariant max = m_db.GetSingleValue(QStringLiteral("SELECT MAX(id) FROM fv"), 0, true);
    const qlonglong next = max.toString().toLongLong() + 1;
    if (next > INT32_MAX)
        return std::nullopt;
    QString sql = QStringLiteral("INSERT INTO fv(id, pid, nm) VALUES ($id$, $Pid$, '$NAME$')");
    sql.replace(QStringLiteral("$id$"), num(next));
    sql.replace(QStringLiteral("$Pid$"), num(parentId));
    // The name goes in last: a folder named "$id$" would otherwise have its text replaced by the
    // number.
    sql.replace(QStringLiteral("$NAME$"), SqlEscape(name));
    if (!m_db.ExecNonQuery(sql, true))
        return std::nullopt;
    return int32_t(next);
}

PersonalFolder::Result PersonalFolder::renameFolder(int32_t id, const QString &name)
{
    const QString nm = cleanName(name);
    bool readOk = false;
    const auto f = lookup(id, &readOk);
    if (!readOk)
        return Result::Failed;
    if (!f || f->pid == 0 || !acceptableName(nm))
        return Result::Refused;
    return m_db.ExecNonQuery(QStringLiteral("UPDATE fv SET nm=") + SqlLiteral(nm) + QStringLiteral(" WHERE id=") + num(id),
                             true)
               ? Result::Done
               : Result::Failed;
}

PersonalFolder::Result PersonalFolder::moveFolder(int32_t id, int32_t newParentId)
{
    bool readOk = false, targetOk = false;
    const auto f = lookup(id, &readOk);
    const auto target = lookup(newParentId, &targetOk);
    if (!readOk || !targetOk)
        return Result::Failed;
    // The target's chain of parents is searched for id: with 7 under 3, moving 3 into 7 is
    // refused, and so is moving 3 into 3. Otherwise the branch would hang on itself and drop out
    // of tree().
    if (!f || f->pid == 0 || !target || isSameOrDescendant(newParentId, id))
        return Result::Refused;
    return m_db.ExecNonQuery(QStringLiteral("UPDATE fv SET pid=") + num(newParentId) + QStringLiteral(" WHERE id=")
                                 + num(id),
                             false)
               ? Result::Done
               : Result::Failed;
}

QList<int32_t> PersonalFolder::subtreePostOrder(int32_t id) const
{
    QList<int32_t> out;
    QSet<int32_t> seen{id};
    std::function<void(int32_t, int)> walk = [&](int32_t parent, int depth) {
        for (const FolderRow &child : folders(parent)) {
            if (seen.contains(child.id))
                continue;
            seen.insert(child.id);
            if (depth < 1000)
                walk(child.id, depth + 1);
            // Added after its own subtree: for folder 3 with child 7 and grandchild 9 the list is
            // 9, 7, 3.
            out.append(child.id);
        }
    };
    walk(id, 0);
    out.append(id);
    return out;
}

PersonalFolder::Result PersonalFolder::deleteFolder(int32_t id)
{
    bool readOk = false;
    const auto f = lookup(id, &readOk);
    if (!readOk)
        return Result::Failed;
    if (!f || f->pid == 0)
        return Result::Refused;
    bool ok = false;
    const bool done = inTransaction(m_db, [&] {
        // Read inside the transaction, so that the subtree deleted is the one stored.
        const QList<int32_t> ids = subtreePostOrder(id);
        for (int32_t folderId : ids) {
            if (!m_db.ExecNonQuery(QStringLiteral("DELETE FROM dfv WHERE fid=") + num(folderId), true))
                return false;
        }
        for (int32_t folderId : ids) {
            if (!m_db.ExecNonQuery(QStringLiteral("DELETE FROM fv WHERE id=") + num(folderId), true))
                return false;
        }
        ok = true;
        return true;
    });
    return done && ok ? Result::Done : Result::Failed;
}

QList<FiledDocument> PersonalFolder::documents(int32_t folderId, bool *ok) const
{
    QList<FiledDocument> out;
    auto rs = m_db.ExecQuery(QStringLiteral("SELECT dvi, tp FROM dfv WHERE fid=") + num(folderId)
                                 + QStringLiteral(" ORDER BY id"),
                             true);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return out;
    // Equal keys are collapsed even when tp differs: types "2" and "7" with id 12 are both "D12",
    // and the row that comes first by id is the one returned.
    QSet<QString> keys;
    for (const cDBRow &row : rs->Rows()) {
        const auto dvi = strictInt(row["dvi"]);
        if (!dvi)
            continue;
        FiledDocument doc{*dvi, row["tp"]};
        if (keys.contains(doc.key()))
            continue;
        keys.insert(doc.key());
        out.append(doc);
    }
    return out;
}

bool PersonalFolder::fileDocument(int32_t folderId, const FiledDocument &doc)
{
    return m_db.ExecNonQuery(QStringLiteral("INSERT INTO dfv(id, fid, dvi, tp) VALUES(NULL, ") + num(folderId)
                                 + QStringLiteral(", ") + num(doc.dvi) + QStringLiteral(", ") + SqlLiteral(doc.tp)
                                 + QStringLiteral(")"),
                             true);
}

bool PersonalFolder::fileDocuments(int32_t folderId, const QList<FiledDocument> &docs, bool skipListed)
{
    if (docs.isEmpty())
        return true;
    if (!folder(folderId))
        return false;
    return inTransaction(m_db, [&] {
        QSet<QString> listed;
        if (skipListed) {
            bool ok = false;
            for (const FiledDocument &d : documents(folderId, &ok))
                listed.insert(d.key());
            if (!ok)
                return false;
        }
        for (const FiledDocument &d : docs) {
            if (skipListed && listed.contains(d.key()))
                continue;
            if (!fileDocument(folderId, d))
                return false;
            // Adding the key as it is filed makes a repeat inside docs count as listed: V12 given
            // twice is filed once. With skipListed false both rows are written.
            if (skipListed)
                listed.insert(d.key());
        }
        return true;
    });
}

QString PersonalFolder::matchDocuments(const QList<FiledDocument> &docs) const
{
    // Ids are grouped by kind so that each list gets its own type condition. Versions 12 and 13
    // with document 40 give ((tp='1' AND dvi IN (12,13)) OR ((tp IS NULL OR tp<>'1') AND dvi IN
    // (40))). Without documents the result would be "()", which is not a condition, so callers
    // return early.
    QStringList versions;
    QStringList others;
    for (const FiledDocument &d : docs)
        (d.isVersion() ? versions : others).append(num(d.dvi));
    QStringList parts;
    if (!versions.isEmpty())
        parts.append(QStringLiteral("(tp='1' AND dvi IN (") + versions.join(QLatin1Char(',')) + QStringLiteral("))"));
    // NULL is named on its own because in SQL tp<>'1' is not true for a NULL tp, and such a row
    // has a "D" key.
    if (!others.isEmpty())
        parts.append(QStringLiteral("((tp IS NULL OR tp<>'1') AND dvi IN (") + others.join(QLatin1Char(','))
                     + QStringLiteral("))"));
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

PersonalFolder::Result PersonalFolder::moveDocuments(int32_t from, int32_t to, const QList<FiledDocument> &docs)
{
    bool readOk = false;
    const bool targetExists = lookup(to, &readOk).has_value();
    if (!readOk)
        return Result::Failed;
    if (docs.isEmpty() || from == to || !targetExists)
        return Result::Refused;
    return inTransaction(m_db,
                         [&] {
                             // Filings change folder in place and are not compared with those in
                             // the target, so a document already there ends up with two rows;
                             // documents() shows one and removeDocuments() matches both.
                             return m_db.ExecNonQuery(QStringLiteral("UPDATE dfv SET fid=") + num(to)
                                                          + QStringLiteral(" WHERE fid=") + num(from)
                                                          + QStringLiteral(" AND ") + matchDocuments(docs),
                                                      true);
                         })
               ? Result::Done
               : Result::Failed;
}

bool PersonalFolder::removeDocuments(int32_t folderId, const QList<FiledDocument> &docs)
{
    if (docs.isEmpty())
        return true;
    return m_db.ExecNonQuery(QStringLiteral("DELETE FROM dfv WHERE fid=") + num(folderId) + QStringLiteral(" AND ")
                                 + matchDocuments(docs),
                             true);
}

std::optional<int32_t> PersonalFolder::createCase(const QString &name, const QList<FiledDocument> &docs,
                                                  Result *outcome)
{
    auto result = [&](Result r) {
        if (outcome)
            *outcome = r;
    };
    bool readOk = false;
    const QList<FolderRow> roots = folders(0, &readOk);
    if (!readOk) {
        result(Result::Failed);
        return std::nullopt;
    }
    const QString nm = cleanName(name);
    if (roots.isEmpty() || !acceptableName(nm)) {
        result(Result::Refused);
        return std::nullopt;
    }
    // The folder and every filing in one transaction: a case is there whole or not at all.
    std::optional<int32_t> id;
    const bool ok = inTransaction(m_db, [&] {
        id = insertFolder(roots.first().id, nm);
        if (!id)
            return false;
        for (const FiledDocument &d : docs) {
            if (!fileDocument(*id, d))
                return false;
        }
        return true;
    });
    if (!ok) {
        result(Result::Failed);
        return std::nullopt;
    }
    result(Result::Done);
    return id;
}

std::optional<FiledDocument> PersonalFolder::resolveKey(cDB &mainDb, const QString &key)
{
    const QString k = key.trimmed();
    // A key needs its letter and at least one more character. The letter may be lower case and
    // blanks around the number are accepted: "v 12" reads as V and 12.
    if (k.size() < 2)
        return std::nullopt;
    const auto n = strictInt(k.mid(1));
    if (!n || *n < 0)
        return std::nullopt;
    const QChar letter = k.at(0).toUpper();
    if (letter == QLatin1Char('V')) {
        // A version takes the type of its act, hence two reads. "-1" says that no version has the
        // id, and an empty type that none could be found for the act.
        const QString act = DocLookups::GetDocTitidByVerid(mainDb, *n);
        const QString type = DocLookups::GetDocType(mainDb, act);
        if (act == QLatin1String("-1") || type.isEmpty())
            return std::nullopt;
        return FiledDocument{*n, type};
    }
    if (letter == QLatin1Char('F') || letter == QLatin1Char('T')) {
        // A stored file's number is not a document id; it is looked for in st among the type "7"
        // rows. For "F30" and a row with id 8 and st 30 the result is id 8, whose key is "D8".
        const QVariant id = mainDb.GetSingleValue(
            QStringLiteral("SELECT id FROM dt WHERE tp='7' AND st=") + SqlLiteral(num(*n)) + QStringLiteral(" ORDER BY id"),
            QString(), false);
        const auto docId = strictInt(id.toString());
        if (!docId)
            return std::nullopt;
        return FiledDocument{*docId, QStringLiteral("7")};
    }
    const QString type = DocLookups::GetDocType(mainDb, *n);
    if (type.isEmpty())
        return std::nullopt;
    return FiledDocument{*n, type};
}

QList<FiledDocument> PersonalFolder::resolveKeys(cDB &mainDb, const QString &sTags)
{
    QList<FiledDocument> out;
    // Order and repeats are kept: "V12,,x,V12" gives V12 twice if that version exists, and nothing
    // for the other parts.
    for (const QString &part : sTags.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto doc = resolveKey(mainDb, part))
            out.append(*doc);
    }
    return out;
}

int32_t PersonalFolder::openId(cDB &mainDb, const FiledDocument &doc)
{
    if (doc.tp != QLatin1String("7"))
        return doc.dvi;
    // Goes the opposite way to the F and T step in resolveKey: a document filed as 8 with st 30
    // opens by 30.
    const QVariant st = mainDb.GetSingleValue(QStringLiteral("SELECT st FROM dt WHERE id=") + num(doc.dvi), QString(), false);
    return strictInt(st.toString()).value_or(-1);
}
