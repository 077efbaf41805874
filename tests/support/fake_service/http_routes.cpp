/*
 * Registers diagnostic endpoints under one base path, whose answers either reflect the request or
 * are fixed, including stalled, dropped and malformed ones. No handler keeps state between
 * requests: an answer depends on the request and the constants here alone. The cached endpoint is
 * the one with a round trip, since validators sent in a first answer are recognised when a later
 * request brings them back.
 */
#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"

#include <QJsonArray>

namespace zuvo::fake {

namespace {

// The quotes belong to the value, because an HTTP entity tag is a quoted string and notModified
// compares the bytes.
const QByteArray kEntityTag = "\"diag-v1\"";
const QByteArray kLastModified = "Mon, 01 Jan 2024 00:00:00 GMT";

// Names are lowercased because HTTP header names ignore case, so a reader of the echo needs one
// spelling. If two names differ only in case, the one iterated later replaces the other.
QJsonObject headersObject(const FakeRequest &request)
{
    QJsonObject headers;
    for (const auto &[name, value] : request.headers)
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
    return headers;
}

bool notModified(const FakeRequest &request)
{
    const QByteArray tag = request.header("If-None-Match");
    // A tag that is present decides alone, as HTTP requires: with a different tag the date is not
    // consulted, even if it would match.
    if (!tag.isEmpty())
        return tag == kEntityTag;
    return request.header("If-Modified-Since") == kLastModified;
}

} // namespace

void registerHttpRoutes(FakeService &service)
{
    const QString base = QStringLiteral("/api/v1/diag/");

    service.route("*", base + "echo", [](const FakeRequest &request) {
        QJsonObject query;
        // Values arrive percent-decoded, and a repeated key keeps its last value: a=1&a=2 is
        // echoed as a: "2".
        for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
            query.insert(key, value);
        return FakeResponse::json(QJsonObject {
                { "method", QString::fromLatin1(request.method) },
                { "path", request.path },
                { "query", query },
                { "host", QString::fromLatin1(request.header("Host")) },
                { "headers", headersObject(request) },
                { "body", QString::fromUtf8(request.body) },
        });
    });

    // Fresh for a minute, with both validators; a matching revalidation gets 304.
    service.route("GET", base + "cached", [](const FakeRequest &request) {
        // The 304 has no body but repeats the lifetime, so a cache can treat its stored copy as
        // fresh for another 60 seconds.
        if (notModified(request))
            return FakeResponse::empty(304, "Not Modified")
                    .withHeader("ETag", kEntityTag)
                    .withHeader("Cache-Control", "max-age=60");
        return FakeResponse::json(QJsonObject { { "value", "cached" } })
                .withHeader("Cache-Control", "max-age=60")
                .withHeader("ETag", kEntityTag)
                .withHeader("Last-Modified", kLastModified);
    });

    service.route("GET", base + "uncached", [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject { { "value", "uncached" } });
    });

    service.route("*", base + "stall", [](const FakeRequest &) { return FakeResponse::stall(); });
    service.route("*", base + "drop", [](const FakeRequest &) { return FakeResponse::drop(); });
    // The JSON stops inside an array under a valid JSON content type, so the failure appears in
    // the parser.
    service.route("GET", base + "malformed", [](const FakeRequest &) {
        return FakeResponse::raw("{\"value\": [1, 2,", "application/json");
    });

    // The status from the path; the error body's fields from the query.
    service.route("*", base + "error/{status}", [](const FakeRequest &request) {
        const int status = request.params.value("status").toInt();
        QJsonObject fields;
        for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded)) {
            if (key == QLatin1String("reason"))
                continue;
            bool isNumber = false;
            const int number = value.toInt(&isNumber);
            // Only numeric resend_ values become JSON numbers: resend_after=30 gives 30, while
            // code=30 stays the string "30" and resend_after=soon stays "soon".
            if (key.startsWith(QLatin1String("resend_")) && isNumber)
                fields.insert(key, number);
            else
                fields.insert(key, value);
        }
        const QByteArray reason = request.query.queryItemValue("reason").toUtf8();
        return FakeResponse::error(status, reason, fields);
    });

    service.route("GET", base + "large", [](const FakeRequest &) {
        QJsonArray items;
        for (int i = 0; i < 2000; ++i)
            items.append(QJsonObject { { "id", i }, { "title", QString("Item number %1").arg(i) } });
        return FakeResponse::json(QJsonObject { { "count", items.size() }, { "results", items } });
    });

    // Multipart bodies are kept raw; the answer reports what arrived.
    service.route("POST", base + "upload", [](const FakeRequest &request) {
        return FakeResponse::json(QJsonObject {
                { "content_type", QString::fromLatin1(request.header("Content-Type")) },
                { "body", QString::fromUtf8(request.body) },
        });
    });

    service.route("GET", base + "file", [](const FakeRequest &request) {
        QByteArray bytes;
        // Each byte follows from its offset, so a partial read can be checked: offset 27 holds 'b'
        // and the last one, 4095, holds 'n'.
        for (int i = 0; i < 4096; ++i)
            bytes.append(char('a' + i % 26));
        return FakeResponse::file(request, bytes, "video/mp4");
    });
}

} // namespace zuvo::fake
