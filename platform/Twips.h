#pragma once

// Positions and sizes stored in Settings are twips: 15 twips are one pixel.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>

namespace Twips {

inline constexpr int kPerPixel = 15;

constexpr int toPixels(int twips) { return twips / kPerPixel; }
constexpr int fromPixels(int pixels) { return pixels * kPerPixel; }
// A length of a text layout (fractional pixels) in twips, rounded.
inline int fromPixelsRounded(double pixels) { return int(std::lround(pixels * kPerPixel)); }

// A design rectangle given in twips, in pixels.
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
