#pragma once
// One option of the reward sheet: kind icon, label and description, and the radio mark on the
// trailing side.
#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoText;

class BirthdayRewardRow : public QWidget
{
public:
    BirthdayRewardRow(QString option, std::function<void()> onTap, QWidget *parent);

    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }
    void refreshTexts(bool persian);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_option;
    std::function<void()> m_onTap;
    ZuvoText *m_label;
    ZuvoText *m_description;
    bool m_chosen = false;
};

} // namespace zuvo
