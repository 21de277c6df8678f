// Case folding of LIKE for the letters of the Windows-1251 table, by Unicode
// code point, and a LIKE matcher whose cost stays linear times the pattern. After a
// "%" the matcher goes straight to the next place where the letter that follows it
// can stand, by a byte search for each way of writing that letter.
#include "engine/qvl_like.h"

#include <cstring>
#include <new>
#include <vector>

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
};

// Where the next of a letter's spellings begins at or after s, send when none does. A
// spelling's first byte never continues another character, so every place found is where
// a character begins. Each spelling's last find is kept: a search that starts before it
// needs no new look.
struct NextLetter {
    const Spellings *sp = nullptr;
    const unsigned char *found[2] = {nullptr, nullptr};

    static const unsigned char *search(const unsigned char *s, const unsigned char *send, const unsigned char *b, int len)
    {
        if (len == 1) {
            const void *hit = std::memchr(s, b[0], static_cast<size_t>(send - s));
            return hit ? static_cast<const unsigned char *>(hit) : send;
        }
        // By the last byte, which tells letters of one alphabet apart; then the bytes before it.
        const unsigned char last = b[len - 1];
        const unsigned char *from = s + (len - 1);
        while (from < send) {
            const void *hit = std::memchr(from, last, static_cast<size_t>(send - from));
            if (!hit)
                return send;
            const unsigned char *at = static_cast<const unsigned char *>(hit) - (len - 1);
            if (std::memcmp(at, b, static_cast<size_t>(len - 1)) == 0)
                return at;
            from = static_cast<const unsigned char *>(hit) + 1;
        }
        return send;
    }

    const unsigned char *next(const unsigned char *s, const unsigned char *send)
    {
        const unsigned char *best = send;
        for (int i = 0; i < sp->count; ++i) {
            if (!found[i] || (found[i] < s))
                found[i] = search(s, send, sp->bytes[i], sp->len[i]);
            if (found[i] < best)
                best = found[i];
        }
        return best;
    }
};

// The folded pattern, and for each "%" followed by a letter that letter's spellings.
struct Pattern {
    std::vector<uint32_t> data;
    std::vector<Spellings> after;   // by position of a "%"; count 0 where there is no letter
    size_t stars = 0;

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
        for (size_t i = 0; i + 1 < data.size(); ++i) {
            const uint32_t c = data[i + 1];
            // Only letters below 0x10000 are searched for; U+FFFD stands for any malformed byte.
            if (data[i] != kStar || c == kAny || c >= 0x10000 || c == 0xFFFD)
                continue;
            Spellings &sp = after[i];
            sp.len[0] = writeUtf8(c, sp.bytes[0]);
            sp.count = 1;
            if (c < kTableSize && kFold.other[c]) {
                sp.len[1] = writeUtf8(kFold.other[c], sp.bytes[1]);
                sp.count = 2;
            }
        }
    }
};

bool match(const Pattern &pat, const unsigned char *s, const unsigned char *send)
{
    const uint32_t *const begin = pat.data.data();
    const uint32_t *p = begin;
    const uint32_t *pend = p + pat.data.size();
    const uint32_t *starP = nullptr;
    const unsigned char *starS = nullptr;
    NextLetter *letter = nullptr;   // the spellings after the last "%", when a letter follows it
    NextLetter inlineLetters[8];
    std::vector<NextLetter> heapLetters;
    NextLetter *letters = inlineLetters;
    if (pat.stars > 8) {
        heapLetters.resize(pat.stars);
        letters = heapLetters.data();
    }
    size_t starIndex = 0;

    while (s < send) {
        if (p < pend && *p == kStar) {
            const Spellings &sp = pat.after[static_cast<size_t>(p - begin)];
            starP = ++p;
            if (p == pend)
                return true;
            letter = nullptr;
            if (sp.count > 0) {
                letter = &letters[starIndex];
                letter->sp = &sp;
                s = letter->next(s, send);
            }
            ++starIndex;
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
            starS = letter->next(starS, send);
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
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;   // NULL
    // like(pattern, text): "text LIKE pattern" calls like(pattern, text).
    const auto *pattern = sqlite3_value_text(argv[0]);
    int plen = sqlite3_value_bytes(argv[0]);
    const auto *text = sqlite3_value_text(argv[1]);
    int tlen = sqlite3_value_bytes(argv[1]);
    if (!pattern || !text) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        // The pattern of a statement is read and folded once, not again for every row.
        auto *pat = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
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
