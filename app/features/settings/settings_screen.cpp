/*
 * Shows the settings page: a dark theme switch, a language row, and a section for the default
 * playback quality and server. Rows are not updated in place; rebuild clears them and makes new
 * ones from the current values. Language, quality and server are chosen in a common bottom sheet,
 * whose tiles reach their owner through a guarded pointer because the sheet may outlive it. The
 * player section first shows the servers at hand and replaces them when the repository answers.
 * The screen's top rows and the player section rebuild separately.
 */
#include "features/settings/settings_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/utils/ltr_text_isolate.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_item_setting.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_switch.h"
#include "core/widgets/zuvo_text.h"
#include "features/settings/data/settings_choices.h"
#include "features/settings/widgets/zuvo_flag_language.h"
#include "share/playback/data/repository/player_servers_repository.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree at once, so nothing finds the old row; freed later, as a
            // handler of it may still be running.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // An item taken from a layout belongs to the caller. Deleting it does not delete its
        // widget, which is why the widget is dealt with above; spacers have none and end here.
        delete item;
    }
}

// A text followed, 6 apart, by the edit icon.
QWidget *editTrailing(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *label = new ZuvoText(
        text, [](const StyledCVontext &c) { return c.textStyle().body(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, box);
    label->setObjectName(QStringLiteral("settingValue"));
    row->addWidget(label);
    ZuvoSvgOptions icon;
    icon.size = 18;
    // Read once, while the label gets functions for its style and colour. The icon takes on a new
    // theme's accent when the row is built again.
    icon.color = StyledCVontext(parent).colors().accent();
    row->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/edit-2.svg"), icon, box));
    return box;
}

ZuvoText *settingsBoldText(const QString &text, QWidget *parent)
{
    return new ZuvoText(
        text, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, parent);
}

QString isolated(const QString &text)
{
    // Wraps the text in a left-to-right isolate and its closing mark, so that a label such as
    // 1080p keeps its order inside a right-to-left line.
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace

// Opens a sheet with a heading, a subtitle and the given tiles. The tiles come from a function, as
// the widgets are made only when the sheet builds its content. The two sets of sizes are fractions
// for desktop and for other layouts, each in the order initial, max, min.
void showSettingsChoiceSheet(QWidget *context, QString title, QString subtitle,
    std::function<QList<QWidget *>()> tiles, qreal desktopInitial, qreal desktopMax,
    qreal desktopMin, qreal otherInitial, qreal otherMax, qreal otherMin)
{
    // Decided once per opening; an open sheet keeps the sizes it was given.
    const bool desktop = StyledCVontext(context).isDesktop();
    // Captures copies, since the builder is handed to a coroutine and may run when the caller's
    // own strings are gone.
    ZuvoSheetBuilder builder = [title, subtitle, tiles](ZuvoBottomSheet *, QScrollArea *) {
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("settingsChoiceSheet"));
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(16, 16, 16, 24);
        column->setSpacing(0);
        ZuvoText *heading = settingsBoldText(title, panel);
        heading->setAlignment(Qt::AlignCenter);
        column->addWidget(heading);
        column->addSpacing(8);
        auto *sub = new ZuvoText(
            subtitle, [](const StyledCVontext &c) { return c.textStyle().caption(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, panel);
        sub->setAlignment(Qt::AlignCenter);
        column->addWidget(sub);
        column->addSpacing(24);
        bool first = true;
        for (QWidget *tile : tiles()) {
            // The gap goes in front of every tile but the first, so none is left over after the
            // last.
            if (!first)
                column->addSpacing(8);
            first = false;
            // The tiles arrive without a parent; from here on the panel owns them.
            tile->setParent(panel);
            column->addWidget(tile);
        }
        column->addStretch(1);
        return panel;
    };
    // The coroutine lambda captures nothing and gets everything as parameters. Parameters are kept
    // in the coroutine's own frame, whereas captures would be gone with the temporary lambda once
    // it first suspends.
    detach(
        [](QPointer<QWidget> where, ZuvoSheetBuilder build, qreal initial, qreal max,
            qreal min) -> QCoro::Task<void> {
            // The context is held by a guarded pointer; if it no longer exists, no sheet is
            // opened.
            if (where)
                co_await showZuvoModalBottomSheetValue(where, std::move(build), initial, max, min);
        }(context, std::move(builder), desktop ? desktopInitial : otherInitial,
                           desktop ? desktopMax : otherMax, desktop ? desktopMin : otherMin),
        "settings sheet");
}

// ---------------------------------------------------------------------------------------------

PlayerSettingsSection::PlayerSettingsSection(
    std::shared_ptr<IPlayerServersRepository> repository, BoxStore *store, QWidget *parent)
    : QWidget(parent)
    , m_repository(std::move(repository))
    , m_store(store)
    , m_settings(store)
{
    // Only the empty column is set up here; the first show event reads the settings and makes the
    // rows.
    setObjectName(QStringLiteral("playerSettingsSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

bool PlayerSettingsSection::isVip() const
{
    // Asked anew at each call and not kept, so a changed status counts the next time a server is
    // resolved or the sheet is opened.
    return SettingsChoices::premium(m_store);
}

QList<PlayerServerModel> PlayerSettingsSection::visibleServers() const
{
    QList<PlayerServerModel> visible;
    for (const PlayerServerModel &server : m_servers)
        if (server.showInPlayerSettings())
            visible << server;
    return visible;
}

QString PlayerSettingsSection::serverName(const PlayerServerModel &server) const
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    return PlayerServerModel::displayName(
        server, [&texts](qint64 order) { return texts.server(int(order)); });
}

// Gives an empty text when no server is selected or the selected id is not among the visible ones;
// the row then shows just its edit icon.
QString PlayerSettingsSection::currentServerLabel() const
{
    for (const PlayerServerModel &server : visibleServers())
        if (m_selectedId && server.id == *m_selectedId)
            return serverName(server);
    return QString();
}

QString PlayerSettingsSection::qualityLabel() const
{
    return EpisodeVideoQualityX::label(m_quality);
}

void PlayerSettingsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { rebuild(); });
    // Later shows only draw the rows again; reading the settings and loading the servers belong to
    // the first one.
    if (m_started) {
        rebuild();
        return;
    }
    // Set before the load begins, so a further show event cannot start a second load.
    m_started = true;
    m_quality = m_settings.quality();
    // Puts servers on screen without waiting: the repository's last ones, or the built-in ones
    // when there is no repository. The load started below replaces them.
    applyServers(m_repository ? m_repository->lastServers() : PlayerServerModel::builtIn());
    rebuild();
    if (m_repository)
        detach(loadServers(this, m_repository), "player settings servers");
}

// Both arguments are taken by value and stay in the coroutine's frame. The repository is thus kept
// alive across the wait, while the section may be deleted meanwhile and is only watched.
QCoro::Task<void> PlayerSettingsSection::loadServers(
    QPointer<PlayerSettingsSection> self, std::shared_ptr<IPlayerServersRepository> repository)
{
    try {
        const QList<PlayerServerModel> servers = co_await repository->getServers();
        // After the wait the section may be deleted or hidden. The answer is then dropped, and a
        // hidden section keeps the servers it had.
        if (!self || !self->isVisible())
            co_return;
        self->applyServers(servers);
        self->rebuild();
        // Runs after the rebuild, so the hook finds the rows of the new list.
        if (self->m_appliedHook)
            self->m_appliedHook();
    } catch (const std::exception &error) {
        // A failed load changes nothing on screen: the servers set at the first show stay, and the
        // error goes to the debug output.
        qDebug().noquote() << QString::fromLatin1("Player settings servers catalog failed: ")
                + QString::fromUtf8(error.what()) + QLatin1Char('\n')
                + QString::fromLatin1("(no stack trace)");
    }
}

// Sets the list and the selection but draws nothing; callers follow it with rebuild.
void PlayerSettingsSection::applyServers(const QList<PlayerServerModel> &servers)
{
    QList<PlayerServerModel> shown;
    for (const PlayerServerModel &server : servers)
        if (server.showInPlayerSettings())
            shown << server;
    // An empty answer, or one where no server is meant for these settings, falls back to the
    // built-in servers under the same filter.
    if (shown.isEmpty())
        for (const PlayerServerModel &server : PlayerServerModel::builtIn())
            if (server.showInPlayerSettings())
                shown << server;
    m_servers = shown;
    // Has to follow the assignment above, since the selection is resolved among the new servers.
    // The former id may not be one of them.
    m_selectedId = m_settings.resolveServer(isVip(), m_servers);
}

void PlayerSettingsSection::setQuality(EpisodeVideoQuality quality)
{
    m_settings.setQuality(quality);
    // Read back and not taken from the argument, so the row shows what the settings report after
    // the change.
    m_quality = m_settings.quality();
    rebuild();
}

void PlayerSettingsSection::setServer(const QString &id)
{
    m_settings.setServer(id);
    // The id is resolved again with the premium status and the list, so the selection may turn out
    // to be another server than the one passed in.
    m_selectedId = m_settings.resolveServer(isVip(), m_servers);
    rebuild();
}

void PlayerSettingsSection::rebuild()
{
    clear(layout());
    const AppLocalizations &texts = StyledCVontext(this).texts();
    // All rows sit in one host widget, so the layout holds a single item and the next rebuild
    // removes them together.
    auto *rows = new QWidget(this);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *hint = new ZuvoText(
        texts.settingsPlaybackDefaultsHint(),
        [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, rows);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(22);
    // The rows are this section's: their callbacks cannot outlive it.
    auto *quality = new ZuvoItemSetting(
        QStringLiteral("assets/icons/play.svg"), texts.settingsQuality(),
        editTrailing(isolated(qualityLabel()), rows), [this] { openQualitySheet(); }, rows);
    quality->setObjectName(QStringLiteral("qualityRow"));
    column->addWidget(quality);
    column->addSpacing(8);
    auto *server = new ZuvoItemSetting(
        QStringLiteral("assets/icons/wifi-square.svg"), texts.settingsServer(),
        editTrailing(currentServerLabel(), rows), [this] { openServerSheet(); }, rows);
    server->setObjectName(QStringLiteral("serverRow"));
    column->addWidget(server);
    layout()->addWidget(rows);
    m_rows = rows;
}

// Offers the four qualities in rising order. Nothing is stored until a tile is tapped; the tap
// goes to setQuality, which also renews the rows.
void PlayerSettingsSection::openQualitySheet()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    QPointer<PlayerSettingsSection> self(this);
    showSettingsChoiceSheet(
        this, texts.settingsQualitySelection(), texts.settingsChooseQuality(),
        [self]() {
            QList<QWidget *> tiles;
            for (EpisodeVideoQuality quality :
                { EpisodeVideoQuality::p480, EpisodeVideoQuality::p720, EpisodeVideoQuality::p1080,
                    EpisodeVideoQuality::p4k }) {
                auto *tile = new ZuvoFlagLanguage(
                    isolated(EpisodeVideoQualityX::label(quality)),
                    QStringLiteral("assets/icons/play.svg"),
                    [self, quality] {
                        // The sheet is not a part of this section, so a tap may come after the
                        // section is gone; it then does nothing.
                        if (self)
                            self->setQuality(quality);
                    },
                    true, true);
                tile->setObjectName(
                    QStringLiteral("quality_") + EpisodeVideoQualityX::name(quality));
                tiles << tile;
            }
            return tiles;
        },
        0.42, 0.55, 0.28, 0.45, 0.85, 0.28);
}

void PlayerSettingsSection::openServerSheet()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    // Read once for the whole sheet, so every tile is judged by the same status, including when
    // the tiles are made.
    const bool vip = isVip();
    QPointer<PlayerSettingsSection> self(this);
    // Taken now: the open sheet does not follow later changes of the list.
    QList<std::pair<PlayerServerModel, QString>> entries;
    // The titles are put together here, half price mark included, so the tile builder needs
    // nothing more from the section than the guarded pointer for taps.
    for (const PlayerServerModel &server : visibleServers())
        entries << std::pair(server,
            serverName(server)
                + (server.isHalfPrice ? QStringLiteral("  ") + texts.settingsHalfPrice()
                                      : QString()));
    showSettingsChoiceSheet(
        this, texts.settingsServerSelection(), texts.settingsChooseServer(),
        [self, entries, vip]() {
            QList<QWidget *> tiles;
            for (const auto &[server, title] : entries) {
                const bool choosable = PlayerServerModel::canSelect(server, vip);
                const QString id = server.id;
                // Stays empty for a server that may not be selected with this status: its tile is
                // still listed, but has no action to run. The fade and the plain arrow cursor
                // below make that visible.
                std::function<void()> onTap;
                if (choosable)
                    onTap = [self, id] {
                        if (self)
                            self->setServer(id);
                    };
                auto *tile
                    = new ZuvoFlagLanguage(title, QStringLiteral("assets/icons/wifi-square.svg"),
                        std::move(onTap), true, choosable);
                tile->setObjectName(QStringLiteral("server_") + id);
                if (!choosable) {
                    auto *fade = new QGraphicsOpacityEffect(tile);
                    fade->setOpacity(0.45);
                    // The tile takes the effect over and deletes it with itself.
                    tile->setGraphicsEffect(fade);
                    tile->setCursor(Qt::ArrowCursor);
                }
                tiles << tile;
            }
            return tiles;
        },
        0.42, 0.55, 0.28, 0.45, 0.85, 0.28);
}

// ---------------------------------------------------------------------------------------------

SettingsScreen::SettingsScreen(
    std::shared_ptr<IPlayerServersRepository> repository, BoxStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("settingsScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_barHolder = new QVBoxLayout;
    // The bar is placed outside the scroll area, so it stays put while the page below it moves.
    outer->addLayout(m_barHolder);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so the rows stretch with the window; the horizontal
    // scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 22, 16, 22);
    column->setSpacing(0);
    // Holds the rows that rebuild replaces. The player section is added next to this holder and
    // not into it, so it keeps its servers and selection when the top rows are made again.
    m_topHolder = new QVBoxLayout;
    m_topHolder->setSpacing(0);
    column->addLayout(m_topHolder);
    m_player = new PlayerSettingsSection(std::move(repository), store, page);
    column->addWidget(m_player);
    column->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    SettingsChoices::onThemeChanged(m_store, this, [this] { rebuild(); });
    // Comes last because it fills both holders and finds the page through m_player, all of which
    // must exist by now.
    rebuild();
}

bool SettingsScreen::darkModeShown() const
{
    // Start-up stores a theme.
    return SettingsChoices::darkMode(m_store);
}

void SettingsScreen::setDarkMode(bool dark)
{
    // Only stores the choice. The rows follow through the box's change signal, which the
    // constructor ties to rebuild, so the switch is drawn from the stored value.
    SettingsChoices::setDarkMode(dark, m_store);
}

void SettingsScreen::setLanguage(const QString &languageCode)
{
    // Only stores the code. The screen makes no connection to the language box here; its texts are
    // looked up again at the next rebuild.
    SettingsChoices::setLanguage(languageCode, m_store);
}

QString SettingsScreen::languageName() const
{
    return StyledCVontext(this).texts().settingsLanguageName();
}

void SettingsScreen::openLanguageSheet()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    QPointer<SettingsScreen> self(this);
    showSettingsChoiceSheet(
        this, texts.settingsLanguageSelection(), texts.settingsChooseLanguage(),
        [self]() {
            // Makes the tap handler for one language. Keeping the bare pointer is fine for the
            // string literals used below, which last as long as the program; a temporary string
            // would not do.
            auto choose = [self](const char *code) {
                return [self, code] {
                    if (self)
                        self->setLanguage(QString::fromLatin1(code));
                };
            };
            // Each name comes from its own language's texts, so users can find their language
            // whichever one is active.
            auto *persian = new ZuvoFlagLanguage(AppLocalizations::persian().settingsLanguageName(),
                QStringLiteral("assets/flags/IR.svg"), choose("fa"), false, true);
            persian->setObjectName(QStringLiteral("language_fa"));
            auto *english = new ZuvoFlagLanguage(AppLocalizations::english().settingsLanguageName(),
                QStringLiteral("assets/flags/US.svg"), choose("en"), false, true);
            english->setObjectName(QStringLiteral("language_en"));
            return QList<QWidget *> { persian, english };
        },
        0.32, 0.5, 0.22, 0.3, 0.8, 0.2);
}

void SettingsScreen::rebuild()
{
    // This can be reached from the dark mode switch itself: a toggle is stored, the box reports
    // the change, and the rows are rebuilt. The old switch must therefore survive the call, which
    // clear ensures by deleting later.
    clear(m_barHolder);
    clear(m_topHolder);
    const AppLocalizations &texts = StyledCVontext(this).texts();
    ZuvoAppBarConfig bar;
    bar.title = texts.settings();
    bar.isGlass = true;
    bar.showBack = true;
    m_barHolder->addWidget(new ZuvoAppBar(std::move(bar), this));

    // The page is not kept as a member. It is the player section's parent, and the top rows need
    // it as theirs to scroll along.
    QWidget *page = m_player->parentWidget();
    // The rows are this screen's: their callbacks cannot outlive it.
    auto *toggle = new ZuvoSwitch(darkModeShown(), [this](bool dark) { setDarkMode(dark); });
    toggle->setObjectName(QStringLiteral("darkModeSwitch"));
    // The row gets an empty tap handler, so the theme changes through the switch and not by a tap
    // elsewhere on the row.
    auto *dark = new ZuvoItemSetting(
        QStringLiteral("assets/icons/moon.svg"), texts.settingsDarkMode(), toggle, {}, page);
    dark->setObjectName(QStringLiteral("darkModeRow"));
    m_topHolder->addWidget(dark);
    m_topHolder->addSpacing(8);
    auto *language = new ZuvoItemSetting(
        QStringLiteral("assets/icons/global.svg"), texts.infoCardLanguage(),
        editTrailing(languageName(), page), [this] { openLanguageSheet(); }, page);
    language->setObjectName(QStringLiteral("languageRow"));
    m_topHolder->addWidget(language);
    m_topHolder->addSpacing(48);
    auto *heading = settingsBoldText(texts.settingsPlayerSettings(), page);
    m_topHolder->addWidget(heading);
    m_topHolder->addSpacing(16);
}

void SettingsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { rebuild(); });
    // Drawn again at each show, so the rows match what was stored while the screen was hidden.
    rebuild();
}

void SettingsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The scroll area's viewport and its page do not fill themselves, so this colour is the
    // background of the whole screen.
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
