/*
 * Turns a route's query texts and in-memory extra into the typed arguments its screen takes. The
 * small readers in RouteArguments interpret single values, and the from functions combine them
 * with direct query reads into one struct per route. Nothing here reports bad input: it falls back
 * to a default, an empty text or none.
 */
#include "routers/route_arguments.h"

namespace zuvo {

namespace RouteArguments {

// Base 10 is fixed, so "012" gives 12 and "0x10" gives none. Empty text, "1.5" and a number too
// large for 64 bits also give none, because toLongLong clears ok for them.
std::optional<qint64> wholeNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isTrue(const RouteState &state, const QString &key)
{
    return state.query(key) == QStringLiteral("true");
}

std::optional<UserModel> profileCompletionUser(const RouteState &state)
{
    return extraAs<UserModel>(state.extra);
}

bool supportOpensCreateForm(const RouteState &state)
{
    return state.query(QStringLiteral("intent")) == QStringLiteral("create");
}

PaymentResultDetails checkoutDetails(const RouteState &state)
{
    return PaymentResultDetails::fromQueryParameters(state.queryParameters);
}

} // namespace RouteArguments

MainWrapperArguments MainWrapperArguments::from(const RouteState &state)
{
    MainWrapperArguments arguments;
    if (const auto page = RouteArguments::wholeNumber(state.query(QStringLiteral("page"))))
        arguments.page = int(*page);
    arguments.updateArgs = state.extra;
    return arguments;
}

GenreSearchArguments GenreSearchArguments::from(const RouteState &state)
{
    // The label stays optional while the id falls back to empty text, so the screen can tell a
    // missing label from a given one.
    return { state.queryOrEmpty(QStringLiteral("genreId")),
        state.query(QStringLiteral("genreLabel")) };
}

PlayerRouteArguments PlayerRouteArguments::from(const RouteState &state)
{
    PlayerRouteArguments arguments;
    const QString jsonPlayer = state.queryOrEmpty(QStringLiteral("jsonPlayer"));
    const QString localVideoPath = state.queryOrEmpty(QStringLiteral("localVideoPath"));
    arguments.episodeId = state.query(QStringLiteral("episodeId"));
    // Read before the source is chosen, because fromJsonPlayer below takes it too.
    arguments.startPositionSeconds
        = RouteArguments::wholeNumber(state.query(QStringLiteral("startPositionSeconds")));
    arguments.title = state.query(QStringLiteral("title")).value_or(QStringLiteral("-"));

    // The first source present wins: a local file, then a HardSubPlayerInfo in the extra, then the
    // jsonPlayer text. With a local path and an extra both given, the extra is ignored. The last
    // branch makes an empty info, so info is not null after this.
    if (!localVideoPath.isEmpty())
        arguments.info = std::make_shared<LocalPlayerInfo>(localVideoPath);
    else if (const auto given = extraAs<HardSubPlayerInfo>(state.extra))
        arguments.info = std::make_shared<HardSubPlayerInfo>(*given);
    else if (!jsonPlayer.isEmpty())
        arguments.info = std::make_shared<HardSubPlayerInfo>(
            HardSubPlayerInfo::fromJsonPlayer(jsonPlayer, arguments.startPositionSeconds));
    else
        arguments.info = std::make_shared<HardSubPlayerInfo>();
    return arguments;
}

DownloadRouteArguments DownloadRouteArguments::from(const RouteState &state)
{
    // Decoded once only: a second decoding would corrupt addresses that contain "%".
    return { state.queryOrEmpty(QStringLiteral("title")),
        state.queryOrEmpty(QStringLiteral("jsonPlayer")) };
}

DownloadLocalAnimeDetailArguments DownloadLocalAnimeDetailArguments::from(const RouteState &state)
{
    return { state.queryOrEmpty(QStringLiteral("animeId")),
        state.queryOrEmpty(QStringLiteral("title")),
        RouteArguments::isTrue(state, QStringLiteral("offline")) };
}

} // namespace zuvo
