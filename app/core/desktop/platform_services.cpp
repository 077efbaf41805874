/*
 * Owns the process-wide service holder and runs the registrations that fill it, turning each
 * failure into a name in the returned list.
 */
#include "core/desktop/platform_services.h"

#include "core/utils/failure_text.h"

#include <QDebug>
#include <QStringList>

namespace zuvo {

PlatformServices &PlatformServices::instance()
{
    // Constructed on the first call, so it is ready whichever code asks for it first.
    static PlatformServices services;
    return services;
}

QStringList runPlatformServiceRegistrations(
    const std::vector<PlatformServiceRegistration> &registrations, PlatformServices &services)
{
    QStringList failed;
    for (const PlatformServiceRegistration &registration : registrations) {
        try {
            // Nothing is rolled back on a throw: services this registration installed before
            // failing stay in the holder.
            registration.install(services);
        } catch (...) {
            failed << registration.name;
            qWarning().noquote() << QStringLiteral("Tried to register plugin %1, but it failed: "
                                                   "%2. The program may not work as expected "
                                                   "until the plugin is removed from the project.")
                                        .arg(registration.name,
                                            describeFailure(std::current_exception()));
        }
    }
    return failed;
}

} // namespace zuvo
