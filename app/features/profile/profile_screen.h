#pragma once
#include "share/account/bloc/profile_bloc.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class IAuthManager;
class ZuvoItemSetting;

// One of the service's community channels.
struct ProfileCommunityLink
{
    QString englishLabel;
    QString persianLabel;
    QString url;
};

// The fourth tab: the signed-in user's card and account entries, or the sign-in button; the
// settings entry, community links and the version line either way. It reloads the shared
// profile on a language change, a sign-in, a return from the sign-in page and on request.
class ProfileScreen : public QWidget
{
    Q_OBJECT
public:
    enum class CardArea { none, signIn, card, shimmer, retry };

    ProfileScreen(std::shared_ptr<IAuthManager> authManager, std::shared_ptr<ProfileBloc> bloc,
        QWidget *parent = nullptr);

    // The channels from the build configuration, in display order.
    static QList<ProfileCommunityLink> communityLinks();

    bool signedInForm() const { return m_signedIn; }
    CardArea cardArea() const { return m_cardKind; }
    QWidget *cardWidget() const { return m_card; }
    QString versionText() const;
    // Finds a shown element by its object name.
    QWidget *element(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onDependenciesChanged();
    void rebuild();
    void renderCardArea();
    void showFailure(const std::optional<ZuvoException> &error);
    void request();
    void openCommunityLink(const QString &url);
    void push(const QString &location, std::any extra = {});
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildCommunityLinks(QWidget *parent);
    // Reloads when a user is signed in.
    QCoro::Task<void> onLoginNotified();
    QCoro::Task<void> logIn();
    QCoro::Task<void> logOut();

    std::shared_ptr<IAuthManager> m_authManager;
    std::shared_ptr<ProfileBloc> m_bloc;
    QString m_version;
    std::optional<QString> m_language;
    std::optional<ZuvoException> m_shownError;
    bool m_signedIn = false;
    QPointer<QWidget> m_page;
    QVBoxLayout *m_cardHost = nullptr;
    QPointer<QWidget> m_card;
    CardArea m_cardKind = CardArea::none;
};

} // namespace zuvo
