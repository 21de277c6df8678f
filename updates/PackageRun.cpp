#include "updates/PackageRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/SettingKeys.h"
#include "core/clsOptions.h"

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
    connect(&m_zip, &clsZip::ZipError, this, &PackageRun::onZipError);
    m_zip.setTexts([this](const QString &key) { return text(key); });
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
    const int m = ModStaticOptions::GetOptions().DBProperty(SettingKey::UpdateKeyModulus).trimmed().toInt(&ok);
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
    m_folder = QDir::cleanPath(folder);
    m_failures.clear();
    committedMembers = 0;
    failedMembers = 0;
    outOfOrderMembers = 0;
    hadZipError = false;
    const bool finished = m_zip.Extract(folder, true, true);
    closingStatus();
    return finished;
}

void PackageRun::onZipError(int, const QString &description)
{
    hadZipError = true;
    const QString member = m_zip.CurrentMember();
    if (!member.isEmpty())
        m_failures.append({member, description});
    setStatus(description);
    emit workStepDone();
}

void PackageRun::closingStatus()
{
    // A stop says so itself; one failure and nothing else keeps its own reason.
    if (stopFlag || m_failures.isEmpty() || (committedMembers == 0 && m_failures.size() == 1))
        return;
    QStringList names;
    for (const Failure &f : m_failures)
        names << (f.reason.isEmpty() ? f.member : f.member + QStringLiteral(" (") + f.reason + QLatin1Char(')'));
    const QString key = committedMembers > 0 ? QString::fromLatin1(SettingKey::TXT_UPDATE_FILE_PARTIAL)
                                             : QString::fromLatin1(SettingKey::TXT_UPDATE_FILE_NOTAPPLIED);
    QString line = text(key);
    if (line.isEmpty())
        line = committedMembers > 0 ? QStringLiteral("Актуализацията е приложена частично. Неприложени файлове: %s")
                                    : QStringLiteral("Актуализацията не е приложена. Неприложени файлове: %s");
    setStatus(Texts::Replace(line, QStringLiteral("%s"), names.join(QStringLiteral("; "))));
}

void PackageRun::Close()
{
    m_zip.CloseZip();
}

bool PackageRun::ApplyMember(const QString &memberFile)
{
    setStatus(text(SettingKey::TXT_UPDATE_FILE_APPLY));
    if (m_applier.ApplyUpdateFile(memberFile)) {
        ++committedMembers;
        setStatus(text(SettingKey::TXT_UPDATE_FILE_DONE));
        return true;
    }
    ++failedMembers;
    if (m_applier.LastOutcome() == UpdateApplier::Outcome::NotNext)
        ++outOfOrderMembers;
    QString member = QDir(m_folder).relativeFilePath(memberFile);
    if (m_folder.isEmpty() || member.startsWith(QLatin1String("..")))
        member = QFileInfo(memberFile).fileName();
    m_failures.append({member, m_status});
    return false;
}

void PackageRun::onStatus(int nStatus, const QString &strFile)
{
    switch (nStatus) {
    case clsZip::StatusOpening:
        setStatus(text(SettingKey::TXT_UPDATE_FILE_OPENING));
        break;
    case clsZip::StatusOpened:
        setStatus(text(SettingKey::TXT_UPDATE_FILE_OPENED));
        break;
    case clsZip::StatusReading:
    {
        QString line = text(SettingKey::TXT_UPDATE_FILE_READING);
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
