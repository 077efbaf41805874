/*
 * Builds two bottom-sheet cards, one that confirms closing a ticket and one that collects a star
 * rating with an optional comment, and shows each as a modal. The main button sends an event to
 * the shared TicketBloc, and the answer comes back through its changed signal, where
 * onStateChanged compares the state with the loading flag and error seen last. A finished request
 * without an error dismisses the sheet, while an error lets the viewer submit again. The base card
 * lays out and paints the common parts; setControls has to come before setButtons, which ends the
 * column with a stretch.
 */
#include "features/tickets/widgets/ticket_sheets.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/tickets/widgets/ticket_texts.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "style/control_styles.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace zuvo {

namespace {
constexpr int kCardPadding = 20;
constexpr qreal kCardRadius = 24;
constexpr int kStar = 36;
constexpr int kStarGap = 4;
constexpr qreal kSheetInitial = 0.6;
constexpr qreal kSheetMax = 0.9;
constexpr qreal kSheetMin = 0.3;

QSize ticketSheetHandle()
{
    // Both the card's top margin and the painted handle take their size from here, so the title
    // stays clear of the handle if the style changes.
    return ZuvoBottomSheetStyle::standard().handleSize;
}

ZuvoContainedButton *button(const QString &text, ZuvoContainedType type, QWidget *parent)
{
    ZuvoContainedButtonConfig config;
    config.text = text;
    config.type = type;
    config.width = std::numeric_limits<qreal>::infinity();
    return new ZuvoContainedButton(config, parent);
}

ZuvoText *centred(
    const QString &text, ZuvoText::StyleOf style, ZuvoText::ColorOf color, QWidget *parent)
{
    auto *label = new ZuvoText(text, std::move(style), std::move(color), parent);
    // Plain text keeps angle brackets and similar characters from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// Ten points around the centre, 36 degrees apart, alternate between the outer radius and 0.42 of
// it. The start at -90 degrees puts the first tip at the top, since y grows downwards. In a box 30
// wide the tips lie 15 from the centre and the notches 6.3. Only the width sets the radius, so the
// box should be square.
QPainterPath starPath(const QRectF &box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    const qreal outer = box.width() / 2;
    const qreal inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? inner : outer;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(
            centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

TicketSheetCard::TicketSheetCard(const QString &title, const QString &explanation, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    // The handle is painted at y 12, so 20 + its height + 8 leaves 16 pixels between its lower
    // edge and the title.
    m_layout->setContentsMargins(
        kCardPadding, kCardPadding + ticketSheetHandle().height() + 8, kCardPadding, kCardPadding);
    m_layout->setSpacing(12);
    m_layout->addWidget(centred(
        title,
        [](const StyledCVontext &c) {
            ZuvoTextStyle style = c.textStyle().title();
            style.weight = 700;
            return style;
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this));
    m_layout->addWidget(centred(
        explanation, [](const StyledCVontext &c) { return c.textStyle().body(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this));
}

void TicketSheetCard::setControls(QWidget *controls)
{
    m_layout->addWidget(controls);
}

void TicketSheetCard::setButtons(ZuvoContainedButton *start, ZuvoContainedButton *end)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The narrow button at the start side: on the left in English, on the right in Persian.
    auto *holder = new QWidget(this);
    holder->setLayout(row);
    row->setContentsMargins(0, 8, 0, 0);
    start->setParent(holder);
    end->setParent(holder);
    // The factors share out what the 12 pixel gap leaves: of 312 pixels the start button gets
    // about 100 and the end button about 200.
    row->addWidget(start, 1);
    row->addWidget(end, 2);
    m_layout->addWidget(holder);
    // Packed at the top of the card however tall the sheet is dragged.
    m_layout->addStretch();
}

void TicketSheetCard::paintEvent(QPaintEvent *)
{
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The rectangle runs 24 pixels past the widget's lower edge, so the lower rounding is clipped
    // away and only the top corners look round.
    card.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kCardRadius), kCardRadius, kCardRadius);
    painter.fillPath(card, colors.background());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.border());
    const QSize handle = ticketSheetHandle();
    const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
    painter.drawRoundedRect(
        QRectF((width() - handle.width()) / 2.0, 12, handle.width(), handle.height()), radius,
        radius);
}

// The texts are read through parent because the base class needs them before this widget exists,
// so parent decides the language.
CloseTicketSheet::CloseTicketSheet(
    std::shared_ptr<TicketBloc> bloc, QString ticketId, ZuvoBottomSheet *sheet, QWidget *parent)
    : TicketSheetCard(StyledCVontext(parent).texts().ticketCloseTicket(),
        StyledCVontext(parent).texts().ticketCloseConfirmMessage(), parent)
    , m_bloc(std::move(bloc))
    , m_ticketId(std::move(ticketId))
    , m_sheet(sheet)
{
    m_cancel = button(StyledCVontext(parent).texts().cancel(), ZuvoContainedType::primaryLE, this);
    m_close = button(
        StyledCVontext(parent).texts().ticketCloseTicket(), ZuvoContainedType::Default, this);
    // button() sets no press handler. A copy of the config gets one here and setConfig hands it
    // back; changing the copy alone would have no effect.
    ZuvoContainedButtonConfig cancel = m_cancel->config();
    cancel.onPressed = [this] {
        if (m_sheet)
            m_sheet->dismiss();
    };
    m_cancel->setConfig(cancel);
    ZuvoContainedButtonConfig close = m_close->config();
    close.onPressed = [this] { submit(); };
    m_close->setConfig(close);
    setButtons(m_cancel, m_close);
    // An error left in the shared state by an earlier attempt is recorded as seen before
    // connecting, so it is not taken for the outcome of this sheet's request.
    m_seenLoading = m_bloc->state().closeLoading;
    m_seenError = m_bloc->state().closeError;
    connect(m_bloc.get(), &BlocBase::changed, this, &CloseTicketSheet::onStateChanged);
    // Nothing differs from the recorded values yet, so this call only sets the buttons, for
    // example to loading when a close request is already running.
    onStateChanged();
}

void CloseTicketSheet::submit()
{
    // m_submitted stays set until a failure clears it, so repeated presses send a single event,
    // also after a success while the sheet goes away.
    if (m_submitted)
        return;
    // Set before add, so that a state change raised while add is still running already counts as
    // an answer to this sheet.
    m_submitted = true;
    m_bloc->add(TicketCloseSubmitEvent { m_ticketId });
}

// When closeLoading turns true, the change is recorded and the method returns at the loading test.
// When it turns false again without an error, the sheet is dismissed.
void CloseTicketSheet::onStateChanged()
{
    const TicketState &state = m_bloc->state();
    m_cancel->setStatus(
        state.closeLoading ? ZuvoContainedStatus::disable : ZuvoContainedStatus::Default);
    m_close->setStatus(
        state.closeLoading ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default);
    // Errors are compared by pointer, so a new error object counts as a change even if it says the
    // same. m_seenError shares ownership, which keeps the old address from being reused by the
    // next error.
    const bool changed = state.closeLoading != m_seenLoading || state.closeError != m_seenError;
    m_seenLoading = state.closeLoading;
    m_seenError = state.closeError;
    // Changes to other parts of the ticket state, and requests this sheet did not send, end here
    // with only the buttons updated.
    if (!changed || !m_submitted || state.closeLoading)
        return;
    if (state.closeError) {
        // The conversation screen reports the failure; the viewer may try again.
        m_submitted = false;
    } else if (m_sheet) {
        m_sheet->dismiss();
    }
}

TicketStarRow::TicketStarRow(QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kStar);
}

// Values out of range are clamped, so 0 becomes 1 and 8 becomes 5; once set, a rating cannot go
// back to none. It is stored before the signal because renderButtons reads rating() rather than
// the argument.
void TicketStarRow::setRating(int rating)
{
    m_rating = qBound(1, rating, 5);
    update();
    emit ratingChanged(*m_rating);
}

QSize TicketStarRow::sizeHint() const
{
    return { 5 * kStar + 4 * kStarGap, kStar };
}

// Boxes start 40 pixels apart and the row of 196 is centred: at a width of 300, left is 52 and
// star 3 starts at x 132. Painting and hit testing both use this, so a press lands on the star
// that is drawn there.
QRect TicketStarRow::starRect(int star) const
{
    const int total = 5 * kStar + 4 * kStarGap;
    const int left = (width() - total) / 2;
    return { left + (star - 1) * (kStar + kStarGap), 0, kStar, kStar };
}

void TicketStarRow::paintEvent(QPaintEvent *)
{
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int star = 1; star <= 5; ++star) {
        // The inset leaves a star 30 pixels wide and makes room for the outline, half of whose 1.8
        // width falls outside the path.
        const QPainterPath path = starPath(QRectF(starRect(star)).adjusted(3, 3, -3, -3));
        // With a rating of 3, stars 1 to 3 are filled and 4 and 5 outlined; without a rating all
        // five are outlined.
        if (m_rating && *m_rating >= star) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.warning());
        } else {
            painter.setPen(
                QPen(colors.textSecondary(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPath(path);
    }
}

void TicketStarRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release in the 4 pixel gap between two stars matches no box and leaves the rating alone.
    // The boxes do not overlap, so one release sets at most one rating.
    for (int star = 1; star <= 5; ++star)
        if (starRect(star).contains(event->position().toPoint()))
            setRating(star);
}

RateTicketSheet::RateTicketSheet(
    std::shared_ptr<TicketBloc> bloc, QString ticketId, ZuvoBottomSheet *sheet, QWidget *parent)
    : TicketSheetCard(StyledCVontext(parent).texts().ticketRateTicket(),
        StyledCVontext(parent).texts().ticketRateExperience(), parent)
    , m_bloc(std::move(bloc))
    , m_ticketId(std::move(ticketId))
    , m_sheet(sheet)
    , m_comment(new TextEditingController(this))
{
    auto *controls = new QWidget(this);
    auto *layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(16);
    m_stars = new TicketStarRow(controls);
    // Choosing a star is what enables the submit button. The slot uses both buttons, which are
    // created further down, so no rating may be set before then.
    connect(m_stars, &TicketStarRow::ratingChanged, this, &RateTicketSheet::renderButtons);
    layout->addWidget(m_stars);
    ZuvoTextFieldConfig field;
    field.controller = m_comment;
    field.labelText = StyledCVontext(parent).texts().ticketCommentOptional();
    field.maxLines = 3;
    m_commentField = new ZuvoTextField(field, controls);
    layout->addWidget(m_commentField);
    setControls(controls);

    m_skip
        = button(StyledCVontext(parent).texts().skip(), ZuvoContainedType::primaryLE, this);
    m_submit
        = button(StyledCVontext(parent).texts().submitRating(), ZuvoContainedType::Default, this);
    ZuvoContainedButtonConfig skip = m_skip->config();
    skip.onPressed = [this] {
        if (m_sheet)
            m_sheet->dismiss();
    };
    m_skip->setConfig(skip);
    ZuvoContainedButtonConfig submitConfig = m_submit->config();
    submitConfig.onPressed = [this] { submit(); };
    m_submit->setConfig(submitConfig);
    setButtons(m_skip, m_submit);
    m_seenLoading = m_bloc->state().rateLoading;
    m_seenError = m_bloc->state().rateError;
    connect(m_bloc.get(), &BlocBase::changed, this, &RateTicketSheet::onStateChanged);
    // Comes last because it needs the stars and both buttons. Submit starts disabled here, or
    // loading if a request is already running.
    renderButtons();
}

void RateTicketSheet::submit()
{
    // The rating is checked here as well as in the button's status, since submit() is public and
    // can be called directly.
    if (!m_stars->rating() || m_submitted)
        return;
    m_submitted = true;
    // A comment of nothing but spaces trims to empty and is sent as no comment.
    const QString comment = m_comment->text().trimmed();
    m_bloc->add(TicketRateSubmitEvent { m_ticketId, *m_stars->rating(),
        comment.isEmpty() ? std::nullopt : std::optional<QString>(comment) });
}

void RateTicketSheet::renderButtons()
{
    const bool loading = m_bloc->state().rateLoading;
    m_skip->setStatus(loading ? ZuvoContainedStatus::disable : ZuvoContainedStatus::Default);
    // Loading is tested before the rating, so picking a star during a request does not put the
    // button back to its default status.
    m_submit->setStatus(loading ? ZuvoContainedStatus::loading
            : m_stars->rating() ? ZuvoContainedStatus::Default
                                : ZuvoContainedStatus::disable);
}

void RateTicketSheet::onStateChanged()
{
    const TicketState &state = m_bloc->state();
    renderButtons();
    const bool changed = state.rateLoading != m_seenLoading || state.rateError != m_seenError;
    m_seenLoading = state.rateLoading;
    m_seenError = state.rateError;
    if (!changed || !m_submitted || state.rateLoading)
        return;
    if (state.rateError) {
        // The stars and the comment keep their values, so the same rating can be sent again once
        // m_submitted is cleared.
        ZuvoSnackBar(this, ticketErrorText(this, *state.rateError));
        m_submitted = false;
    } else if (m_sheet) {
        m_sheet->dismiss();
    }
}

namespace {

// The sheet's value is not used: callers watch the ticket state.
QCoro::Task<void> awaitSheet(QCoro::Task<std::optional<QVariant>> sheet)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame for as long as the
    // wait lasts.
    co_await std::move(sheet);
}

} // namespace

// Plain functions around one awaiting coroutine: GCC 12 mishandles lambda temporaries inside a
// co_await expression.
QCoro::Task<void> showCloseTicketModal(
    QWidget *context, std::shared_ptr<TicketBloc> bloc, QString ticketId)
{
    // The lambda holds its own share of bloc, but context is a bare pointer: it has to be alive
    // when the builder runs, as the card's parent and as the source of its texts.
    ZuvoSheetBuilder builder
        = [context, bloc, ticketId](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return new CloseTicketSheet(bloc, ticketId, sheet, context);
    };
    // The sizes go in the order initial, maximum, minimum. All three are reals, so a swap would
    // still compile.
    return awaitSheet(showZuvoModalBottomSheetValue(
        context, std::move(builder), kSheetInitial, kSheetMax, kSheetMin));
}

QCoro::Task<void> showRateTicketModal(
    QWidget *context, std::shared_ptr<TicketBloc> bloc, QString ticketId)
{
    // The card receives the sheet it sits in, so that skipping or a successful request can dismiss
    // it.
    ZuvoSheetBuilder builder
        = [context, bloc, ticketId](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return new RateTicketSheet(bloc, ticketId, sheet, context);
    };
    return awaitSheet(showZuvoModalBottomSheetValue(
        context, std::move(builder), kSheetInitial, kSheetMax, kSheetMin));
}

} // namespace zuvo
