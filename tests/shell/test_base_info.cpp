// The splash and About lines from a small library.
#include <gtest/gtest.h>

#include "shell/BaseInfo.h"
#include "tests/common/TestHome.h"
#include "search/frmSearch.h"
#include "core/mdCrypting.h"

// Fills a small fixture database with two issues and three texts, then checks the lines BaseInfo
// makes from it: a template filled from the newest issue, and the count of documents. The second
// test gives the same calls nothing usable, and gets an empty issue line and a count of 0 instead
// of an error.
TEST(BaseInfo, NewestIssueAndCount)
{
    const QString k1 = mdCrypting::EncodeDate(QStringLiteral("2005-08-23"));
    const QString k0 = mdCrypting::EncodeDate(QStringLiteral("2005-03-01"));
    FixtureDb f(QStringLiteral("INSERT INTO dv(id,dti,dv,vtd) VALUES(1,1,20,'%1');"
                               "INSERT INTO dv(id,dti,dv,vtd) VALUES(2,1,68,'%2');"
                               "INSERT INTO dt(id,tt,lvi,tp) VALUES(1,'Закон за ДДС',2,'1');"
                               "INSERT INTO dt(id,tt,lvi,tp) VALUES(2,'Наредба',5,'3');"
                               "INSERT INTO dt(id,tt,lvi,tp) VALUES(3,'Без текст',0,'3');")
                    .arg(k0, k1));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(BaseInfo::IssueLine(&f.db, BaseInfo::SplashIssueTemplate()), QStringLiteral("Актуална към ДВ, бр. 68 от 23 август 2005 г."));
    EXPECT_EQ(BaseInfo::IssueLine(&f.db, QStringLiteral("%DV/%Date/%dv")), QStringLiteral("68/23 август 2005/68"));
    // Three dt rows give 2: the one with lvi 0, titled as having no text, does not count.
    EXPECT_EQ(BaseInfo::CountLine(&f.db, QStringLiteral("Документи: %cnt (%CNT)")), QStringLiteral("Документи: 2 (2)"));
}

TEST(BaseInfo, EmptyOrDamagedBaseShowsNothing)
{
    FixtureDb empty;
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(BaseInfo::IssueLine(&empty.db, BaseInfo::SplashIssueTemplate()), QString());
    EXPECT_EQ(BaseInfo::CountLine(&empty.db, QStringLiteral("%cnt")), QStringLiteral("0"));
    // The row is there, but its date does not decode: the whole line is dropped, not shown with
    // number 5 and no date.
    FixtureDb bad(QStringLiteral("INSERT INTO dv(id,dti,dv,vtd) VALUES(1,1,5,'zz!');"));
    EXPECT_EQ(BaseInfo::IssueLine(&bad.db, BaseInfo::SplashIssueTemplate()), QString());
    cDB none;
    EXPECT_EQ(BaseInfo::IssueLine(&none, BaseInfo::SplashIssueTemplate()), QString());
    EXPECT_EQ(BaseInfo::CountLine(nullptr, QStringLiteral("%cnt")), QStringLiteral("0"));
}
