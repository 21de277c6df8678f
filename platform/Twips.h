#pragma once

// Positions and sizes stored in Settings are twips: 15 twips are one pixel.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Twips {

inline constexpr int kPerPixel = 15;

constexpr int toPixels(int twips) { return twips / kPerPixel; }
constexpr int fromPixels(int pixels) { return pixels * kPerPixel; }

// A design rectangle given in twips, in pixels.
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
