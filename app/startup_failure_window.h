#pragma once
#include "core/db/box_value.h"

#include <QString>
#include <QWidget>
#include <exception>

namespace zuvo {

class ZuvoContainedButton;
class ZuvoText;

// What ended start-up, as the user is told it.
struct StartupFailure
{
    BoxError::Cause cause = BoxError::Cause::other;
    QString path; // the file that could not be used
    QString reason; // the system's words for why
    QString error; // the failure as logged

    static StartupFailure from(const std::exception_ptr &error);
};

// The failure's message in the interface language ("fa" or "en"; any other value reads as "fa").
QString startupFailureMessage(const StartupFailure &failure, const QString &language);

// A window of its own, since no root view exists to show the failure in. It closes with its
// button or Escape, and only then is the failure reported, so the process lives until the user
// has read it.
class StartupFailureWindow : public QWidget
{
    Q_OBJECT
public:
    StartupFailureWindow(const StartupFailure &failure, const QString &language, bool dark);

    ZuvoContainedButton *closeButton() const { return m_close; }
    ZuvoText *message() const { return m_message; }

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ZuvoText *m_title = nullptr;
    ZuvoText *m_message = nullptr;
    ZuvoContainedButton *m_close = nullptr;
};

} // namespace zuvo
