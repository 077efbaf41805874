#pragma once
// A choice chip of the player's settings panel: coral while selected, neutral grey otherwise,
// easing between the two looks; a disabled chip is drawn faded and takes no taps.
#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

namespace zuvo {

class SettingsChip : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kLookChangeMs = 180;
    static const QColor selectedAccent;

    SettingsChip(const QString &label, bool selected, bool enabled, QWidget *parent = nullptr);

    // A small green pill after the label ("½ price").
    void setMark(const QString &mark);
    QString mark() const { return m_mark; }
    // 0 = the unselected look, 1 = the selected look; eased between while changing.
    qreal selectedness() const { return m_selectedness; }
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(bool selected);

    QString m_mark;
    qreal m_selectedness = 0;
    QVariantAnimation *m_look = nullptr;
};

} // namespace zuvo
