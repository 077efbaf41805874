// The application library's entry point, called by the engine on its event loop.
#include "engine/app_entry.h"
#include "startup.h"

extern "C" Q_DECL_EXPORT void zuvo_app_main(zuvo::EngineContext *context)
{
    zuvo::startApplication(*context);
}
