#pragma once
// How an episode is named wherever it is played or downloaded, in the given table's language.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace zuvo {

class AppLocalizations;

// "Episode 3", or "Episode 3 to 4" for a double episode.
QString episodeNumberText(const AppLocalizations &texts, qint64 first, std::optional<qint64> last);

// "<anime> Season 2 Episode 3": the title the player shows.
QString episodePlaybackTitle(const AppLocalizations &texts, const QString &anime, qint64 season,
    qint64 first, std::optional<qint64> last);

} // namespace zuvo
