#pragma once
// The header strip at the top of a screen: optional back button, title and subtitle, optional
// trailing control, plain or frosted glass.
#include "core/widgets/frosted_glass.h"

#include <QLinearGradient>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace zuvo {

class ZuvoIconButton;

struct ZuvoAppBarConfig
{
    QString title;
    std::optional<QString> subtitle;
    QWidget *trailing = nullptr; // taken over by the bar
    std::optional<QLinearGradient> titleGradient;
    bool showBack = false;
    bool isGlass = false;
};

class ZuvoAppBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoAppBar(ZuvoAppBarConfig config, QWidget *parent = nullptr);

    const ZuvoAppBarConfig &config() const { return m_config; }
    // New texts in place: a screen that follows the interface language sets them again.
    void setTexts(QString title, std::optional<QString> subtitle);
    ZuvoIconButton *backButton() const { return m_back; }
    QWidget *titleView() const { return m_titleView; }
    // The back arrow for the interface language.
    QString backAsset() const;
    // The title as drawn (elided to the room it has).
    QString displayedTitle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    ZuvoAppBarConfig m_config;
    ZuvoIconButton *m_back = nullptr;
    QWidget *m_titleView = nullptr;
    FrostedBackdrop m_backdrop;
};

} // namespace zuvo
