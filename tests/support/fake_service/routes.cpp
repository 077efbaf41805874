#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"

namespace zuvo::fake {

void registerAllRoutes(FakeService &service)
{
    registerHttpRoutes(service);
}

} // namespace zuvo::fake
