#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zuvo {

class AppLocalizations;

struct MainNavDestination
{
    QString iconAsset;
    std::function<QString(const AppLocalizations &texts)> label;
};

// The four tabs in order: Home, Search, Favorite, Profile; a new list each call.
QList<MainNavDestination> mainNavDestinations();

inline constexpr int searchTabIndex = 1;
inline constexpr int favoriteTabIndex = 2;
inline constexpr int profileTabIndex = 3;

// In this build downloads open the download page in the browser instead of running in-app.
inline constexpr bool isExternalDownloadOnlyPlatform = true;

// The tab a requested page selects: none and below 0 give Home, 3 gives Home too, 4 and above
// give Profile.
int resolveMainTabIndex(std::optional<int> page);

// The selected tab, shared by the shell, its page stack and its navigation.
class SelectedTabNotifier : public QObject
{
    Q_OBJECT
public:
    explicit SelectedTabNotifier(int value = 0, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    { }
    int value() const { return m_value; }
    void setValue(int value)
    {
        if (value == m_value)
            return;
        m_value = value;
        emit changed(value);
    }

signals:
    void changed(int value);

private:
    int m_value;
};

} // namespace zuvo
