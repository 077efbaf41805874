#pragma once
// Short notices at the bottom of the root view: one at a time, a new one replaces the current.
#include <QObject>
#include <QPointer>
#include <QWidget>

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

    // Hides the current notice at once and shows this one for its fixed time.
    void show(const QString &message);
    void hideCurrent();
    ZuvoSnackBarView *current() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ZuvoSnackBarHost(QWidget *root);
    void place();

    QPointer<QWidget> m_root;
    QPointer<ZuvoSnackBarView> m_current;
    QTimer *m_timer;
};

// Shows message after the current frame when the context is still on screen and a host exists
// above it; otherwise nothing happens. Never fails.
void ZuvoSnackBar(QWidget *context, const QString &message);

} // namespace zuvo
