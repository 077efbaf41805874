#pragma once
// Small pieces the account forms share: the sign-in card, the sign-up form, the code panel and
// the profile's sheets.
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text_field.h"

#include <QPushButton>
#include <QRegularExpression>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class ZuvoText;

enum class LoginTextRole { primary, secondary, error, greeting, title };

// A label that shows its text literally (service and user texts never become markup).
ZuvoText *makePlainText(QWidget *parent, LoginTextRole role);
// A flat text button in the accent colour.
QPushButton *makeLinkButton(QWidget *parent);
// Replaces the label text of a field built with one.
void setFieldLabel(ZuvoTextField *field, const QString &label);
// Drops every character outside the class, typed or pasted.
ZuvoInputFormatter allowOnly(const QRegularExpression &characterClass);
// A button of the card: 48 high, as wide as the card, plain, gradient or glass.
ZuvoContainedButtonConfig loginWideButton(bool gradient, bool glass, std::function<void()> action);
// Sets a button's label and status; a button already showing both is left alone.
void setLoginButton(ZuvoContainedButton *button, const QString &text, ZuvoContainedStatus status);
// A page of the card: named, laid out as a column without margins.
QVBoxLayout *loginPageColumn(QWidget *page, const QString &name, int spacing);

// The flag picture of a phone region.
QString phoneRegionFlagAsset(const std::optional<QString> &region);

// The fixed "+98" phone row: flag badge and the phone field, left to right in both languages.
class RegionPhoneRow : public QWidget
{
    Q_OBJECT
public:
    RegionPhoneRow(TextEditingController *controller,
        std::function<void(const QString &)> onSubmitted, ZuvoTextInputAction action,
        QWidget *parent = nullptr);
    ZuvoTextField *field() const { return m_field; }

private:
    ZuvoTextField *m_field;
};

} // namespace zuvo
