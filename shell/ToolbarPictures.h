#pragma once

// The pictures of the main window's toolbar and status bar (the image list), drawn
// in code: every key of keys() has a picture; a key ending in "Gray" is the grey
// variant of the picture without it.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ToolbarPictures {

// The keys of the image list, in its order.
const QStringList &keys();
// The picture of a key at size × size logical pixels (a null pixmap for an unknown key).
QPixmap picture(const QString &key, int size = 24, qreal devicePixelRatio = 1.0);
// The picture as an icon, crisp at one and two device pixels a pixel.
QIcon icon(const QString &key, int size = 24);
// The program's own icon (the main window and the captions of its child windows).
QIcon programIcon();

} // namespace ToolbarPictures
