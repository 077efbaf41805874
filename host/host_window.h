#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zuvo {

// The top-level window: created hidden at a DPI-independent position and size, one child
// content filling it, quits the application when closed if asked to.
class HostWindow : public QWidget
{
    Q_OBJECT
public:
    HostWindow();
    ~HostWindow() override;

    // True when the window exists and the creation hook succeeded.
    bool open(const QString &title, QPoint origin, QSize size);
    void setExitOnClose(bool exit) { m_exitOnClose = exit; }
    void attachContent(QWidget *child);
    QWidget *content() const { return m_content; }
    void reveal();

    static int activeWindowCount();

protected:
    virtual bool onOpened() { return true; }
    virtual void onTeardown() { }
    void teardown();
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool m_exitOnClose = false;
    QPointer<QWidget> m_content;
};

} // namespace zuvo
