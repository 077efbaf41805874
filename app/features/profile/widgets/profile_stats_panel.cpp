/*
 * Turns one user into label and value pairs and then into widgets, all within the panel's
 * constructor. The pairs are collected first in two lists: highlights become a row of tiles, and
 * details become rows in a single box beneath. Both loops read these lists, so the order of
 * appending is the order on screen. Nothing here updates the panel later, so a changed user needs
 * a new panel.
 */
#include "features/profile/widgets/profile_stats_panel.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/profile_detail_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zuvo {

// One arg call fills the three markers in the order years, months, days, and a translated template
// has to number them that way. QString::number writes Latin digits in both languages.
QString profileAccountAgeText(const AccountAgeModel &age, bool persian)
{
    return AppLocalizations::forPersian(persian)
        .profileAccountAge()
        .arg(QString::number(age.years), QString::number(age.months), QString::number(age.days));
}

ProfileStatsPanel::ProfileStatsPanel(const UserModel &user, QWidget *parent)
    : QWidget(parent)
{
    const bool fa = isPersian(parent ? parent : this);
    const StyledCVontext ctx(parent ? parent : this);
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    if (!user.rank.isEmpty())
        m_highlights.append({ texts.profileRank(), user.rank });
    // Added without a condition, so the tile row is never empty. A user with no rank and no age
    // gets this one tile across the full width.
    m_highlights.append({ texts.profileTotalXp(), QString::number(user.xp.total) });
    if (user.age)
        m_highlights.append({ texts.profileAge(), QString::number(*user.age) });
    if (user.dateJoined)
        m_details.append({ texts.profileJoined(), ctx.getLocalDateTime(user.dateJoined) });
    if (user.accountAge)
        m_details.append(
            { texts.profileWithUsFor(), profileAccountAgeText(*user.accountAge, fa) });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    for (const auto &[label, value] : m_highlights) {
        auto *tile = new ProfileDetailTile(true, this);
        tile->setObjectName(QStringLiteral("statHighlight"));
        auto *inner = new QVBoxLayout(tile);
        inner->setContentsMargins(8, 12, 8, 12);
        inner->setSpacing(2);
        auto *v = new ZuvoText(
            value, [](const StyledCVontext &c) { return c.textStyle().title(); },
            profilePrimaryColor, tile);
        auto *l = new ZuvoText(label, profileCaptionStyle, profileMutedColor, tile);
        for (ZuvoText *t : { v, l }) {
            t->setAlignment(Qt::AlignCenter);
            t->setTextFormat(Qt::PlainText);
            // Ignoring the text's width hint keeps a long rank from widening its tile; with the
            // equal stretch below, the tiles share the row evenly.
            t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            inner->addWidget(t);
        }
        tiles->addWidget(tile, 1);
    }
    column->addLayout(tiles);
    // Without a joined date or an account age the box is left out, rather than shown empty.
    if (m_details.isEmpty())
        return;
    auto *box = new ProfileDetailTile(false, this);
    box->setObjectName(QStringLiteral("statDetails"));
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(8);
    const char *icons[] = { "assets/icons/calendar.svg", "assets/icons/heart.svg" };
    int index = 0;
    for (const auto &[label, value] : m_details) {
        if (index > 0) {
            auto *divider = new QFrame(box);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            QPalette pal = divider->palette();
            pal.setColor(QPalette::WindowText, ctx.colors().border());
            divider->setPalette(pal);
            rows->addWidget(divider);
        }
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        ZuvoSvgOptions icon;
        icon.size = 20;
        icon.color = ctx.colors().accent();
        // The icon can't follow the index alone, because the joined row may be missing. With both
        // rows, index 0 gets the calendar and index 1 the heart; with only the account age, index
        // 0 gets the heart.
        const bool joined = user.dateJoined && index == 0;
        row->addWidget(new ZuvoSvg(QString::fromLatin1(icons[joined ? 0 : 1]), icon, box));
        auto *textColumn = new QVBoxLayout;
        textColumn->setSpacing(2);
        textColumn->addWidget(new ZuvoText(label, profileCaptionStyle, profileMutedColor, box));
        auto *v = new ZuvoText(
            value, [](const StyledCVontext &c) { return c.textStyle().label(); },
            profilePrimaryColor, box);
        v->setTextFormat(Qt::PlainText);
        textColumn->addWidget(v);
        row->addLayout(textColumn, 1);
        rows->addLayout(row);
        ++index;
    }
    column->addWidget(box);
}

} // namespace zuvo
