#pragma once
// Wiring of the program: four passes fill the registry, each awaited before the next.
#include <QCoroTask>

namespace zuvo {

class ServiceLocator;

namespace di {
// Shared services, built and registered as singletons.
QCoro::Task<void> init(ServiceLocator *locator);
QCoro::Task<void> initDatasource(ServiceLocator *locator);
QCoro::Task<void> initRepository(ServiceLocator *locator);
// State holders, then the closing steps; its failure is printed and not passed on.
QCoro::Task<void> initBloc(ServiceLocator *locator);
} // namespace di

// Runs the four passes in order; a failure of one of the first three ends it and reaches the
// caller. Registrations made before a failure stay.
QCoro::Task<void> initServiceLocator(ServiceLocator *locator);
QCoro::Task<void> initServiceLocator();

} // namespace zuvo
