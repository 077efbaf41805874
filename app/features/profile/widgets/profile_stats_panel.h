#pragma once
// The statistics of the profile details page: the highlight tiles and the membership rows, with
// the account age in words.
#include "core/model/user_response_model.h"

#include <QWidget>

namespace zuvo {

// Rank, total XP and age tiles; the joined date and account age rows.
class ProfileStatsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileStatsPanel(const UserModel &user, QWidget *parent = nullptr);
    // Label and value of each shown highlight and detail, in order.
    QList<std::pair<QString, QString>> highlights() const { return m_highlights; }
    QList<std::pair<QString, QString>> details() const { return m_details; }

private:
    QList<std::pair<QString, QString>> m_highlights;
    QList<std::pair<QString, QString>> m_details;
};

// "2y 3m 10d", or its Persian form with the words for years, months and days.
QString profileAccountAgeText(const AccountAgeModel &age, bool persian);

} // namespace zuvo
