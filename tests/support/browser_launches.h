#pragma once
// The system's browser stays closed in tests: while a BrowserLaunches lives, what the program
// hands the browser's channel is recorded as "method argument" and answered as done, or, with
// `refuse` set, as a system that could not open it.
#include "core/extension/url_actions.h"
#include "engine/channels.h"

#include <QStringList>

namespace zuvo::test {

class BrowserLaunches
{
public:
    BrowserLaunches() { install(); }
    ~BrowserLaunches() { Messenger::instance().setMethodHandler(UrlActions::channel, nullptr); }
    BrowserLaunches(const BrowserLaunches &) = delete;
    BrowserLaunches &operator=(const BrowserLaunches &) = delete;

    // Takes the channel back from whoever registered it since (the host's plug-ins).
    void install()
    {
        Messenger::instance().setMethodHandler(
            UrlActions::channel, [this](QString method, QVariant arguments) {
                return record(this, std::move(method), std::move(arguments));
            });
    }

    QStringList launched;
    bool refuse = false;

private:
    static QCoro::Task<QVariant> record(BrowserLaunches *self, QString method, QVariant arguments)
    {
        self->launched << method + QLatin1Char(' ') + arguments.toString();
        co_return QVariant(!self->refuse);
    }
};

} // namespace zuvo::test
