#pragma once
// The header card of the profile details page: the avatar and level, the name and username
// editor with its save, and the statistics below them.
#include "core/auth/username_availability_controller.h"
#include "core/model/user_response_model.h"
#include "features/profile/widgets/profile_stats_panel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class ProfileBloc;
class TextEditingController;
class ZuvoContainedButton;
class ZuvoText;
class ZuvoTextField;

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
