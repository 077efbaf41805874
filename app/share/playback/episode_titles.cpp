/*
 * Builds display titles from translated pieces joined by single spaces: the name, the season text,
 * then the episode text, which uses the range wording only when a last episode is given.
 */
#include "share/playback/episode_titles.h"

#include "l10n/app_localizations.h"

namespace zuvo {

QString episodeNumberText(const AppLocalizations &texts, qint64 first, std::optional<qint64> last)
{
    return last ? texts.episodesEpisodeRange().arg(first).arg(*last)
                : texts.episodesEpisodeNumber().arg(first);
}

QString episodePlaybackTitle(const AppLocalizations &texts, const QString &anime, qint64 season,
    qint64 first, std::optional<qint64> last)
{
    return anime + QLatin1Char(' ') + texts.episodesSeasonNumber().arg(season) + QLatin1Char(' ')
        + episodeNumberText(texts, first, last);
}

} // namespace zuvo
