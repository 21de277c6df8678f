#pragma once

// Whole-number division as the update dialogs round their percentages and sizes: to the
// nearest whole number, halves to the even one.

#include <QtGlobal>

namespace HalfEven {

// num / den rounded, halves to the even one (den above 0).
inline qint64 divide(qint64 num, qint64 den)
{
    qint64 q = num / den;
    const qint64 r2 = (num % den) * 2;
    if (r2 > den || (r2 == den && (q % 2) != 0))
        ++q;
    return q;
}

// part / whole x 100, rounded; 0 when whole is not above 0.
inline int percentOf(qint64 part, qint64 whole)
{
    return whole <= 0 ? 0 : static_cast<int>(divide(part * 100, whole));
}

} // namespace HalfEven
