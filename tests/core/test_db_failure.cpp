// The Bulgarian reason given for a failed statement, from the engine's message.
#include <gtest/gtest.h>

#include "core/DBFailure.h"
#include "tests/common/TestHome.h"

TEST(DBFailure, EachUsualCauseHasItsReason)
{
    using C = DBFailure::Cause;
    const struct {
        const char *message;
        C cause;
    } cases[] = {
        {"database is locked", C::Locked},
        {"database table is locked", C::Locked},
        {"attempt to write a readonly database", C::ReadOnly},
        {"unable to open database file", C::ReadOnly},
        {"database or disk is full", C::Full},
        {"database disk image is malformed", C::Damaged},
        {"file is encrypted or is not a database", C::Damaged},
        {"disk I/O error", C::DiskError},
        {"no such table: dn", C::Other},
        {"", C::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DBFailure::CauseOf(QString::fromLatin1(c.message)), c.cause) << c.message;
}

TEST(DBFailure, TheReasonLeavesTheStatementToTheLog)
{
    FixtureDb f(QString(), QStringLiteral("user"));
    ASSERT_TRUE(f.ok);
    // A statement with line breaks of its own (a note's text) before the engine's message.
    EXPECT_FALSE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO nosuch VALUES('a\r\n\r\nb')"), false));
    EXPECT_EQ(DBFailure::EngineMessage(f.db), QStringLiteral("no such table: nosuch"));
    EXPECT_EQ(DBFailure::Explain(f.db, QStringLiteral("test")), DBFailure::Reason(DBFailure::Cause::Other));
}
