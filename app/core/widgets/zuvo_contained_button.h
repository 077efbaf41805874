#pragma once
// The one button of the client: calls to action, chips and label-like pills, configured by a
// colour family, a state and a size, with a plain, gradient or frosted glass look.
#include "core/widgets/frosted_glass.h"

#include <QBrush>
#include <QLinearGradient>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <QVariantAnimation>

namespace zuvo {

class AppColors;
class AppInsets;
class AppTextStyle;

enum class ZuvoContainedType { Default, primaryLE, secondary, tertiary };
enum class ZuvoContainedStatus { Default, pressed, disable, loading };
enum class ZuvoContainedSize { large, medium, small, verySmall };

QString toString(ZuvoContainedType value);
QString toString(ZuvoContainedStatus value);
QString toString(ZuvoContainedSize value);

// Every member has an initialiser: a designated initialiser names only those it sets.
struct ZuvoContainedButtonConfig
{
    std::optional<QString> text {};
    std::optional<qreal> iconSize {};
    QString startIcon {}; // empty: none
    QString endIcon {};
    ZuvoContainedType type = ZuvoContainedType::Default;
    ZuvoContainedStatus status = ZuvoContainedStatus::Default;
    ZuvoContainedSize size = ZuvoContainedSize::medium;
    std::optional<qreal> width {}; // infinity fills the parent
    std::optional<qreal> height {};
    std::function<void()> onPressed {};
    bool isGradient = false;
    // The gradient fill in place of the family's own (with isGradient).
    std::optional<QLinearGradient> gradient {};
    bool isGlass = false;
    bool glassBlur = true;
    std::optional<QColor> glassColor {};
    bool fitContent = false;
    std::optional<qreal> borderRadius {};
};

// Everything the button paints with, resolved for one theme and form factor.
struct ZuvoContainedLook
{
    QBrush fill; // Qt::NoBrush when transparent or glass
    QColor content;
    qreal height = 0;
    std::optional<qreal> width;
    QMargins padding;
    int fontSize = 0;
    int fontWeight = 0;
    int gap = 0;
    qreal radius = 0;

    // The label's font: `base` (the button's own) at the look's size and weight.
    QFont labelFont(QFont base) const
    {
        base.setPixelSize(fontSize);
        base.setWeight(QFont::Weight(fontWeight));
        return base;
    }
};

qreal zuvoContainedMinimumWidth(const ZuvoContainedButtonConfig &config, bool desktop);
ZuvoContainedLook resolveZuvoContainedLook(const ZuvoContainedButtonConfig &config,
    const AppColors &colors, const AppInsets &insets, const AppTextStyle &textStyle, bool desktop);

class ZuvoContainedButton : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoContainedButton(ZuvoContainedButtonConfig config, QWidget *parent = nullptr);
    ~ZuvoContainedButton() override;

    const ZuvoContainedButtonConfig &config() const { return m_config; }
    // The caller re-creates the button with another status; this is the same in place.
    void setConfig(ZuvoContainedButtonConfig config);
    void setStatus(ZuvoContainedStatus status);
    ZuvoContainedLook look() const;
    // Times the glass backdrop was blurred (glass only).
    int backdropBlurCount() const { return m_backdrop.blurCount(); }

    // The width the label and icons need with the paddings.
    qreal naturalWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every tap, whatever the state (the press feedback shows in all states).
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void activate();
    void applyRole();
    void applyGeometry();
    void updateSpinner();
    QSizeF iconBox(const QString &asset) const;
    qreal contentWidth(const ZuvoContainedLook &look) const;

    ZuvoContainedButtonConfig m_config;
    FrostedBackdrop m_backdrop;
    QPointer<QVariantAnimation> m_spinner;
    qreal m_spinAngle = 0;
    bool m_down = false;
};

} // namespace zuvo
