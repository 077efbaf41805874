// The application library's exported entries, called by the engine on its event loop.
#include "engine/app_entry.h"
#include "platform_registrant.h"
#include "startup.h"

extern "C" Q_DECL_EXPORT void zuvo_register_platform_services()
{
    zuvo::registerPlatformServices();
}

extern "C" Q_DECL_EXPORT void zuvo_app_main(zuvo::EngineContext *context)
{
    zuvo::startApplication(*context);
}
