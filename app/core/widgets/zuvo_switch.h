#pragma once
// The themed on/off switch. It keeps its own position: the parent's later value does not move it.
#include <QPointer>
#include <QWidget>
#include <functional>

#include <QVariantAnimation>

namespace zuvo {

class ZuvoSwitch : public QWidget
{
    Q_OBJECT
public:
    ZuvoSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    // A new value from the parent; the shown position stays as it is.
    void setValue(bool value) { m_value = value; }
    void toggle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_value;
    bool m_on;
    qreal m_position; // 0 off .. 1 on, animated
    std::function<void(bool)> m_onChanged;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace zuvo
