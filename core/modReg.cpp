/*
 * Answers registry-style reads and writes from two sources. Keys of the current user come from a
 * JSON file, which is loaded afresh for each operation and written back whole after a change;
 * shell open commands of the other roots are asked from modRegDesktop and cannot be written. Key
 * and value names are trimmed and lower-cased before any lookup, because JSON names are compared
 * exactly. A seeded key exists without being in the file until the first write stores it there.
 */
#include "core/modReg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <optional>

#include "core/Decl.h"
#include "core/modRegDesktop.h"

namespace modReg {

namespace {

// KEY_READ shares no bit with this mask, while KEY_WRITE and KEY_ALL_ACCESS contain both bits.
constexpr uint32_t kWriteRights = 0x0006u; // KEY_SET_VALUE | KEY_CREATE_SUB_KEY

const QString kUser = QStringLiteral("HKEY_CURRENT_USER");

QString normalizedKey(const QString &subKey)
{
    QString k = subKey;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = k.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString &p : parts)
        p = p.trimmed().toLower();
    // Parts made of blanks only become empty after trimming, too late for SkipEmptyParts.
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\\'));
}

// Keys every user has from the start, with their values.
QJsonObject seededKey(const QString &key)
{
    if (key == QLatin1String("software\\microsoft\\internet explorer\\pagesetup")) {
        QJsonObject o;
        o.insert(QStringLiteral("header"), QStringLiteral("&w&bСтраница &p от &P"));
        o.insert(QStringLiteral("footer"), QStringLiteral("&u&b&d"));
        return o;
    }
    return QJsonObject();
}

bool isSeeded(const QString &key)
{
    return !seededKey(key).isEmpty();
}

// The MIME types whose default application answers a shell open command.
QStringList openCommandTypes(HKEY root, const QString &key)
{
    // Both roots are brought to one form: a key under HKEY_CLASSES_ROOT is read as the same key
    // under software\classes of the machine root.
    QString k = key;
    if (root == HKEY_CLASSES_ROOT)
        k = QStringLiteral("software\\classes\\") + k;
    else if (root != HKEY_LOCAL_MACHINE)
        return {};
    const QString prefix = QStringLiteral("software\\classes\\");
    const QString suffix = QStringLiteral("\\shell\\open\\command");
    if (!k.startsWith(prefix) || !k.endsWith(suffix))
        return {};
    const QString name = k.mid(prefix.size(), k.size() - prefix.size() - suffix.size());
    if (name == QLatin1String("acroexch.document") || name == QLatin1String("acrobat"))
        return {QStringLiteral("application/pdf")};
    // The order is a preference: the second type is tried only when no usable application is found
    // for the first.
    if (name == QLatin1String("acroexch.xdpdoc"))
        return {QStringLiteral("application/vnd.adobe.xdp+xml"), QStringLiteral("application/pdf")};
    if (name == QLatin1String("rtffile"))
        return {QStringLiteral("application/rtf"), QStringLiteral("text/rtf")};
    if (name == QLatin1String("http"))
        return {QStringLiteral("x-scheme-handler/http")};
    if (name == QLatin1String("https"))
        return {QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/http")};
    return {};
}

// The store's keys of the current user; a damaged file is set aside and reads as empty.
QJsonObject loadUserKeys()
{
    QFile f(StorePath());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return QJsonObject();
    const QByteArray bytes = f.readAll();
    f.close();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        // Each damaged copy is the user's data: the first is "registry.json.damaged", later
        // ones ".damaged.2", ".damaged.3", ...; none is overwritten.
        QString aside = StorePath() + QStringLiteral(".damaged");
        // exists() follows links and is false for a link whose target is gone, so links are tested
        // separately to keep such a name from counting as free.
        for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
            aside = StorePath() + QStringLiteral(".damaged.") + QString::number(n);
        QFile::rename(StorePath(), aside);
        return QJsonObject();
    }
    return doc.object().value(kUser).toObject();
}

bool storeWritable()
{
    const QFileInfo file(StorePath());
    if (file.exists())
        return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    // The nearest existing folder above the store decides.
    QDir dir(file.absolutePath());
    while (!dir.exists()) {
        if (!dir.cdUp())
            return false;
    }
    const QFileInfo fi(dir.absolutePath());
    return fi.isDir() && fi.isWritable();
}

bool saveUserKeys(const QJsonObject &keys)
{
    const QFileInfo file(StorePath());
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    // The file is rebuilt from keys alone, so a caller must pass the complete object from
    // loadUserKeys with its change made, not just the changed key.
    QJsonObject root;
    root.insert(kUser, keys);
    return Decl::SaveWholeFile(file.absoluteFilePath(), QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// The values of a user key, or nothing when the key does not exist.
std::optional<QJsonObject> userKey(const QJsonObject &keys, const QString &key)
{
    // A stored key hides its seed completely. Once the footer has been deleted, the stored key
    // lacks it and the seeded footer does not return, even if the stored key is empty.
    if (keys.contains(key))
        return keys.value(key).toObject();
    if (isSeeded(key))
        return seededKey(key);
    return std::nullopt;
}

} // namespace

QString StorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/varnikor/registry.json");
}

bool QueryRegValue(HKEY root, const QString &subKey, const QString &valueName, QString &text, uint32_t access)
{
    text.clear();
    const QString key = normalizedKey(subKey);
    const QString name = valueName.trimmed().toLower();
    if (key.isEmpty())
        return false;
    if (root == HKEY_CURRENT_USER) {
        // The default access is KEY_ALL_ACCESS, so a read without explicit rights, such as the one
        // in GetRegString, fails when the store is not writable. Pass KEY_READ to read in that
        // case.
        if ((access & kWriteRights) && !storeWritable())
            return false;
        const std::optional<QJsonObject> values = userKey(loadUserKeys(), key);
        if (!values || !values->contains(name))
            return false;
        // A JSON value that is not a string reads as "", still with true.
        text = values->value(name).toString();
        return true;
    }
    const QStringList types = openCommandTypes(root, key);
    // Only the default value, the one with an empty name, is answered for these roots.
    if (types.isEmpty() || !name.isEmpty())
        return false;
    const QString command = modRegDesktop::OpenCommand(types);
    if (command.isEmpty())
        return false;
    text = command;
    return true;
}

QString GetRegString(HKEY root, const QString &subKey, const QString &valueName, const QString &defaultValue)
{
    QString text;
    return QueryRegValue(root, subKey, valueName, text) ? text : defaultValue;
}

bool SetRegString(HKEY root, const QString &subKey, const QString &valueName, const QString &data)
{
    const QString key = normalizedKey(subKey);
    if (root != HKEY_CURRENT_USER || key.isEmpty() || !storeWritable())
        return false;
    QJsonObject keys = loadUserKeys();
    // For a seeded key not yet stored this returns the seeded values, so the first write saves
    // them along with the new one.
    std::optional<QJsonObject> values = userKey(keys, key);
    if (!values)
        return false;
    values->insert(valueName.trimmed().toLower(), data);
    // values is a copy; without putting it back, the change would not reach the saved object.
    keys.insert(key, *values);
    return saveUserKeys(keys);
}

bool CreateRegKey(HKEY root, const QString &subKey)
{
    const QString key = normalizedKey(subKey);
    if (root != HKEY_CURRENT_USER || key.isEmpty() || !storeWritable())
        return false;
    QJsonObject keys = loadUserKeys();
    if (keys.contains(key))
        return true;
    // The seeded values are written too, since an empty stored key would hide them.
    keys.insert(key, isSeeded(key) ? seededKey(key) : QJsonObject());
    return saveUserKeys(keys);
}

bool DeleteRegValue(HKEY root, const QString &subKey, const QString &valueName)
{
    const QString key = normalizedKey(subKey);
    const QString name = valueName.trimmed().toLower();
    if (root != HKEY_CURRENT_USER || key.isEmpty() || !storeWritable())
        return false;
    QJsonObject keys = loadUserKeys();
    std::optional<QJsonObject> values = userKey(keys, key);
    // A missing value ends here, before anything is written.
    if (!values || !values->contains(name))
        return false;
    values->remove(name);
    keys.insert(key, *values);
    return saveUserKeys(keys);
}

} // namespace modReg
