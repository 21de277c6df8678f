#include "shell/WindowArrangement.h"

#include <QtMath>

#include <algorithm>

namespace WindowArrangement {

namespace {

// Splits length into parts pieces: the start of piece i and its length.
int partStart(int length, int parts, int i)
{
    return int(qint64(length) * i / parts);
}

// columns × rows, column by column; the later columns take the windows left over.
QList<QRect> grid(int count, const QRect &area, bool columnsFirst)
{
    QList<QRect> out;
    if (count <= 0 || area.isEmpty())
        return out;
    const int groups = std::max(1, int(std::floor(std::sqrt(double(count)))));
    const int base = count / groups;
    const int extra = count % groups;
    const int along = columnsFirst ? area.width() : area.height();
    const int across = columnsFirst ? area.height() : area.width();
    for (int g = 0; g < groups; ++g) {
        const int inGroup = base + (g >= groups - extra ? 1 : 0);
        const int g0 = partStart(along, groups, g);
        const int g1 = partStart(along, groups, g + 1);
        for (int k = 0; k < inGroup; ++k) {
            const int k0 = partStart(across, inGroup, k);
            const int k1 = partStart(across, inGroup, k + 1);
            if (columnsFirst)
                out.append(QRect(area.left() + g0, area.top() + k0, g1 - g0, k1 - k0));
            else
                out.append(QRect(area.left() + k0, area.top() + g0, k1 - k0, g1 - g0));
        }
    }
    return out;
}

} // namespace

QList<QRect> cascade(int count, const QRect &area, int step)
{
    QList<QRect> out;
    if (count <= 0 || area.isEmpty())
        return out;
    step = std::max(step, 1);
    // As large as the cascade allows, but never below two thirds of the area.
    const int w = std::max(area.width() * 2 / 3, area.width() - step * (count - 1));
    const int h = std::max(area.height() * 2 / 3, area.height() - step * (count - 1));
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        if (offset > 0 && (offset + w > area.width() || offset + h > area.height()))
            offset = 0;
        out.append(QRect(area.left() + offset, area.top() + offset, w, h));
        offset += step;
    }
    return out;
}

QList<QRect> tileHorizontally(int count, const QRect &area)
{
    return grid(count, area, true);
}

QList<QRect> tileVertically(int count, const QRect &area)
{
    return grid(count, area, false);
}

} // namespace WindowArrangement
