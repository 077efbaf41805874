#pragma once
// The choice tile of the settings sheets.
#include <QWidget>
#include <functional>

namespace zuvo {

// A raised tile with a picture and a bold title. A tap runs the action, then closes the sheet
// around it when asked to.
class ZuvoFlagLanguage : public QWidget
{
    Q_OBJECT
public:
    ZuvoFlagLanguage(QString title, QString picture, std::function<void()> onTap, bool tint,
        bool closeAfter, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // Runs what a tap runs.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_title;
    std::function<void()> m_onTap;
    bool m_closeAfter;
};

} // namespace zuvo
