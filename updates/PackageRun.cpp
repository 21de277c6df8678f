#include "PackageRun.h"

#include <QCoreApplication>

#include "clsOptions.h"

PackageRun::PackageRun(cDB &db, int keyModulus, std::function<QString(const QString &)> texts, QObject *parent)
    : QObject(parent),
      m_db(db),
      m_texts(std::move(texts)),
      m_applier(db,
                UpdateApplier::Host{[this] { return stopFlag; }, [this](int p) { emit progressChanged(p); },
                                    [this](const QString &key) { setStatus(text(key)); },
                                    [] { QCoreApplication::processEvents(); }, &appliedCount},
                keyModulus)
{
    connect(&m_zip, &clsZip::status, this, &PackageRun::onStatus);
    connect(&m_zip, &clsZip::ZipError, this, [this](int, const QString &description) {
        hadZipError = true;
        setStatus(description);
        emit workStepDone();
    });
    connect(&m_zip, &clsZip::Progress, this, [this](int percent, bool &) { emit progressChanged(percent); });
}

PackageRun::~PackageRun()
{
    // The reader reports its closing; nothing of this object may hear it any more.
    m_zip.disconnect(this);
    m_zip.CloseZip();
}

int PackageRun::KeyModulusSetting()
{
    bool ok = false;
    const int m = ModStaticOptions::GetOptions().DBProperty(QStringLiteral("UpdateKeyModulus")).trimmed().toInt(&ok);
    return ok && m > 0 && m < 256 ? m : UpdateApplier::kDefaultKeyModulus;
}

QString PackageRun::text(const QString &key) const
{
    return m_texts ? m_texts(key) : Texts::Get(key);
}

void PackageRun::setStatus(const QString &t)
{
    m_status = t;
    emit statusChanged(t);
}

bool PackageRun::Open(const QString &packagePath)
{
    return m_zip.OpenZip(packagePath);
}

bool PackageRun::Extract(const QString &folder)
{
    return m_zip.Extract(folder, true, true);
}

void PackageRun::Close()
{
    m_zip.CloseZip();
}

bool PackageRun::ApplyMember(const QString &memberFile)
{
    setStatus(text(QStringLiteral("TXT_UPDATE_FILE_APPLY")));
    if (m_applier.ApplyUpdateFile(memberFile)) {
        ++committedMembers;
        setStatus(text(QStringLiteral("TXT_UPDATE_FILE_DONE")));
        return true;
    }
    ++failedMembers;
    return false;
}

void PackageRun::onStatus(int nStatus, const QString &strFile)
{
    switch (nStatus) {
    case clsZip::StatusOpening:
        setStatus(text(QStringLiteral("TXT_UPDATE_FILE_OPENING")));
        break;
    case clsZip::StatusOpened:
        setStatus(text(QStringLiteral("TXT_UPDATE_FILE_OPENED")));
        break;
    case clsZip::StatusReading:
    {
        QString line = text(QStringLiteral("TXT_UPDATE_FILE_READING"));
        if (!strFile.isEmpty() && !line.isEmpty() && !line.back().isSpace())
            line += QLatin1Char(' ');
        setStatus(line + strFile);
    }
        break;
    case clsZip::StatusWritten:
        ApplyMember(strFile);
        emit workStepDone();
        break;
    default:
        break;
    }
}
