#pragma once
// Back requests of the platform that reach a screen without the navigator: the mouse's back
// button and the keyboard's Back key, aimed at the screen or anything inside it.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace zuvo {

class PlatformBackHook : public QObject
{
public:
    // Lives as long as the screen; the request is consumed and handed to onBack.
    PlatformBackHook(QWidget *screen, std::function<void()> onBack);
    ~PlatformBackHook() override;

    // True for a back button release or a Back key press.
    static bool isBackRequest(const QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_screen;
    std::function<void()> m_onBack;
};

} // namespace zuvo
