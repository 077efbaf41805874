/*
 * Builds fixed sample pages of the app's shared widgets and gathers them, together with the
 * entries of the other gallery sources, into one list. An entry joins a name and a size to a
 * function that builds its page. Some entries carry one more function, which takes the built page
 * to open a sheet, show a notice, set the calendar or wait for pictures. Most builders fill a
 * layout and pass it to page(), which wraps it in a widget without a parent. The sample titles on
 * cards, grid and carousel come from galleryAnime(), and entries() fixes the order of the list.
 */
#include "gallery.h"

#include "core/extension/extensions.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/clock.h"
#include "core/utils/detach.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/hyper_text.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/marquee_loop_text.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_switch.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "share/calendar/utils/date_only.h"
#include "share/calendar/zuvo_calendar_date_picker.h"
#include "share/carousel_slider/carousel_slider.h"
#include "style/app_gradient_colors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

namespace zuvo::gallery {

namespace {

QWidget *page(QLayout *layout)
{
    // Installing the layout also makes the widget the parent of everything added to it, nested
    // layouts included. That is why the builders can create their widgets without a parent. The
    // result itself has none, so it belongs to the caller.
    auto *w = new QWidget;
    w->setLayout(layout);
    return w;
}

QWidget *buttons()
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(12, 12, 12, 12);
    const ZuvoContainedType types[] = { ZuvoContainedType::Default, ZuvoContainedType::primaryLE,
        ZuvoContainedType::secondary, ZuvoContainedType::tertiary };
    const ZuvoContainedStatus states[] = { ZuvoContainedStatus::Default,
        ZuvoContainedStatus::pressed, ZuvoContainedStatus::disable, ZuvoContainedStatus::loading };
    // The row runs on through both gradient passes: four types without gradient fill rows 0 to 3,
    // the same four with it rows 4 to 7. The column starts again for each type, so a column always
    // shows one status. A loading tertiary button with gradient lands in row 7, column 3.
    int row = 0;
    for (bool gradient : { false, true }) {
        for (auto type : types) {
            int col = 0;
            for (auto status : states) {
                ZuvoContainedButtonConfig c;
                c.text = QStringLiteral("Watch");
                c.startIcon = QStringLiteral("assets/icons/play.svg");
                c.iconSize = 16;
                c.type = type;
                c.status = status;
                c.isGradient = gradient;
                c.fitContent = true;
                c.onPressed = [] {};
                grid->addWidget(new ZuvoContainedButton(c), row, col++);
            }
            ++row;
        }
    }
    return page(grid);
}

QWidget *buttonSizes()
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(12, 12, 12, 12);
    for (auto size : { ZuvoContainedSize::large, ZuvoContainedSize::medium,
             ZuvoContainedSize::small, ZuvoContainedSize::verySmall }) {
        auto *row = new QHBoxLayout;
        // One config is changed step by step and a button is built after each step. The changes
        // add up, so their order matters: the last button still has the icon and the glass, and
        // only its blur is off.
        ZuvoContainedButtonConfig c;
        // Keeps what follows the first dot, so a text such as "Type.large" gives "large". A text
        // without a dot would give an empty label.
        c.text = toString(size).section(QLatin1Char('.'), 1);
        c.size = size;
        c.fitContent = false;
        row->addWidget(new ZuvoContainedButton(c));
        c.endIcon = QStringLiteral("assets/icons/arrow-right2.svg");
        c.iconSize = 14;
        c.fitContent = true;
        row->addWidget(new ZuvoContainedButton(c));
        c.isGlass = true;
        row->addWidget(new ZuvoContainedButton(c));
        c.glassBlur = false;
        row->addWidget(new ZuvoContainedButton(c));
        row->addStretch();
        column->addLayout(row);
    }
    ZuvoContainedButtonConfig wide;
    wide.text = QStringLiteral("A very long label that has to be cut with an ellipsis somewhere");
    wide.startIcon = QStringLiteral("assets/icons/document-download.svg");
    // The fixed width is too small for the label, which forces the ellipsis.
    wide.width = 260;
    column->addWidget(new ZuvoContainedButton(wide));
    ZuvoContainedButtonConfig fill;
    fill.text = QStringLiteral("Fill the width");
    fill.isGradient = true;
    // An infinite width asks for all the room the column has, in contrast to the fixed 260 above.
    fill.width = std::numeric_limits<qreal>::infinity();
    column->addWidget(new ZuvoContainedButton(fill));
    auto *icons = new QHBoxLayout;
    for (const char *asset :
        { "assets/icons/share.svg", "assets/icons/heart_bold.svg", "assets/icons/refresh.svg" }) {
        ZuvoIconButtonConfig c;
        c.svgAsset = QString::fromLatin1(asset);
        c.bordered = true;
        // Only the heart gets a colour; the other two keep the config's default. fromRgb ignores
        // alpha and makes the colour opaque, so the literal needs no alpha byte.
        if (QString::fromLatin1(asset).contains(QLatin1String("heart")))
            c.colorFilter = QColor::fromRgb(0xFF6B6B);
        icons->addWidget(new ZuvoIconButton(c));
    }
    icons->addStretch();
    column->addLayout(icons);
    column->addStretch();
    return page(column);
}

// The page-level ring, the small one and a pull's still arc. Their clock stands still, so the
// picture is the same on every run.
QWidget *progressSpinners()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(32);
    const auto still = std::make_shared<ManualClock>();
    ZuvoProgressSpinnerConfig standard;
    standard.clock = still;
    ZuvoProgressSpinnerConfig small = ZuvoProgressSpinnerConfig::small();
    small.clock = still;
    row->addWidget(new ZuvoProgressSpinner(standard));
    row->addWidget(new ZuvoProgressSpinner(small));
    // Built from the same config as the first ring, so the set progress is all that tells the two
    // apart.
    auto *pulled = new ZuvoProgressSpinner(standard);
    pulled->setProgress(0.6);
    row->addWidget(pulled);
    row->addStretch();
    return page(row);
}

QWidget *icons()
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(12, 12, 12, 12);
    // The counter runs on through all three folders, so they share one grid without gaps. With 12
    // columns, file 13 (counted from 0) lands in row 1, column 1.
    int i = 0;
    for (const QString &folder :
        { QStringLiteral("icons"), QStringLiteral("icon_state"), QStringLiteral("flags") }) {
        // The files are listed from the bundle on disk, so a new icon shows up without a change
        // here. Sorting by name keeps the places stable, and a folder that does not exist gives an
        // empty list and adds no cell.
        const QStringList files
            = QDir(assetBundleRoot() + QLatin1Char('/') + folder)
                  .entryList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            ZuvoSvgOptions o;
            o.size = 28;
            // True for the state icons and the flags, false for the plain icons.
            o.colorFilterEmpty = folder != QLatin1String("icons");
            // Listing uses the path on disk, but the widget gets the "assets/..." form that the
            // app's own code uses. Both parts go into one arg() call, so a percent sign in a file
            // name is not taken for a placeholder.
            auto *svg = new ZuvoSvg(QStringLiteral("assets/%1/%2").arg(folder, file), o);
            grid->addWidget(svg, i / 12, i % 12);
            ++i;
        }
    }
    return page(grid);
}

// Glass over something colourful, to see the blur: a glass bar across the art and a glass
// button near its start edge.
class GlassStage : public QWidget
{
public:
    // Only the art is in the layout. The bar and the button are plain children placed by hand,
    // because a layout would put them beside the art instead of over it. The minimum height leaves
    // 80 pixels below the button's top edge at 110.
    GlassStage()
    {
        setMinimumHeight(190);
        auto *stageLayout = new QVBoxLayout(this);
        auto *art = new QLabel(QStringLiteral("Behind the glass"));
        QFont f = art->font();
        f.setPixelSize(40);
        art->setFont(f);
        art->setAlignment(Qt::AlignCenter);
        stageLayout->addWidget(art);
        ZuvoAppBarConfig g;
        g.title = QStringLiteral("Glass");
        g.isGlass = true;
        g.showBack = true;
        m_bar = new ZuvoAppBar(g, this);
        // Lifts the bar above the art. The button is created later and so is stacked above both.
        m_bar->raise();
        ZuvoContainedButtonConfig gb;
        gb.text = QStringLiteral("Glass button");
        gb.isGlass = true;
        gb.fitContent = true;
        m_button = new ZuvoContainedButton(gb, this);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // A change of direction does not have to come with a resize, so without this the button
        // would stay on its old side.
        if (event->type() == QEvent::LayoutDirectionChange)
            place();
    }

private:
    void place()
    {
        // The bar covers y 40 to 104 over the full width, so it needs no mirroring; the button
        // starts 6 pixels below it. The button has no layout to size it, so its size hint is used.
        // visualRect mirrors its place: in a stage 720 wide, a button 100 wide has its left edge
        // at 40 from left to right, and at 720 - 40 - 100 = 580 from right to left.
        m_bar->setGeometry(0, 40, width(), 64);
        m_button->setGeometry(QStyle::visualRect(layoutDirection(), rect(),
            QRect(QPoint(40, 110), m_button->sizeHint())));
    }

    ZuvoAppBar *m_bar;
    ZuvoContainedButton *m_button;
};

QWidget *appBars()
{
    auto *column = new QVBoxLayout;
    // Without margins the bars reach the page's edges.
    column->setContentsMargins(0, 0, 0, 0);
    ZuvoAppBarConfig a;
    a.title = QStringLiteral("Search");
    a.subtitle = QStringLiteral("Find your next anime");
    a.showBack = true;
    column->addWidget(new ZuvoAppBar(a));
    ZuvoAppBarConfig b;
    // The trailing button takes room from the title, so this bar shows the cut and the extra
    // widget at once.
    b.title = QStringLiteral("A long title that is cut with an ellipsis at half of the free width");
    b.showBack = true;
    ZuvoContainedButtonConfig t;
    t.text = QStringLiteral("Filters");
    t.size = ZuvoContainedSize::small;
    t.fitContent = true;
    b.trailing = new ZuvoContainedButton(t);
    column->addWidget(new ZuvoAppBar(b));
    ZuvoAppBarConfig c;
    c.title = QStringLiteral("Zuvo");
    c.titleGradient = AppGradientColors::primary();
    column->addWidget(new ZuvoAppBar(c));
    column->addWidget(new GlassStage);
    column->addStretch();
    return page(column);
}

QWidget *feedback()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    ZuvoErrorStateConfig e;
    e.showBack = true;
    e.onRetry = [] {};
    // The error state and the right column have the same stretch, so they share the width evenly
    // as far as their minimum sizes allow.
    row->addWidget(new ZuvoErrorState(e), 1);
    auto *right = new QVBoxLayout;
    right->addWidget(
        new ZuvoEmptyState(QStringLiteral("No results"), QStringLiteral("Try another search")));
    right->addWidget(new ZuvoInlineErrorBanner(
        QStringLiteral("The code you entered is not valid. Please check it and try again.")));
    right->addWidget(new ZuvoShimmerBox(std::nullopt, 40, 12));
    auto *shimmers = new QHBoxLayout;
    shimmers->addWidget(new ZuvoShimmerBox(120, 80, 8));
    shimmers->addWidget(new ZuvoShimmerBox(60, 60, 30));
    shimmers->addStretch();
    right->addLayout(shimmers);
    right->addStretch();
    row->addLayout(right, 1);
    return page(row);
}

QWidget *inputs()
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(16, 16, 16, 16);
    // The controller starts without a parent, because the field that will own it needs it in its
    // config. Once the field exists it becomes the parent, and the controller is deleted along
    // with it.
    auto *controller = new TextEditingController;
    controller->setText(QStringLiteral("09121234567"));
    ZuvoTextFieldConfig phone;
    phone.controller = controller;
    phone.labelText = QStringLiteral("Phone");
    phone.isPhone = true;
    // The number reads from left to right even in a panel that is laid out from the right.
    phone.textDirection = Qt::LeftToRight;
    auto *phoneField = new ZuvoTextField(phone);
    controller->setParent(phoneField);
    column->addWidget(phoneField);
    ZuvoTextFieldConfig password;
    password.labelText = QStringLiteral("Password");
    password.hintText = QStringLiteral("At least 8 characters");
    password.isPassword = true;
    column->addWidget(new ZuvoTextField(password));
    ZuvoTextFieldConfig error;
    error.labelText = QStringLiteral("Username");
    error.hintText = QStringLiteral("username");
    error.errorText = QStringLiteral("This username is taken");
    column->addWidget(new ZuvoTextField(error));
    ZuvoTextFieldConfig notes;
    notes.hintText = QStringLiteral("Message");
    notes.maxLines = 3;
    column->addWidget(new ZuvoTextField(notes));
    auto *row = new QHBoxLayout;
    row->addWidget(new ZuvoSwitch(true, nullptr));
    row->addWidget(new ZuvoSwitch(false, nullptr));
    // Two avatars without a usable address: one has none at all, the other has only spaces.
    row->addWidget(new ZuvoUserAvatar(std::nullopt, 64, false));
    row->addWidget(new ZuvoUserAvatar(QStringLiteral("  "), 64, true));
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page(column);
}

QWidget *textEffects()
{
    // Two entries use this page: its own, and the bottom sheet, which opens over it. A change here
    // alters both pictures.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(
        new HyperText(QStringLiteral("Zuvo"), std::chrono::seconds(1), { 48, 700, {} }));
    // The short and the long text get the same style and the same limits, so only the length
    // decides whether the text stands still or scrolls.
    column->addWidget(new MarqueeLoopText(
        QStringLiteral("A short text that fits in two lines."), { 16, 500, {} }, 2, 20));
    column->addWidget(new MarqueeLoopText(
        QStringLiteral(
            "A very long description that cannot fit in two lines of this narrow slot, so "
            "it scrolls endlessly in one line instead, drifting towards the start of the "
            "reading direction and looping seamlessly while it is shown on screen."),
        { 16, 500, {} }, 2, 20));
    column->addStretch();
    return page(column);
}

QWidget *plainPage()
{
    // An empty page, so that nothing but the notice is seen in the snack bar entry.
    return page(new QVBoxLayout);
}

// The sheet callers' content box: surface colour, top corners rounded 18.
class SheetSample : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The box is made 18 taller than the widget, so its lower corners fall outside and are
        // clipped. At a height of 300 it ends at 318, and the bottom edge stays straight while the
        // top corners are round.
        box.addRoundedRect(QRectF(0, 0, width(), height() + 18), 18, 18);
        p.fillPath(box, StyledCVontext(this).colors().surface());
    }
};

// The drag handle of the sheet callers: 24 x 2, rounded 2, secondary text at alpha 0.35.
class SheetHandle : public QWidget
{
public:
    SheetHandle() { setFixedSize(24, 2); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = StyledCVontext(this).colors().textSecondary();
        c.setAlphaF(0.35f);
        // An outline would add to a shape that is only 2 pixels high, so the handle is filled
        // without a pen.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};

QCoro::Task<void> runSheet(QWidget *pageWidget)
{
    // The sheet's result is awaited but not used; the coroutine lasts as long as the sheet is
    // open.
    co_await showZuvoModalBottomSheet<QString>(
        pageWidget,
        [](ZuvoBottomSheet *, QScrollArea *) -> QWidget * {
            // Laid out as the sheets' callers do: a surface box with rounded top corners, the
            // drag handle, a title in the title token, then the content.
            auto *content = new SheetSample;
            // The top margin is smaller than the others, so the handle sits close to the sheet's
            // upper edge.
            auto *l = new QVBoxLayout(content);
            l->setContentsMargins(16, 4, 16, 16);
            l->setSpacing(16);
            auto *handle = new SheetHandle;
            l->addWidget(handle, 0, Qt::AlignHCenter);
            l->addWidget(new ZuvoText(
                QStringLiteral("Filters"),
                [](const StyledCVontext &s) { return s.textStyle().title(); },
                [](const StyledCVontext &s) { return s.colors().textPrimary(); }));
            ZuvoContainedButtonConfig c;
            c.text = QStringLiteral("Apply");
            c.isGradient = true;
            c.width = std::numeric_limits<qreal>::infinity();
            l->addWidget(new ZuvoContainedButton(c));
            // Takes up the spare height, so the title and the button stay at the top when the
            // sheet is taller than its content.
            l->addStretch();
            return content;
        },
        0.5, 0.9, 0.3);
}

void openSheet(QWidget *pageWidget)
{
    // An entry's function returns nothing and cannot await, so the task is detached and the
    // gallery can go on while the sheet is still open.
    detach(runSheet(pageWidget), "gallery sheet");
}

} // namespace

// Sample anime without a cover address: the gallery loads nothing from the network.
AnimeModel galleryAnime(int i, bool releasing)
{
    AnimeModel a;
    a.id = QString::number(i);
    // Even numbers give a Persian title and the anime type, odd ones an English title and the
    // movie type, so two neighbours show both directions and both types.
    a.title = i % 2 ? QStringLiteral("Sky Lanterns of the Northern Coast")
                    : QString::fromUtf8("فانوس‌های آسمان");
    a.synopsis = QStringLiteral("Two couriers cross a frozen sea to deliver a letter that "
                                "nobody wants to receive.");
    a.genres = QStringList { "Adventure", "Drama", "Fantasy" };
    // Cycles through three ratings: 7.5 for 0, 8.0 for 1, 8.5 for 2, and 7.5 again for 3.
    a.rating.final = 7.5 + (i % 3) * 0.5;
    a.rating.external = 8.25;
    a.type = i % 2 ? AnimeTypeEnum::movie : AnimeTypeEnum::anime;
    a.status = releasing ? AnimeStatusEnum::releasing : AnimeStatusEnum::finishedSeries;
    // Only a releasing title gets a broadcast; for a finished one the field stays unset. Adding
    // the number gives each title its own countdown value.
    if (releasing) {
        BroadcastModel b;
        b.countdown = CountdownModel { 200000 + i, {}, {}, {} };
        a.broadcast = b;
    }
    return a;
}

QWidget *cards()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(32);
    for (int i = 0; i < 2; ++i) {
        // The first card is a releasing title with the flag off, the second a finished one with it
        // on. The numbers 0 and 1 also bring one Persian and one English title.
        auto *card = new ItemAnime(galleryAnime(i, i == 0), i == 1);
        card->setFixedSize(290, 370);
        row->addWidget(card);
    }
    row->addStretch();
    return page(row);
}

QWidget *gridPage()
{
    auto *grid = new AnimeGridSliver(AnimeGridMetrics::forFormFactor(FormFactoryType::desktop));
    PaginationStateInput<AnimeModel> input;
    // Every third title is releasing, from 0 to 21, which makes 8 of the 24.
    for (int i = 0; i < 24; ++i)
        input.items << galleryAnime(i, i % 3 == 0);
    // Both flags are set by hand, so the list is held at the moment when a further page is being
    // loaded.
    input.hasNextPage = true;
    input.loadingMore = true;
    // The same items go to the grid, which draws them, and through the input to the list around
    // it. The two must match.
    grid->setItems(input.items);
    PaginationWidget::Config config;
    config.slivers = { grid };
    auto *list = new PaginationWidget(config);
    list->setInput(input);
    // The list is the page itself, so it fills the whole sheet without the margins of an outer
    // layout.
    return list;
}

QWidget *carousel()
{
    auto *column = new QVBoxLayout;
    // No side margins, so the slider spans the full width of the page.
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(new ZuvoCarouselSlider(
        { galleryAnime(1, false), galleryAnime(2, false), galleryAnime(3, false) }));
    column->addStretch();
    return page(column);
}

QWidget *datePicker()
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(24, 24, 24, 24);
    ZuvoCalendarDatePickerConfig c;
    // All three dates are fixed, so the picture does not depend on the day it is made. The initial
    // date lies inside the range.
    c.initialDate = dateOnlyFromYmd(1995, 8, 17);
    c.firstDate = dateOnlyFromYmd(1921, 3, 21);
    c.lastDate = dateOnlyFromYmd(2024, 6, 15);
    c.onDateChanged = [](const QDateTime &) {};
    auto *picker = new ZuvoCalendarDatePicker(c);
    // pickerModeByLanguage() finds the picker by this name, so the two spellings must stay the
    // same.
    picker->setObjectName(QStringLiteral("picker"));
    column->addWidget(picker);
    column->addStretch();
    return page(column);
}

// The owner picks the calendar by the interface language.
void pickerModeByLanguage(QWidget *p)
{
    auto *picker = p->findChild<ZuvoCalendarDatePicker *>(QStringLiteral("picker"));
    // The config is built anew, so the range and the handler from datePicker() are repeated here
    // and must be kept equal to it. The date is read back from the picker, so changing the
    // calendar does not lose the selection.
    ZuvoCalendarDatePickerConfig c;
    c.initialDate = picker->selected();
    c.firstDate = dateOnlyFromYmd(1921, 3, 21);
    c.lastDate = dateOnlyFromYmd(2024, 6, 15);
    c.onDateChanged = [](const QDateTime &) {};
    // The language is read from the picker itself, which is why the mode is set on the built page
    // and not in datePicker().
    c.mode = zuvoCalendarModeFromLanguage(StyledCVontext(picker).languageCode());
    picker->setConfig(c);
}

// Texts of the other direction: English in the Persian panels, Persian in the English ones,
// each with its ellipsis and final punctuation at its own end.
QWidget *mixedDirection()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    for (const QString &title :
        { QStringLiteral("Sky Lanterns of the Northern Coast: the long winter voyage."),
            QString::fromUtf8(
                "فانوس‌های آسمان: سفر طولانی زمستان در ساحل "
                "شمالی "
                "دریا.") }) {
        ZuvoAppBarConfig a;
        a.title = title;
        // The first letter decides the subtitle's language: "S" is Latin and gives the English
        // one, while a Persian letter belongs to the Arabic script and gives the Persian one.
        // front() needs a title that is not empty.
        a.subtitle = title.front().isLetter() && title.front().script() == QChar::Script_Latin
            ? QStringLiteral("Season 2.")
            : QString::fromUtf8("فصل دوم.");
        a.showBack = true;
        left->addWidget(new ZuvoAppBar(a));
    }
    auto *cards = new QHBoxLayout;
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(16);
    for (int i : { 1, 2 }) {
        AnimeModel anime = galleryAnime(i, false);
        // Sample 2 has a Persian title but the shared English synopsis. Replacing it makes the
        // second card Persian throughout, while the first is English throughout.
        if (i == 2)
            anime.synopsis = QString::fromUtf8(
                "دو پیک از دریای یخ‌زده می‌گذرند تا نامه‌ای "
                "را "
                "برسانند "
                "که هیچ‌کس "
                "نمی‌خواهد آن را دریافت کند.");
        auto *card = new ItemAnime(anime, true);
        card->setFixedSize(220, 300);
        cards->addWidget(card);
    }
    cards->addStretch();
    left->addLayout(cards);
    left->addStretch();
    // The stretch factors 3 and 2 split the width of 1100 into about 660 for the bars and cards
    // and 440 for the error state.
    row->addLayout(left, 3);
    ZuvoErrorStateConfig e;
    // A failure the service described in English only: the Persian panel shows the English text.
    const ZuvoException failure(QStringLiteral("The server could not be reached."), QString());
    // The text is looked up by language when it is asked for. The failure is captured by value,
    // because the function outlives this builder's local variables.
    e.error = [failure](const QString &language) { return failure.getLocalizations(language); };
    e.onRetry = [] {};
    row->addWidget(new ZuvoErrorState(e), 2);
    return page(row);
}

void otherDirectionNotice(QWidget *p)
{
    // Picks the language opposite to the panel's: English text in a Persian panel, Persian text in
    // any other.
    const bool persian = StyledCVontext(p).languageCode() == QLatin1String("fa");
    ZuvoSnackBar(p, persian ? QStringLiteral("Link copied.") : QString::fromUtf8("لینک کپی شد."));
}

// Covers and avatars loaded, loading, failed and without an address. The gallery's loopback
// server answers "/ok/" with a picture and "/fail/" with 404, and never answers the rest.
QWidget *images()
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // The state becomes a path segment of its own, as in "/media/ok/cover.png". waitForPictures()
    // searches for exactly these segments, so the pattern and its tests have to change together.
    const QString base = QStringLiteral("https://%1/media/%2/cover.png");
    const QString host = ZuvoCachedNetworkImage::defaultHosts().value(0);
    const QStringList states { QStringLiteral("ok"), QStringLiteral("loading"),
        QStringLiteral("fail"), QString() };
    auto *covers = new QHBoxLayout;
    covers->setSpacing(16);
    int i = 0;
    for (const QString &state : states) {
        // The number goes up before it is used, so the cards get 1 to 4 and their titles alternate
        // between English and Persian.
        AnimeModel anime = galleryAnime(++i, false);
        anime.urlCover = state.isEmpty() ? QString() : base.arg(host, state);
        auto *card = new ItemAnime(anime, true);
        card->setFixedSize(160, 230);
        covers->addWidget(card);
    }
    covers->addStretch();
    column->addLayout(covers);
    auto *avatars = new QHBoxLayout;
    avatars->setSpacing(24);
    for (const QString &state : states) {
        // A missing address is an empty text for a cover but an empty optional for an avatar. The
        // other avatars reuse the cover pattern with the file name swapped, as in
        // "/media/ok/avatar.png".
        const std::optional<QString> url = state.isEmpty()
            ? std::nullopt
            : std::optional<QString>(
                base.arg(host, state).replace(QLatin1String("cover"), QLatin1String("avatar")));
        avatars->addWidget(new ZuvoUserAvatar(url, 64, state == QLatin1String("ok")));
    }
    avatars->addStretch();
    column->addLayout(avatars);
    column->addStretch();
    return page(column);
}

// Grabs once the answered pictures have arrived or failed (the unanswered ones keep loading).
void waitForPictures(QWidget *p)
{
    // One clock limits both loops below, so the whole wait ends after about 5 seconds even if an
    // expected answer does not come. If the first loop uses up that time, the second is not
    // entered.
    QElapsedTimer clock;
    clock.start();
    auto settled = [p] {
        // The pictures are looked up afresh on each pass, since running events between passes may
        // add or remove widgets. A page without pictures counts as settled at once.
        for (auto *image : p->findChildren<ZuvoCachedNetworkImage *>()) {
            const QString url = image->config().imageUrl;
            const bool answered
                = url.contains(QLatin1String("/ok/")) || url.contains(QLatin1String("/fail/"));
            const auto phase = image->phase();
            // Loaded and failed both count as settled. A picture whose address is not of the
            // answered kind is skipped, or the wait would always run to its limit.
            if (answered && phase != ZuvoCachedNetworkImage::Phase::loaded
                && phase != ZuvoCachedNetworkImage::Phase::failed)
                return false;
        }
        return true;
    };
    // Answers reach the widgets through this thread's event loop, so events have to be run here; a
    // plain sleep would hold them back.
    while (!settled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Past the fade-in of the loaded picture.
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        bool fading = false;
        // A picture that is loaded but still shows its placeholder is in the middle of its fade. A
        // failed one may keep its placeholder for good, so it is not waited for.
        for (auto *image : p->findChildren<ZuvoCachedNetworkImage *>())
            fading = fading
                || (image->isShowingPlaceholder()
                    && image->phase() == ZuvoCachedNetworkImage::Phase::loaded);
        if (!fading)
            break;
    }
}

std::vector<Entry> entries()
{
    // The fourth member is left out where the page needs nothing after it is built. The bottom
    // sheet entry reuses the text page as its background.
    std::vector<Entry> all {
        { QStringLiteral("buttons"), buttons, { 720, 560 } },
        { QStringLiteral("button_sizes"), buttonSizes, { 720, 520 } },
        { QStringLiteral("icons"), icons, { 520, 240 } },
        { QStringLiteral("progress_spinner"), progressSpinners, { 320, 100 } },
        { QStringLiteral("app_bar"), appBars, { 720, 440 } },
        { QStringLiteral("feedback"), feedback, { 900, 760 } },
        { QStringLiteral("inputs"), inputs, { 520, 520 } },
        { QStringLiteral("text_effects"), textEffects, { 360, 240 } },
        { QStringLiteral("bottom_sheet"), textEffects, { 520, 520 }, openSheet },
        { QStringLiteral("snack_bar"), plainPage, { 520, 300 },
            [](QWidget *p) { ZuvoSnackBar(p, QStringLiteral("Link copied")); } },
        { QStringLiteral("anime_card"), cards, { 680, 410 } },
        { QStringLiteral("anime_grid"), gridPage, { 1000, 760 } },
        { QStringLiteral("carousel"), carousel, { 1000, 460 } },
        { QStringLiteral("date_picker"), datePicker, { 420, 420 }, pickerModeByLanguage },
        { QStringLiteral("mixed_direction"), mixedDirection, { 1100, 720 }, otherDirectionNotice },
        { QStringLiteral("images"), images, { 760, 360 }, waitForPictures },
    };
    // Some sources append to the list they are given, others return a list of their own, whose
    // entries are moved over one by one. The order of these calls is the order of the final list.
    appendTicketEntries(all);
    appendSupportEntries(all);
    for (Entry &entry : shellEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : loginEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : homeEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : paymentEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : favoriteEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : profileEntries())
        all.push_back(std::move(entry));
    appendDownloadEntries(all);
    for (Entry &entry : searchEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : profileTabEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : episodeEntries())
        all.push_back(std::move(entry));
    for (Entry &entry : detailEntries())
        all.push_back(std::move(entry));
    appendPlayerEntries(all);
    appendPlayerSkipEntries(all);
    appendDownloadPageEntries(all);
    appendOfflineLibraryEntries(all);
    appendPlayerScreenEntries(all);
    for (Entry &entry : birthdayEntries())
        all.push_back(std::move(entry));
    return all;
}

} // namespace zuvo::gallery
