#pragma once
// Every snack-bar notice shown anywhere in the application, in order, however soon the next one
// replaces it: a test reads what the user was told, not only what is on screen at its end.
#include "core/widgets/zuvo_snack_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <functional>

namespace zuvo::test {

class SnackRecorder : public QObject
{
public:
    SnackRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~SnackRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList messages;
    // Called with each notice as it shows, for a test that notes where it appeared.
    std::function<void(const QString &)> onShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *view = qobject_cast<ZuvoSnackBarView *>(watched)) {
                messages << view->message();
                if (onShown)
                    onShown(view->message());
            }
        return false;
    }
};

} // namespace zuvo::test
