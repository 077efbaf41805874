#pragma once
// A label whose font and colour come from tokens, re-read whenever the theme or form factor
// changes. Plain text unless a control asks for rich text; plain text keeps its own direction
// (isolated) inside a panel of either direction.
#include "style/app_text_style.h"

#include <QLabel>
#include <functional>

namespace zuvo {

class StyledCVontext;

class ZuvoText : public QLabel
{
    Q_OBJECT
public:
    using StyleOf = std::function<ZuvoTextStyle(const StyledCVontext &)>;
    using ColorOf = std::function<QColor(const StyledCVontext &)>;

    ZuvoText(const QString &text, StyleOf style, ColorOf color, QWidget *parent = nullptr);
    void restyle();
    // Hide QLabel's: the label shows the text isolated, and text() answers it as given.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Leading and trailing refer to the panel's direction, whatever the text's own.
    void setAlignment(Qt::Alignment alignment);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    StyleOf m_style;
    ColorOf m_color;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
    void applyAlignment();
};

} // namespace zuvo
