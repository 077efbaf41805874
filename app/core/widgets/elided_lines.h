#pragma once
// Text cut to a number of lines with an ellipsis on the last one.
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace zuvo {

// At most maxLines lines of text wrapped to width, the last one elided when text remains.
QStringList wrapElidedLines(const QString &text, const QFont &font, qreal width, int maxLines);

// A label drawing its text in at most maxLines lines of lineHeight, aligned to the start edge.
class ElidedTextLabel : public QWidget
{
    Q_OBJECT
public:
    ElidedTextLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    void setTextFont(const QFont &font);
    void setColor(const QColor &color);
    void setMaxLines(int maxLines);
    QStringList lines() const;
    int maxLines() const { return m_maxLines; }
    QString text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines = 1;
};

} // namespace zuvo
