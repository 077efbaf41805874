/*
 * Supplies the texts and the two widgets that the player lays over its picture: a button for a
 * skip offer and a panel for the end of an episode. A label is settled in steps: the offer's kind
 * first, then the window's title, then its segment type, with the plain skip text as the last
 * resort. The overloads taking a widget only work out the language and hand over to those taking a
 * flag. Neither widget touches playback itself; both run the callbacks given to their
 * constructors.
 */
#include "features/player/widgets/player_skip_overlays.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_contained_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

// Without a parent there is no language to follow: the labels read English.
bool skipOverlayPersian(const QWidget *context)
{
    // The null test comes first, so isPersian is not asked about a missing widget.
    return context && isPersian(context);
}

// Measuring and painting both take their font from here, so the width that sizeHint reserves fits
// the text that paintEvent draws.
QFont skipButtonFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

// The ended overlay's close: a white cross.
class EndedOverlayCrossButton : public QAbstractButton
{
public:
    explicit EndedOverlayCrossButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        // A click must not pull the keyboard focus away from the player, whose key handler drives
        // playback.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 36));
            painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
        }
        QPen pen(Qt::white, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // In the 40 px square the centre is (20, 20), so with an arm of 7 both strokes run between
        // 13 and 27 on each axis.
        const QPointF c = QRectF(rect()).center();
        const qreal r = 7;
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(r, -r), c + QPointF(-r, r));
    }
    // The hover disc is decided at paint time by underMouse(), so entering and leaving both have
    // to ask for a repaint.
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

} // namespace

QString skipLabelForWindow(bool persian, const EpisodeSkipWindow &window)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    // A missing title and one made only of blanks both come out empty here and fall through to the
    // type's text, so no label ends in a bare space.
    const QString title = window.title.value_or(QString()).trimmed();
    if (!title.isEmpty())
        return texts.skip() + QLatin1Char(' ') + title;
    switch (window.type) {
    case EpisodeSegmentType::opening:
        return texts.playerSkipOpening();
    case EpisodeSegmentType::ending:
        return texts.playerSkipEnding();
    case EpisodeSegmentType::recap:
        return texts.playerSkipRecap();
    case EpisodeSegmentType::preview:
        return texts.playerSkipPreview();
    case EpisodeSegmentType::ad:
        return texts.playerSkipAd();
    case EpisodeSegmentType::insertSong:
        return texts.playerSkipSong();
    // A custom segment has no text of its own and leaves the switch for the plain skip text. With
    // no default branch, a compiler that warns about unhandled enumerators will point here when a
    // type is added.
    case EpisodeSegmentType::custom:
        break;
    }
    return texts.skip();
}

QString skipLabelForWindow(const QWidget *context, const EpisodeSkipWindow &window)
{
    return skipLabelForWindow(skipOverlayPersian(context), window);
}

// The offer's window matters only for seekToEnd; the other two kinds have fixed texts and ignore
// its title and type.
QString labelForPlayerSkipCta(bool persian, const PlayerSkipCta &cta)
{
    switch (cta.kind) {
    case PlayerSkipCtaKind::goToNextEpisode:
        return AppLocalizations::forPersian(persian).playerGoToNextEpisode();
    case PlayerSkipCtaKind::showPreview:
        return AppLocalizations::forPersian(persian).playerShowPreview();
    case PlayerSkipCtaKind::seekToEnd:
        break;
    }
    return skipLabelForWindow(persian, cta.window);
}

QString labelForPlayerSkipCta(const QWidget *context, const PlayerSkipCta &cta)
{
    return labelForPlayerSkipCta(skipOverlayPersian(context), cta);
}

PlayerSkipSegmentButton::PlayerSkipSegmentButton(
    PlayerSkipCta cta, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , cta(std::move(cta))
    , m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("playerSkipSegmentButton"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The parameter of the same name has already been moved from and hides the member, so the
    // label must be read through this->cta.
    setText(labelForPlayerSkipCta(parent, this->cta));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a button built without a callback simply does
        // nothing.
        if (m_onPressed)
            m_onPressed();
    });
}

QSize PlayerSkipSegmentButton::sizeHint() const
{
    const QFontMetrics metrics(skipButtonFont(this));
    // The text is centred, so the extra 36 px leave 18 on either side: a label 100 px wide gives a
    // button of 136 by 40.
    return { metrics.horizontalAdvance(text()) + 36, 40 };
}

void PlayerSkipSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is drawn centred on its path; the half-pixel inset keeps the whole border inside
    // the widget and on full pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, isDown() ? 150 : 90), 1));
    // Pressed wins over hovered, and hovered over idle: the fill's alpha is 200, 185 or 160.
    painter.setBrush(QColor(0, 0, 0, isDown() ? 200 : underMouse() ? 185 : 160));
    painter.drawRoundedRect(box, 10, 10);
    painter.setPen(Qt::white);
    painter.setFont(skipButtonFont(this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// The language comes from the parent, so a move to another parent can change it just as a language
// change can. The kept offer is enough to work the text out again.
void PlayerSkipSegmentButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        setText(labelForPlayerSkipCta(parentWidget(), cta));
    QAbstractButton::changeEvent(event);
}

EpisodeEndedOverlay::EpisodeEndedOverlay(bool hasNextEpisode, std::function<void()> onClose,
    std::function<void()> onNextEpisode, std::function<void()> onWatchAgain, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("episodeEndedOverlay"));
    // Fixed left to right, so the close button stays in the left corner in Persian too.
    setLayoutDirection(Qt::LeftToRight);
    const AppLocalizations &texts = AppLocalizations::forPersian(skipOverlayPersian(parent));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *top = new QHBoxLayout;
    m_close = new EndedOverlayCrossButton(this);
    m_close->setObjectName(QStringLiteral("episodeEndedClose"));
    m_close->setToolTip(texts.playerExitKeyHint());
    connect(m_close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    top->addWidget(m_close);
    top->addStretch();
    layout->addLayout(top);
    layout->addStretch();
    auto *column = new QWidget(this);
    // This is the upper bound; the lower one is set once the buttons are in. A size hint of 200
    // gives a minimum of 320, while one of 300 would give 420 and stops at 360.
    column->setMaximumWidth(kColumnWidth);
    auto *buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    // Without a next episode the button is not created and nextEpisodeButton() stays null, so
    // callers have to test it.
    if (hasNextEpisode) {
        m_next = new ZuvoContainedButton(
            { .text = texts.playerGoToNextEpisode(),
                .size = ZuvoContainedSize::medium,
                .width = std::numeric_limits<qreal>::infinity(),
                .onPressed = std::move(onNextEpisode) },
            column);
        m_next->setObjectName(QStringLiteral("episodeEndedNext"));
        m_next->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(m_next);
    }
    m_again = new ZuvoContainedButton(
        { .text = texts.playerWatchEpisodeAgain(),
            .size = ZuvoContainedSize::medium,
            .width = std::numeric_limits<qreal>::infinity(),
            .onPressed = std::move(onWatchAgain),
            .isGlass = true },
        column);
    m_again->setObjectName(QStringLiteral("episodeEndedAgain"));
    m_again->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_again);
    layout->addWidget(column, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The column's own width up to the cap, so the buttons are not as narrow as their text.
    column->setMinimumWidth(std::min(kColumnWidth, column->sizeHint().width() + 120));
}

void EpisodeEndedOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The alpha comes to 209 of 255, so the last picture still shows dimly through.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.82 * 255)));
}

// A plain QWidget ignores a press and Qt then offers it to the parent; accepting it ends that
// climb here.
void EpisodeEndedOverlay::mousePressEvent(QMouseEvent *event)
{
    // Nothing under the overlay is reachable while it is up.
    event->accept();
}

} // namespace zuvo
