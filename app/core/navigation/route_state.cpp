/*
 * Resolves location texts to routes and builds locations from route names. The constructor
 * flattens the route tree into m_flat, and the lookups scan that list from the front, so
 * declaration order decides between candidates. Pattern segments starting with ':' are parameters:
 * match reads them decoded from the path, and namedLocation fills them in encoded.
 */
#include "core/navigation/route_state.h"

#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace zuvo {

namespace {

// One slash is dropped at each end, so "/a/" and "/a" both give "a", and "/" gives no segments.
// Empty segments in the middle stay and count towards the length.
QStringList segmentsOf(const QString &path)
{
    QString trimmed = path;
    if (trimmed.startsWith(QLatin1Char('/')))
        trimmed.remove(0, 1);
    if (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return {};
    return trimmed.split(QLatin1Char('/'));
}

// A segment with a leading slash replaces the base, which keeps the root at "/". Such a child
// still has its parent in the match chain.
QString join(const QString &base, const QString &segment)
{
    if (segment.startsWith(QLatin1Char('/')))
        return segment;
    return base.endsWith(QLatin1Char('/')) ? base + segment : base + QLatin1Char('/') + segment;
}

} // namespace

RouteTable::RouteTable(QList<RouteDefinition> routes)
{
    flatten(routes, -1, QStringLiteral("/"));
}

void RouteTable::flatten(const QList<RouteDefinition> &routes, int parent, const QString &base)
{
    for (const RouteDefinition &route : routes) {
        Flat flat;
        flat.name = route.name;
        flat.pattern = join(base, route.path);
        flat.segments = segmentsOf(flat.pattern);
        flat.parent = parent;
        m_flat.append(flat);
        // The parent is already in the list, so its index is the last one at this moment. Parents
        // thus precede their children, and following the parent indexes upwards ends at -1.
        flatten(route.children, int(m_flat.size()) - 1, flat.pattern);
    }
}

std::optional<RouteTable::Match> RouteTable::match(const QString &location, std::any extra) const
{
    const QUrl url(location);
    const QString path = url.path(QUrl::FullyDecoded);
    // Split before decoding: against ":id", a segment "a%2Fb" remains one segment and gives the
    // value "a/b".
    const QStringList segments = segmentsOf(url.path(QUrl::FullyEncoded));

    QMap<QString, QString> query;
    QStringList keys;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!query.contains(key)) {
            query.insert(key, value);
            keys.append(key);
        }
    }

    // The first fit wins, so a fixed segment such as "new" has to be declared before a sibling
    // ":id" that would also accept it.
    for (int i = 0; i < m_flat.size(); ++i) {
        const Flat &flat = m_flat[i];
        if (flat.segments.size() != segments.size())
            continue;
        QMap<QString, QString> parameters;
        bool fits = true;
        for (int s = 0; s < segments.size() && fits; ++s) {
            const QString &pattern = flat.segments[s];
            const QString actual = QUrl::fromPercentEncoding(segments[s].toUtf8());
            if (pattern.startsWith(QLatin1Char(':')))
                parameters.insert(pattern.mid(1), actual);
            else
                fits = pattern == actual;
        }
        if (!fits)
            continue;

        Match match;
        // Walks from the matched route up to its top-level ancestor, prepending so that the
        // outermost comes first. All states carry the same location, parameters and query; only
        // name and pattern differ.
        for (int at = i; at >= 0; at = m_flat[at].parent) {
            RouteState state;
            state.location = location;
            state.path = path;
            state.name = m_flat[at].name;
            state.fullPattern = m_flat[at].pattern;
            state.pathParameters = parameters;
            state.queryParameters = query;
            state.queryKeys = keys;
            match.chain.prepend(state);
        }
        // Only the route itself receives the extra, not its ancestors. Moving it inside the loop
        // is fine because the function returns right after.
        match.chain.last().extra = std::move(extra);
        return match;
    }
    return std::nullopt;
}

std::optional<QString> RouteTable::patternOf(const QString &name) const
{
    for (const Flat &flat : m_flat)
        if (flat.name == name)
            return flat.pattern;
    return std::nullopt;
}

QStringList RouteTable::names() const
{
    QStringList names;
    for (const Flat &flat : m_flat)
        names.append(flat.name);
    return names;
}

// Keys and values are encoded separately, so separators inside them survive: "q" with "a&b"
// becomes "q=a%26b".
QString RouteTable::encodeQuery(const QList<std::pair<QString, QString>> &queryParameters)
{
    QStringList parts;
    for (const auto &[key, value] : queryParameters)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return parts.join(QLatin1Char('&'));
}

// With the pattern "/mainWrapper/tickets/:id", an id of 7 and page=2 the result is
// "/mainWrapper/tickets/7?page=2". Path parameters the pattern does not use are ignored.
QString RouteTable::namedLocation(const QString &name, const QMap<QString, QString> &pathParameters,
    const QList<std::pair<QString, QString>> &queryParameters) const
{
    const auto pattern = patternOf(name);
    if (!pattern)
        throw std::invalid_argument("no route named " + name.toStdString());
    QStringList segments;
    for (const QString &segment : segmentsOf(*pattern)) {
        if (!segment.startsWith(QLatin1Char(':'))) {
            segments.append(segment);
            continue;
        }
        const QString key = segment.mid(1);
        if (!pathParameters.contains(key))
            throw std::invalid_argument("missing path parameter " + key.toStdString());
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(pathParameters.value(key))));
    }
    QString location = QLatin1Char('/') + segments.join(QLatin1Char('/'));
    if (!queryParameters.isEmpty())
        location += QLatin1Char('?') + encodeQuery(queryParameters);
    return location;
}

} // namespace zuvo
