#pragma once
// Gallery entries: each builds one sheet of controls in their states. Add an entry with one line
// in entries.cpp.
#include "core/model/user_response_model.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuvo {
class IClock;
}

namespace zuvo::gallery {

struct Entry
{
    QString name;
    std::function<QWidget *()> build;
    QSize size { 720, 520 };
    // Runs once the page is shown (to open a sheet or a notice over it).
    std::function<void(QWidget *page)> afterShow = {};
};

std::vector<Entry> entries();

class ImageServer;

// What every entry expects of the process beyond the platform services and the network module,
// set up once those are: the program's scroll behaviour and fonts, and every picture request
// sent to a loopback server (loaded, failed, loading).
class Setting
{
public:
    Setting();
    ~Setting();
    Setting(const Setting &) = delete;
    Setting &operator=(const Setting &) = delete;

private:
    std::unique_ptr<ImageServer> m_images;
};

// An entry on its stage: a window of the entry's size holding the navigator with a blank base
// page and the entry's page on top, in the theme and language asked for, shown, with the
// entry's afterShow run, then settled. A direction given overrides the language's own.
struct Stage
{
    Stage() = default;
    Stage(Stage &&) = default;
    Stage &operator=(Stage &&) = default;
    // Takes the window down, then ends the entry (untilTheEntryEnds) and lets its waits finish.
    ~Stage();

    std::unique_ptr<QWidget> root;
    QWidget *page = nullptr;
    // Whether it settled (isSettled) within the stage's limit.
    bool settled = false;
};
Stage stage(const Entry &entry, bool dark, const QString &language,
    std::optional<Qt::LayoutDirection> direction = std::nullopt);

// Ends once the entry on stage is taken down. A fake that never answers while the entry shows
// waits on it and then fails, so that no request is left suspended when the process exits.
QCoro::Task<void> untilTheEntryEnds();
// The support-ticket sheets (ticket_entries.cpp).
void appendTicketEntries(std::vector<Entry> &entries);
// The splash, update screens, main shell and birthday greeting.
std::vector<Entry> shellEntries();
// The tickets list, conversation, image viewer, help centre and premium-support sheet.
void appendSupportEntries(std::vector<Entry> &entries);
// The sign-in card's sheets.
std::vector<Entry> loginEntries();
// The home tab, a row's full list and the airing schedule.
std::vector<Entry> homeEntries();
// The plans page, the payment review sheet and the payment result screen.
std::vector<Entry> paymentEntries();
// Everything root waits on has come: no request of the client runs, every picture the
// loopback server answers has loaded or failed, and no animation that ends runs.
bool isSettled(QWidget *root);
// Runs the event loop until the window holding page is settled, or the limit has passed;
// whether it settled.
bool waitUntilSettled(QWidget *page, int limitMs = 30000);
// Opens the client's boxes in the process's support folder. A failure (another process holds
// them) stops the program with its reason: a wait on the failed open would never end.
void openGalleryBoxes();
// Settles before an afterShow goes on (to open a sheet over the loaded page).
void waitForCovers(QWidget *page);
// Settles, then gives the keyboard focus (as Tab does) to the page's first visible child of that
// object or class name, so that its focus ring shows.
void tabFocusTo(QWidget *page, const QString &name);
// The favourites tab.
std::vector<Entry> favoriteEntries();
// The profile completion step, the contact, password and avatar sheets and the verified chip.
std::vector<Entry> profileEntries();
// The in-app download dialog.
void appendDownloadEntries(std::vector<Entry> &entries);
// The Search tab, its filter sheet and a genre's results.
std::vector<Entry> searchEntries();
// The profile tab, its user card and placeholder; settings and its sheets.
std::vector<Entry> profileTabEntries();
// The player screen's chrome, cards and dialogs.
void appendPlayerEntries(std::vector<Entry> &entries);
// The skip offers, the episode-ended overlay and the enhance band.
void appendPlayerSkipEntries(std::vector<Entry> &entries);
// The player screen on the real engine, paused on a frame of the generated clip.
void appendPlayerScreenEntries(std::vector<Entry> &entries);
// The download page: loading, no link, four mirror groups.
void appendDownloadPageEntries(std::vector<Entry> &entries);

// The episode list, its rows and sheets.
std::vector<Entry> episodeEntries();

// The anime detail page, its placeholders and sheets.
std::vector<Entry> detailEntries();
// The offline library, its anime screen, episode rows, delete sheet and completion hint.
void appendOfflineLibraryEntries(std::vector<Entry> &entries);

// The profile details page over a holder that answers the user; today from the clock.
QWidget *profileDetailsSample(UserModel user, std::shared_ptr<IClock> clock = nullptr);
// The birthday section's states, its two sheets and the congratulations.
std::vector<Entry> birthdayEntries();
} // namespace zuvo::gallery
