#pragma once
#include <QString>

namespace zuvo::fake {

struct MediaFakeState;

// A season whose windows all fall inside the generated clip (about 150 s), listed out of episode
// order: episode 1 with opening, ending and preview segments; 2 with clocks only; 3 with a titled
// custom segment; 4 without any link; 5, the last, an ending followed by a preview.
void addPlayerMovesSeason(MediaFakeState &state, const QString &seasonId = QStringLiteral("moves"));

} // namespace zuvo::fake
