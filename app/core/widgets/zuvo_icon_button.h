#pragma once
// The small round icon button of back arrows, share, favourite and refresh actions.
#include <QIcon>
#include <QWidget>
#include <functional>
#include <optional>

namespace zuvo {

// The back control's arrow: it points towards the reading start.
QString backArrowAsset(bool rightToLeft);

struct ZuvoIconButtonConfig
{
    QIcon icon; // optional font-like icon
    QString svgAsset; // optional asset path
    bool bordered = false;
    std::function<void()> onTap;
    std::optional<QColor> colorFilter; // SVG tint; the primary text colour otherwise
};

class ZuvoIconButton : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoIconButton(ZuvoIconButtonConfig config, QWidget *parent = nullptr);

    const ZuvoIconButtonConfig &config() const { return m_config; }
    void setConfig(ZuvoIconButtonConfig config);
    // The SVG's colour as drawn.
    QColor svgColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();
    ZuvoIconButtonConfig m_config;
};

} // namespace zuvo
