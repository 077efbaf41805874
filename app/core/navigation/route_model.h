#pragma once
#include <QString>
#include <optional>

namespace zuvo {

// A route's name and path. Without a path the path is "/" followed by the name; the root model
// (empty name) is named "/" too.
struct RouteModel
{
    explicit RouteModel(QString routeName, std::optional<QString> routePath = std::nullopt)
    {
        path = routePath ? *routePath : QLatin1Char('/') + routeName;
        name = routeName.isEmpty() ? QStringLiteral("/") : routeName;
    }

    QString name;
    QString path;
};

} // namespace zuvo
