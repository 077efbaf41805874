#pragma once
// The sound server's client library, loaded on the first volume call rather than with the
// plug-in: it pulls in a dozen audio codec libraries that the first screen never needs.
#ifndef _WIN32
#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#define ZUVO_PULSE_FUNCTIONS(X)                                                                    \
    X(pa_context_connect)                                                                          \
    X(pa_context_disconnect)                                                                       \
    X(pa_context_get_sink_info_by_name)                                                            \
    X(pa_context_get_state)                                                                        \
    X(pa_context_new)                                                                              \
    X(pa_context_set_sink_volume_by_name)                                                          \
    X(pa_context_set_state_callback)                                                               \
    X(pa_context_set_subscribe_callback)                                                           \
    X(pa_context_subscribe)                                                                        \
    X(pa_context_unref)                                                                            \
    X(pa_cvolume_avg)                                                                              \
    X(pa_cvolume_set)                                                                              \
    X(pa_operation_unref)

#define ZUVO_PULSE_GLIB_FUNCTIONS(X)                                                               \
    X(pa_glib_mainloop_free)                                                                       \
    X(pa_glib_mainloop_get_api)                                                                    \
    X(pa_glib_mainloop_new)

namespace zuvo {

struct PulseLibrary
{
#define ZUVO_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    ZUVO_PULSE_FUNCTIONS(ZUVO_PULSE_MEMBER)
    ZUVO_PULSE_GLIB_FUNCTIONS(ZUVO_PULSE_MEMBER)
#undef ZUVO_PULSE_MEMBER
};

// The library's entry points, loaded once per process and kept; nullptr when it is missing.
const PulseLibrary *pulseLibrary();

} // namespace zuvo
#endif
