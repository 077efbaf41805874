#pragma once
#include <functional>

class QWidget;

namespace zuvo {

// Runs `work` once, on the turn of the loop after `root` (or anything in it) first paints on
// screen; an off-screen rendering does not count. Nothing runs when `root` goes first.
void runAfterFirstPaint(QWidget *root, std::function<void()> work);

} // namespace zuvo
