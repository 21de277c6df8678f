#include "references/WordDiff.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace WordDiff {

QStringList MySplit(const QString &text, const QString &separators)
{
    QStringList words;
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len) {
        while (i < len && separators.contains(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < len && !separators.contains(text[i]))
            ++i;
        if (i > start)
            words.append(text.mid(start, i - start));
    }
    return words;
}

namespace {

bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'!':
    case u'?':
    case u';':
    case u'\n':
        return true;
    default:
        return false;
    }
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// The ">" that closes the tag opened at i: the first one outside a quoted attribute value.
// A quote opens a value only right after "=" (blanks between allowed), as in HTML; a
// value whose quote never closes falls back to the first ">".
qsizetype tagEnd(QStringView text, qsizetype i)
{
    const qsizetype len = text.size();
    bool afterEquals = false;
    for (qsizetype k = i + 1; k < len; ++k) {
        const QChar c = text[k];
        if (c == u'>')
            return k;
        if (afterEquals && (c == u'"' || c == u'\'')) {
            const qsizetype close = text.indexOf(c, k + 1);
            if (close < 0)
                break;
            k = close;
            afterEquals = false;
            continue;
        }
        if (c == u'=')
            afterEquals = true;
        else if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            afterEquals = false;
    }
    return text.indexOf(u'>', i + 1);
}

} // namespace

std::vector<Token> Tokenize(QStringView text)
{
    std::vector<Token> tokens;
    const qsizetype len = text.size();
    const qsizetype lastGt = text.lastIndexOf(u'>');
    const qsizetype lastCommentEnd = text.lastIndexOf(u"-->");
    auto tagAt = [&](qsizetype i) {
        return text[i] == u'<' && i + 1 < len && lastGt > i
               && (isAsciiLetter(text[i + 1]) || text[i + 1] == u'/' || text[i + 1] == u'!');
    };
    qsizetype i = 0;
    while (i < len) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        if (tagAt(i)) {
            qsizetype end = -1;
            if (text.mid(i, 4) == u"<!--" && lastCommentEnd >= i + 4)
                end = text.indexOf(u"-->", i + 4) + 2;
            if (end < 0)
                end = tagEnd(text, i);
            tokens.push_back({text.mid(i, end - i + 1), true});
            i = end + 1;
            continue;
        }
        const qsizetype start = i;
        while (i < len && !isSeparator(text[i]) && !tagAt(i))
            ++i;
        tokens.push_back({text.mid(start, i - start), false});
    }
    return tokens;
}

void Number(const std::vector<Token> &left, const std::vector<Token> &right, std::vector<int> &a, std::vector<int> &b)
{
    QHash<QStringView, int> ids;
    ids.reserve(qsizetype(std::min<size_t>(left.size() + right.size(), 1 << 20)));
    auto number = [&](const std::vector<Token> &tokens, std::vector<int> &out) {
        out.clear();
        out.reserve(tokens.size());
        for (const Token &t : tokens) {
            auto it = ids.constFind(t.text);
            if (it == ids.constEnd())
                it = ids.insert(t.text, int(ids.size()));
            out.push_back(*it);
        }
    };
    number(left, a);
    number(right, b);
}

namespace {

// The number of zero bits among the first len bits of v. Built twice on x86-64, with
// and without the popcount instruction, and the one the processor has is taken.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
int zerosBelow(const uint64_t *v, int len)
{
    const int full = len / 64;
    int zeros = 0;
    for (int w = 0; w < full; ++w)
        zeros += __builtin_popcountll(~v[w]);
    const int rem = len % 64;
    if (rem)
        zeros += __builtin_popcountll(~v[full] & ((uint64_t(1) << rem) - 1));
    return zeros;
}

// The rows of the table for the word suffixes A(i..) against B. Row i is a bit vector
// over the positions p = N-1-j of B: bit p is 0 exactly when T(i, j) - T(i, j+1) = 1,
// so T(i, j) is the number of zero bits among positions 0 .. N-1-j. Row M is all ones.
class Table {
public:
    Table(const int *A, int M, const int *B, int N, int blockRows) : m_M(M), m_N(N)
    {
        m_W = (N + 63) / 64;
        // Bit positions of every word of B, grouped by word.
        std::unordered_map<int, int> group;
        group.reserve(size_t(N));
        std::vector<int> groupOf(static_cast<size_t>(N));
        std::vector<int> counts;
        for (int j = 0; j < N; ++j) {
            auto [it, added] = group.try_emplace(B[j], int(counts.size()));
            if (added)
                counts.push_back(0);
            groupOf[size_t(j)] = it->second;
            ++counts[size_t(it->second)];
        }
        m_start.assign(counts.size() + 1, 0);
        for (size_t g = 0; g < counts.size(); ++g)
            m_start[g + 1] = m_start[g] + counts[g];
        m_pos.resize(size_t(N));
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        // Positions ascending: j descending gives p = N-1-j ascending.
        for (int j = N - 1; j >= 0; --j)
            m_pos[size_t(fill[size_t(groupOf[size_t(j)])]++)] = uint32_t(N - 1 - j);
        m_rowGroup.resize(size_t(M));
        for (int i = 0; i < M; ++i) {
            auto it = group.find(A[i]);
            m_rowGroup[size_t(i)] = it == group.end() ? -1 : it->second;
        }

        m_K = blockRows > 0 ? blockRows : std::max(1, int(std::ceil(std::sqrt(double(M)))));
        const int keptRows = (M + m_K - 1) / m_K + 1;
        m_kept.assign(size_t(keptRows) * size_t(m_W), 0);
        m_keptTop.assign(size_t(keptRows), -1);
        // Backward pass: keep rows i with i % K == 0, and row M (all ones).
        std::vector<uint64_t> cur(static_cast<size_t>(m_W), ~uint64_t(0));
        int top = -1;
        keep(M, cur.data(), top);
        for (int i = M - 1; i >= 0; --i) {
            advance(cur.data(), top, i);
            if (i % m_K == 0)
                keep(i, cur.data(), top);
        }
        m_block.resize(size_t(m_K + 1) * size_t(m_W));
        m_blockTop.resize(size_t(m_K + 1));
    }

    // Makes rows i and i+1 available (0 <= i < M).
    void enter(int i)
    {
        if (m_lo >= 0 && i >= m_lo && i < m_hi)
            return;
        m_lo = (i / m_K) * m_K;
        m_hi = std::min(m_lo + m_K, m_M);
        const size_t slot = keptSlot(m_hi);
        int top = m_keptTop[slot];
        std::memcpy(row(m_hi), m_kept.data() + slot * size_t(m_W), size_t(top + 1) * 8);
        m_blockTop[size_t(m_hi - m_lo)] = top;
        for (int r = m_hi - 1; r >= m_lo; --r) {
            std::memcpy(row(r), row(r + 1), size_t(top + 1) * 8);
            advance(row(r), top, r);
            m_blockTop[size_t(r - m_lo)] = top;
        }
    }

    // T(r, j) for a row of the current block.
    int T(int r, int j) const
    {
        const int valid = (m_blockTop[size_t(r - m_lo)] + 1) * 64;
        return zerosBelow(row(r), std::min(m_N - j, valid));
    }

    // T(r, j) - T(r, j+1): 1 or 0.
    int step(int r, int j) const
    {
        const int p = m_N - 1 - j;
        if ((p >> 6) > m_blockTop[size_t(r - m_lo)])
            return 0;
        return int(~(row(r)[p >> 6] >> (p & 63)) & 1);
    }

private:
    size_t keptSlot(int i) const { return size_t((i + m_K - 1) / m_K); }
    void keep(int i, const uint64_t *v, int top)
    {
        const size_t slot = keptSlot(i);
        std::memcpy(m_kept.data() + slot * size_t(m_W), v, size_t(top + 1) * 8);
        m_keptTop[slot] = top;
    }
    uint64_t *row(int r) { return m_block.data() + size_t(r - m_lo) * size_t(m_W); }
    const uint64_t *row(int r) const { return m_block.data() + size_t(r - m_lo) * size_t(m_W); }

    // Row i from row i+1 in place: U = V & match(A[i]); V' = (V + U) | (V & ~match).
    // Only words 0..top are stored; every word above top is all ones, and stays so
    // except where the lowest match above top clears its bit (the carry that follows
    // runs through ones and changes nothing).
    void advance(uint64_t *V, int &top, int i) const
    {
        const int g = m_rowGroup[size_t(i)];
        if (g < 0)
            return;
        const uint32_t *pos = m_pos.data() + m_start[size_t(g)];
        const uint32_t *end = m_pos.data() + m_start[size_t(g) + 1];
        uint64_t carry = 0;
        int w = 0;   // next word not yet written
        while (pos != end) {
            const int mw = int(*pos >> 6);
            uint64_t pm = 0;
            while (pos != end && int(*pos >> 6) == mw) {
                pm |= uint64_t(1) << (*pos & 63);
                ++pos;
            }
            for (; carry && w < mw; ++w) {
                if (w > top)
                    return;
                const uint64_t v = V[w];
                const uint64_t sum = v + 1;
                carry = sum == 0;
                V[w] = sum | v;
            }
            if (mw > top) {
                if (carry)
                    return;
                for (int k = top + 1; k < mw; ++k)
                    V[k] = ~uint64_t(0);
                V[mw] = ~(pm & (~pm + 1));
                top = mw;
                return;
            }
            const uint64_t v = V[mw];
            const uint64_t u = v & pm;
            const uint64_t sum = v + u;
            const uint64_t sum2 = sum + carry;
            carry = uint64_t(sum < v) | uint64_t(sum2 < sum);
            V[mw] = sum2 | (v & ~pm);
            w = mw + 1;
        }
        for (; carry && w <= top; ++w) {
            const uint64_t v = V[w];
            const uint64_t sum = v + 1;
            carry = sum == 0;
            V[w] = sum | v;
        }
    }

    int m_M, m_N, m_W = 0, m_K = 1;
    std::vector<int> m_start;
    std::vector<uint32_t> m_pos;
    std::vector<int> m_rowGroup;
    std::vector<uint64_t> m_kept;
    std::vector<int> m_keptTop;
    std::vector<uint64_t> m_block;
    std::vector<int> m_blockTop;
    int m_lo = -1, m_hi = -1;
};

} // namespace

std::optional<std::vector<Step>> Script(const std::vector<int> &a, const std::vector<int> &b, std::uint64_t cellLimit,
                                        int blockRows)
{
    const int m = int(a.size()), n = int(b.size());
    if (uint64_t(m) * uint64_t(n) > cellLimit)
        return std::nullopt;
    std::vector<Step> out;
    out.reserve(size_t(m) + size_t(n));
    // A common start is taken word by word in any case.
    int p = 0;
    while (p < m && p < n && a[size_t(p)] == b[size_t(p)]) {
        out.push_back({Op::Same, p, p});
        ++p;
    }
    int i = 0, j = 0;
    const int M = m - p, N = n - p;
    if (M > 0 && N > 0) {
        const int *A = a.data() + p;
        const int *B = b.data() + p;
        Table t(A, M, B, N, blockRows);
        t.enter(0);
        int ti = t.T(0, 0), ti1 = t.T(1, 0);
        while (i < M && j < N) {
            if (A[i] == B[j]) {
                out.push_back({Op::Same, p + i, p + j});
                ti = ti1 - t.step(i + 1, j);
                ++i;
                ++j;
                if (i < M) {
                    t.enter(i);
                    ti1 = t.T(i + 1, j);
                }
            } else {
                const int right = ti - t.step(i, j);   // T(i, j+1)
                if (ti1 >= right) {
                    out.push_back({Op::Removed, p + i, -1});
                    ti = ti1;
                    ++i;
                    if (i < M) {
                        t.enter(i);
                        ti1 = t.T(i + 1, j);
                    }
                } else {
                    out.push_back({Op::Added, -1, p + j});
                    ti = right;
                    ti1 -= t.step(i + 1, j);
                    ++j;
                }
            }
        }
    }
    for (; p + i < m; ++i)
        out.push_back({Op::Removed, p + i, -1});
    for (; p + j < n; ++j)
        out.push_back({Op::Added, -1, p + j});
    return out;
}

std::optional<QList<Entry>> DiffWords(const QString &left, const QString &right)
{
    const std::vector<Token> l = Tokenize(left), r = Tokenize(right);
    std::vector<int> a, b;
    Number(l, r, a, b);
    const auto script = Script(a, b);
    if (!script)
        return std::nullopt;
    QList<Entry> entries;
    entries.reserve(qsizetype(script->size()));
    const QString dash = QStringLiteral("-");
    for (const Step &s : *script) {
        switch (s.op) {
        case Op::Same:
            entries.append({QStringLiteral("="), l[size_t(s.left)].text.toString(), r[size_t(s.right)].text.toString(),
                            l[size_t(s.left)].tag});
            break;
        case Op::Removed:
            entries.append({dash, l[size_t(s.left)].text.toString(), dash, l[size_t(s.left)].tag});
            break;
        case Op::Added:
            entries.append({QStringLiteral("+"), dash, r[size_t(s.right)].text.toString(), r[size_t(s.right)].tag});
            break;
        }
    }
    return entries;
}

} // namespace WordDiff
