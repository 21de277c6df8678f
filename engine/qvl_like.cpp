// Case folding of LIKE for the letters of the Windows-1251 table, by Unicode
// code point, and a LIKE matcher whose cost stays linear times the pattern. After a
// "%" the matcher goes straight to the next place where the letter that follows it
// can stand, by one byte search for both ways of writing that letter. A pattern that is
// letters between two "%" (what the search builds) is looked for as bytes, by its first
// and last letters together.
#include "engine/qvl_like.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kTableSize = 0x500;

struct FoldTable {
    uint16_t map[kTableSize];
    // For a folded letter, the other code point that folds to it (0 when none).
    uint16_t other[kTableSize];
    FoldTable()
    {
        for (uint32_t c = 0; c < kTableSize; ++c) {
            map[c] = static_cast<uint16_t>(c);
            other[c] = 0;
        }
        for (uint32_t c = 'A'; c <= 'Z'; ++c)
            map[c] = static_cast<uint16_t>(c + 0x20);
        for (uint32_t c = 0x0410; c <= 0x042F; ++c)   // А-Я
            map[c] = static_cast<uint16_t>(c + 0x20);
        const uint16_t pairs[][2] = {
            {0x0402, 0x0452}, // Ђ ђ
            {0x0403, 0x0453}, // Ѓ ѓ
            {0x0409, 0x0459}, // Љ љ
            {0x040A, 0x045A}, // Њ њ
            {0x040C, 0x045C}, // Ќ ќ
            {0x040B, 0x045B}, // Ћ ћ
            {0x040F, 0x045F}, // Џ џ
            {0x040E, 0x045E}, // Ў ў
            {0x0408, 0x0458}, // Ј ј
            {0x0490, 0x0491}, // Ґ ґ
            {0x0401, 0x0451}, // Ё ё
            {0x0404, 0x0454}, // Є є
            {0x0407, 0x0457}, // Ї ї
            {0x0406, 0x0456}, // І і
            {0x0405, 0x0455}, // Ѕ ѕ
            {0x0098, '?'},    // the byte with no character folds to "?"
        };
        for (const auto &p : pairs)
            map[p[0]] = p[1];
        for (uint32_t c = 0; c < kTableSize; ++c)
            if (map[c] != c)
                other[map[c]] = static_cast<uint16_t>(c);
    }
};

const FoldTable kFold;

inline uint32_t fold(uint32_t c)
{
    return c < kTableSize ? kFold.map[c] : c;
}

// Reads one code point of UTF-8 at s (s < end). A malformed byte reads as U+FFFD and
// is passed alone; a code point written longer than it needs reads as U+FFFD too, so
// that every letter has one way of being written, the one the byte search looks for.
inline uint32_t readUtf8(const unsigned char *&s, const unsigned char *end)
{
    uint32_t c = *s++;
    if (c < 0x80)
        return c;
    int extra;
    uint32_t least;
    if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; least = 0x80; }
    else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; least = 0x800; }
    else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; least = 0x10000; }
    else return 0xFFFD;
    while (extra-- > 0) {
        if (s >= end || (*s & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (*s++ & 0x3F);
    }
    return c < least ? 0xFFFD : c;
}

// The UTF-8 bytes of a code point below 0x10000; their number.
int writeUtf8(uint32_t c, unsigned char *out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
}

constexpr uint32_t kAny = 0xFFFFFFFEu;   // "_"
constexpr uint32_t kStar = 0xFFFFFFFFu;  // "%"

// The ways of writing one folded letter in UTF-8 (itself and the letter that folds to it).
struct Spellings {
    int count = 0;
    int len[2] = {0, 0};
    unsigned char bytes[2][3] = {};
    // The letter's length when its first two bytes prove it (every spelling is as long,
    // and at most two bytes); 0 when the rest must be looked at.
    int sure = 0;
#if defined(__SSE2__)
    // The first and second bytes of both spellings, in every lane; "any" is all ones in
    // the second-byte test of a one-byte spelling.
    __m128i first[2] = {}, second[2] = {}, any[2] = {};
#endif
};

// The spellings of a folded letter; count 0 for a letter that no byte search can find.
Spellings spell(uint32_t c)
{
    Spellings sp;
    // Only letters below 0x10000 are searched for; U+FFFD stands for any malformed byte.
    if (c == kStar || c == kAny || c >= 0x10000 || c == 0xFFFD)
        return sp;
    sp.len[0] = writeUtf8(c, sp.bytes[0]);
    sp.count = 1;
    if (c < kTableSize && kFold.other[c]) {
        sp.len[1] = writeUtf8(kFold.other[c], sp.bytes[1]);
        sp.count = 2;
    }
    if (sp.len[0] <= 2 && (sp.count == 1 || sp.len[1] == sp.len[0]))
        sp.sure = sp.len[0];
#if defined(__SSE2__)
    for (int i = 0; i < 2; ++i) {
        const int k = i < sp.count ? i : 0;
        sp.first[i] = _mm_set1_epi8(static_cast<char>(sp.bytes[k][0]));
        sp.second[i] = _mm_set1_epi8(static_cast<char>(sp.bytes[k][1]));
        sp.any[i] = sp.len[k] >= 2 ? _mm_setzero_si128() : _mm_set1_epi8(-1);
    }
#endif
    return sp;
}

// The length of the spelling of sp that s begins with; 0 when none does.
inline int spelledAt(const Spellings &sp, const unsigned char *s, const unsigned char *send)
{
    for (int i = 0; i < sp.count; ++i) {
        const int len = sp.len[i];
        if (send - s >= len && s[0] == sp.bytes[i][0] && (len < 2 || s[1] == sp.bytes[i][1]) &&
            (len < 3 || s[2] == sp.bytes[i][2]))
            return len;
    }
    return 0;
}

#if defined(__SSE2__)
constexpr std::ptrdiff_t kBlock = 16;

// The places of a block of sixteen whose first two bytes fit a spelling of sp, as bits;
// reads 17 bytes.
inline unsigned candidates(const Spellings &sp, const unsigned char *at)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
    const __m128i m0 = _mm_and_si128(_mm_cmpeq_epi8(a, sp.first[0]), _mm_or_si128(_mm_cmpeq_epi8(b, sp.second[0]), sp.any[0]));
    const __m128i m1 = _mm_and_si128(_mm_cmpeq_epi8(a, sp.first[1]), _mm_or_si128(_mm_cmpeq_epi8(b, sp.second[1]), sp.any[1]));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(m0, m1)));
}
#endif

// Offers found, in order, each place at or after s where a spelling of sp may begin, with
// the spelling's length there, until found takes one; returns that place, or send. A
// spelling's first byte never continues another character, so every place offered is
// where a character begins. Sixteen places are looked at together by their first two
// bytes; the last ones by a block that ends with the text (its places looked at already
// left out), and the very last, or all of a short text, one by one.
template <class Found>
const unsigned char *scanLetter(const Spellings &sp, const unsigned char *s, const unsigned char *send, Found &&found)
{
#if defined(__SSE2__)
    auto offer = [&](const unsigned char *at) {
        const int len = sp.sure ? sp.sure : spelledAt(sp, at, send);
        return len > 0 && found(at, len);
    };
    if (send - s > kBlock) {
        for (; send - s > kBlock; s += kBlock)
            for (unsigned bits = candidates(sp, s); bits; bits &= bits - 1)
                if (offer(s + __builtin_ctz(bits)))
                    return s + __builtin_ctz(bits);
        if (send - s > 1) {
            const unsigned char *last = send - (kBlock + 1);
            const unsigned seen = (1u << (s - last)) - 1;
            for (unsigned bits = candidates(sp, last) & ~seen; bits; bits &= bits - 1)
                if (offer(last + __builtin_ctz(bits)))
                    return last + __builtin_ctz(bits);
            s = send - 1;
        }
    }
#endif
    // Here the first byte alone is looked at before all of them.
    const unsigned char first0 = sp.bytes[0][0];
    const unsigned char first1 = sp.bytes[sp.count > 1 ? 1 : 0][0];
    for (; s < send; ++s)
        if (*s == first0 || *s == first1) {
            const int len = spelledAt(sp, s, send);
            if (len > 0 && found(s, len))
                return s;
        }
    return send;
}

// Where the first place at or after s that begins one of a letter's spellings is; send
// when there is none.
const unsigned char *nextLetter(const Spellings &sp, const unsigned char *s, const unsigned char *send)
{
    return scanLetter(sp, s, send, [](const unsigned char *, int) { return true; });
}

// The folded pattern, and for each "%" followed by a letter that letter's spellings.
struct Pattern {
    std::vector<uint32_t> data;
    std::vector<Spellings> after;   // by position of a "%"; count 0 where there is no letter
    size_t stars = 0;
    // "%" letters "%": the spellings of the letters, in order; empty for any other pattern.
    std::vector<Spellings> word;
    size_t shortest = 0;            // the fewest bytes the letters can be written in
    // Where the last of two or more letters begins when each letter has one length in
    // both its cases; 0 otherwise.
    size_t lastAt = 0;

    Pattern(const unsigned char *p, const unsigned char *pend)
    {
        data.reserve(static_cast<size_t>(pend - p));
        while (p < pend) {
            uint32_t c = readUtf8(p, pend);
            if (c == '%') {
                if (!data.empty() && data.back() == kStar)
                    continue;
                data.push_back(kStar);
                ++stars;
            } else if (c == '_') {
                data.push_back(kAny);
            } else {
                data.push_back(fold(c));
            }
        }
        after.resize(data.size());
        for (size_t i = 0; i + 1 < data.size(); ++i)
            if (data[i] == kStar)
                after[i] = spell(data[i + 1]);
        if (stars == 2 && data.size() > 2 && data.front() == kStar && data.back() == kStar) {
            for (size_t i = 1; i + 1 < data.size(); ++i) {
                const Spellings sp = spell(data[i]);
                if (sp.count == 0) {
                    word.clear();
                    return;
                }
                word.push_back(sp);
                shortest += static_cast<size_t>(sp.count == 2 && sp.len[1] < sp.len[0] ? sp.len[1] : sp.len[0]);
            }
            bool oneLength = word.size() > 1;
            for (const Spellings &sp : word)
                oneLength = oneLength && (sp.count == 1 || sp.len[1] == sp.len[0]);
            if (oneLength)
                lastAt = shortest - static_cast<size_t>(word.back().len[0]);
        }
    }
};

// Whether the letters of a "%" letters "%" pattern stand anywhere in the text: from each
// place where the first letter begins, every further letter is its bytes (a malformed
// sequence never spells one).
bool containsWord(const Pattern &pat, const unsigned char *s, const unsigned char *send)
{
    if (static_cast<size_t>(send - s) < pat.shortest)
        return false;
    const Spellings *const w = pat.word.data();
    const size_t n = pat.word.size();
    auto rest = [&](const unsigned char *at, int len) {
        const unsigned char *t = at + len;
        for (size_t k = 1; k < n; ++k) {
            const int l = spelledAt(w[k], t, send);
            if (l == 0)
                return false;
            t += l;
        }
        return true;
    };
#if defined(__SSE2__)
    // Sixteen places at a time by both the first letter and the last, where it would stand:
    // few places pass both.
    const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(pat.lastAt);
    if (off > 0 && send - s > off + kBlock) {
        const Spellings &first = w[0];
        const Spellings &last = w[n - 1];
        auto offer = [&](const unsigned char *at) {
            const int len = first.sure ? first.sure : spelledAt(first, at, send);
            return len > 0 && rest(at, len);
        };
        for (; send - s > off + kBlock; s += kBlock)
            for (unsigned bits = candidates(first, s) & candidates(last, s + off); bits; bits &= bits - 1)
                if (offer(s + __builtin_ctz(bits)))
                    return true;
        // The block that ends with the text, its places looked at already left out; after it
        // only a word whose last letter is one byte can still begin, at the one place left.
        const unsigned char *end = send - (off + kBlock + 1);
        const unsigned seen = (1u << (s - end)) - 1;
        for (unsigned bits = candidates(first, end) & candidates(last, end + off) & ~seen; bits; bits &= bits - 1)
            if (offer(end + __builtin_ctz(bits)))
                return true;
        const unsigned char *at = end + kBlock;
        if (at + pat.shortest > send)
            return false;
        const int len = spelledAt(first, at, send);
        return len > 0 && rest(at, len);
    }
#endif
    return scanLetter(w[0], s, send, rest) != send;
}

bool match(const Pattern &pat, const unsigned char *s, const unsigned char *send)
{
    if (!pat.word.empty())
        return containsWord(pat, s, send);
    const uint32_t *const begin = pat.data.data();
    const uint32_t *p = begin;
    const uint32_t *pend = p + pat.data.size();
    const uint32_t *starP = nullptr;
    const unsigned char *starS = nullptr;
    const Spellings *letter = nullptr;   // the spellings after the last "%", when a letter follows it

    while (s < send) {
        if (p < pend && *p == kStar) {
            const Spellings &sp = pat.after[static_cast<size_t>(p - begin)];
            starP = ++p;
            if (p == pend)
                return true;
            letter = sp.count > 0 ? &sp : nullptr;
            if (letter)
                s = nextLetter(*letter, s, send);
            starS = s;
            continue;
        }
        if (p < pend) {
            const unsigned char *next = s;
            uint32_t c = readUtf8(next, send);
            if (*p == kAny || *p == fold(c)) {
                ++p;
                s = next;
                continue;
            }
        }
        if (!starP)
            return false;
        // Let the last "%" swallow one more character (up to its letter) and try again.
        p = starP;
        readUtf8(starS, send);
        if (letter && starS < send)
            starS = nextLetter(*letter, starS, send);
        s = starS;
    }
    while (p < pend && *p == kStar)
        ++p;
    return p == pend;
}

void freePattern(void *p)
{
    delete static_cast<Pattern *>(p);
}

} // namespace

namespace qvl {

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    // like(pattern, text): "text LIKE pattern" calls like(pattern, text). The pattern of
    // a statement is read and folded once, not again for every row: SQLite keeps it with
    // the argument only while that stays the same.
    auto *pat = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
    const unsigned char *pattern = nullptr;
    int plen = 0;
    if (!pat) {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            return;   // NULL
        pattern = sqlite3_value_text(argv[0]);
        plen = sqlite3_value_bytes(argv[0]);
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const auto *text = sqlite3_value_text(argv[1]);
    if (!text) {
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
            sqlite3_result_error_nomem(ctx);
        return;   // NULL
    }
    const int tlen = sqlite3_value_bytes(argv[1]);
    try {
        if (!pat) {
            sqlite3_set_auxdata(ctx, 0, new Pattern(pattern, pattern + plen), freePattern);
            // SQLite frees it at once when it cannot keep it (a pattern that changes by row).
            pat = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
        }
        if (pat) {
            sqlite3_result_int(ctx, match(*pat, text, text + tlen) ? 1 : 0);
            return;
        }
        const Pattern once(pattern, pattern + plen);
        sqlite3_result_int(ctx, match(once, text, text + tlen) ? 1 : 0);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

int registerLike(sqlite3 *db)
{
    return sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, likeFunction, nullptr, nullptr);
}

} // namespace qvl

extern "C" {

uint32_t qvl_fold(uint32_t codePoint)
{
    return fold(codePoint);
}

int qvl_like(const char *pattern, int patternLen, const char *text, int textLen)
{
    if (!pattern || !text)
        return 0;
    if (patternLen < 0)
        patternLen = static_cast<int>(std::strlen(pattern));
    if (textLen < 0)
        textLen = static_cast<int>(std::strlen(text));
    const auto *p = reinterpret_cast<const unsigned char *>(pattern);
    const auto *t = reinterpret_cast<const unsigned char *>(text);
    try {
        const Pattern pat(p, p + patternLen);
        return match(pat, t, t + textLen) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

} // extern "C"
