#pragma once
#include "features/splash/app_update_args.h"

#include <QWidget>

namespace zuvo {

class AppUpdateContent;

// The update that must be installed: a whole screen that cannot be left. It replaced the
// splash, so nothing lies below it for back navigation to reach.
class ForceUpdateScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ForceUpdateScreen(AppUpdateArgs args, QWidget *parent = nullptr);
    AppUpdateContent *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppUpdateContent *m_content;
};

} // namespace zuvo
