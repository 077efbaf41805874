// A minimal application library for the host's window tests: records that the platform
// registrant ran before the entry point, shows a label holding a text field that counts the
// Escape presses reaching it, or reports a failed start-up when its first argument is "fail".
// With ZUVO_HOST_TEST_APP_REPORT set it prints what reached its entry point: each argument (hex),
// the layout direction, the platform and the style.
#include "engine/app_entry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

namespace {

QStringList g_calls;

class HostTestRoot : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Escape) {
            QLabel::keyPressEvent(event);
            return;
        }
        setProperty("escapes", property("escapes").toInt() + 1);
        event->accept();
    }
};

void reportEntry(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        std::printf("arg:%s\n", argument.toUtf8().toHex().constData());
    std::printf(
        "direction:%s\n", QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr");
    std::printf("platform:%s\n", QGuiApplication::platformName().toUtf8().constData());
    std::printf("style:%s\n", QApplication::style()->name().toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

extern "C" Q_DECL_EXPORT void zuvo_register_platform_services()
{
    g_calls << QStringLiteral("platform services");
}

extern "C" Q_DECL_EXPORT void zuvo_app_main(zuvo::EngineContext *context)
{
    g_calls << QStringLiteral("entry point");
    if (!qEnvironmentVariableIsEmpty("ZUVO_HOST_TEST_APP_REPORT"))
        reportEntry(context->arguments());
    if (context->arguments().value(0) == QLatin1String("fail")) {
        context->reportFatalStartupFailure(QStringLiteral("start-up failed"));
        return;
    }
    auto *label = new HostTestRoot(g_calls.join(QStringLiteral(", ")));
    label->setObjectName(QStringLiteral("root"));
    label->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    auto *column = new QVBoxLayout(label);
    column->setContentsMargins(40, 40, 40, 40);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    column->addWidget(field);
    column->addStretch(1);
    context->setRootView(label);
}
