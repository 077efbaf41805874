#include "core/widgets/themed_menu.h"

#include "core/extension/extensions.h"

#include <QMenu>

namespace zuvo {

QMenu *newThemedMenu(QWidget *owner, const QString &extraStyle)
{
    const StyledCVontext ctx(owner);
    const AppColors &colors = ctx.colors();
    QColor hover = colors.primary();
    hover.setAlphaF(0.18);
    auto *menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A pop-up is a window of its own and does not inherit the owner's font.
    menu->setFont(ctx.textStyle().body().font(owner->font()));
    // A style sheet rather than a palette: the platform style may ignore the palette for menus.
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }"
                                       "QMenu::item:selected { background: %4; }")
                            .arg(colors.surface().name(), colors.textPrimary().name(),
                                colors.border().name(), hover.name(QColor::HexArgb))
        + extraStyle);
    return menu;
}

} // namespace zuvo
