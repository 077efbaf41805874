/*
 * Runs a card's fade as a small state machine: waiting to be shown, waiting out the stagger,
 * fading, played. The constructor, setConfig and the show event lead to tryStart, which picks the
 * next step from the registration time. runFrom drives m_value linearly to 1, while applyOpacity
 * turns it into an eased opacity. reportPlayed ends the sequence, calls onPlayed and takes the
 * opacity effect off the card.
 */
#include "core/widgets/anime_grid/anime_grid_item.h"

#include "core/widgets/anime_grid/anime_grid_animation_tracker.h"
#include "core/widgets/item_anime.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace zuvo {

namespace {
constexpr int kFadeMs = int(AnimeGridAnimationTiming::fadeDuration.count());
}

AnimeGridItem::AnimeGridItem(AnimeGridItemConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_card(new ItemAnime(m_config.anime, true, this))
{
    m_stagger.setSingleShot(true);
    connect(&m_stagger, &QTimer::timeout, this, [this] {
        // The state may have changed during the wait. If the cell is hidden when the timer fires,
        // nothing runs, and the next show event goes through tryStart again.
        if (m_config.animate && !m_played && m_tickerEnabled.value_or(false))
            runFrom(0);
    });
    if (m_config.animate && !m_played) {
        m_hasController = true;
        setValue(0);
        tryStart();
    } else {
        // A cell built without animate counts as played, so turning animate on later does not fade
        // it.
        m_played = true;
        m_value = 1;
    }
}

AnimeGridItem::~AnimeGridItem()
{
    // Stopping before the end emits no finished signal, so destroying a half-faded cell does not
    // call onPlayed.
    if (m_run)
        m_run->stop();
}

void AnimeGridItem::setConfig(AnimeGridItemConfig config)
{
    const bool turnedOn = !m_config.animate && config.animate;
    const bool newAnime = !(config.anime == m_config.anime);
    m_config = std::move(config);
    if (newAnime)
        m_card->setAnime(m_config.anime);
    // A cell that has not finished its fade starts over from 0 when animate goes from off to on.
    if (turnedOn && !m_played) {
        if (!m_hasController)
            m_hasController = true;
        if (m_run)
            m_run->stop();
        setValue(0);
        tryStart();
    }
}

bool AnimeGridItem::isFading() const
{
    return m_run && m_run->state() == QAbstractAnimation::Running;
}

// Being shown or hidden is this cell's ticker mode: animations run only on screen.
void AnimeGridItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    tickerModeChanged(true);
}

void AnimeGridItem::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    tickerModeChanged(false);
}

void AnimeGridItem::tickerModeChanged(bool enabled)
{
    // An unset state counts as disabled, so the first show event gets through, while a repeated
    // one does not call tryStart again.
    const bool firstAllowed = enabled && !m_tickerEnabled.value_or(false);
    m_tickerEnabled = enabled;
    if (firstAllowed)
        tryStart();
}

void AnimeGridItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_card->setGeometry(rect());
}

void AnimeGridItem::tryStart()
{
    if (!m_tickerEnabled.value_or(false))
        return;
    if (!m_config.animate || m_played) {
        m_played = true;
        if (m_hasController)
            setValue(1);
        return;
    }
    if (isFading() || m_stagger.isActive())
        return;
    const auto stagger = AnimeGridAnimationTiming::staggerDelay(m_config.index, m_config.columns);
    // With no registration time there is nothing to catch up with, so the full stagger starts now.
    if (!m_config.registeredAt) {
        m_stagger.start(stagger);
        return;
    }
    const qint64 elapsed = m_config.registeredAt->msecsTo(QDateTime::currentDateTimeUtc());
    // The whole entrance would be over by now: with an 80 ms stagger, a cell first shown 330 ms
    // after registration appears at full opacity.
    if (elapsed >= stagger.count() + kFadeMs) {
        setValue(1);
        reportPlayed();
        return;
    }
    if (elapsed < stagger.count()) {
        m_stagger.start(std::chrono::milliseconds(stagger.count() - elapsed));
        return;
    }
    // Past the stagger: resume where a card registered then would be. The elapsed time is
    // not reduced by the stagger.
    const qreal value = std::clamp(qreal(elapsed) / kFadeMs, 0.0, 1.0);
    if (value >= 1) {
        setValue(1);
        reportPlayed();
        return;
    }
    runFrom(value);
}

void AnimeGridItem::runFrom(qreal value)
{
    if (m_run)
        m_run->stop();
    setValue(value);
    auto *run = new QVariantAnimation(this);
    run->setStartValue(value);
    run->setEndValue(1.0);
    // A resumed fade keeps its pace: 125 ms after registration, with an 80 ms stagger, it starts
    // at 0.5 and takes the remaining 125 ms. The minimum of 1 ms avoids an animation of zero
    // length.
    run->setDuration(std::max(1, int(kFadeMs * (1 - value))));
    connect(run, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { setValue(v.toReal()); });
    connect(run, &QVariantAnimation::finished, this, [this] {
        setValue(1);
        reportPlayed();
    });
    m_run = run;
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimeGridItem::setValue(qreal value)
{
    m_value = value;
    applyOpacity();
}

// Through the opacity effect only while the fade is unfinished: a plain card paints cheaply.
void AnimeGridItem::applyOpacity()
{
    const bool fading = m_config.animate && !m_played && m_hasController;
    if (!fading) {
        if (m_effect) {
            // The card owns the effect and deletes it here, so the pointer must be cleared too.
            m_card->setGraphicsEffect(nullptr);
            m_effect = nullptr;
        }
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(m_card);
        m_card->setGraphicsEffect(m_effect);
    }
    m_effect->setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(m_value));
}

void AnimeGridItem::reportPlayed()
{
    if (m_played)
        return;
    // Set before the callback, so a nested call returns early, and before applyOpacity, which
    // drops the effect once this is true.
    m_played = true;
    if (m_config.onPlayed)
        m_config.onPlayed();
    applyOpacity();
    update();
}

} // namespace zuvo
