#pragma once
// How shared controls (the anime card, the carousel) open a location without knowing the route
// table: the route table installs one handler at start-up; until then locations are only logged.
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

} // namespace zuvo
