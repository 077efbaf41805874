/*
 * The cell gets its anime, grid position and fade settings as one config value, and reports the
 * end of its fade through onPlayed. Showing and hiding the widget decides when the fade may start.
 */
#pragma once
// One grid cell: the anime's card (preview form) that fades in once when asked to animate.
#include "core/model/anime_model.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace zuvo {

class ItemAnime;

struct AnimeGridItemConfig
{
    AnimeModel anime;
    int index = 0;
    int columns = 1;
    bool animate = false;
    // When set, time already passed since then counts towards the stagger and the fade; when
    // unset, the stagger starts once the cell is shown.
    std::optional<QDateTime> registeredAt;
    std::function<void()> onPlayed;
};

class AnimeGridItem : public QWidget
{
    Q_OBJECT
public:
    explicit AnimeGridItem(AnimeGridItemConfig config, QWidget *parent = nullptr);
    ~AnimeGridItem() override;

    void setConfig(AnimeGridItemConfig config);
    const AnimeGridItemConfig &config() const { return m_config; }
    ItemAnime *card() const { return m_card; }
    bool hasPlayed() const { return m_played; }
    bool hasController() const { return m_hasController; }
    // The fade's linear progress 0..1 (1 when there is none).
    qreal controllerValue() const { return m_value; }
    bool isFading() const;
    bool isWaitingForStagger() const { return m_stagger.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tickerModeChanged(bool enabled);
    void tryStart();
    void runFrom(qreal value);
    void setValue(qreal value);
    void reportPlayed();
    void applyOpacity();

    // Must stay declared before m_card, which is built from its anime.
    AnimeGridItemConfig m_config;
    ItemAnime *m_card;
    bool m_played = false;
    bool m_hasController = false;
    // Unset until the first show or hide event, and read as disabled until then.
    std::optional<bool> m_tickerEnabled;
    qreal m_value = 0;
    // Becomes null by itself once the stopped animation has been deleted.
    QPointer<QVariantAnimation> m_run;
    QTimer m_stagger;
    // Owned by the card; null while no fade is being drawn.
    QGraphicsOpacityEffect *m_effect = nullptr;
};

} // namespace zuvo
