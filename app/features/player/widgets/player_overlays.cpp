/*
 * Holds the cards, error views and modal panels shown over the player, and the scrolling frame
 * around its page. The cards tied to a DesktopVideoPlayerState share one pattern: the constructor
 * builds the labels, connects the state's signals to sync() and calls it once, and sync() rewrites
 * the texts, sets the visibility and fits the size. PlayerModal covers its parent, takes keyboard
 * and mouse, and places its panel through a function given by the subclass. It closes through
 * dismiss(), which emits closed() and then schedules its own deletion.
 */
#include "features/player/widgets/player_overlays.h"

#include "core/extension/extensions.h"
#include "core/network/zuvo_exception.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_svg.h"
#include "features/player/widgets/desktop_player_chrome.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zuvo {

namespace {

void setTextColor(QLabel *label, QColor color)
{
    // One role only, and no style sheet: the rest, the font's family included, still follows
    // the themed page the player joins after its cards are built.
    QPalette palette;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *whiteLabel(QWidget *parent, int pixelSize, bool bold)
{
    auto *label = new QLabel(parent);
    // Texts such as error messages are shown literally, even if they contain something that looks
    // like markup.
    label->setTextFormat(Qt::PlainText);
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    setTextColor(label, Qt::white);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The buffering card's ring: lighter than a page's, in the card's own square.
constexpr int kBufferingSpinnerSize = 32;
constexpr qreal kBufferingSpinnerStroke = 3;

// The seek hint's icon: two triangles pointing the way of the seek.
class SeekArrows : public QWidget
{
public:
    explicit SeekArrows(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(36, 22);
    }
    // Read while painting; whoever changes it has to call update().
    bool backwards = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 2; ++i) {
            // The triangles cover x 2 to 18 and 18 to 34, which leaves 2 px free at each side of
            // the 36 px widget. Going backwards swaps the side of the tip, not the place.
            const qreal x = 2 + i * 16;
            QPolygonF triangle;
            if (backwards)
                triangle << QPointF(x + 16, 2) << QPointF(x + 16, 20) << QPointF(x, 11);
            else
                triangle << QPointF(x, 2) << QPointF(x, 20) << QPointF(x + 16, 11);
            p.drawPolygon(triangle);
        }
    }
};

} // namespace

PlayerCard::PlayerCard(QWidget *parent)
    : QWidget(parent)
{
    // Leaves the area outside the rounded corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlayerCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24, 215));
    p.drawRoundedRect(rect(), 14, 14);
}

SpeedBadge::SpeedBadge(DesktopVideoPlayerState *state, QWidget *parent)
    : PlayerCard(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("speedBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 10, 22, 10);
    m_label = whiteLabel(this, 30, true);
    layout->addWidget(m_label);
    connect(state, &DesktopVideoPlayerState::speedBadgeVisibleChanged, this, &SpeedBadge::sync);
    connect(state, &DesktopVideoPlayerState::playbackSpeedChanged, this, &SpeedBadge::sync);
    sync();
}

QString SpeedBadge::text() const
{
    return m_label->text();
}

void SpeedBadge::sync()
{
    // While the hold boost is active the badge reads 2.0, whatever speed the state reports.
    m_label->setText(speedBadgeText(m_state->holdBoostActive() ? 2.0 : m_state->playbackSpeed()));
    setVisible(m_state->speedBadgeVisible());
    // The new text may be wider or narrower, and the card has to follow it.
    adjustSize();
}

SeekHint::SeekHint(DesktopVideoPlayerState *state, QWidget *parent)
    : PlayerCard(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("seekHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(4);
    m_icon = new SeekArrows(this);
    m_delta = whiteLabel(this, 18, true);
    m_target = whiteLabel(this, 13, false);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_delta);
    layout->addWidget(m_target);
    connect(state, &DesktopVideoPlayerState::seekFeedbackVisibleChanged, this, &SeekHint::sync);
    connect(state, &DesktopVideoPlayerState::seekFeedbackTargetChanged, this, &SeekHint::sync);
    sync();
}

QString SeekHint::deltaText() const
{
    return m_delta->text();
}

QString SeekHint::targetText() const
{
    return m_target->text();
}

// The sign is written separately from the amount, so fmt() gets the absolute value: a delta of -15
// becomes a minus followed by the text for 15 seconds. A delta of 0 counts as forwards.
void SeekHint::sync()
{
    const int delta = m_state->lastSeekDeltaSeconds();
    // The cast holds because the constructor stores a SeekArrows in m_icon.
    static_cast<SeekArrows *>(m_icon)->backwards = delta < 0;
    m_icon->update();
    m_delta->setText((delta < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + fmt(std::chrono::seconds(std::abs(delta))));
    m_target->setText(
        fmt(m_state->seekFeedbackTarget()) + QStringLiteral(" / ") + fmt(m_state->duration()));
    setVisible(m_state->seekFeedbackVisible());
    adjustSize();
}

// Knows no player state; showing and hiding it is left to its owner.
BufferingCard::BufferingCard(QWidget *parent)
    : PlayerCard(parent)
{
    setObjectName(QStringLiteral("bufferingCard"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    ZuvoProgressSpinnerConfig spinner;
    spinner.size = kBufferingSpinnerSize;
    spinner.stroke = kBufferingSpinnerStroke;
    layout->addWidget(new ZuvoProgressSpinner(spinner, this), 0, Qt::AlignHCenter);
    m_text = whiteLabel(this, 14, false);
    layout->addWidget(m_text);
    m_text->setText(StyledCVontext(this).texts().playerBuffering());
}

void BufferingCard::changeEvent(QEvent *event)
{
    // The card may be built before it joins its page, so the text is fetched again once it has a
    // new parent, and the size follows the text.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange) {
        m_text->setText(StyledCVontext(this).texts().playerBuffering());
        adjustSize();
    }
    PlayerCard::changeEvent(event);
}

// Unlike the hint cards this one takes the mouse, since it carries buttons. Their actions hold the
// state and ask it for the selection at the moment of the press, so the state has to outlive the
// overlay.
ErrorOverlay::ErrorOverlay(DesktopVideoPlayerState *state, QWidget *parent)
    : PlayerCard(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("errorOverlay"));
    setMaximumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    // Colours, texts and icon size are looked up through the parent, once, at construction.
    StyledCVontext context(parent);
    const bool large = !context.isMobile();
    layout->addWidget(zuvoSVG(QStringLiteral("assets/icons/danger.svg"), this,
                          { .color = context.colors().error(), .size = large ? 48.0 : 36.0 }),
        0, Qt::AlignHCenter);
    m_title = whiteLabel(this, 16, true);
    m_error = whiteLabel(this, 13, false);
    m_error->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_error);
    const AppLocalizations &texts = context.texts();
    m_tryAgain
        = new ZuvoContainedButton({ .text = texts.tryAgain(),
                                      .size = ZuvoContainedSize::medium,
                                      .onPressed = [state] { state->selection()->retryVideo(); } },
            this);
    // Neither button takes the focus on a click, so the keyboard stays where it was.
    m_tryAgain->setFocusPolicy(Qt::NoFocus);
    m_anotherServer = new ZuvoContainedButton(
        { .text = texts.playerTryAnotherServer(),
            .size = ZuvoContainedSize::medium,
            .onPressed = [state] { state->selection()->retryWithNextServer(); },
            .isGlass = true },
        this);
    m_anotherServer->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    layout->addWidget(m_anotherServer, 0, Qt::AlignHCenter);
    m_title->setText(texts.playerErrorPlayingVideo());
    connect(state, &DesktopVideoPlayerState::playbackErrorChanged, this, &ErrorOverlay::sync);
    connect(state, &DesktopVideoPlayerState::playingChanged, this, &ErrorOverlay::sync);
    sync();
}

// An error alone is not enough: once playback is running again the overlay goes away even if the
// error is still set.
bool ErrorOverlay::wanted() const
{
    return m_state->playbackError().has_value() && !m_state->playing();
}

void ErrorOverlay::sync()
{
    // With no error the text becomes empty; the overlay is hidden in that case anyway.
    m_error->setText(m_state->playbackError().value_or(QString()));
    // Asked again on each sync, because the servers left to try can change between errors.
    m_anotherServer->setVisible(m_state->selection()->hasAnotherServerToTry());
    setVisible(wanted());
    adjustSize();
}

// A fixed view with no link to the player state: texts and icon are set once here, and the retry
// action moves into the button.
SourceErrorView::SourceErrorView(
    const ZuvoException &error, std::function<void()> onTryAgain, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sourceErrorView"));
    StyledCVontext context(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(zuvoSVG(QStringLiteral("assets/icon_state/no-connection.svg"), this,
                          { .colorFilterEmpty = true, .size = 120.0 }),
        0, Qt::AlignHCenter);
    auto *title = whiteLabel(this, 17, true);
    title->setText(context.texts().playerErrorPlayingVideo());
    layout->addWidget(title);
    m_message = whiteLabel(this, 13, false);
    m_message->setWordWrap(true);
    // A word-wrapped label has no natural width of its own; the minimum keeps the message from
    // wrapping into a narrow column, and the view's maximum limits it from above.
    m_message->setMinimumWidth(320);
    // Replaces the white that whiteLabel() has set.
    setTextColor(m_message, context.colors().textSecondary());
    // The interface language's text, falling back to the other when it is empty.
    m_message->setText(error.getLocalizations(context.languageCode()));
    layout->addWidget(m_message);
    auto *retry = new ZuvoContainedButton({ .text = context.texts().tryAgain(),
                                              .size = ZuvoContainedSize::medium,
                                              .onPressed = std::move(onTryAgain) },
        this);
    retry->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    setMaximumWidth(460);
}

// A chip is checkable, so a click flips its mark by itself. Owners that show one selected chip
// have to set the marks again from their own state.
QAbstractButton *playerChip(const QString &label, bool selected, bool enabled, QWidget *parent)
{
    auto *chip = new QPushButton(label, parent);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setEnabled(enabled);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(
        QStringLiteral("QPushButton{color:white;background:rgba(255,255,255,28);border:1px solid "
                       "rgba(255,255,255,50);border-radius:14px;padding:5px 14px;}"
                       "QPushButton:checked{background:#FF3D9A;border-color:#FF3D9A;}"
                       "QPushButton:disabled{color:rgba(255,255,255,90);}"
                       "QPushButton:checked:disabled{background:rgba(255,61,154,120);}"));
    return chip;
}

SpeedDialog::SpeedDialog(DesktopVideoPlayerState *state, QWidget *parent)
    : PlayerModal(
        115,
        [](QSize area, QSize panel) {
            // Keeps 8 px free at each side and sits 72 px above the bottom. In an area of 1280 by
            // 720 a panel of 500 by 100 lands at x 390, y 548; in an area 400 wide it is narrowed
            // to 384.
            const int width = std::min(panel.width(), std::max(0, area.width() - 16));
            return QRect((area.width() - width) / 2, area.height() - 72 - panel.height(), width,
                panel.height());
        },
        parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("speedDialog"));
    auto *panel = new PlayerCard(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);
    auto *title = whiteLabel(panel, 15, true);
    title->setText(StyledCVontext(parent).texts().playerPlaybackSpeed());
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // m_chips keeps the order of speedChoices(), since sync() pairs the two by index.
    for (double rate : state->speedChoices()) {
        QAbstractButton *chip = playerChip(speedLabel(rate), false, true, panel);
        connect(chip, &QAbstractButton::clicked, this, [this, rate] {
            // The speed is set before the dialog closes; dismiss() only schedules the deletion, so
            // the chip is still alive when its click handler returns.
            m_state->setSpeed(rate);
            dismiss();
        });
        m_chips << chip;
        row->addWidget(chip);
    }
    column->addLayout(row);
    setPanel(panel);
    connect(state, &DesktopVideoPlayerState::playbackSpeedChanged, this, &SpeedDialog::sync);
    sync();
}

void SpeedDialog::sync()
{
    for (int i = 0; i < m_chips.size(); ++i) {
        // An exact comparison: a speed that is not among the choices leaves each chip unchecked.
        m_chips[i]->setChecked(m_state->speedChoices()[i] == m_state->playbackSpeed());
    }
}

// Needs a parent, whose whole area it covers at construction. The place function gets the modal's
// size and the panel's wanted size and returns the panel's rectangle.
PlayerModal::PlayerModal(
    int barrierAlpha, std::function<QRect(QSize, QSize)> place, QWidget *parent)
    : QWidget(parent)
    , m_alpha(barrierAlpha)
    , m_place(std::move(place))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Focus is what brings Escape and the other keys here, so the modal must be able to take it.
    setFocusPolicy(Qt::StrongFocus);
    // A dialog over the player reads in the interface's direction; the player's own screen
    // around it stays left to right. Its panel's place is absolute either way.
    setLayoutDirection(QGuiApplication::layoutDirection());
    setGeometry(parent->rect());
}

void PlayerModal::setPanel(QWidget *panel)
{
    m_panel = panel;
    panel->setParent(this);
    // setParent() hides a widget that changes its parent, hence the show().
    panel->show();
    // Places the panel at once instead of waiting for a real resize; the null event is handled
    // there.
    resizeEvent(nullptr);
}

void PlayerModal::present()
{
    show();
    raise();
    // Comes after show() so that the keys go to the modal from the moment it is on screen.
    setFocus(Qt::PopupFocusReason);
}

void PlayerModal::dismiss()
{
    // Guards against a second call, so closed() is emitted once and the deletion is scheduled
    // once.
    if (m_closed)
        return;
    // Set before hide(): hiding a widget that holds the focus makes Qt call focusNextPrevChild(),
    // which refuses to move on while the modal counts as open.
    m_closed = true;
    hide();
    emit closed();
    // Not deleted directly, because this often runs inside an event handler of the modal or a
    // click of one of its chips.
    deleteLater();
}

void PlayerModal::mousePressEvent(QMouseEvent *event)
{
    // A press on an empty spot of the panel can reach this handler too; the geometry test keeps
    // the panel open then. With no panel set, any press closes.
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void PlayerModal::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that it does not count as a modifier. Escape with Shift or
    // Ctrl does not close, nor do the repeats of a key that is being held.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && !event->isAutoRepeat())
        dismiss();
    // Taken either way: the player's shortcuts and the app's Escape stay behind the panel.
    event->accept();
}

void PlayerModal::wheelEvent(QWheelEvent *event)
{
    // What the panel did not scroll stops here rather than turning the volume.
    event->accept();
}

// Returning true tells Qt that Tab was dealt with although the focus has not moved.
bool PlayerModal::focusNextPrevChild(bool next)
{
    // Tab keeps the focus in the open panel; a closing one lets it go.
    return m_closed ? QWidget::focusNextPrevChild(next) : true;
}

void PlayerModal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, m_alpha));
}

void PlayerModal::resizeEvent(QResizeEvent *event)
{
    // The event is null when setPanel() calls this to place a new panel.
    if (event)
        QWidget::resizeEvent(event);
    if (m_panel)
        m_panel->setGeometry(
            m_place(size(), m_panel->sizeHint().boundedTo(m_panel->maximumSize())));
}

PlayerPlaybackFrame::PlayerPlaybackFrame(QWidget *page, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PlayerPlaybackFrame"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // Below this width the page stops shrinking and the frame scrolls sideways; above it the
    // resizable setting stretches the page to fill the frame.
    page->setMinimumWidth(kMinWidth);
    setWidget(page);
    viewport()->setAutoFillBackground(false);
}

// The bar's maximum rises above 0 when the page is wider than the viewport.
bool PlayerPlaybackFrame::scrolls() const
{
    return horizontalScrollBar()->maximum() > 0;
}

void PlayerPlaybackFrame::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
}

} // namespace zuvo
