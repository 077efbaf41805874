#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuvo::fake {

class FakeService;

// The username WebSocket's behaviour; tests change it while the service runs.
struct UsernameSocketState
{
    // Lower-case names that are taken.
    QSet<QString> taken { "admin", "ali", "taken_name" };
    // Lower-case name -> refusal code, overriding the rules.
    QHash<QString, QString> refusalCodes;
    // Lower-case name -> answer delay in milliseconds.
    QHash<QString, int> answerDelayMs;
    // Lower-case names that never get an answer.
    QSet<QString> silent;
    // Refuse this many of the next handshakes.
    int refuseHandshakes = 0;
    // Close each connection after it has sent this many answers (-1: never).
    int closeAfterAnswers = -1;
    // Precede every answer with a non-JSON text frame, a JSON list and a binary non-JSON frame.
    bool noiseBeforeAnswers = false;

    // Names as received, in order; accepted and attempted handshakes.
    QStringList received;
    int handshakes = 0;
    int attempts = 0;
};

// "/ws/username-availability/": each {"username"} message is answered with the name normalised
// (trimmed, lower-cased), "available", and a "code" on refusals ("username_taken", or
// "invalid_username" for anything but 3 to 30 of a-z, 0-9 and "_").
std::shared_ptr<UsernameSocketState> registerUsernameSocket(FakeService &service);

} // namespace zuvo::fake
