/*
 * Answers username checks over a real local WebSocket server placed behind the fake HTTP service.
 * The upgrade handler counts an attempt, then declines it or relays the connection to that server,
 * whose new sockets go to serve. There each message is recorded, delayed if asked, and answered by
 * answerFor. The handlers share one state object and read it as events occur, so a change applies
 * to connections already open.
 */
#include "support/fake_service/username_socket.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/tcp_relay.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace zuvo::fake {

namespace {

// The first rule that applies sets the code: a configured refusal, then the format, then the taken
// names. With the default state "ab" is too short and gets invalid_username, "ali" gets
// username_taken, and "new_name" is available without a code.
QJsonObject answerFor(const UsernameSocketState &state, const QString &name)
{
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9_]{3,30}$"));
    QJsonObject answer { { "username", name } };
    QString code = state.refusalCodes.value(name);
    if (code.isEmpty() && !valid.match(name).hasMatch())
        code = QStringLiteral("invalid_username");
    if (code.isEmpty() && state.taken.contains(name))
        code = QStringLiteral("username_taken");
    answer.insert("available", code.isEmpty());
    if (!code.isEmpty())
        answer.insert("code", code);
    return answer;
}

void serve(QWebSocket *socket, std::shared_ptr<UsernameSocketState> state)
{
    auto answers = std::make_shared<int>(0);
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
        [socket, state, answers](const QString &text) {
            const QString name
                = QJsonDocument::fromJson(text.toUtf8()).object().value("username").toString();
            // Recorded before trimming and before the silent check, so unanswered names are listed
            // too; a message that is not a JSON object counts as an empty name.
            state->received.append(name);
            const QString normalised = name.trimmed().toLower();
            if (state->silent.contains(normalised))
                return;
            // The socket is the timer's context, so an answer still waiting when the socket is
            // deleted is dropped.
            QTimer::singleShot(state->answerDelayMs.value(normalised, 0), socket,
                [socket, state, answers, normalised] {
                    if (state->noiseBeforeAnswers) {
                        socket->sendTextMessage(QStringLiteral("pong, not json"));
                        socket->sendTextMessage(QStringLiteral("[1, 2]"));
                        socket->sendBinaryMessage(QByteArray("\x01\x02 binary"));
                    }
                    socket->sendTextMessage(
                        QString::fromUtf8(QJsonDocument(answerFor(*state, normalised))
                                              .toJson(QJsonDocument::Compact)));
                    // At -1 the condition stops before the increment and nothing is counted; at 2
                    // the second answer closes the connection.
                    if (state->closeAfterAnswers >= 0 && ++*answers >= state->closeAfterAnswers)
                        socket->close();
                });
        });
}

} // namespace

std::shared_ptr<UsernameSocketState> registerUsernameSocket(FakeService &service)
{
    auto state = std::make_shared<UsernameSocketState>();
    auto *server
        = new QWebSocketServer(QStringLiteral("fake"), QWebSocketServer::NonSecureMode, &service);
    if (!server->listen(QHostAddress::LocalHost, 0))
        qWarning("fake username socket: cannot listen");
    QObject::connect(server, &QWebSocketServer::newConnection, server, [server, state] {
        while (QWebSocket *socket = server->nextPendingConnection()) {
            ++state->handshakes;
            serve(socket, state);
        }
    });
    service.setUpgradeHandler(
        [server, state](QTcpSocket *socket, const FakeRequest &request, QByteArray raw) {
            // Counted before the path check, so upgrades to other paths and refused ones raise
            // attempts but not handshakes.
            ++state->attempts;
            if (request.path != QLatin1String("/ws/username-availability/"))
                return false;
            if (state->refuseHandshakes > 0) {
                --state->refuseHandshakes;
                return false;
            }
            // The handshake bytes were read already: replay them to the WebSocket server.
            TcpRelay::start(socket, server->serverPort(), std::move(raw), {}, server);
            return true;
        });
    return state;
}

} // namespace zuvo::fake
