#pragma once
// The rows and cards of the profile details page: a labelled value, a titled card and a phone
// number with its flag. The details page and the birthday section build their lists from them.
#include <QWidget>
#include <functional>
#include <optional>

namespace zuvo {

class ProfileVerifiedChip;
class ZuvoText;

// A label above a value; the value is a view when given, else its text, isolated left to right
// when asked (addresses and numbers read the same in either language).
class ProfileInfoRow : public QWidget
{
    Q_OBJECT
public:
    ProfileInfoRow(const QString &label, std::optional<QString> value, QWidget *valueView,
        ProfileVerifiedChip *chip, bool leftToRight, std::function<void()> onTap = {},
        QWidget *parent = nullptr);

    QString labelText() const;
    // The shown value text; empty when a value view stands in for it.
    QString valueText() const;
    QWidget *valueView() const { return m_valueView; }
    ProfileVerifiedChip *chip() const { return m_chip; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ZuvoText *m_label;
    ZuvoText *m_value = nullptr;
    QWidget *m_valueView;
    ProfileVerifiedChip *m_chip;
    std::function<void()> m_onTap;
};

// An optional bold title above a rounded card holding the child.
class ProfileDetailSectionCard : public QWidget
{
    Q_OBJECT
public:
    ProfileDetailSectionCard(
        std::optional<QString> title, QWidget *child, QWidget *parent = nullptr);
    QWidget *card() const { return m_card; }

private:
    QWidget *m_card;
};

// The region's flag and the number, left to right in either language.
class ProfilePhoneValue : public QWidget
{
    Q_OBJECT
public:
    ProfilePhoneValue(
        const QString &number, std::optional<QString> region, QWidget *parent = nullptr);
    QString flagAsset() const { return m_flag; }
    QString numberText() const;

private:
    QString m_flag;
    ZuvoText *m_number;
};

} // namespace zuvo
