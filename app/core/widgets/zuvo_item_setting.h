#pragma once
// The setting row of the profile tab and the settings screen.
#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoText;

// A full-width surface row: the icon in the accent colour, the title on one line and an optional
// trailing view. With a tap action the whole row reacts; without one it does not.
class ZuvoItemSetting : public QWidget
{
    Q_OBJECT
public:
    ZuvoItemSetting(QString icon, QString title, QWidget *trailing = nullptr,
        std::function<void()> onTap = {}, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const;
    QWidget *trailing() const { return m_trailing; }
    bool isTappable() const { return bool(m_onTap); }
    // Runs the tap action, as a tap does.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyHeight();

    QString m_icon;
    ZuvoText *m_title;
    QWidget *m_trailing;
    std::function<void()> m_onTap;
};

} // namespace zuvo
