#pragma once
// A label whose font and colour come from tokens, re-read whenever the theme or form factor
// changes.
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    StyleOf m_style;
    ColorOf m_color;
};

} // namespace zuvo
