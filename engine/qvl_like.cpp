// Case folding of LIKE for the letters of the Windows-1251 table, by Unicode
// code point, and a LIKE matcher whose cost stays linear times the pattern.
#include "engine/qvl_like.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kTableSize = 0x500;

struct FoldTable {
    uint16_t map[kTableSize];
    FoldTable()
    {
        for (uint32_t c = 0; c < kTableSize; ++c)
            map[c] = static_cast<uint16_t>(c);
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
    }
};

const FoldTable kFold;

inline uint32_t fold(uint32_t c)
{
    return c < kTableSize ? kFold.map[c] : c;
}

// Reads one code point of UTF-8 at s (s < end); a malformed byte reads as itself.
inline uint32_t readUtf8(const unsigned char *&s, const unsigned char *end)
{
    uint32_t c = *s++;
    if (c < 0x80)
        return c;
    int extra;
    if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; }
    else return 0xFFFD;
    while (extra-- > 0) {
        if (s >= end || (*s & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (*s++ & 0x3F);
    }
    return c;
}

constexpr uint32_t kAny = 0xFFFFFFFEu;   // "_"
constexpr uint32_t kStar = 0xFFFFFFFFu;  // "%"

// The folded pattern; small patterns stay on the stack.
struct Pattern {
    uint32_t inlineBuf[64];
    std::vector<uint32_t> heap;
    const uint32_t *data = nullptr;
    size_t size = 0;

    Pattern(const unsigned char *p, const unsigned char *pend)
    {
        size_t cap = static_cast<size_t>(pend - p);
        uint32_t *out = inlineBuf;
        if (cap > 64) {
            heap.resize(cap);
            out = heap.data();
        }
        size_t n = 0;
        while (p < pend) {
            uint32_t c = readUtf8(p, pend);
            if (c == '%') {
                if (n && out[n - 1] == kStar)
                    continue;
                out[n++] = kStar;
            } else if (c == '_') {
                out[n++] = kAny;
            } else {
                out[n++] = fold(c);
            }
        }
        data = out;
        size = n;
    }
};

bool match(const Pattern &pat, const unsigned char *s, const unsigned char *send)
{
    const uint32_t *p = pat.data;
    const uint32_t *pend = p + pat.size;
    const uint32_t *starP = nullptr;
    const unsigned char *starS = nullptr;

    while (s < send) {
        if (p < pend && *p == kStar) {
            starP = ++p;
            starS = s;
            if (p == pend)
                return true;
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
        // Let the last "%" swallow one more character and try again.
        p = starP;
        readUtf8(starS, send);
        s = starS;
    }
    while (p < pend && *p == kStar)
        ++p;
    return p == pend;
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
    Pattern pat(pattern, pattern + plen);
    sqlite3_result_int(ctx, match(pat, text, text + tlen) ? 1 : 0);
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
    Pattern pat(p, p + patternLen);
    return match(pat, t, t + textLen) ? 1 : 0;
}

} // extern "C"
