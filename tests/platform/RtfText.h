#pragma once

// A small RTF reader for the tests: the text of a document, with paragraph and cell ends as
// spaces, \uN read with its fallback skipped, destinations (font and colour tables, pictures)
// left out.

#include <QString>
#include <QVector>

namespace rtftext {

inline QString plainText(const QString &rtf)
{
    QString out;
    struct Group { bool skip; int uc; };
    // The bottom entry serves text outside any braces, with RTF's default of one fallback
    // character. It is never removed, so last() stays valid even after surplus closing braces.
    QVector<Group> stack{{false, 1}};
    int pendingSkip = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('{')) {
            stack.append(stack.last());
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (stack.size() > 1)
                stack.removeLast();
            continue;
        }
        if (c == QLatin1Char('\\')) {
            const QChar d = i + 1 < rtf.size() ? rtf.at(i + 1) : QChar();
            if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
                if (!stack.last().skip)
                    out += d;
                ++i;
                continue;
            }
            if (d == QLatin1Char('~')) {
                if (!stack.last().skip)
                    out += QChar(0x00A0);
                ++i;
                continue;
            }
            if (d == QLatin1Char('\'')) {
                // Passes the quote and two hex digits; with the loop's own ++i, the four
                // characters of \'e0 count as one fallback unit.
                i += 3;
                if (pendingSkip > 0)
                    --pendingSkip;
                else if (!stack.last().skip)
                    out += QLatin1Char('?'); // a byte without \u before it
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && rtf.at(j).isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf.at(k) == QLatin1Char('-') || rtf.at(k).isDigit())) {
                ++k;
                while (k < rtf.size() && rtf.at(k).isDigit())
                    ++k;
            }
            const QString num = rtf.mid(j, k - j);
            if (k < rtf.size() && rtf.at(k) == QLatin1Char(' '))
                ++k;
            i = k - 1;
            if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl") || word == QLatin1String("pict"))
                stack.last().skip = true;
            else if (stack.last().skip)
                continue;
            else if (word == QLatin1String("par") || word == QLatin1String("cell")
                     || word == QLatin1String("line") || word == QLatin1String("tab"))
                out += QLatin1Char(' ');
            else if (word == QLatin1String("u")) {
                // Units above 32767 are written as negative numbers and wrap in the cast: -10179
                // becomes 0xD83D.
                out += QChar(char16_t(num.toInt()));
                pendingSkip = stack.last().uc;
            } else if (word == QLatin1String("uc"))
                stack.last().uc = num.toInt();
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (stack.last().skip)
            continue;
        if (pendingSkip > 0) {
            --pendingSkip;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace rtftext
