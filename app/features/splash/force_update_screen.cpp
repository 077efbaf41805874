/*
 * Shows the app update content on a plain background that follows the theme colours, passing the
 * update arguments straight through.
 */
#include "features/splash/force_update_screen.h"

#include "core/extension/extensions.h"
#include "share/app_update/widgets/app_update_content.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zuvo {

ForceUpdateScreen::ForceUpdateScreen(AppUpdateArgs args, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("forceUpdateScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 0);
    AppUpdateContentConfig config;
    config.args = std::move(args);
    m_content = new AppUpdateContent(std::move(config), this);
    layout->addWidget(m_content);
}

void ForceUpdateScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole widget, including the 24-pixel strip that the layout leaves free above the
    // content.
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
