#pragma once
#include <QList>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace zuvo {

class ZuvoContainedButton;

// Seven day chips, Saturday first, on a horizontally scrolling panel; today's chip reads "Today".
class AiringDayChipBar : public QWidget
{
    Q_OBJECT
public:
    // The service's day values in chip order.
    static const QStringList &chipOrder();
    // "Today" for today's chip, else the weekday's full name in the interface language.
    static QString localizedDayLabel(const QString &day, const QWidget *context);

    AiringDayChipBar(
        QString selectedDay, std::function<void(QString)> onSelected, QWidget *parent = nullptr);
    void setSelectedDay(const QString &day);
    QString selectedDay() const { return m_selected; }
    const QList<ZuvoContainedButton *> &chips() const { return m_chips; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QString m_selected;
    std::function<void(QString)> m_onSelected;
    QHBoxLayout *m_row = nullptr;
    QList<ZuvoContainedButton *> m_chips;
};

} // namespace zuvo
