// What a document window is to show, decided before its page is built.
#include <gtest/gtest.h>

#include <QDate>

#include "core/clsOptions.h"
#include "core/mdCrypting.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "viewer/DocumentPlan.h"

namespace {

class DocumentPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options kept from an earlier test are dropped first, so that GetOptions starts again in
        // this test's home. db comes from these options and must not be used after the Release in
        // TearDown.
        ModStaticOptions::Release();
        db = ModStaticOptions::GetOptions().DB();
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override { ModStaticOptions::Release(); }

    TestHome home{TestHome::Demo};
    cDB *db = nullptr;
};

TEST_F(DocumentPlanTest, ActVersionsAndDocuments)
{
    // The id arrives as a number or as text, and spaces around it do not matter. For an act it is
    // the id of a version: 1003 gives key "V1003" but docId "1", the act it belongs to. For other
    // documents key and docId come from the same number.
    const struct {
        QVariant id;
        const char *type;
        const char *key;
        const char *docId;
        const char *abr;
        int tid;
        bool repealed;
    } cases[] = {
        {1003, "1", "V1003", "1", "ЗОМП", 1, false},
        {QStringLiteral(" 1013 "), "1", "V1013", "5", "ЗИМПСС", 5, true},
        {101, "3", "D101", "101", "", 0, false},
        {QStringLiteral("101"), "3", "D101", "101", "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const auto plan = DocumentPlan::Make(*db, c.id, QString::fromLatin1(c.type), DateFilter());
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->isAct, QString::fromLatin1(c.type) == QLatin1String("1"));
        EXPECT_EQ(plan->key, QString::fromLatin1(c.key));
        EXPECT_EQ(plan->docId, QString::fromLatin1(c.docId));
        EXPECT_EQ(plan->docNumber, plan->docId.toInt());
        EXPECT_EQ(plan->abr, QString::fromUtf8(c.abr));
        EXPECT_EQ(plan->tid, c.tid);
        EXPECT_EQ(plan->repealed, c.repealed);
        EXPECT_FALSE(plan->title.isEmpty());
        // Repeal is reported by the flag alone, also for 1013. The prefix is added to the title by
        // the window.
        EXPECT_FALSE(plan->title.startsWith(QStringLiteral("(отменен)")));
    }
}

TEST_F(DocumentPlanTest, NothingToShow)
{
    // Text counts as an id only if the whole of it is a number, so "12; DROP TABLE dt" is refused
    // and not read as 12.
    const struct {
        QVariant id;
        const char *type;
    } cases[] = {
        // A document id is only read as a number here; whether it has a text, the build finds out.
        {QStringLiteral("abc"), "1"}, {987654, "1"}, {-3, "1"}, {QString(), "3"},
        {0, "3"}, {QStringLiteral("12; DROP TABLE dt"), "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toString().toStdString());
        EXPECT_FALSE(DocumentPlan::Make(*db, c.id, QString::fromLatin1(c.type), DateFilter()).has_value());
    }
}

TEST_F(DocumentPlanTest, TheAsOfDateHidesWhatCameLater)
{
    // Act 1: versions of 16.02.2024 (1001) and 27.11.2026 (1003); decision 101 of 18.03.2025.
    const DateFilter asOf = DateFilter::asOf(mdCrypting::EncodeDate(QDate(2025, 1, 1)));
    EXPECT_TRUE(DocumentPlan::Make(*db, 1001, QStringLiteral("1"), asOf).has_value());
    EXPECT_FALSE(DocumentPlan::Make(*db, 1003, QStringLiteral("1"), asOf).has_value());
    EXPECT_FALSE(DocumentPlan::Make(*db, 101, QStringLiteral("3"), asOf).has_value());
    // The limit includes the day itself: a document of 18.03.2025 is shown as of 18.03.2025.
    const DateFilter later = DateFilter::asOf(mdCrypting::EncodeDate(QDate(2025, 3, 18)));
    EXPECT_TRUE(DocumentPlan::Make(*db, 101, QStringLiteral("3"), later).has_value());
}

} // namespace
