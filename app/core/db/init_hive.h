#pragma once
#include <QCoro/QCoroTask>

namespace zuvo {

class BoxStore;

// Points the store (default the process-wide one) at the application-support folder and
// registers the record adapters once. Errors propagate to start-up.
QCoro::Task<> initHive(BoxStore *store = nullptr);
// Registers the record adapters unless type id 5 is already taken, so a second run is harmless.
void _registerAdaptersOnce(BoxStore &store);

} // namespace zuvo
