#pragma once
// The top bar of the date picker: at the days level the month header (previous, month chip,
// year chip, next); at the months and years levels the level title with a back arrow.
#include <QWidget>
#include <functional>

namespace zuvo {

class CalendarTopBar : public QWidget
{
    Q_OBJECT
public:
    enum class Part { previous, monthChip, yearChip, next, back, title };

    struct Header
    {
        QString monthLabel;
        QString yearLabel;
        bool previousEnabled = false;
        bool nextEnabled = false;
    };

    // The month header.
    CalendarTopBar(Header header, std::function<void(Part)> onTap, QWidget *parent = nullptr);
    // A level title; titleTappable gives the title an action.
    CalendarTopBar(QString title, bool titleTappable, std::function<void(Part)> onTap,
        QWidget *parent = nullptr);

    bool isHeader() const { return m_isHeader; }
    const Header &header() const { return m_header; }
    QString title() const { return m_title; }
    bool isEnabled(Part part) const;
    QRectF partRect(Part part) const;
    // Taps the part as a click would (nothing when it is disabled).
    bool tap(Part part);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal chipWidth(const QString &label) const;
    QFont labelFont() const;

    bool m_isHeader;
    Header m_header;
    QString m_title;
    bool m_titleTappable = false;
    std::function<void(Part)> m_onTap;
};

} // namespace zuvo
