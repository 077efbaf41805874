#pragma once
// Short notices across the root view: one at a time, a new one replaces the current. A notice
// lies on the bottom edge unless it would cover a control there the user may press next; it
// stays while the pointer rests on it and goes when clicked.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>

class QTimer;

namespace zuvo {

class ZuvoSnackBarView : public QWidget
{
    Q_OBJECT
public:
    ZuvoSnackBarView(QString message, QWidget *parent);
    QString message() const { return m_message; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_message;
};

class ZuvoSnackBarHost : public QObject
{
    Q_OBJECT
public:
    // The host of root, created on first use; it lives as long as root.
    static ZuvoSnackBarHost *install(QWidget *root);
    // The host of the nearest ancestor that has one (the widget itself included), or nullptr.
    static ZuvoSnackBarHost *of(const QWidget *widget);

    // Hides the current notice at once and shows this one for `duration`, the standard time
    // when none is given.
    void show(
        const QString &message, std::optional<std::chrono::milliseconds> duration = std::nullopt);
    void hideCurrent();
    ZuvoSnackBarView *current() const { return m_current; }
    // The time the current notice is shown for, without the time the pointer held it; zero
    // when there is none.
    std::chrono::milliseconds currentDuration() const { return m_duration; }
    // The pointer rests on the current notice: its time stands still.
    bool isHeld() const { return m_remaining.has_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ZuvoSnackBarHost(QWidget *root);
    void place();
    void hold();
    void release();
    void unwatchCurrent();

    QPointer<QWidget> m_root;
    QPointer<ZuvoSnackBarView> m_current;
    // The notice whose events this host takes, only ever compared: a notice being destroyed
    // still sends events, and a typed pointer to it must not be followed or cast then.
    QObject *m_watched = nullptr;
    QTimer *m_timer;
    std::chrono::milliseconds m_duration { 0 };
    // The time left when the pointer came onto the notice, while it rests there.
    std::optional<std::chrono::milliseconds> m_remaining;
};

// Shows message after the current frame when the context is still on screen and a host exists
// above it; otherwise nothing happens. Never fails. Without a duration the notice stays for the
// standard time.
void ZuvoSnackBar(QWidget *context, const QString &message,
    std::optional<std::chrono::milliseconds> duration = std::nullopt);

} // namespace zuvo
