/*
 * Checks the comparison of texts word by word, from splitting a text into words and tags to the
 * script of kept, removed and added words. The fast WordDiff::Script is measured against
 * directScript, a plain table solution, and must give the same steps and not merely a script of
 * equal length. Random tests use fixed seeds, so a failing round comes back on the next run. Small
 * hand-made cases settle ties, the size limit and the entries that DiffWords returns.
 */
#include <gtest/gtest.h>

#include "references/WordDiff.h"

#include <QRegularExpression>

#include <random>

using WordDiff::Op;
using WordDiff::Step;

namespace {

// The table of common lengths filled in full and walked from the start.
std::vector<Step> directScript(const std::vector<int> &a, const std::vector<int> &b)
{
    const size_t m = a.size(), n = b.size();
    // T[i][j] is the length of the longest common run of words, gaps allowed, in a from i on and b
    // from j on. The extra row and column stay 0 and stand for a side that is used up.
    std::vector<std::vector<int>> T(m + 1, std::vector<int>(n + 1, 0));
    // Filled from the end because a cell needs its neighbours at i + 1 and j + 1. The test i-- > 0
    // counts an unsigned index down to 0 without wrapping: m = 3 gives 2, 1, 0.
    for (size_t i = m; i-- > 0;)
        for (size_t j = n; j-- > 0;)
            T[i][j] = a[i] == b[j] ? 1 + T[i + 1][j + 1] : std::max(T[i + 1][j], T[i][j + 1]);
    std::vector<Step> out;
    size_t i = 0, j = 0;
    while (i < m && j < n) {
        if (a[i] == b[j]) {
            out.push_back({Op::Same, int(i), int(j)});
            ++i;
            ++j;
        } else if (T[i + 1][j] >= T[i][j + 1]) {
            // Reached on a tie too, so a removal comes before an addition whenever both keep
            // equally many words. The index -1 marks the side that has no word in this step.
            out.push_back({Op::Removed, int(i), -1});
            ++i;
        } else {
            out.push_back({Op::Added, -1, int(j)});
            ++j;
        }
    }
    // One side is used up by now, so at most one of these two loops has work to do.
    for (; i < m; ++i)
        out.push_back({Op::Removed, int(i), -1});
    for (; j < n; ++j)
        out.push_back({Op::Added, -1, int(j)});
    return out;
}

// Compares operation and both indexes step by step. The sizes are checked first because y is
// indexed up to the size of x.
bool sameScript(const std::vector<Step> &x, const std::vector<Step> &y)
{
    if (x.size() != y.size())
        return false;
    for (size_t k = 0; k < x.size(); ++k)
        if (x[k].op != y[k].op || x[k].left != y[k].left || x[k].right != y[k].right)
            return false;
    return true;
}

// The prefix T: makes a tag differ from a word with the same text, so the expected lists also
// check how a token was classed.
QStringList tokenTexts(const QString &text)
{
    QStringList out;
    for (const auto &t : WordDiff::Tokenize(text))
        out.append((t.tag ? QStringLiteral("T:") : QString()) + t.text.toString());
    return out;
}

} // namespace

TEST(MySplit, DropsSeparatorsAndEmptyWords)
{
    // Without a length, fromUtf16 reads up to the terminating zero, so kSeparators has to end with
    // one.
    const QString seps = QString::fromUtf16(WordDiff::kSeparators);
    // The full stop is no separator: "Чл. 5а." gives "Чл." and "5а.", with their stops. Several
    // separators in a row give no empty words, and a text made up of separators gives an empty
    // list.
    struct Case {
        QString text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {" ,!?;\n", {}},
        {"x 5, y 2!", {"x", "5", "y", "2"}},
        {"  a,,b;;\nc  ", {"a", "b", "c"}},
        {"Чл. 5а.\nАл.1", {"Чл.", "5а.", "Ал.1"}},
        {"one", {"one"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WordDiff::MySplit(c.text, seps), c.words) << c.text.toStdString();
    // Separators are matched by case: with "X" the text "aXbxc" splits once and the small x stays
    // in its word.
    EXPECT_EQ(WordDiff::MySplit("aXbxc", "X"), QStringList({"a", "bxc"}));
}

TEST(Tokenize, PlainTextGivesTheWordsOfMySplit)
{
    const QString seps = QString::fromUtf16(WordDiff::kSeparators);
    const QString alphabet = QStringLiteral(" ,!?;\nabАБ.&1<>");
    std::mt19937 rng(7);
    for (int round = 0; round < 500; ++round) {
        QString text;
        // Lengths run from 0 to 39, so the empty text is drawn as well.
        const int len = int(rng() % 40);
        for (int k = 0; k < len; ++k)
            text += alphabet[int(rng() % alphabet.size())];
        // No tag can start: "<" is never followed by a letter, "/" or "!" here.
        text.replace(QRegularExpression(QStringLiteral("<(?=[a-zA-Z/!])")), QStringLiteral("<1"));
        // A drawn "<b>" has become "<1b>" by now, which both functions must keep as a single word.
        QStringList plain;
        for (const auto &t : WordDiff::Tokenize(text))
            plain.append(t.text.toString());
        EXPECT_EQ(plain, WordDiff::MySplit(text, seps)) << text.toStdString();
    }
}

TEST(Tokenize, TagsAreWholeTokens)
{
    // Blanks and commas inside a tag do not split it, and a tag ends the word before it even
    // without a blank: "a<b>bold" gives three tokens. A "<" that starts no tag, as in "3<4", or
    // whose tag is never closed stays part of ordinary words.
    struct Case {
        QString text;
        QStringList tokens;
    } cases[] = {
        {"see <a href=\"?loadver=5tp=1#12\" title=\"x, y\">art. 5</a>!",
         {"see", "T:<a href=\"?loadver=5tp=1#12\" title=\"x, y\">", "art.", "5", "T:</a>"}},
        {"a<b>bold</b>c", {"a", "T:<b>", "bold", "T:</b>", "c"}},
        {"x <!-- a > b, c --> y", {"x", "T:<!-- a > b, c -->", "y"}},
        {"1 < 2 and 3<4", {"1", "<", "2", "and", "3<4"}},
        {"open <b never closed", {"open", "<b", "never", "closed"}},
        {"<br><BR/>", {"T:<br>", "T:<BR/>"}},
        // A ">" inside a quoted attribute value does not end the tag.
        {"<a title=\"ал. 1 > ал. 2\" href=\"?chlendts=Чл. 5|1|1\">чл. 5</a>",
         {"T:<a title=\"ал. 1 > ал. 2\" href=\"?chlendts=Чл. 5|1|1\">", "чл.", "5", "T:</a>"}},
        {"<img alt = 'a>b' src=x>z", {"T:<img alt = 'a>b' src=x>", "z"}},
        // A quote that does not follow "=" opens nothing; one that never closes falls back.
        {"<b x\"y>t</b>", {"T:<b x\"y>", "t", "T:</b>"}},
        {"<a title=\"open>t", {"T:<a title=\"open>", "t"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokenTexts(c.text), c.tokens) << c.text.toStdString();
}

TEST(WordScript, MatchesTheFullTableOnRandomLists)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        // Every third round draws from at most 3 different values, the others from at most 12. Few
        // values mean many repeats and so many ties, where two correct methods could easily choose
        // different scripts.
        const int alphabet = 1 + int(rng() % (round % 3 == 0 ? 3 : 12));
        // Now and then long lists, so that rows span many machine words and blocks.
        const int longest = round % 500 == 0 ? 1500 : round % 10 == 0 ? 300 : 70;
        // The remainder can be 0, so empty lists on either side are covered too.
        const int m = int(rng() % longest);
        const int n = int(rng() % longest);
        std::vector<int> a(static_cast<size_t>(m)), b(static_cast<size_t>(n));
        for (int &x : a)
            x = int(rng() % alphabet);
        // Often b is a with a few edits, as versions of one article are.
        if (round % 2 == 0 && m > 0) {
            // Replaces b altogether, so its length no longer depends on n.
            b = a;
            // Makes up to five edits. The check for an empty b protects the remainder below from a
            // division by zero after erasures. New values may reach alphabet + 1 and so be missing
            // from a.
            for (int e = int(rng() % 6); e > 0 && !b.empty(); --e) {
                const size_t at = rng() % b.size();
                switch (rng() % 3) {
                case 0: b.erase(b.begin() + long(at)); break;
                case 1: b.insert(b.begin() + long(at), int(rng() % (alphabet + 2))); break;
                default: b[at] = int(rng() % (alphabet + 2)); break;
                }
            }
        } else {
            for (int &x : b)
                x = int(rng() % alphabet);
        }
        const std::vector<Step> expected = directScript(a, b);
        // The last argument of Script must not affect the result: one expected script serves for
        // the four values.
        for (int block : {0, 1, 2, 5}) {
            const auto got = WordDiff::Script(a, b, WordDiff::kCellLimit, block);
            ASSERT_TRUE(got.has_value());
            ASSERT_TRUE(sameScript(*got, expected)) << "round " << round << " block " << block << " m " << m
                                                    << " n " << n;
        }
    }
}

TEST(WordScript, TiesGoToTheRemoval)
{
    // "a b" against "b a": both words could be kept; the left "a" is given up first.
    const auto got = WordDiff::Script({1, 2}, {2, 1});
    ASSERT_TRUE(got);
    // At the start, dropping the left 1 or passing over the right 2 leaves one common word either
    // way. The removal wins, then 2 is kept and the right 1 is added, which makes three steps.
    ASSERT_EQ(got->size(), 3u);
    EXPECT_EQ((*got)[0].op, Op::Removed);
    EXPECT_EQ((*got)[1].op, Op::Same);
    EXPECT_EQ((*got)[2].op, Op::Added);
}

TEST(WordScript, RefusesPairsBeyondTheCellLimit)
{
    // 1000 by 1001 is 1,001,000 cells, just over the limit of 1,000,000, and gives no value. 1000
    // by 1000 meets the limit exactly and is still accepted.
    const std::vector<int> a(1000, 1), b(1001, 2);
    EXPECT_FALSE(WordDiff::Script(a, b, 1000 * 1000).has_value());
    EXPECT_TRUE(WordDiff::Script(a, std::vector<int>(1000, 2), 1000 * 1000).has_value());
    // An empty side needs no table, whatever the other's length.
    const auto onlyRemoved = WordDiff::Script(std::vector<int>(5, 1), {}, 0);
    ASSERT_TRUE(onlyRemoved);
    EXPECT_EQ(onlyRemoved->size(), 5u);
}

TEST(DiffWords, ScriptOfTwoTexts)
{
    using E = WordDiff::Entry;
    const auto abc = WordDiff::DiffWords("a b c", "a x c");
    ASSERT_TRUE(abc);
    // An entry holds the sign, the left word and the right word, with "-" for the side that has
    // none. "b" against "x" is no replacement but a removal followed by an addition.
    EXPECT_EQ(*abc, (QList<E>{{"=", "a", "a"}, {"-", "b", "-"}, {"+", "-", "x"}, {"=", "c", "c"}}));

    const auto none = WordDiff::DiffWords(" ,;", "\n!");
    // Texts without words give a value that holds an empty list, which is different from the
    // missing value of a refused pair.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    // Case matters; a tag added with its blanks is one entry.
    const auto tag = WordDiff::DiffWords("Закон", "закон <a href=\"x y\">");
    ASSERT_TRUE(tag);
    // The two spellings share nothing, so the removal comes first and both additions follow. The
    // fourth field is true for the tag and left at its default for words.
    EXPECT_EQ(*tag, (QList<E>{{"-", "Закон", "-"}, {"+", "-", "закон"}, {"+", "-", "<a href=\"x y\">", true}}));
}
