#pragma once
// The hero card, stats panel and rows of the profile details page.
#include "core/auth/username_availability_controller.h"
#include "core/model/user_response_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class ProfileBloc;
class ProfileVerifiedChip;
class TextEditingController;
class ZuvoContainedButton;
class ZuvoText;
class ZuvoTextField;
class ZuvoUserAvatar;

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

// Rank, total XP and age tiles; the joined date and account age rows.
class ProfileStatsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileStatsPanel(const UserModel &user, QWidget *parent = nullptr);
    // Label and value of each shown highlight and detail, in order.
    QList<std::pair<QString, QString>> highlights() const { return m_highlights; }
    QList<std::pair<QString, QString>> details() const { return m_details; }

private:
    QList<std::pair<QString, QString>> m_highlights;
    QList<std::pair<QString, QString>> m_details;
};

// "2y 3m 10d", or its Persian form with the words for years, months and days.
QString profileAccountAgeText(const AccountAgeModel &age, bool persian);

// The user's header, the name and username editor with its save, and the stats. Typed text
// survives a refreshed user whose identity and names are unchanged.
class ProfileDetailsHero : public QWidget
{
    Q_OBJECT
public:
    // Makes the username check for a base username; the default connects the live check.
    using ControllerFactory
        = std::function<UsernameAvailabilityController *(const QString &current, QObject *owner)>;

    ProfileDetailsHero(UserModel user, bool saving, std::shared_ptr<ProfileBloc> bloc,
        std::function<void()> openAvatarPicker, std::function<void()> openPassword,
        ControllerFactory makeController = {}, QWidget *parent = nullptr);
    ~ProfileDetailsHero() override;

    // A rebuild with the state's user and running flag.
    void setUser(const UserModel &user, bool saving);

    const UserModel &user() const { return m_user; }
    bool canSave() const;
    std::optional<QString> usernameFieldError() const;
    UsernameAvailabilityController *availability() const { return m_availability; }
    QString availabilityBase() const { return m_availabilityBase; }
    TextEditingController *usernameEditor() const { return m_username; }
    TextEditingController *firstNameEditor() const { return m_firstName; }
    TextEditingController *lastNameEditor() const { return m_lastName; }
    ZuvoContainedButton *saveButton() const { return m_save; }
    ZuvoTextField *usernameField() const { return m_usernameField; }
    bool checkingShown() const;
    QString titleText() const;
    QString membershipText() const;
    ProfileStatsPanel *stats() const { return m_stats; }
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool usernameChanged() const;
    bool hasChanges() const;
    bool namesFilled() const;
    void syncFromUser();
    void makeAvailability(const QString &username);
    void onAnyFieldChanged();
    void rebuildHeader();

    UserModel m_user;
    bool m_saving;
    std::shared_ptr<ProfileBloc> m_bloc;
    std::function<void()> m_openAvatarPicker;
    ControllerFactory m_makeController;
    TextEditingController *m_username;
    TextEditingController *m_firstName;
    TextEditingController *m_lastName;
    QPointer<UsernameAvailabilityController> m_availability;
    QString m_availabilityBase;
    QVBoxLayout *m_headerHost = nullptr;
    QPointer<QWidget> m_header;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_membership = nullptr;
    ZuvoTextField *m_usernameField = nullptr;
    QWidget *m_spinnerRow = nullptr;
    ZuvoContainedButton *m_save = nullptr;
    QVBoxLayout *m_statsHost = nullptr;
    ProfileStatsPanel *m_stats = nullptr;
};

} // namespace zuvo
