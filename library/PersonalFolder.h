#pragma once

// The personal folder store: the user's tree of named folders (table fv of the
// user database) and the documents filed in them (table dfv). The personal folder
// window, cases and the search result list all go through this class; nothing else
// writes fv or dfv.
//
// Contract (stable; other windows rely on it):
// - fv(id, pid, nm): id is unique, new ids are the largest id plus one; pid 0 makes a
//   root. The first root (normally (1, 0, 'Papka')) receives new cases. A root keeps
//   its name and place and is never deleted; a folder never moves under itself or a
//   descendant.
// - dfv(id, fid, dvi, tp): one row per filing; dvi is the version id (dv.id) when tp
//   is "1", the document id (dt.id) otherwise. A filed document's key is "V" & dvi for
//   tp "1", "D" & dvi otherwise. Moving and removing match the type as well as the id,
//   so "V12" and "D12" in one folder stay apart.
// - Names are stored exactly as typed (untrimmed, repeats allowed), apostrophes
//   included; only a NUL character is dropped. A name that is blank or longer than
//   MaxNameLength is refused.
// - Every write reports its outcome; a failed write leaves both tables as they were.
//   After Failed, the connection's LastDBError() holds the statement and the engine's
//   message. Deleting a folder runs in one transaction (documents first, then the
//   folders, deepest first), and so does a case (its folder and every filing).
// - Keys from lists ("V12", "D40", and a stored file's "F"/"T" & bf.id from the search
//   results and the new-documents list) are turned into documents with resolveKey,
//   which reads the main database; a stored file is filed as its document (type "7").
//
// Every call runs on the connection given at construction; the class keeps no state
// of its own between calls and holds no window.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class cDB;

struct FolderRow {
    int32_t id = 0;
    int32_t pid = 0;
    QString nm;
};

struct FiledDocument {
    int32_t dvi = 0;
    QString tp;

    // "V" & dvi for an act version (tp "1"), "D" & dvi otherwise.
    QString key() const;
    bool isVersion() const { return tp == QLatin1String("1"); }
    bool operator==(const FiledDocument &o) const { return dvi == o.dvi && isVersion() == o.isVersion(); }
};

class PersonalFolder {
public:
    enum class Result { Done, Refused, Failed };

    static constexpr int MaxNameLength = 255;
    // The root row written into an empty store.
    static constexpr int32_t RootId = 1;

    explicit PersonalFolder(cDB &userDb);

    // Writes the root (1, 0, 'Papka') when fv has no row; true when a root exists afterwards.
    bool ensureRoot();

    // One level of folders under parentId (0: the roots), in the engine's order; ok false on a failed read.
    QList<FolderRow> folders(int32_t parentId, bool *ok = nullptr) const;
    // The whole tree, depth first from the roots: each folder followed by its subtree.
    QList<FolderRow> tree(bool *ok = nullptr) const;
    std::optional<FolderRow> folder(int32_t id) const;
    // The id of the first root, 0 when there is none.
    int32_t firstRoot() const;
    bool isRoot(int32_t id) const;
    // True when id is ancestorId itself or lies anywhere below it.
    bool isSameOrDescendant(int32_t id, int32_t ancestorId) const;

    // A new folder under parentId; its id, or nothing (Refused: blank or too long name, or
    // no such parent; Failed: the insert failed, rolled back). outcome says which.
    std::optional<int32_t> createFolder(int32_t parentId, const QString &name, Result *outcome = nullptr);
    // Refused for a root, a missing folder, a blank or too long name.
    Result renameFolder(int32_t id, const QString &name);
    // Refused for a root, a missing folder or target, or a target inside the folder itself.
    Result moveFolder(int32_t id, int32_t newParentId);
    // The folder, its subtree and every filing in them, in one transaction. Refused for a root.
    Result deleteFolder(int32_t id);

    // The documents of a folder, each key once, in the order of the rows.
    QList<FiledDocument> documents(int32_t folderId, bool *ok = nullptr) const;
    // One filing (no duplicate check: a case files what it is given).
    bool fileDocument(int32_t folderId, const FiledDocument &doc);
    // Files each document not already in the folder, in one transaction; false (nothing filed) on a failure.
    bool fileDocuments(int32_t folderId, const QList<FiledDocument> &docs, bool skipListed = true);
    // Every filing of the documents in folder from goes to folder to, in one transaction.
    Result moveDocuments(int32_t from, int32_t to, const QList<FiledDocument> &docs);
    // Every filing of the documents in the folder goes; their filings elsewhere stay.
    bool removeDocuments(int32_t folderId, const QList<FiledDocument> &docs);

    // A case: a new folder under the first root named name, filled with the documents of
    // keys (resolveKeys), duplicates kept, all in one transaction. The new folder's id;
    // nothing when any part of it could not be written (then nothing of it stays).
    std::optional<int32_t> createCase(const QString &name, const QList<FiledDocument> &docs,
                                      Result *outcome = nullptr);

    // A list key as the document to file: "V" & dv.id (typed by its act), "F" or "T" &
    // bf.id (the stored file's document, type "7"), any other letter & dt.id. Nothing for
    // a key whose number is not a whole number or a stored file no document names.
    static std::optional<FiledDocument> resolveKey(cDB &mainDb, const QString &key);
    // Keys separated by ","; empty parts and unreadable keys are skipped.
    static QList<FiledDocument> resolveKeys(cDB &mainDb, const QString &sTags);
    // The id to hand to the document opener for a filed document: dvi, except for a
    // stored file (type "7"), which opens by its bf.id (dt.st); -1 when there is none.
    static int32_t openId(cDB &mainDb, const FiledDocument &doc);

    // Whether a name would be accepted (not blank, not too long).
    static bool acceptableName(const QString &name);

private:
    // The insert of a new folder (largest id plus one), inside the caller's transaction.
    std::optional<int32_t> insertFolder(int32_t parentId, const QString &name);
    std::optional<FolderRow> lookup(int32_t id, bool *readOk) const;
    QString matchDocuments(const QList<FiledDocument> &docs) const;
    QList<int32_t> subtreePostOrder(int32_t id) const;

    cDB &m_db;
};
