#pragma once
// How shared controls reach navigation without knowing the route table or the navigator: the
// routes layer installs a location handler and a route-stack lookup; until then locations are
// only logged and controls behave as if no route stack were around them.
#include <QString>
#include <functional>

class QWidget;

namespace zuvo {

using PushLocationHandler = std::function<void(const QWidget *context, const QString &location)>;

void setPushLocationHandler(PushLocationHandler handler);
// Pushes the location (a path with its query) above the current route.
void pushLocation(const QWidget *context, const QString &location);

// "/mainWrapper/animeDetail?id=" followed by the identifier, unchanged.
QString animeDetailLocation(const QString &animeId);

// The route stack around a control, as the controls see it.
class RouteStack
{
public:
    virtual ~RouteStack() = default;
    // The widget the stack fills: sheets are laid over it.
    virtual QWidget *stackWidget() = 0;
    // True when a modal or more than one page is open.
    virtual bool canPop() const = 0;
    // Closes the top modal, else pops the top page.
    virtual void pop() = 0;
    // Lays the sheet over the stack as a modal route; `ended` runs once it left the stack.
    virtual void pushSheet(QWidget *sheet, std::function<void()> ended) = 0;
    virtual bool isSheet(const QWidget *route) const = 0;
    // Takes the sheet out of the stack (its `ended` runs).
    virtual void removeSheet(QWidget *sheet) = 0;
};

using RouteStackLookup = std::function<RouteStack *(const QWidget *context)>;

void setRouteStackLookup(RouteStackLookup lookup);
// The route stack around the widget (its ancestors), or nullptr.
RouteStack *routeStackOf(const QWidget *context);

} // namespace zuvo
