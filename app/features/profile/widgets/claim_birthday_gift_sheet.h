#pragma once
// The reward sheet of a birthday gift: a floating card with one row per offered reward.
#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace zuvo {

class ZuvoContainedButton;
class ZuvoText;

// The floating card of the reward sheet: one row per option, one of them chosen.
class ClaimBirthdayGiftSheet : public QWidget
{
    Q_OBJECT
public:
    ClaimBirthdayGiftSheet(QStringList options, std::function<void(std::optional<QString>)> close,
        QWidget *parent = nullptr);

    // The kind's description and icon; another kind keeps its own text and a gift card.
    static QString descFor(const QString &option, bool persian);
    static QString iconFor(const QString &option);

    std::optional<QString> chosen() const { return m_chosen; }
    QList<QWidget *> rows() const { return m_rows; }
    ZuvoContainedButton *claimButton() const { return m_claim; }
    ZuvoContainedButton *cancelButton() const { return m_cancel; }
    void choose(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();

    QStringList m_options;
    std::function<void(std::optional<QString>)> m_close;
    std::optional<QString> m_chosen;
    QWidget *m_card = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_subtitle = nullptr;
    QList<QWidget *> m_rows;
    ZuvoContainedButton *m_claim = nullptr;
    ZuvoContainedButton *m_cancel = nullptr;
};

// Opens the reward sheet; completes with the chosen option, none when it closed without one.
QCoro::Task<std::optional<QString>> showClaimBirthdayGiftModal(
    QWidget *context, QStringList options);

} // namespace zuvo
