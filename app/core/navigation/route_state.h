#pragma once
// A location resolved against the route table: which route it names and the arguments it carries.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <any>
#include <optional>

namespace zuvo {

struct RouteDefinition
{
    // A path segment pattern relative to the parent ("/" for the root; ":id" is a parameter).
    QString path;
    QString name;
    QList<RouteDefinition> children;
};

struct RouteState
{
    // The full location text as navigated to, with its query.
    QString location;
    // The location's path without query.
    QString path;
    QString name;
    // The full pattern of the matched route, e.g. "/mainWrapper/tickets/:id".
    QString fullPattern;
    QMap<QString, QString> pathParameters;
    // Decoded once; of a repeated key the first value.
    QMap<QString, QString> queryParameters;
    // Keys in their order in the location.
    QStringList queryKeys;
    std::any extra;

    std::optional<QString> query(const QString &key) const
    {
        auto it = queryParameters.constFind(key);
        if (it == queryParameters.constEnd())
            return std::nullopt;
        return *it;
    }
    QString queryOrEmpty(const QString &key) const { return queryParameters.value(key); }
};

// The routes of the program as a tree; a location matches the first route, depth first in
// declaration order, whose full pattern fits its path exactly.
class RouteTable
{
public:
    struct Match
    {
        // From the outermost matched route to the route itself.
        QList<RouteState> chain;
        const RouteState &leaf() const { return chain.last(); }
    };

    explicit RouteTable(QList<RouteDefinition> routes);

    std::optional<Match> match(const QString &location, std::any extra = {}) const;
    // The full pattern of a named route, or none.
    std::optional<QString> patternOf(const QString &name) const;
    // A location of a named route; throws std::invalid_argument for an unknown name or a
    // missing path parameter.
    QString namedLocation(const QString &name, const QMap<QString, QString> &pathParameters = {},
        const QList<std::pair<QString, QString>> &queryParameters = {}) const;
    QStringList names() const;

    static QString encodeQuery(const QList<std::pair<QString, QString>> &queryParameters);

private:
    struct Flat
    {
        QString name;
        QString pattern;
        QStringList segments;
        // Index of the parent in m_flat, -1 for a top-level route.
        int parent = -1;
    };
    void flatten(const QList<RouteDefinition> &routes, int parent, const QString &base);

    QList<Flat> m_flat;
};

} // namespace zuvo
