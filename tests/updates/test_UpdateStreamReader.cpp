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

// A stream and its reader, read past the key and both header lines.
struct PastHeader {
    explicit PastHeader(const QByteArray &bytes) : in(bytes), reader(in.buffer, in.data.size(), M)
    {
        QString line1, line2;
        read = reader.ReadKey() && reader.ReadHeaderLine(line1) && reader.ReadHeaderLine(line2);
    }
    Opened in;
    UpdateStreamReader reader;
    bool read = false;   // the key and both lines were there
};

struct RecordRead {
    bool ok = false;
    QString batch;
    QList<QByteArray> values;
};

RecordRead nextRecord(UpdateStreamReader &r)
{
    RecordRead out;
    qint32 length = 0;
    out.ok = r.ReadRecord(out.batch, out.values, length);
    return out;
}

// A stream of a header and one record.
QByteArray oneRecord(char operation, const QString &text)
{
    return StreamWriter(9, 8, M).header(QStringLiteral("a"), QStringLiteral("b|c215l")).record(operation, text).bytes();
}

// The same with any length field and any plain bytes in the record.
QByteArray withRecord(int32_t length, const QByteArray &plain)
{
    return StreamWriter(1, 2, M).header(QStringLiteral("a"), QStringLiteral("b|c215l")).rawRecord(length, plain).bytes();
}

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
        PastHeader s(c.make());
        ASSERT_TRUE(s.read) << c.label;
        EXPECT_FALSE(nextRecord(s.reader).ok) << c.label;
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

// Statement texts are decoded and scanned 5000 characters at a time: whatever falls on the
// edge between two pieces (a doubled quote, a comment's two characters, a blob's X before
// its quote) leaves the statement exactly as written, or its long literal exactly bound.
TEST(UpdateStreamReader, StatementsComeWholeWhateverFallsBetweenTwoPieces)
{
    constexpr int kPiece = 5000;
    // The statement's text, with `token` starting one character before a piece's end.
    auto across = [](int piece, const QString &head, const QString &token, const QString &tail) {
        return head + QString(piece - 1 - head.size(), QLatin1Char('a')) + token + tail;
    };
    const QString plain[] = {
        across(kPiece, QStringLiteral("UPDATE dt SET tt='"), QStringLiteral("''"), QStringLiteral("b' WHERE id=1")),
        across(kPiece, QStringLiteral("UPDATE dt SET tt='x' WHERE id=1 "), QStringLiteral("--"), QStringLiteral(" it's a note")),
        across(kPiece, QStringLiteral("UPDATE dt SET tt='x' "), QStringLiteral("/*"), QStringLiteral(" it's */ WHERE id=1")),
        across(kPiece, QStringLiteral("UPDATE dt SET tt='x' /* "), QStringLiteral("*/"), QStringLiteral(" WHERE id=1")),
        across(kPiece, QStringLiteral("INSERT INTO dt (id, tt) VALUES (1, "), QStringLiteral("X'41'"), QStringLiteral(")")),
        across(2 * kPiece, QStringLiteral("UPDATE dt SET tt='"), QStringLiteral("' "), QStringLiteral("WHERE id=1")),
    };
    for (const QString &text : plain) {
        PastHeader s(oneRecord('x', text));
        ASSERT_TRUE(s.read);
        const RecordRead r = nextRecord(s.reader);
        ASSERT_TRUE(r.ok) << text.right(40).toStdString();
        EXPECT_TRUE(r.batch == text) << text.right(40).toStdString();   // a long text is not printed
        EXPECT_TRUE(r.values.isEmpty());
    }
    // A literal long enough to be bound, with a doubled quote across every other edge.
    const QString head = QStringLiteral("dt SET tt='");
    QString literal(16 * kPiece, QChar(0x0416));
    for (qsizetype at = head.size(); at < head.size() + literal.size(); ++at)
        if (at % (2 * kPiece) == kPiece - 1 || at % (2 * kPiece) == kPiece)
            literal[at - head.size()] = QLatin1Char('\'');
    PastHeader s(oneRecord('o', head + literal + QStringLiteral("' WHERE id=1")));
    ASSERT_TRUE(s.read);
    const RecordRead r = nextRecord(s.reader);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.batch.toStdString(), "UPDATE dt SET tt=?1 WHERE id=1");
    ASSERT_EQ(r.values.size(), 1);
    EXPECT_TRUE(r.values.front() == QString(literal).replace(QStringLiteral("''"), QStringLiteral("'")).toUtf8());
}

} // namespace
