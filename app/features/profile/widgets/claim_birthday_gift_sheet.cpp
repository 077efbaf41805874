/*
 * Shows the offered birthday rewards as rows on a card and returns the one the user claims. A tap
 * on a row goes to choose(), which stores the option in m_chosen, marks that row and lets render()
 * enable the claim button. Claim and cancel both leave through the same close callback, with the
 * option or with nothing. showClaimBirthdayGiftModal() maps these two cases to closing the sheet
 * with a value or dismissing it.
 */
#include "features/profile/widgets/claim_birthday_gift_sheet.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/birthday_reward_row.h"
#include "features/profile/widgets/birthday_sheet_parts.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zuvo {

// The comparison ignores case, so "XP" and "xp" get the same hint. An option of another kind is
// returned exactly as it came, not in lower case.
QString ClaimBirthdayGiftSheet::descFor(const QString &option, bool persian)
{
    const QString kind = option.toLower();
    if (kind == QLatin1String("xp"))
        return AppLocalizations::forPersian(persian).birthdayXpRewardHint();
    if (kind == QLatin1String("subscription"))
        return AppLocalizations::forPersian(persian).birthdaySubscriptionRewardHint();
    return option;
}

// Uses the same case-blind match as descFor(); a new kind has to be added to both to get its own
// hint and icon.
QString ClaimBirthdayGiftSheet::iconFor(const QString &option)
{
    const QString kind = option.toLower();
    if (kind == QLatin1String("xp"))
        return QStringLiteral("assets/icons/star.svg");
    if (kind == QLatin1String("subscription"))
        return QStringLiteral("assets/icons/crown.svg");
    return QStringLiteral("assets/icons/gift.svg");
}

ClaimBirthdayGiftSheet::ClaimBirthdayGiftSheet(
    QStringList options, std::function<void(std::optional<QString>)> close, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("claimBirthdayGiftSheet"));
    auto *outer = new QVBoxLayout(this);
    // Floating: a margin all round.
    outer->setContentsMargins(16, 16, 16, 16);
    m_card = new QWidget(this);
    outer->addWidget(m_card);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(10);
    column->addWidget(birthdayHandle(m_card), 0, Qt::AlignHCenter);
    ZuvoSvgOptions cake;
    cake.size = 44;
    cake.color = QColor::fromRgba(0xFFFF3D9A);
    column->addWidget(
        new ZuvoSvg(QStringLiteral("assets/icons/cake.svg"), cake, m_card), 0, Qt::AlignHCenter);
    m_title = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().title(); }, false);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_subtitle = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().body(); }, true);
    m_subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_subtitle);
    column->addSpacing(4);
    // The callbacks below hold a QPointer, so a call that arrives after the sheet is gone does
    // nothing.
    QPointer<ClaimBirthdayGiftSheet> self(this);
    // Row i belongs to option i, and the callback captures the index, not the text. If two options
    // have the same text, only the tapped row is marked.
    for (int i = 0; i < m_options.size(); ++i) {
        auto *row = new BirthdayRewardRow(
            m_options[i],
            [self, i] {
                if (self)
                    self->choose(i);
            },
            m_card);
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addSpacing(6);
    m_claim = birthdayButton(
        false,
        [self] {
            // The choice is checked here too, so an empty choice cannot leave through the claim
            // button; that value is reserved for cancel.
            if (self && self->m_chosen && self->m_close)
                self->m_close(self->m_chosen);
        },
        m_card);
    m_claim->setObjectName(QStringLiteral("claimGift"));
    column->addWidget(m_claim);
    m_cancel = birthdayButton(
        true,
        [self] {
            if (self && self->m_close)
                self->m_close(std::nullopt);
        },
        m_card);
    m_cancel->setObjectName(QStringLiteral("cancelGift"));
    column->addWidget(m_cancel);
    render();
}

// Replaces an earlier choice; an index outside the options leaves the current one as it was. A
// choice can be changed but not taken back.
void ClaimBirthdayGiftSheet::choose(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    m_chosen = m_options[index];
    // Visiting all the rows also clears the mark of the one chosen before. The cast holds because
    // the constructor appends nothing but BirthdayRewardRow objects to m_rows.
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<BirthdayRewardRow *>(m_rows[i])->setChosen(i == index);
    render();
}

void ClaimBirthdayGiftSheet::render()
{
    const bool fa = isPersian(this);
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    m_title->setText(texts.birthdayGreetingTitle());
    m_subtitle->setText(texts.birthdayChooseReward());
    for (QWidget *row : std::as_const(m_rows))
        static_cast<BirthdayRewardRow *>(row)->refreshTexts(fa);
    // The claim button stays disabled until choose() has stored an option.
    setBirthdayButton(m_claim, texts.birthdayClaimGift(),
        m_chosen ? ZuvoContainedStatus::Default : ZuvoContainedStatus::disable);
    setBirthdayButton(m_cancel, texts.cancel(), ZuvoContainedStatus::Default);
}

void ClaimBirthdayGiftSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
}

void ClaimBirthdayGiftSheet::paintEvent(QPaintEvent *)
{
    // m_card is a plain widget that only carries the layout, so the card is painted here at its
    // geometry, behind the child widgets.
    paintBirthdayCard(this, QRectF(m_card->geometry()), true);
}

QCoro::Task<std::optional<QString>> showClaimBirthdayGiftModal(
    QWidget *context, QStringList options)
{
    // The options are captured by value, so the builder does not depend on this function's
    // parameter.
    ZuvoSheetBuilder builder = [options](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        QPointer<ZuvoBottomSheet> guard(sheet);
        sheet->setBarrier(0.55, 0, QColor(Qt::black));
        sheet->fitContent(birthdaySheetResize);
        return new ClaimBirthdayGiftSheet(options, [guard](std::optional<QString> choice) {
            if (!guard)
                return;
            // Dismissing leaves the awaited optional empty, which is how the caller tells a cancel
            // from a claimed option.
            if (choice)
                guard->close(*choice);
            else
                guard->dismiss();
        });
    };
    co_return co_await showZuvoModalBottomSheet<QString>(
        context, std::move(builder), 0.9, 0.95, 0.3);
}

} // namespace zuvo
