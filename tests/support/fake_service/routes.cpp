#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/image_routes.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/progress_routes.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/username_socket.h"
#include "support/fake_service/version_routes.h"

namespace zuvo::fake {

void registerAllRoutes(FakeService &service)
{
    registerHttpRoutes(service);
    registerMediaRoutes(service);
    registerUsernameSocket(service);
    registerSessionRoutes(service);
    registerImageRoutes(service);
    registerProgressRoutes(service);
    registerVersionRoutes(service);
    registerCatalogueRoutes(service);
}

} // namespace zuvo::fake
