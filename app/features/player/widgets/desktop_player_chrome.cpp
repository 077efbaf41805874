/*
 * Paints two shaded bars over the video and keeps them in step with a DesktopVideoPlayerState. The
 * state's signals run the sync methods, which read the state afresh and write it into the widgets;
 * clicks and drags go the other way, out through the callbacks in Fields. The constructor builds
 * both bars before it installs the event filters and runs the first syncs, because those steps
 * work on the finished widgets. The source may be null, in which case the sync methods show fixed
 * defaults. A hidden bar is faded to opacity 0 rather than hidden, so it still receives the
 * pointer.
 */
#include "features/player/widgets/desktop_player_chrome.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_svg.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

namespace {

// A bar's shade, painted: a style sheet would cut the bar and its texts off from the font of the
// themed page, which the player joins only after it is built.
class ChromeShade : public QWidget
{
public:
    ChromeShade(QColor top, QColor bottom, QWidget *parent)
        : QWidget(parent)
        , m_top(top)
        , m_bottom(bottom)
    {
        // Child labels inherit this role, so the bar's texts turn white. The other roles stay
        // unset and keep following the parent's palette.
        QPalette palette;
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Built on each paint from the current height, so the shade spans the whole bar after a
        // resize.
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, m_top);
        shade.setColorAt(1, m_bottom);
        painter.fillRect(rect(), shade);
    }

private:
    QColor m_top;
    QColor m_bottom;
};

// Digits of equal advance, so the times do not jitter as they count.
QFont tabularFont(int pixelSize)
{
    QFont font(QStringLiteral("monospace"));
    // The hint lets Qt pick another fixed-pitch font where no family answers to "monospace".
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

ChromeSlider::ChromeSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The negative margin lets the handle stand out 4 px above and below the 4 px groove: 4 + 4 +
    // 4 gives 12 px, equal to its width, and the 6 px radius makes it a circle.
    setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:4px;background:rgba(255,255,255,70);border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:#FF3D9A;border-radius:2px;}"
        "QSlider::handle:horizontal{background:white;width:12px;margin:-4px "
        "0;border-radius:6px;}"));
}

// Takes the groove and handle from the style, so the result matches what is drawn. With a groove
// at x 0, 112 px wide, and a 12 px handle, the span is 100; a point at x 31 gives offset 25, which
// on a range of 0 to 1000 is 250, or 750 when option.upsideDown is set.
int ChromeSlider::valueAt(QPoint point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels from half a handle inside one end of the groove to the other.
    const int span = groove.width() - handle.width();
    // Half a handle is taken off so that the handle's centre, not its left edge, lands under the
    // point.
    const int offset = point.x() - groove.x() - handle.width() / 2;
    // Points beyond the ends give the minimum or maximum. The inner max() keeps the clamp's upper
    // bound from falling below 0 when the groove is narrower than the handle, which std::clamp
    // does not allow.
    return QStyle::sliderValueFromPosition(
        minimum(), maximum(), std::clamp(offset, 0, std::max(0, span)), span, option.upsideDown);
}

void ChromeSlider::mousePressEvent(QMouseEvent *event)
{
    // Another button, or a second press during a drag, changes nothing. It is still accepted so
    // that it does not travel on to the parent.
    if (event->button() != Qt::LeftButton || m_dragging) {
        event->accept();
        return;
    }
    // The slider must be down before its position changes: QAbstractSlider emits sliderMoved()
    // only while it is down, and the jump of the press would otherwise go unreported.
    m_dragging = true;
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().toPoint()));
    event->accept();
}

void ChromeSlider::mouseMoveEvent(QMouseEvent *event)
{
    // The chrome turns mouse tracking on for its children, so moves also arrive with no button
    // held; those must not shift the handle.
    if (m_dragging)
        setSliderPosition(valueAt(event->position().toPoint()));
    event->accept();
}

void ChromeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button in the middle of a left drag does not end the drag.
    if (event->button() != Qt::LeftButton || !m_dragging) {
        event->accept();
        return;
    }
    // The last position is set while the slider is still down. setSliderDown(false) emits
    // sliderReleased(), whose handler reads sliderPosition() and must find the final point there.
    setSliderPosition(valueAt(event->position().toPoint()));
    m_dragging = false;
    setSliderDown(false);
    event->accept();
}

ChromeButton::ChromeButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

// An asset and a glyph exclude each other: each setter resets the other's field, so the one set
// last is painted.
void ChromeButton::setAsset(const QString &asset, QColor tint)
{
    m_asset = asset;
    m_tint = tint;
    m_glyph = Glyph::none;
    update();
}

void ChromeButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    m_asset.clear();
    update();
}

// A text button grows with its label but keeps a minimum width: an advance of 10 px gives 30,
// raised to 36, while 40 px gives 60. Without text the button is a 36 px square.
QSize ChromeButton::sizeHint() const
{
    if (!text().isEmpty()) {
        const int width = fontMetrics().horizontalAdvance(text()) + 20;
        return { std::max(width, 36), 32 };
    }
    return { 36, 36 };
}

void ChromeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight goes down first, under the content, and is stronger while pressed than while
    // hovered.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? 60 : 30));
        painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 8, 8);
    }
    // A text wins over both asset and glyph, whatever those were set to.
    if (!text().isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // A 22 px square centred in the button; in a 36 px button it starts at 7, 7.
    const QRectF box(QPointF(width() / 2.0 - 11, height() / 2.0 - 11), QSizeF(22, 22));
    if (!m_asset.isEmpty()) {
        paintZuvoSvg(painter, box, m_asset, m_tint);
        return;
    }
    QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Leaves room for the pen's width. In a 36 px button r runs from 9 to 27 both ways, and c is
    // the length of a corner's arm.
    const QRectF r = box.adjusted(2, 2, -2, -2);
    const qreal c = 6;
    switch (m_glyph) {
    case Glyph::enterFullscreen:
    case Glyph::leaveFullscreen: {
        // Four corners, pointing out to enter and in to leave.
        const bool out = m_glyph == Glyph::enterFullscreen;
        // The signs in sx and sy point from each corner towards the middle. For the top left
        // corner at (9, 9), entering draws arms to (15, 9) and (9, 15). Leaving first moves the
        // vertex to (15, 15) and then draws arms back out to (9, 15) and (15, 9). All three arrays
        // must keep the same corner order.
        const QPointF corners[] = { r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() };
        const int sx[] = { 1, -1, -1, 1 };
        const int sy[] = { 1, 1, -1, -1 };
        for (int i = 0; i < 4; ++i) {
            QPointF p = corners[i];
            if (!out)
                p += QPointF(sx[i] * c, sy[i] * c);
            const qreal dx = out ? sx[i] * c : -sx[i] * c;
            const qreal dy = out ? sy[i] * c : -sy[i] * c;
            QPainterPath path(p + QPointF(dx, 0));
            path.lineTo(p);
            path.lineTo(p + QPointF(0, dy));
            painter.drawPath(path);
        }
        break;
    }
    case Glyph::speakerOn:
    case Glyph::speakerOff: {
        QPainterPath body;
        body.moveTo(r.left(), r.center().y() - 3);
        body.lineTo(r.left() + 4, r.center().y() - 3);
        body.lineTo(r.left() + 9, r.top() + 1);
        body.lineTo(r.left() + 9, r.bottom() - 1);
        body.lineTo(r.left() + 4, r.center().y() + 3);
        body.lineTo(r.left(), r.center().y() + 3);
        body.closeSubpath();
        painter.drawPath(body);
        if (m_glyph == Glyph::speakerOn) {
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // this spans -50 to +50 degrees and opens the wave away from the speaker.
            painter.drawArc(QRectF(r.left() + 6, r.center().y() - 5, 10, 10), -50 * 16, 100 * 16);
            painter.drawArc(QRectF(r.left() + 5, r.center().y() - 8, 16, 16), -50 * 16, 100 * 16);
        } else {
            // Two crossing strokes, 6 px wide, take the place of the waves.
            painter.drawLine(
                QPointF(r.right() - 6, r.center().y() - 3), QPointF(r.right(), r.center().y() + 3));
            painter.drawLine(
                QPointF(r.right(), r.center().y() - 3), QPointF(r.right() - 6, r.center().y() + 3));
        }
        break;
    }
    case Glyph::none:
        break;
    }
}

DesktopPlayerChrome::DesktopPlayerChrome(Fields fields, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("DesktopPlayerChrome"));
    // Fixed, so the row order and the sliders keep their direction under a right-to-left
    // interface.
    setLayoutDirection(Qt::LeftToRight);
    buildTitleBar();
    buildDeck();
    // Runs after both build methods because findChildren() sees just the widgets that exist by
    // now; a control added later would need its own tracking and event filter.
    for (QWidget *bar : { m_titleBar, m_deck }) {
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
        for (QWidget *child : bar->findChildren<QWidget *>()) {
            child->setMouseTracking(true);
            child->installEventFilter(this);
        }
        // The bar owns its effect. The static casts in the fade and at the end of this constructor
        // rely on it staying a QGraphicsOpacityEffect.
        auto *effect = new QGraphicsOpacityEffect(bar);
        effect->setOpacity(1.0);
        bar->setGraphicsEffect(effect);
    }
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Each step is remembered so that syncVisibility() can start a new fade from wherever the
        // last one stopped.
        m_opacity = value.toReal();
        for (QWidget *bar : { m_titleBar, m_deck })
            static_cast<QGraphicsOpacityEffect *>(bar->graphicsEffect())->setOpacity(m_opacity);
    });

    if (DesktopVideoPlayerState *state = m_fields.source) {
        connect(state, &DesktopVideoPlayerState::controlsVisibleChanged, this,
            &DesktopPlayerChrome::syncVisibility);
        connect(state, &DesktopVideoPlayerState::positionChanged, this,
            &DesktopPlayerChrome::syncTimes);
        connect(state, &DesktopVideoPlayerState::durationChanged, this,
            &DesktopPlayerChrome::syncTimes);
        // A braced list has a single element type, so the signals listed here must share one
        // signature; one with different parameters needs its own connect().
        for (auto signal : { &DesktopVideoPlayerState::playingChanged,
                 &DesktopVideoPlayerState::videoEnhanceEnabledChanged,
                 &DesktopVideoPlayerState::fullscreenChanged })
            connect(state, signal, this, &DesktopPlayerChrome::syncDeck);
        connect(
            state, &DesktopVideoPlayerState::videoFitChanged, this, &DesktopPlayerChrome::syncDeck);
        connect(state, &DesktopVideoPlayerState::playbackSpeedChanged, this,
            &DesktopPlayerChrome::syncDeck);
        connect(
            state, &DesktopVideoPlayerState::volumeChanged, this, &DesktopPlayerChrome::syncDeck);
    }
    syncTimes();
    syncDeck();
    retranslate();
    // The first state is applied at once, without a fade. With no source the bars start shown.
    m_opacity = m_fields.source && !m_fields.source->controlsVisible() ? 0.0 : 1.0;
    m_clickable = m_opacity > 0;
    for (QWidget *bar : { m_titleBar, m_deck })
        static_cast<QGraphicsOpacityEffect *>(bar->graphicsEffect())->setOpacity(m_opacity);
}

// The parent owns the button. The action is held by value in the connection, so changing m_fields
// afterwards has no effect on it, and an empty action makes the click do nothing instead of
// throwing.
ChromeButton *DesktopPlayerChrome::button(
    QWidget *parent, const char *name, std::function<void()> action)
{
    auto *b = new ChromeButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    return b;
}

void DesktopPlayerChrome::buildTitleBar()
{
    m_titleBar = new ChromeShade(QColor(0, 0, 0, 170), QColor(0, 0, 0, 0), this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    auto *row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(8, 4, 8, 4);
    auto *back = button(m_titleBar, "back", m_fields.onBack);
    back->setAsset(QStringLiteral("assets/icons/arrow-left.svg"));
    back->setToolTip(StyledCVontext(this).texts().playerExitKeyHint());
    row->addWidget(back);
    m_title = new QLabel(m_titleBar);
    m_title->setTextFormat(Qt::PlainText);
    // Weight and size only: the family comes from the themed page the player joins later.
    QFont bold;
    bold.setBold(true);
    bold.setPixelSize(15);
    m_title->setFont(bold);
    // Ignoring the text's own width keeps a long title from widening the bar or pushing the
    // buttons out. The label takes the space that is left, and retranslate() cuts the text to it.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    m_enhance = button(m_titleBar, "enhance", m_fields.onToggleEnhance);
    row->addWidget(m_enhance);
    // Without this permission m_settings stays null, so its users have to check it.
    if (m_fields.canOpenSettings) {
        m_settings = button(m_titleBar, "settings", m_fields.onOpenSettings);
        m_settings->setAsset(QStringLiteral("assets/icons/setting.svg"));
        row->addWidget(m_settings);
    }
}

void DesktopPlayerChrome::buildDeck()
{
    m_deck = new ChromeShade(QColor(0, 0, 0, 0), QColor(0, 0, 0, 190), this);
    m_deck->setObjectName(QStringLiteral("deck"));
    auto *column = new QVBoxLayout(m_deck);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);

    auto *upper = new QHBoxLayout;
    m_positionText = new QLabel(m_deck);
    m_positionText->setFont(tabularFont(13));
    m_seekBar = new ChromeSlider(m_deck);
    m_seekBar->setObjectName(QStringLiteral("seekBar"));
    m_durationText = new QLabel(m_deck);
    m_durationText->setFont(tabularFont(13));
    m_durationText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    upper->addWidget(m_positionText);
    upper->addWidget(m_seekBar, 1);
    upper->addWidget(m_durationText);
    column->addLayout(upper);
    // The press and every move scrub; the release seeks.
    connect(m_seekBar, &QSlider::sliderMoved, this, [this](int value) {
        if (m_fields.onScrub)
            m_fields.onScrub(value);
    });
    connect(m_seekBar, &QSlider::sliderReleased, this, [this] {
        if (m_fields.onScrubEnd)
            m_fields.onScrubEnd(m_seekBar->sliderPosition());
    });

    auto *lower = new QHBoxLayout;
    lower->setSpacing(4);
    // The key hints read the same in both languages: no retranslation.
    const AppLocalizations &texts = StyledCVontext(this).texts();
    auto *seekBack = button(m_deck, "seekBack", m_fields.onSeekBack);
    seekBack->setAsset(QStringLiteral("assets/icons/backward-15-seconds.svg"));
    seekBack->setToolTip(texts.playerSeekBackKeyHint());
    m_playPause = button(m_deck, "playPause", m_fields.onPlayPause);
    m_playPause->setToolTip(texts.playerPlayPauseKeyHint());
    auto *seekForward = button(m_deck, "seekForward", m_fields.onSeekForward);
    seekForward->setAsset(QStringLiteral("assets/icons/forward-15-seconds.svg"));
    seekForward->setToolTip(texts.playerSeekForwardKeyHint());
    lower->addWidget(seekBack);
    lower->addWidget(m_playPause);
    lower->addWidget(seekForward);
    // m_next stays null when there is no next episode; retranslate() checks for that.
    if (m_fields.hasNextEpisode) {
        m_next = button(m_deck, "nextEpisode", m_fields.onNextEpisode);
        m_next->setAsset(QStringLiteral("assets/icons/next.svg"));
        lower->addWidget(m_next);
    }
    // An indicator, not a control: it has no action, and its clicks fall through to the deck,
    // which swallows them.
    m_speaker = new ChromeButton(m_deck);
    m_speaker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_volumeSlider = new ChromeSlider(m_deck);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    // Thousandths of full volume, so a value of 750 is reported as 0.75.
    m_volumeSlider->setRange(0, 1000);
    m_volumeSlider->setFixedWidth(96);
    // Listens to valueChanged(), which also fires when syncDeck() writes the volume. The flag
    // stops that write from going back out as a change made by the user.
    connect(m_volumeSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_settingSlider && m_fields.onVolumeChanged)
            m_fields.onVolumeChanged(value / 1000.0);
    });
    m_volumeText = new QLabel(m_deck);
    m_volumeText->setFont(tabularFont(12));
    // Reserves room for the widest text so the row does not shift between, say, 9% and 100%.
    m_volumeText->setMinimumWidth(
        QFontMetrics(m_volumeText->font()).horizontalAdvance(QStringLiteral("100%")));
    lower->addWidget(m_speaker);
    lower->addWidget(m_volumeSlider);
    lower->addWidget(m_volumeText);
    // Pushes the three buttons that follow to the right edge.
    lower->addStretch(1);
    m_speed = button(m_deck, "speed", m_fields.onOpenSpeedMenu);
    m_fit = button(m_deck, "fit", m_fields.onToggleFit);
    m_fit->setToolTip(texts.playerFitKeyHint());
    m_fullscreen = button(m_deck, "fullscreen", m_fields.onToggleFullscreen);
    m_fullscreen->setToolTip(texts.playerFullscreenKeyHint());
    lower->addWidget(m_speed);
    lower->addWidget(m_fit);
    lower->addWidget(m_fullscreen);
    column->addLayout(lower);
}

// Besides the texts this also cuts the title to the label's present width, so it has to run again
// when that width or the font changes, not just on a new language. The uncut title stays available
// as the tooltip.
void DesktopPlayerChrome::retranslate()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_enhance->setToolTip(texts.playerEnhance());
    if (m_settings)
        m_settings->setToolTip(texts.settingsPlayerSettings());
    if (m_next)
        m_next->setToolTip(texts.playerGoToNextEpisode());
    m_title->setText(m_title->fontMetrics().elidedText(
        m_fields.title, Qt::ElideRight, std::max(0, m_title->width())));
    m_title->setToolTip(m_fields.title);
}

void DesktopPlayerChrome::changeEvent(QEvent *event)
{
    // Joining another parent can bring a new font and language. Other change events may arrive
    // while the constructor is still running, before the bars exist, so they must not reach
    // retranslate().
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DesktopPlayerChrome::syncVisibility()
{
    const bool visible = !m_fields.source || m_fields.source->controlsVisible();
    m_clickable = visible;
    // A hidden bar's controls are out of reach; the bar itself takes the press and drops it.
    for (QWidget *bar : { m_titleBar, m_deck }) {
        // The speaker stays transparent to the mouse in both cases, or showing the bars would turn
        // it into a clickable button.
        for (QWidget *child : bar->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents, !visible || child == m_speaker);
    }
    // A fade cut short continues from its present opacity: hiding at 0.4 runs from 0.4 to 0
    // instead of jumping to 1 first.
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(visible ? 1.0 : 0.0);
    m_fade->start();
}

void DesktopPlayerChrome::syncTimes()
{
    DesktopVideoPlayerState *state = m_fields.source;
    const ms position = state ? state->position() : ms(0);
    const ms duration = state ? state->duration() : ms(0);
    // Without a formatter from the owner, fmt() is used for both times.
    const auto format = m_fields.formatTime ? m_fields.formatTime : [](ms d) { return fmt(d); };
    m_positionText->setText(format(position));
    m_durationText->setText(format(duration));
    // At least 1, so an unknown duration of 0 still leaves a range of 0 to 1.
    const int maximum = int(std::max<qint64>(1, duration.count()));
    m_settingSlider = true;
    // The maximum goes first: on a fresh slider, whose default maximum is 99, a position of 60000
    // ms would be cut to 99.
    m_seekBar->setMaximum(maximum);
    // During a drag the handle belongs to the pointer; playback moving on must not pull it away.
    if (!m_seekBar->isSliderDown())
        m_seekBar->setValue(int(std::clamp<qint64>(position.count(), 0, maximum)));
    m_settingSlider = false;
}

// Refreshes the whole deck and the enhance button whichever signal came, so handlers need no
// knowledge of what changed. Play, fit and fullscreen show what a press leads to, not the present
// state: a paused player shows the play icon.
void DesktopPlayerChrome::syncDeck()
{
    DesktopVideoPlayerState *state = m_fields.source;
    const bool playing = state && state->playing();
    m_playPause->setAsset(playing ? QStringLiteral("assets/icons/pause.svg")
                                  : QStringLiteral("assets/icons/play.svg"));
    const bool enhance = state && state->videoEnhanceEnabled();
    // The icon is the same in both states; the tint alone tells whether the filter is on.
    m_enhance->setAsset(QStringLiteral("assets/icons/autobrightness.svg"),
        enhance ? QColor(0xFFC107) : QColor(255, 255, 255, 150));
    // Keeps slider, icon and text within 0 to 100%. A level of 0.5 puts the slider at 500 and the
    // text at 50%.
    const double level = std::clamp(state ? state->volume() : 0.5, 0.0, 1.0);
    m_speaker->setGlyph(
        level > 0 ? ChromeButton::Glyph::speakerOn : ChromeButton::Glyph::speakerOff);
    m_settingSlider = true;
    m_volumeSlider->setValue(int(std::lround(level * 1000)));
    m_settingSlider = false;
    m_volumeText->setText(QString::number(std::lround(level * 100)) + QLatin1Char('%'));
    m_speed->setText(speedLabel(state ? state->playbackSpeed() : 1.0));
    // The label's length decides sizeHint(), so the row has to be laid out again.
    m_speed->updateGeometry();
    const bool contain = !state || state->videoFit() == VideoFit::contain;
    m_fit->setAsset(contain ? QStringLiteral("assets/icons/maximize_cover.svg")
                            : QStringLiteral("assets/icons/maximize_contain.svg"));
    m_fullscreen->setGlyph(state && state->fullscreen() ? ChromeButton::Glyph::leaveFullscreen
                                                        : ChromeButton::Glyph::enterFullscreen);
}

// The bars are placed by hand, not by a layout. In a height of 720 a deck 80 px high starts at
// 640.
void DesktopPlayerChrome::layoutBars()
{
    m_titleBar->setGeometry(0, 0, width(), kTitleBarHeight);
    const int deckHeight = m_deck->sizeHint().height();
    m_deck->setGeometry(0, height() - deckHeight, width(), deckHeight);
    // Only the bars take the pointer; the video between them gets its own events.
    setMask(QRegion(m_titleBar->geometry()) + QRegion(m_deck->geometry()));
}

void DesktopPlayerChrome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBars();
    retranslate();
}

bool DesktopPlayerChrome::eventFilter(QObject *watched, QEvent *event)
{
    const bool bar = watched == m_titleBar || watched == m_deck;
    // The label gets its width from the bar's layout, which may settle apart from the chrome's own
    // resize, so the title is cut again here.
    if (watched == m_title && event->type() == QEvent::Resize)
        retranslate();
    switch (event->type()) {
    case QEvent::Enter:
        // Reported for the bars alone: crossing from one button to the next would otherwise look
        // like leaving and entering the chrome.
        if (bar && m_fields.onPointerEnter)
            m_fields.onPointerEnter();
        break;
    case QEvent::Leave:
        if (bar && m_fields.onPointerExit)
            m_fields.onPointerExit();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (bar)
            return true; // nothing under the pointer on a bar (or a hidden bar): swallowed
        break;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        // Any watched widget counts here, controls included, and the event still goes on to its
        // target, so sliders keep working.
        if (m_fields.onPointerHover)
            m_fields.onPointerHover();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zuvo
