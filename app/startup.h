#pragma once
#include "engine/app_entry.h"

namespace zuvo {

// Runs the start-up sequence on the event loop and hands the root view to the engine.
void startApplication(EngineContext &context);

} // namespace zuvo
