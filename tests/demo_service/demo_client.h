#pragma once
// Plain HTTP calls to the local service, the way a client sends them, and their answers.
#include "support/fake_service/fake_service.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <memory>

namespace zuvo::testing {

struct DemoAnswer
{
    int status = 0;
    QByteArray bytes;
    QByteArray contentType;
    QJsonValue json() const
    {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    QJsonObject object() const { return json().toObject(); }
};

class DemoClient
{
public:
    // The service may start after this is made: its port is read at each call.
    explicit DemoClient(const fake::FakeService &service)
        : m_service(service)
    { }

    // Sent at once; the reply belongs to the caller.
    QNetworkReply *send(const QByteArray &method, const QString &pathAndQuery,
        const std::optional<QJsonObject> &body = std::nullopt)
    {
        QNetworkRequest request(QUrl(m_service.origin().toString() + pathAndQuery));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (!language.isEmpty())
            request.setRawHeader("Accept-Language", language);
        QByteArray payload;
        if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        }
        return m_network.sendCustomRequest(request, method, payload);
    }

    DemoAnswer call(const QByteArray &method, const QString &pathAndQuery,
        const std::optional<QJsonObject> &body = std::nullopt)
    {
        std::unique_ptr<QNetworkReply> reply(send(method, pathAndQuery, body));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 30000))
            return {};
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll(), reply->rawHeader("Content-Type") };
    }

    DemoAnswer get(const QString &pathAndQuery) { return call("GET", pathAndQuery); }

    // POST of a form with one file part after the text fields, as a picture upload sends it.
    DemoAnswer upload(const QString &pathAndQuery, const QString &field, const QString &fileName,
        const QByteArray &contentType, const QByteArray &bytes,
        const QList<std::pair<QString, QString>> &fields = {})
    {
        QNetworkRequest request(QUrl(m_service.origin().toString() + pathAndQuery));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[name, value] : fields) {
            QHttpPart text;
            text.setHeader(QNetworkRequest::ContentDispositionHeader,
                QStringLiteral("form-data; name=\"%1\"").arg(name));
            text.setBody(value.toUtf8());
            form->append(text);
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(field, fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        part.setBody(bytes);
        form->append(part);
        std::unique_ptr<QNetworkReply> reply(m_network.post(request, form));
        form->setParent(reply.get());
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 30000))
            return {};
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll(), reply->rawHeader("Content-Type") };
    }

    // Signs in by password and keeps the token pair for the calls that follow.
    bool signIn(const QString &username, const QString &password)
    {
        const DemoAnswer answer = call("POST", QStringLiteral("/api/v1/auth/login"),
            QJsonObject { { "identifier", username }, { "password", password } });
        token = answer.object().value("access").toString();
        refresh = answer.object().value("refresh").toString();
        return !token.isEmpty();
    }

    // Trades the refresh token for a new pair, as the client does when its access token expires.
    bool refreshSession()
    {
        const QJsonObject answer = call("POST", QStringLiteral("/api/v1/token/refresh"),
            QJsonObject { { "refresh", refresh } })
                                       .object();
        if (answer.value("access").toString().isEmpty())
            return false;
        token = answer.value("access").toString();
        refresh = answer.value("refresh").toString();
        return true;
    }

    QString token;
    QString refresh;
    // Sent as Accept-Language when set.
    QByteArray language;

private:
    const fake::FakeService &m_service;
    QNetworkAccessManager m_network;
};

} // namespace zuvo::testing
