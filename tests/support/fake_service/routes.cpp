/*
 * Installs the route groups of the fake service in one call and seeds the state behind them for a
 * local run. The register functions hand back shared state objects that later calls take as
 * arguments, so the groups work on one session, one favorites state and one progress state. The
 * order of the calls follows from this: the session comes before auth, tickets, progress, profile
 * and favorites, and favorites before the detail routes. The service's edge-case switch picks the
 * variant of the sample tickets, seasons and birthday accounts.
 */
#include "support/fake_service/anime_detail_routes.h"
#include "support/fake_service/auth_routes.h"
#include "support/fake_service/birthday_accounts.h"
#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/download_routes.h"
#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/faq_routes.h"
#include "support/fake_service/favorite_routes.h"
#include "support/fake_service/image_routes.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/payment_routes.h"
#include "support/fake_service/player_moves_season.h"
#include "support/fake_service/player_routes.h"
#include "support/fake_service/profile_routes.h"
#include "support/fake_service/progress_routes.h"
#include "support/fake_service/sample_season_routes.h"
#include "support/fake_service/search_routes.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/ticket_routes.h"
#include "support/fake_service/username_socket.h"
#include "support/fake_service/version_routes.h"

namespace zuvo::fake {

void registerAllRoutes(FakeService &service)
{
    registerHttpRoutes(service);
    auto media = registerMediaRoutes(service);
    // Accepts ids such as "a12-s1", the form sampleSeasonEpisodes parses. The pattern alone sets
    // no limits, while that function also refuses seasons above 2 and titles beyond the catalogue.
    media->playingSeasonPattern = QStringLiteral("^a\\d+-s\\d+$");
    addPlayerMovesSeason(*media);
    auto usernames = registerUsernameSocket(service);
    auto session = registerSessionRoutes(service);
    auto auth = registerAuthRoutes(service, session, usernames);
    auto tickets = registerTicketRoutes(service, session);
    const bool edgeCases = service.edgeCases();
    tickets->tickets = edgeCases ? sampleConversationTickets(QDateTime::currentDateTime())
                                 : demoConversationTickets(QDateTime::currentDateTime());
    // Local runs have no way to sign in yet, so their tickets answer without a token.
    tickets->open = true;
    registerImageRoutes(service);
    auto progress = registerProgressRoutes(service, session);
    // Another signed-in viewer gets no seeded progress and sees only what they reported
    // themselves.
    progress->seededViewers = QSet<QString> { QStringLiteral("demo") };
    addSampleSeasons(*media, progress, edgeCases);
    registerVersionRoutes(service);
    auto catalogue = registerCatalogueRoutes(service);
    registerSearchRoutes(service, catalogue);
    registerPlayerRoutes(service);
    registerDownloadLinkLists(service);
    registerPaymentRoutes(service);
    auto profile = registerProfileRoutes(service, session, auth, usernames);
    addBirthdayDemoAccounts(*auth, *profile, edgeCases);
    auto favorites = registerFavoriteRoutes(service, session);
    // Only the demo account has a history; a new account starts with none.
    favorites->seeds.insert(QStringLiteral("demo"),
        { "a3", "a17", "a42", "a58", "a90", "a121", "a150", "a201", "a260" });
    auto detail = registerAnimeDetailRoutes(service, favorites);
    // Detail answers name a viewer by the favorites state's own token lookup, so both groups agree
    // on who is asking.
    detail->viewerOf = [favorites](const QString &token) { return favorites->viewerOf(token); };
    registerFaqRoutes(service);
}

} // namespace zuvo::fake
