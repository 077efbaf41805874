/*
 * Keeps two process-wide callbacks in function-local statics; the setters replace them and every
 * later call reads whichever is current.
 */
#include "core/widgets/navigation_hook.h"

#include <QDebug>

namespace zuvo {

namespace {
PushLocationHandler &handler()
{
    // Built on first use, so a setter may run even during another file's static initialisation.
    static PushLocationHandler h;
    return h;
}

RouteStackLookup &stackLookup()
{
    static RouteStackLookup lookup;
    return lookup;
}
} // namespace

void setPushLocationHandler(PushLocationHandler h)
{
    handler() = std::move(h);
}

void pushLocation(const QWidget *context, const QString &location)
{
    if (handler())
        handler()(context, location);
    else
        qDebug().noquote() << "No route handler for" << location;
}

QString animeDetailLocation(const QString &animeId)
{
    return QStringLiteral("/mainWrapper/animeDetail?id=") + animeId;
}

void setRouteStackLookup(RouteStackLookup lookup)
{
    stackLookup() = std::move(lookup);
}

RouteStack *routeStackOf(const QWidget *context)
{
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    return stackLookup() ? stackLookup()(context) : nullptr;
}

} // namespace zuvo
