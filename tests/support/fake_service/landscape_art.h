#pragma once
#include <QByteArray>
#include <QtGlobal>

namespace zuvo::fake {

// A PNG landscape of any size: a sky of two hues, a sun and two hill lines, all placed from the
// seed and proportioned to the picture, with antialiased edges (each pixel covers its share of an
// edge), so it stays smooth at the size the client shows it.
QByteArray drawLandscapePng(int width, int height, quint32 seed);

} // namespace zuvo::fake
