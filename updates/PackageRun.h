#pragma once

// One update package on its way into the main database: the package reader unpacks
// it into a folder and every member file it writes is applied at once, in a
// transaction of its own, and deleted. The update dialog shows what this reports;
// tests drive it directly.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "updates/UpdateApplier.h"
#include "updates/clsZip.h"

class cDB;

class PackageRun : public QObject {
    Q_OBJECT
public:
    // texts: the interface text of a `TXT_` key (the options object's by default).
    explicit PackageRun(cDB &db, int keyModulus = UpdateApplier::kDefaultKeyModulus,
                        std::function<QString(const QString &)> texts = {}, QObject *parent = nullptr);
    ~PackageRun() override;

    // The key modulus stored under UpdateKeyModulus, or the default when that is
    // empty or no number from 1 to 255.
    static int KeyModulusSetting();

    bool Open(const QString &packagePath);
    // Unpacks into folder (member folders kept, existing files replaced) and applies
    // each member as it is written. False when the reader stopped early.
    bool Extract(const QString &folder);
    void Close();
    // Applies one member file (deleting it) and shows the outcome.
    bool ApplyMember(const QString &memberFile);

    // Set by Stop: the member being applied is rolled back at its next record.
    bool stopFlag = false;
    // One per record read and per committed member; 0 after every rollback.
    int appliedCount = 0;
    // Members committed and members that failed to apply during this run.
    int committedMembers = 0;
    int failedMembers = 0;
    // Members refused because they do not follow the newest update of the base.
    int outOfOrderMembers = 0;
    // True once a ZipError was reported.
    bool hadZipError = false;

    // The members that were refused or rolled back, each with the reason shown for it.
    struct Failure {
        QString member;
        QString reason;
    };
    const QList<Failure> &failures() const { return m_failures; }
    // True when the package was read whole and every member with data was committed.
    bool allApplied() const { return committedMembers > 0 && m_failures.isEmpty() && !hadZipError; }

    clsZip &zip() { return m_zip; }
    QString statusText() const { return m_status; }
    // The engine's message for the last member that failed to apply ("" when none).
    QString LastError() const { return m_applier.LastError(); }

signals:
    void statusChanged(const QString &text);
    void progressChanged(int percent);
    // A member was applied or a ZipError came: the dialog may close itself now.
    void workStepDone();

private:
    void setStatus(const QString &text);
    QString text(const QString &key) const;
    void onStatus(int nStatus, const QString &strFile);
    void onZipError(int number, const QString &description);
    // After the reader is done: a status line that names every member left out.
    void closingStatus();

    cDB &m_db;
    std::function<QString(const QString &)> m_texts;
    clsZip m_zip;
    UpdateApplier m_applier;
    QString m_status;
    QString m_folder;
    QList<Failure> m_failures;
};
