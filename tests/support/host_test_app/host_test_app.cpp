// A minimal application library for the host's window tests: records that the platform
// registrant ran before the entry point, shows a label, or reports a failed start-up when its
// first argument is "fail".
#include "engine/app_entry.h"

#include <QLabel>

namespace {
QStringList g_calls;
}

extern "C" Q_DECL_EXPORT void zuvo_register_platform_services()
{
    g_calls << QStringLiteral("platform services");
}

extern "C" Q_DECL_EXPORT void zuvo_app_main(zuvo::EngineContext *context)
{
    g_calls << QStringLiteral("entry point");
    if (context->arguments().value(0) == QLatin1String("fail")) {
        context->reportFatalStartupFailure(QStringLiteral("start-up failed"));
        return;
    }
    auto *label = new QLabel(g_calls.join(QStringLiteral(", ")));
    label->setObjectName(QStringLiteral("root"));
    context->setRootView(label);
}
