#pragma once

// Word-level comparison of two texts for the comparison of act versions.
//
// The script is the one of the classic table of common lengths T(i, j) of the
// word suffixes a(i..) and b(j..), walked from the start: equal words are taken at
// once, otherwise the left word is given up when T(i+1, j) >= T(i, j+1) (ties go to
// the removal), else the right word is taken as added; what remains of the left and
// then of the right list follows. The table itself is never stored: its rows are
// computed bit-parallel (one bit per cell for the step between neighbouring cells),
// with only every k-th row kept and the rows between recomputed during the walk.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace WordDiff {

// The separators of compared texts: blank, comma, "!", "?", ";" and line feed.
inline constexpr char16_t kSeparators[] = u" ,!?;\n";

// The maximal runs of characters not in separators, in order; exact comparison.
QStringList MySplit(const QString &text, const QString &separators);

// One word of a stored content. A markup tag ("<...>", comments included) is one
// token even when it holds blanks, and is never split from its neighbours.
struct Token {
    QStringView text;
    bool tag = false;
};

// The words of a text as MySplit with kSeparators gives them, except that tags are
// tokens of their own. The views point into text, which must outlive them.
std::vector<Token> Tokenize(QStringView text);

enum class Op : char { Same = '=', Removed = '-', Added = '+' };

struct Step {
    Op op;
    int left;    // index into the left list, -1 for an added word
    int right;   // index into the right list, -1 for a removed word
};

// The largest m * n for which a script is computed; beyond it Script gives nothing.
// At the limit the work is about m * n / 32 machine-word operations and the memory
// about 2 * sqrt(m) * n / 8 bytes.
inline constexpr std::uint64_t kCellLimit = std::uint64_t(1) << 32;

// The script of two lists of word numbers (equal numbers are equal words).
// blockRows: how many table rows lie between two kept rows (0 picks about sqrt(m)).
std::optional<std::vector<Step>> Script(const std::vector<int> &a, const std::vector<int> &b,
                                        std::uint64_t cellLimit = kCellLimit, int blockRows = 0);

// Tokens numbered so that equal texts get equal numbers (tags and words alike).
void Number(const std::vector<Token> &left, const std::vector<Token> &right, std::vector<int> &a, std::vector<int> &b);

// One entry of a word script: ("=", left, right), ("-", left, "-") or ("+", "-", right).
struct Entry {
    QString op;
    QString left;
    QString right;
    bool tag = false;   // the word is a markup tag: shown, never marked
    bool operator==(const Entry &o) const = default;
};

// The word script of two texts; nothing when the pair is beyond kCellLimit.
std::optional<QList<Entry>> DiffWords(const QString &left, const QString &right);

} // namespace WordDiff
