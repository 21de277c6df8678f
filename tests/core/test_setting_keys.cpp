// The names of Settings keys against the shipped user database: a key the program reads
// that the database lacks would quietly read "".
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "core/cDB.h"
#include "core/cRecordSet.h"
#include "core/clsOptions.h"

namespace {

struct Key {
    QString name;
    QString value;
};

// Every constant of the header, as written there.
QList<Key> headerKeys()
{
    QList<Key> keys;
    QFile f(QStringLiteral(VARNIKOR_SOURCE_DIR "/core/SettingKeys.h"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QRegularExpression re(QStringLiteral(R"re(inline constexpr char (\w+)\[\] = "([^"]*)";)re"));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        keys.append({m.captured(1), m.captured(2)});
    }
    return keys;
}

QSet<QString> shippedKeys()
{
    QSet<QString> keys;
    cDB db;
    db.OpenDB(QStringLiteral(VARNIKOR_APP_DIR "/DB/UserDb.db"));
    EXPECT_NE(db.DB_Handle, 0);
    if (const auto rs = db.ExecQuery(QStringLiteral("SELECT Key FROM Settings"), false))
        for (const cDBRow &row : rs->Rows())
            keys.insert(row[QStringLiteral("Key")]);
    return keys;
}

} // namespace

TEST(SettingKeys, EachConstantSpellsItsOwnName)
{
    const QList<Key> keys = headerKeys();
    ASSERT_FALSE(keys.isEmpty());
    QSet<QString> seen;
    for (const Key &k : keys) {
        EXPECT_EQ(k.value, k.name) << k.name.toStdString();
        EXPECT_FALSE(seen.contains(k.value)) << "named twice: " << k.value.toStdString();
        seen.insert(k.value);
    }
    // The defaults the options object adds are named there too.
    for (const auto &[key, value] : clsOptions::DefaultSettings())
        EXPECT_TRUE(seen.contains(key)) << key.toStdString();
}

TEST(SettingKeys, EveryTextAndDefaultOptionIsShipped)
{
    // The program writes its OPT_ keys itself, and so the save-as folder and the place of
    // the references-to window; UpdateKeyModulus is read only when set (empty: the
    // built-in constant).
    const QSet<QString> optional = {QStringLiteral("UpdateKeyModulus"), QStringLiteral("SaveAsDir"),
                                    QStringLiteral("ToPrepratki_HEIGHT"), QStringLiteral("ToPrepratki_LEFT"),
                                    QStringLiteral("ToPrepratki_TOP"), QStringLiteral("ToPrepratki_WidTH")};
    const QSet<QString> shipped = shippedKeys();
    ASSERT_FALSE(shipped.isEmpty());
    for (const Key &k : headerKeys()) {
        if (k.value.startsWith(QLatin1String("OPT_")) || optional.contains(k.value))
            continue;
        EXPECT_TRUE(shipped.contains(k.value)) << "not in DB/UserDb.db: " << k.value.toStdString();
    }
}
