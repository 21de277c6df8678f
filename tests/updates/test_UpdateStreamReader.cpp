// Reading an update record stream by itself: the header lines and the records' statements
// as the applier gets them, and where the framing stops being trustworthy.

#include <gtest/gtest.h>

#include <QBuffer>

#include "tests/updates/PackageProducer.h"
#include "updates/UpdateApplier.h"
#include "updates/UpdateStreamReader.h"

using producer::StreamWriter;

namespace {

constexpr int M = UpdateApplier::kDefaultKeyModulus;

struct Opened {
    explicit Opened(const QByteArray &bytes) : data(bytes), buffer(&data) { buffer.open(QIODevice::ReadOnly); }
    QByteArray data;
    QBuffer buffer;
};

TEST(UpdateStreamReader, HeaderThenEachRecordWithItsPrefix)
{
    StreamWriter w(230, 40, M);
    w.header(QStringLiteral("u1|u2"), QStringLiteral("u3|c215l|ДВ\r"));
    w.record('c', QStringLiteral("dt (id, tt) VALUES (1, 'Закон')"));
    w.record('q', QStringLiteral("dt WHERE id=2"));
    w.record('o', QStringLiteral("dt SET tt='a' WHERE id=3"));
    w.record('Q', QStringLiteral("DELETE FROM dc"));
    Opened in(w.bytes());
    UpdateStreamReader r(in.buffer, in.data.size(), M);
    ASSERT_TRUE(r.ReadKey());
    EXPECT_EQ(r.key(), (230 + 40) % M);
    QString line1, line2;
    ASSERT_TRUE(r.ReadHeaderLine(line1));
    ASSERT_TRUE(r.ReadHeaderLine(line2));
    EXPECT_EQ(line1, QStringLiteral("u1|u2"));
    EXPECT_EQ(line2, QStringLiteral("u3|c215l|ДВ\r"));   // a CR before the LF stays

    QStringList statements;
    QList<qint32> lengths;
    while (!r.atEnd()) {
        QString batch = QStringLiteral("held;");
        QList<QByteArray> values;
        qint32 length = 0;
        ASSERT_TRUE(r.ReadRecord(batch, values, length));
        EXPECT_TRUE(values.isEmpty());
        ASSERT_TRUE(batch.startsWith(QLatin1String("held;")));   // appended, never replaced
        statements << batch.mid(5);
        lengths << length;
    }
    EXPECT_EQ(statements, (QStringList{QStringLiteral("REPLACE INTO dt (id, tt) VALUES (1, 'Закон')"),
                                       QStringLiteral("DELETE FROM dt WHERE id=2"),
                                       QStringLiteral("UPDATE dt SET tt='a' WHERE id=3"), QStringLiteral("DELETE FROM dc")}));
    EXPECT_EQ(lengths, (QList<qint32>{32, 14, 25, 15}));
    EXPECT_EQ(r.position(), in.data.size());
}

QByteArray withRecord(int32_t length, const QByteArray &plain)
{
    StreamWriter w(1, 2, M);
    w.header(QStringLiteral("a"), QStringLiteral("b|c215l"));
    w.rawRecord(length, plain);
    return w.bytes();
}

TEST(UpdateStreamReader, DamagedFramingIsRefusedWhereItIsFound)
{
    struct Case {
        const char *label;
        QByteArray (*make)();
    };
    const Case cases[] = {
        {"length zero", [] { return withRecord(0, "q"); }},
        {"operation without text", [] { return withRecord(1, "q"); }},
        {"negative length", [] { return withRecord(int32_t(0x80000003), "qdt"); }},
        {"past the end", [] { return withRecord(40, "qdt"); }},
        {"length field cut", [] { return withRecord(9, "").left(withRecord(9, "").size() - 1); }},
        {"NUL in the text", [] { return withRecord(5, QByteArray("qd\0t", 4)); }},
        {"open literal", [] { return withRecord(7, "xa='bc"); }},
    };
    for (const Case &c : cases) {
        Opened in(c.make());
        UpdateStreamReader r(in.buffer, in.data.size(), M);
        QString l1, l2, batch;
        ASSERT_TRUE(r.ReadKey() && r.ReadHeaderLine(l1) && r.ReadHeaderLine(l2)) << c.label;
        QList<QByteArray> values;
        qint32 length = 0;
        EXPECT_FALSE(r.ReadRecord(batch, values, length)) << c.label;
    }
    // A header line that never ends, however long the stream.
    StreamWriter w(1, 2, M);
    Opened in(w.bytes() + w.scramble(QByteArray(10000, 'u')));
    UpdateStreamReader r(in.buffer, in.data.size(), M);
    QString line;
    ASSERT_TRUE(r.ReadKey());
    EXPECT_FALSE(r.ReadHeaderLine(line));
    EXPECT_LT(r.position(), in.data.size());
}

} // namespace
