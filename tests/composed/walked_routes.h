#pragma once
// The routes of the table (routers/app_routers.cpp) as the composed walks see them: each is
// reached by pressing controls from the signed-in shell, reached from the splash of a client
// whose service does not answer, or named here with why it is not.
#include <QHash>
#include <QString>
#include <QStringList>

namespace zuvo::test {

// Route names the walk reaches from the shell by input alone.
inline QStringList routesTheWalkReaches()
{
    return { QStringLiteral("/"), QStringLiteral("login"), QStringLiteral("mainWrapper"),
        QStringLiteral("animeDetail"), QStringLiteral("payment"), QStringLiteral("airingSchedule"),
        QStringLiteral("profileDetails"), QStringLiteral("settings"), QStringLiteral("support"),
        QStringLiteral("tickets"), QStringLiteral("ticketsCreate"), QStringLiteral("ticketDetail"),
        QStringLiteral("animeEpisodes"), QStringLiteral("download"), QStringLiteral("genreSearch"),
        QStringLiteral("homeSectionList"), QStringLiteral("player") };
}

// Route names the offline walk reaches: the splash opens them when the service does not answer.
inline QStringList routesTheOfflineWalkReaches()
{
    return { QStringLiteral("downloadLocalAnime") };
}

// Route names neither walk can reach, each with its reason.
inline QHash<QString, QString> routesTheWalkSkips()
{
    return {
        { QStringLiteral("forceUpdate"),
            QStringLiteral("shown only when the service requires a newer version") },
        { QStringLiteral("profileCompletion"),
            QStringLiteral("only an account with an incomplete profile lands there after sign-in") },
        { QStringLiteral("checkoutPayment"),
            QStringLiteral("opened by the payment provider's return link, from the browser") },
        { QStringLiteral("downloadLocalAnimeDetail"),
            QStringLiteral("lists a downloaded title; downloading hands links to the browser") },
    };
}

} // namespace zuvo::test
