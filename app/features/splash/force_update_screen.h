#pragma once
#include "routers/route_page.h"
#include "share/app_update/app_update_args.h"

#include <QWidget>

namespace zuvo {

class AppUpdateContent;

// The update that must be installed: a whole screen that cannot be left. Whatever lies below it
// (the offline library, when its "Reconnect" led here), back navigation and Escape are refused.
class ForceUpdateScreen : public QWidget, public PopGuard
{
    Q_OBJECT
public:
    explicit ForceUpdateScreen(AppUpdateArgs args, QWidget *parent = nullptr);
    AppUpdateContent *content() const { return m_content; }
    void onPopRefused() override { }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppUpdateContent *m_content;
};

} // namespace zuvo
