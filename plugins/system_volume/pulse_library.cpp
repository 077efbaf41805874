/*
 * Loads the PulseAudio client libraries at run time and resolves their functions into one table of
 * pointers, which pulseLibrary() builds on its first call and then hands out unchanged.
 */
#ifndef _WIN32
#include "plugins/system_volume/pulse_library.h"

#include <QDebug>
#include <QLibrary>

namespace zuvo {

namespace {

std::optional<PulseLibrary> loadPulseLibrary()
{
    // Never unloaded: contexts and their callbacks may live until the process ends.
    QLibrary client(QStringLiteral("pulse"), 0);
    QLibrary glib(QStringLiteral("pulse-mainloop-glib"), 0);
    if (!client.load() || !glib.load()) {
        qWarning().noquote() << "sound server library unavailable:"
                             << (client.isLoaded() ? glib.errorString() : client.errorString());
        return std::nullopt;
    }
    PulseLibrary library;
    bool complete = true;
// Each name is both the symbol to look up and the member to fill, whose type supplies the cast.
// One null pointer keeps complete false from then on, so a partly filled table is not returned.
#define ZUVO_PULSE_RESOLVE(from, name)                                                             \
    library.name = reinterpret_cast<decltype(library.name)>(from.resolve(#name));                  \
    complete = complete && library.name;
#define ZUVO_PULSE_CLIENT(name) ZUVO_PULSE_RESOLVE(client, name)
#define ZUVO_PULSE_GLIB(name) ZUVO_PULSE_RESOLVE(glib, name)
    ZUVO_PULSE_FUNCTIONS(ZUVO_PULSE_CLIENT)
    ZUVO_PULSE_GLIB_FUNCTIONS(ZUVO_PULSE_GLIB)
#undef ZUVO_PULSE_GLIB
#undef ZUVO_PULSE_CLIENT
#undef ZUVO_PULSE_RESOLVE
    if (!complete) {
        qWarning() << "sound server library lacks an entry point";
        return std::nullopt;
    }
    return library;
}

} // namespace

const PulseLibrary *pulseLibrary()
{
    // The static is initialised once, even with concurrent first calls. A failed load is
    // remembered too and is not retried in this process.
    static const std::optional<PulseLibrary> library = loadPulseLibrary();
    return library ? &*library : nullptr;
}

} // namespace zuvo
#endif
