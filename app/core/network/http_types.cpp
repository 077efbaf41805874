/*
 * Carries out header lookup without regard to case, one-shot cancelling, the status rules, and
 * access to a streamed reply or a decoded JSON body. The streamed body keeps a guarded pointer to
 * its reply and asks the network module for the state, so its methods first deal with a reply that
 * is already gone. The JSON accessors read the result stored in the answer and parse nothing
 * themselves.
 */
#include "core/network/http_types.h"

namespace zuvo {

namespace {
bool sameName(const QByteArray &a, QByteArrayView b)
{
    return QByteArrayView(a).compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

std::optional<QByteArray> HttpHeaders::value(QByteArrayView name) const
{
    // With two entries of one name, the first in the list is returned.
    for (const Entry &entry : m_entries)
        if (sameName(entry.first, name))
            return entry.second;
    return std::nullopt;
}

QByteArray HttpHeaders::valueOr(QByteArrayView name, const QByteArray &fallback) const
{
    return value(name).value_or(fallback);
}

void HttpHeaders::set(const QByteArray &name, const QByteArray &value)
{
    // Removing first drops other spellings too: setting "accept" replaces "Accept", and the new
    // entry goes last.
    remove(name);
    m_entries.append({ name, value });
}

void HttpHeaders::add(const QByteArray &name, const QByteArray &value)
{
    m_entries.append({ name, value });
}

void HttpHeaders::remove(QByteArrayView name)
{
    m_entries.removeIf([&](const Entry &entry) { return sameName(entry.first, name); });
}

void CancelToken::cancelWithReason(QString reason)
{
    if (m_cancelled)
        return;
    // Flag and reason are stored before the signal, so a slot reading the token sees both, and a
    // cancel made from a slot returns at the test above.
    m_cancelled = true;
    m_reason = std::move(reason);
    emit cancelled();
}

StreamedBody::~StreamedBody()
{
    if (m_reply)
        m_reply->deleteLater();
}

bool StreamedBody::isFinished() const
{
    return !m_reply || networkModule().isFinished(m_reply);
}

WireError StreamedBody::error() const
{
    if (!m_reply)
        return WireError { TransportErrorKind::cancel };
    return networkModule().error(m_reply);
}

QUrl StreamedBody::url() const
{
    return m_reply ? networkModule().url(m_reply) : QUrl();
}

void StreamedBody::abort()
{
    if (m_reply)
        networkModule().abort(m_reply);
}

void StreamedBody::whenFinished(QObject *context, std::function<void()> callback)
{
    if (!m_reply)
        return;
    networkModule().watch(m_reply, context, [callback](WireEvent event, qint64) {
        if (event == WireEvent::finished)
            callback();
    });
}

bool acceptsStatus(AcceptedStatus rule, int statusCode)
{
    switch (rule) {
    case AcceptedStatus::only200:
        return statusCode == 200;
    case AcceptedStatus::only206:
        return statusCode == 206;
    case AcceptedStatus::ok200or206:
        return statusCode == 200 || statusCode == 206;
    case AcceptedStatus::any2xx:
        break;
    }
    return statusCode >= 200 && statusCode < 300;
}

bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray lowered = contentType.toLower();
    // Parameters are cut off first: "Application/Problem+JSON; charset=utf-8" becomes
    // "application/problem+json" and matches by its suffix.
    const QByteArray mime = lowered.split(';').first().trimmed();
    return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}

const Json &HttpResponse::json() const
{
    if (!decoded.value)
        throw JsonReadError(decoded.error.empty() ? std::string("The answer was not read as JSON")
                                                  : decoded.error);
    return *decoded.value;
}

std::shared_ptr<const Json> HttpResponse::sharedJson() const
{
    // Called for its throw alone, so the pointer returned is never null.
    json();
    return decoded.value;
}

const Json *HttpResponse::declaredJsonObject() const
{
    if (!decoded.value || !decoded.value->is_object()
        || !isJsonContentType(headers.valueOr("Content-Type")))
        return nullptr;
    return decoded.value.get();
}

} // namespace zuvo
