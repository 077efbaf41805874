#include "support/fake_service/auth_routes.h"
#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/image_routes.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/progress_routes.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/username_socket.h"

namespace zuvo::fake {

void registerAllRoutes(FakeService &service)
{
    registerHttpRoutes(service);
    registerMediaRoutes(service);
    auto usernames = registerUsernameSocket(service);
    auto session = registerSessionRoutes(service);
    registerAuthRoutes(service, session, usernames);
    registerImageRoutes(service);
    registerProgressRoutes(service);
}

} // namespace zuvo::fake
