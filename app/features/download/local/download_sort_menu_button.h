#pragma once
// The sort icon of the offline library's bars: a menu of the offered orders, the current one
// checked.
#include "share/download_manager/download_settings.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <QMenu>

namespace zuvo {

class DownloadSortMenuButton : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        std::optional<DownloadListSortMode> current;
        std::function<void(DownloadListSortMode)> onSelected;
        // The anime screen's five modes when empty.
        QList<DownloadListSortMode> modes;
        // The primary text colour when not given.
        std::optional<QColor> iconColor;
    };

    explicit DownloadSortMenuButton(Config config, QWidget *parent = nullptr);

    QList<DownloadListSortMode> offeredModes() const;
    std::optional<DownloadListSortMode> current() const { return m_config.current; }
    void setCurrent(std::optional<DownloadListSortMode> mode) { m_config.current = mode; }
    // Opens the menu under the icon (as a click does) and answers it.
    QMenu *openMenu();
    QMenu *menu() const { return m_menu; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshTooltip();

    Config m_config;
    QPointer<QMenu> m_menu;
};

} // namespace zuvo
