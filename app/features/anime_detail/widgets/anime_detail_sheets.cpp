/*
 * Provides the detail page's bottom sheets for rating, confirming a removal and sharing, along
 * with the rating button and the picker. The show functions wrap the content in a builder that
 * receives the sheet; the content's buttons then close that sheet with a result for the awaiting
 * caller, or dismiss it. In the rating sheet a drag runs from the picker through a callback into
 * the sheet's whole-number score and back into the picker by setValue, and that score is what gets
 * submitted. Callbacks that can outlive the sheet or the page hold them through QPointer and test
 * them before use.
 */
#include "features/anime_detail/widgets/anime_detail_sheets.h"

#include "core/desktop/selection_haptic.h"
#include "core/desktop/share.h"
#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/anime_detail/widgets/rating_score.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr QRgb pink = 0xFFFF3D9A;
// Half the knob's width. The track is inset by it at both ends, so the knob stays inside the
// widget at 1 and at 10.
constexpr qreal thumbRadius = 14;
// Height of the caption above the track; the pressable strip begins here.
constexpr int trackTop = 24;
constexpr int trackHeight = 46;

QColor sheetColor(const StyledCVontext &context)
{
    return QColor::fromRgba(context.isDarkMode() ? 0xFF171721 : 0xFFF5F5F5);
}

ZuvoText *sheetText(
    const QString &text, int desktopSize, int size, int weight, bool secondary, QWidget *parent)
{
    auto *label = new ZuvoText(
        text,
        [desktopSize, size, weight](const StyledCVontext &c) {
            return ZuvoTextStyle { c.isDesktop() ? desktopSize : size, weight, {} };
        },
        [secondary](const StyledCVontext &c) {
            return secondary ? c.colors().textSecondary() : c.colors().textPrimary();
        },
        parent);
    label->setTextFormat(Qt::PlainText);
    // Questions may need several lines on a narrow sheet; ShareRow turns wrapping off again for
    // its label.
    label->setWordWrap(true);
    return label;
}

ZuvoContainedButton *sheetButton(
    const QString &text, ZuvoContainedType type, std::function<void()> onPressed, QWidget *parent)
{
    ZuvoContainedButtonConfig config;
    config.text = text;
    config.type = type;
    // Only the default type has the gradient, which sets the confirming button apart from Cancel.
    config.isGradient = type == ZuvoContainedType::Default;
    config.size = ZuvoContainedSize::medium;
    config.onPressed = std::move(onPressed);
    return new ZuvoContainedButton(std::move(config), parent);
}

// The rounded card the confirmations stand in.
class SheetCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(sheetColor(StyledCVontext(this)));
        p.drawRoundedRect(rect(), 18, 18);
    }
};

// A confirmation card: title, question and Cancel / confirm closing with false / true.
QWidget *confirmCard(ZuvoBottomSheet *sheet, QWidget *context, const QString &title,
    const QString &question, const QString &confirm)
{
    // Created without a parent and returned that way, so it is left to the builder's caller to
    // take it in.
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(16, 16, 16, 16);
    auto *card = new SheetCard(outer);
    card->setObjectName(QStringLiteral("confirmCard"));
    outerLayout->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(sheetText(title, 16, 12, 700, false, card));
    column->addSpacing(4);
    column->addWidget(sheetText(question, 16, 11, 400, true, card));
    column->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // QPointer becomes null when the sheet is destroyed, so a late press does nothing instead of
    // reaching a dead object.
    QPointer<ZuvoBottomSheet> guard(sheet);
    auto *cancel = sheetButton(
        StyledCVontext(context).texts().cancel(), ZuvoContainedType::primaryLE,
        [guard] {
            if (guard)
                guard->close(false);
        },
        card);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto *accept = sheetButton(
        confirm, ZuvoContainedType::Default,
        [guard] {
            if (guard)
                guard->close(true);
        },
        card);
    accept->setObjectName(QStringLiteral("confirmAccept"));
    row->addWidget(cancel, 1);
    row->addWidget(accept, 1);
    column->addLayout(row);
    return outer;
}

// Not a coroutine itself: it returns the helper's task, and its own parameters end with the call.
// The builder therefore captures the strings by value, while the context pointer has to stay valid
// until the builder has run. Callers must look at the value held, because an optional holding
// false still counts as true in a condition.
QCoro::Task<std::optional<bool>> showConfirm(
    QWidget *context, QString title, QString question, QString confirm)
{
    ZuvoSheetBuilder builder
        = [context, title, question, confirm](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return confirmCard(sheet, context, title, question, confirm);
    };
    return showZuvoModalBottomSheet<bool>(context, std::move(builder), 0.35, 0.6, 0.25);
}

// One row of the share sheet: icon at the start and the label.
class ShareRow : public QWidget
{
public:
    ShareRow(
        const QString &icon, const QString &label, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        ZuvoSvgOptions options;
        options.size = 22;
        row->addWidget(new ZuvoSvg(icon, options, this));
        auto *text = sheetText(label, 18, 14, 500, false, this);
        // Keeps the label on one line, undoing the wrapping set by sheetText.
        text->setWordWrap(false);
        row->addWidget(text, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so testing the position lets a user back out by dragging off the row.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Awaits the sheet and drops its value, which gives showShareOptions a task without a result to
// detach.
QCoro::Task<void> openShareSheet(QWidget *context, ZuvoSheetBuilder builder)
{
    co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.25, 0.5, 0.2);
}

// Takes both arguments by value so that they live in the coroutine's frame while the share is
// pending, after the row that started it may be gone. Exceptions derived from std::exception end
// here and do not reach the detached task's owner.
QCoro::Task<void> shareAfterClose(std::shared_ptr<IShare> share, QString link)
{
    try {
        co_await share->shareText(link);
    } catch (const std::exception &) {
        // The share action's outcome is not examined.
    }
}

} // namespace

// Shows a score and reports picks through the callback. A null haptic is replaced by the desktop
// one, which lets pick dereference m_haptic unchecked.
DragToRatePicker::DragToRatePicker(double value, std::function<void(double)> onChanged,
    std::shared_ptr<ISelectionHaptic> haptic, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
    , m_haptic(haptic ? std::move(haptic) : std::make_shared<DesktopSelectionHaptic>())
{
    setObjectName(QStringLiteral("dragToRatePicker"));
    // Scores run from left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);
    // Adds up to 90 pixels: 24 for the caption, 46 for the track and 20 for the row of numbers.
    setMinimumHeight(trackTop + trackHeight + 20);
    setCursor(Qt::PointingHandCursor);
}

// Repaints without calling m_onChanged, so the owner can call it from inside that callback without
// starting a loop.
void DragToRatePicker::setValue(double value)
{
    m_value = value;
    update();
}

int DragToRatePicker::displayValue() const
{
    return ratingDisplayValue(m_value);
}

QRect DragToRatePicker::trackArea() const
{
    return { 0, trackTop, width(), trackHeight };
}

// Hands the raw position on, which may lie outside the widget during a drag. No repaint is asked
// for here: the owner's callback has to answer with setValue for the knob to move, as
// UserRatingSheet does.
void DragToRatePicker::pick(qreal x)
{
    ratingPickerUpdate(x, width(), m_value, *m_haptic, m_onChanged);
}

void DragToRatePicker::mousePressEvent(QMouseEvent *event)
{
    // A press counts only on the track strip, not on the caption or the numbers.
    if (trackArea().contains(event->position().toPoint()))
        pick(event->position().x());
}

void DragToRatePicker::mouseMoveEvent(QMouseEvent *event)
{
    // While the left button is held only the horizontal position matters, so the pointer may drift
    // above or below the track without losing the drag.
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().x());
}

void DragToRatePicker::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(context.isDesktop() ? 14 : 12);
    p.setFont(font);
    p.setPen(context.colors().textSecondary());
    // The painter follows the application's direction; the caption stays at the left.
    p.drawText(QRect(0, 0, width(), trackTop), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
        StyledCVontext(this).texts().detailDragToRate());
    const int shown = displayValue();
    // The knob's centre travels the width less one knob; a widget narrower than the knob gives
    // zero instead of a negative length.
    const qreal span = std::max(0.0, width() - 2 * thumbRadius);
    // Nine steps lie between 1 and 10, so score 1 maps to 0 and score 10 to 1. In a widget 328
    // wide the span is 300, and score 5 gives 4/9, a filled length of about 133. Values outside
    // the scale stay at an end.
    const qreal t = std::clamp((shown - 1) / 9.0, 0.0, 1.0);
    const qreal centreY = trackTop + trackHeight / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(context.colors().border());
    p.drawRoundedRect(QRectF(thumbRadius, centreY - 3, span, 6), 3, 3);
    p.setBrush(QColor::fromRgba(pink));
    p.drawRoundedRect(QRectF(thumbRadius, centreY - 3, t * span, 6), 3, 3);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor::fromRgba(pink), 3));
    // The three-pixel outline is centred on the path, so the ellipse is drawn 1.5 smaller on each
    // side and the knob's outer edge lands exactly on thumbRadius.
    p.drawEllipse(QRectF(
        t * span + 1.5, centreY - thumbRadius + 1.5, 2 * thumbRadius - 3, 2 * thumbRadius - 3));
    const qreal labelsTop = trackTop + trackHeight;
    for (int score = 1; score <= 10; ++score) {
        QFont labelFont = font;
        labelFont.setBold(score == shown);
        p.setFont(labelFont);
        p.setPen(score == shown ? QColor::fromRgba(pink) : context.colors().textSecondary());
        // Same mapping as the knob's centre, so each number stands right under the place where the
        // knob rests for it: score 5 at about 147 in a widget of 328.
        const qreal x = thumbRadius + (score - 1) / 9.0 * span;
        // The box is as wide as the knob, so the outer numbers end exactly at the widget's edges.
        p.drawText(QRectF(x - 14, labelsTop, 28, 18), Qt::AlignCenter, QString::number(score));
    }
}

// Starts from the score as the picker displays it, so the large figure, the knob and a submission
// without any drag agree from the beginning.
UserRatingSheet::UserRatingSheet(double initialScore, bool hasRating, ZuvoBottomSheet *sheet,
    std::shared_ptr<ISelectionHaptic> haptic, QWidget *context)
    : m_score(ratingDisplayValue(initialScore))
{
    setObjectName(QStringLiteral("userRatingSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    column->addWidget(
        sheetText(StyledCVontext(context).texts().detailRateAnime(), 20, 16, 700, false, this), 0,
        Qt::AlignHCenter);
    auto *pill = new QWidget(this);
    pill->setObjectName(QStringLiteral("ratingPill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    // The selector names the pill, so the white ground and the rounding do not spread to the
    // labels inside it.
    pill->setStyleSheet(QStringLiteral("#ratingPill{background:white;border-radius:20px;}"));
    // Keeps score, scale and star in this order in right-to-left languages too.
    pill->setLayoutDirection(Qt::LeftToRight);
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(16, 4, 16, 4);
    pillRow->setSpacing(4);
    m_scoreText = new ZuvoText(
        QString::number(m_score),
        [](const StyledCVontext &) {
            return ZuvoTextStyle { 32, 800, {} };
        },
        [](const StyledCVontext &) { return QColor::fromRgba(pink); }, pill);
    m_scoreText->setObjectName(QStringLiteral("ratingScore"));
    pillRow->addWidget(m_scoreText);
    auto *outOf = new ZuvoText(
        QStringLiteral("/10"),
        [](const StyledCVontext &) {
            return ZuvoTextStyle { 16, 500, {} };
        },
        [](const StyledCVontext &) { return QColor::fromRgba(0xFF757575); }, pill);
    pillRow->addWidget(outOf);
    ZuvoSvgOptions star;
    star.size = 20;
    star.colorFilterEmpty = true;
    pillRow->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/star.svg"), star, pill));
    column->addWidget(pill, 0, Qt::AlignHCenter);
    QPointer<UserRatingSheet> self(this);
    m_picker = new DragToRatePicker(
        m_score,
        [self](double value) {
            if (!self)
                return;
            // Rounds to the nearest whole score, 7.6 to 8, and the rounded number is also what
            // goes back to the picker. m_picker is assigned by the time this runs, since picks
            // come from mouse events only.
            self->m_score = int(std::lround(value));
            self->m_scoreText->setText(QString::number(self->m_score));
            self->m_picker->setValue(self->m_score);
        },
        std::move(haptic), this);
    column->addWidget(m_picker);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QPointer<ZuvoBottomSheet> guard(sheet);
    auto *cancel = sheetButton(
        StyledCVontext(context).texts().cancel(), ZuvoContainedType::primaryLE,
        [guard] {
            // Cancel dismisses the sheet without passing a result, unlike the confirmation card,
            // whose Cancel closes with false.
            if (guard)
                guard->dismiss();
        },
        this);
    cancel->setObjectName(QStringLiteral("ratingCancel"));
    auto *submit = sheetButton(
        StyledCVontext(context).texts().submitRating(), ZuvoContainedType::Default,
        [guard, self] {
            // Both are needed: the sheet to close and this widget for the score. The score is read
            // at the press, so the last pick counts.
            if (guard && self)
                guard->close(
                    QVariant::fromValue(UserRatingModalResult { double(self->m_score), false }));
        },
        this);
    submit->setObjectName(QStringLiteral("ratingSubmit"));
    row->addWidget(cancel, 1);
    // The stretch factors share the row one to two, making the submit button the wider one.
    row->addWidget(submit, 2);
    column->addLayout(row);
    // Removal is offered only where a rating exists. The button changes no rating itself: it
    // closes the sheet with no score and the flag set, and acting on that is left to the caller.
    if (hasRating) {
        ZuvoContainedButtonConfig config;
        config.text = StyledCVontext(context).texts().detailRemoveRating();
        config.type = ZuvoContainedType::tertiary;
        config.size = ZuvoContainedSize::small;
        config.onPressed = [guard] {
            if (guard)
                guard->close(QVariant::fromValue(UserRatingModalResult { std::nullopt, true }));
        };
        auto *remove = new ZuvoContainedButton(std::move(config), this);
        remove->setObjectName(QStringLiteral("ratingRemove"));
        column->addWidget(remove, 0, Qt::AlignHCenter);
    }
}

AnimeDetailRatingButton::AnimeDetailRatingButton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("animeDetailRatingButton"));
    setCursor(Qt::PointingHandCursor);
    // Lets the button take focus by Tab as well as by click, which keyPressEvent depends on.
    setFocusPolicy(Qt::StrongFocus);
}

void AnimeDetailRatingButton::setState(bool loading, std::optional<double> userRating)
{
    // An unchanged state causes neither a layout pass nor a repaint.
    if (m_loading == loading && m_userRating == userRating)
        return;
    m_loading = loading;
    m_userRating = userRating;
    // The label switches between a score and the word for rating, so the preferred width may
    // change with it.
    updateGeometry();
    update();
}

QString AnimeDetailRatingButton::labelText() const
{
    return m_userRating ? formatRatingScore(*m_userRating)
                        : StyledCVontext(this).texts().detailRate();
}

QSize AnimeDetailRatingButton::sizeHint() const
{
    const StyledCVontext context(this);
    QFont font = this->font();
    font.setPixelSize(context.isDesktop() ? 16 : 14);
    // Measured in bold although the unrated label is painted in normal weight, so the hint leaves
    // room for either.
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(labelText());
    // Text, 20 for the star, 4 for the gap and 16 of padding on each side: a text of 40 gives a
    // width of 96.
    return { text + 20 + 4 + 32, context.isMobile() ? 46 : 52 };
}

void AnimeDetailRatingButton::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_userRating ? QColor(Qt::white) : context.colors().surface());
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    QFont font = p.font();
    font.setPixelSize(context.isDesktop() ? 16 : 14);
    font.setBold(bool(m_userRating));
    p.setFont(font);
    const QString label = labelText();
    // Measured again with the font actually painted, as the weight depends on whether there is a
    // rating; star and text are then centred as one group.
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);
    const int total = textWidth + 4 + 20;
    int x = (width() - total) / 2;
    // The score is followed by its star in the reading direction, as "Rate" is by its star.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor tint = QColor::fromRgba(m_userRating ? pink : 0xFFFFC107);
    // True when exactly one of "no rating" and "right to left" holds. Unrated, the star is left in
    // left-to-right layouts and right in the others; with a rating the sides swap. In a rated
    // button 120 wide with a text of 40 from left to right, the group is 64 wide, the text starts
    // at 28 and the star at 72.
    const bool iconFirst = !m_userRating != rtl;
    const QRect iconRect(iconFirst ? x : x + textWidth + 4, (height() - 20) / 2, 20, 20);
    const QRect textRect(iconFirst ? x + 24 : x, 0, textWidth, height());
    paintZuvoSvg(p, iconRect, QStringLiteral("assets/icons/star.svg"), tint);
    p.setPen(m_userRating ? QColor::fromRgba(pink) : context.colors().textPrimary());
    p.drawText(textRect, Qt::AlignCenter, label);
    // Painted last so that the pill's fill does not cover the ring.
    paintFocusRing(p, this, QRectF(rect()), height() / 2.0 - 1);
}

void AnimeDetailRatingButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Taps are ignored while loading, so a second action cannot start before the first is done. As
    // in ShareRow, dragging off before the release cancels.
    if (!m_loading && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void AnimeDetailRatingButton::keyPressEvent(QKeyEvent *event)
{
    if (!pressesControl(event)) {
        // Other keys go to the base class, which lets them travel on to the parent. An activating
        // key pressed while loading is taken but has no effect.
        QWidget::keyPressEvent(event);
        return;
    }
    if (!m_loading && m_onTap)
        m_onTap();
}

QCoro::Task<std::optional<UserRatingModalResult>> showUserRatingModal(QWidget *context,
    bool hasRating, std::optional<double> userRating, std::shared_ptr<ISelectionHaptic> haptic)
{
    // Settled before the sheet opens; the builder captures the number and shares ownership of the
    // haptic, as it may run after this function has returned.
    const double initial = ratingInitialScore(userRating);
    ZuvoSheetBuilder builder = [context, hasRating, initial, haptic](
                                   ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return new UserRatingSheet(initial, hasRating, sheet, haptic, context);
    };
    return showZuvoModalBottomSheet<UserRatingModalResult>(
        context, std::move(builder), 0.5, 0.8, 0.3);
}

QCoro::Task<std::optional<bool>> showRemoveRatingConfirmModal(QWidget *context)
{
    return showConfirm(context, StyledCVontext(context).texts().detailRemoveRating(),
        StyledCVontext(context).texts().detailRemoveRatingConfirm(),
        StyledCVontext(context).texts().detailRemoveRating());
}

QCoro::Task<std::optional<bool>> showRemoveFavoriteConfirmModal(QWidget *context)
{
    return showConfirm(context, StyledCVontext(context).texts().detailRemoveFromFavorites(),
        StyledCVontext(context).texts().detailRemoveFavoriteConfirm(),
        StyledCVontext(context).texts().detailRemove());
}

// Returns at once and reports nothing back: the sheet runs as a detached task, and each row closes
// it before or after its own action.
void showShareOptions(QWidget *context, const QString &link, std::shared_ptr<IShare> share)
{
    ZuvoSheetBuilder builder
        = [context, link, share](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("shareSheet"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 16, 0, 16);
        column->setSpacing(2);
        QPointer<ZuvoBottomSheet> guard(sheet);
        // The rows are pressed long after this call, so the page is watched as well; it may have
        // been closed by then.
        QPointer<QWidget> page(context);
        auto *shareRow = new ShareRow(
            QStringLiteral("assets/icons/share.svg"), StyledCVontext(context).texts().detailShare(),
            [guard, share, link] {
                // The sheet is dismissed before the share starts. Without a share object the row
                // does nothing more than close it.
                if (guard)
                    guard->dismiss();
                if (share)
                    detach(shareAfterClose(share, link), "share link");
            },
            content);
        shareRow->setObjectName(QStringLiteral("shareRow"));
        auto *copyRow = new ShareRow(
            QStringLiteral("assets/icons/copy.svg"), StyledCVontext(context).texts().copyLink(),
            [guard, page, link] {
                // The copy needs neither sheet nor page, so it comes first and succeeds even when
                // both are gone.
                QGuiApplication::clipboard()->setText(link);
                if (guard)
                    guard->dismiss();
                // The message is shown on the page, because the sheet has just been dismissed.
                if (page)
                    ZuvoSnackBar(page, StyledCVontext(page).texts().detailLinkCopied());
            },
            content);
        copyRow->setObjectName(QStringLiteral("copyRow"));
        column->addWidget(shareRow);
        column->addWidget(copyRow);
        // Takes the spare height, so both rows stay together at the top of a taller sheet.
        column->addStretch(1);
        return content;
    };
    detach(openShareSheet(context, std::move(builder)), "share options");
}

} // namespace zuvo
