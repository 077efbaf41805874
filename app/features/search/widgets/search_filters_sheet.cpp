/*
 * Lets the user edit a working copy of the search filters in a bottom sheet and hands the result
 * back when the sheet closes. Chips and score boxes derive a new filter set from m_filters and
 * pass it to setFilters, which stores it and calls rebuild to bring the controls in line. The
 * chips hold no selection of their own: they ask m_filters at each paint. The release year is the
 * exception, living in its text controller until applied() merges it in. The order in which the
 * constructor adds the sections matters, because chip() finds them by position.
 */
#include "features/search/widgets/search_filters_sheet.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zuvo {

namespace {

constexpr int kChipSpacing = 4;
constexpr qreal kPanelRadius = 18;

// Tells the large text style from the others by comparing title sizes; the headings use it to
// choose between two fixed sizes.
bool filtersLargeText(const StyledCVontext &context)
{
    return context.textStyle().title().pixelSize == LargeTextStyle::instance().title().pixelSize;
}

// A choice chip: selected chips take the brand fill, the others the surface with an outline;
// no check mark either way.
class FilterChip : public QWidget
{
public:
    // The selected state comes in as a function and is never stored, so a repaint is enough to
    // show a change made elsewhere.
    FilterChip(
        QString label, std::function<bool()> selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_selected(std::move(selected))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("searchFilterChip"));
        setAccessibleName(m_label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    bool isSelected() const { return m_selected && m_selected(); }
    QString label() const { return m_label; }
    QSize sizeHint() const override
    {
        // Measures with the same font that paintEvent draws with, so the label fits. The padding
        // is 14 at each side and 8 above and below: a label 40.2 wide gives 41 + 28 = 69.
        const QFontMetricsF metrics(labelFont());
        return { int(std::ceil(metrics.horizontalAdvance(m_label))) + 28,
            int(std::ceil(metrics.height())) + 16 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext context(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isSelected();
        p.setBrush(on ? context.colors().primary() : context.colors().surface());
        p.setPen(QPen(on ? context.colors().primary() : context.colors().border(), 1));
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends full half circles.
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(labelFont());
        p.setPen(on ? QColor(Qt::white) : context.colors().textPrimary());
        drawIsolatedText(p, QRectF(rect()), Qt::AlignCenter, m_label);
        paintFocusRing(p, this, QRectF(rect()), height() / 2.0 - 1);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Moving off the chip before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (pressesControl(event))
            tap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }
    QFont labelFont() const
    {
        QFont f = font();
        // Read from the theme on each call, so measuring and painting both follow a change of text
        // size.
        f.setPixelSize(StyledCVontext(this).textStyle().body().pixelSize);
        f.setWeight(QFont::Medium);
        return f;
    }

    QString m_label;
    std::function<bool()> m_selected;
    std::function<void()> m_onTap;
};

// A drop-down inside the scrolling list: the wheel scrolls the list unless the box has the focus,
// so running the list past it never changes a score.
class FilterScoreBox : public QComboBox
{
public:
    explicit FilterScoreBox(QWidget *parent)
        : QComboBox(parent)
    {
        // StrongFocus takes focus by Tab and click but not by wheel. With wheel focus, the first
        // turn over the box would focus it and defeat the check in wheelEvent.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }
    void showEvent(QShowEvent *event) override
    {
        QComboBox::showEvent(event);
        followTheme(this, [this] { restyle(); });
        // Restyling at each show also picks up a theme that changed while the box was hidden.
        restyle();
    }

private:
    // The box and its list in the theme's colours. The list opens as a window of its own whose
    // rows the style paints as menu entries, taking every colour not set on the list itself from
    // the application's menu palette (light): so the list gets the palette too.
    void restyle()
    {
        const AppColors &c = StyledCVontext(this).colors();
        QPalette palette = this->palette();
        // Active and inactive get the same colours, so the box does not change its look when its
        // window loses activation.
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            for (const QPalette::ColorRole role :
                { QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button })
                palette.setColor(group, role, c.surface());
            for (const QPalette::ColorRole role :
                { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
                palette.setColor(group, role, c.textPrimary());
            // Styles draw frames and bevels from these roles, so they all take the border colour.
            for (const QPalette::ColorRole role :
                { QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark })
                palette.setColor(group, role, c.border());
            palette.setColor(group, QPalette::Highlight, c.primary());
            palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        palette.setColor(QPalette::Disabled, QPalette::Text, c.textSecondary());
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.textSecondary());
        setPalette(palette);
        view()->setPalette(palette);
    }
};

ZuvoText *filtersSectionTitle(const QString &text, QWidget *parent)
{
    auto *title = new ZuvoText(
        text,
        [](const StyledCVontext &c) {
            // The size is worked out from the context handed in, not fixed when the title is
            // created.
            return ZuvoTextStyle { filtersLargeText(c) ? 18 : 14, 500, {} };
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, parent);
    title->setObjectName(QStringLiteral("searchFilterSectionTitle"));
    return title;
}

// Whole decimal digits with optional surrounding space; anything else is no year.
std::optional<int> parseYear(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // toInt also fails on a number too large for an int, so 99999999999 gives no year, just as
    // 20a4 does. " 2024 " gives 2024.
    const int year = trimmed.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return year;
}

} // namespace

// ---------------------------------------------------------------------------------------------

SearchFilterChipWrap::SearchFilterChipWrap(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A parent layout asks a widget without a layout of its own for heightForWidth only when its
    // size policy says so. Without this flag the wrapped rows would not get their height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SearchFilterChipWrap::addChip(QWidget *chip)
{
    // The chip must be a child of this widget, since flow gives it a geometry in this widget's
    // coordinates. Chips flow in the order they are added.
    chip->setParent(this);
    m_chips << chip;
    // Only the size hint is renewed here; the chips get their places in resizeEvent.
    updateGeometry();
}

// Walks the chips once, both to measure and to place them, so the reported height always matches
// the layout. With width 100 and chips 60, 30 and 40 wide, each 30 high, the first two share a row
// (64 + 30 = 94). The third would reach 98 + 40 = 138, so it starts a new row at y = 34, and the
// height is 64.
int SearchFilterChipWrap::flow(int width, bool apply) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget *chip : m_chips) {
        const QSize size = chip->sizeHint();
        // The x > 0 test keeps a chip wider than the whole row on the row it starts, instead of
        // leaving an empty row above it. Its width is cut to the row's when it is placed.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kChipSpacing;
            lineHeight = 0;
        }
        if (apply) {
            QRect cell(x, y, std::min(size.width(), width), size.height());
            // Mirrors the cell within the row: at width 100, a chip covering 0 to 59 moves to 100
            // - 59 - 1 = 40 and ends at 99.
            if (rtl)
                cell.moveLeft(width - cell.right() - 1);
            chip->setGeometry(cell);
        }
        x += size.width() + kChipSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return m_chips.isEmpty() ? 0 : y + lineHeight;
}

int SearchFilterChipWrap::heightForWidth(int width) const
{
    return flow(width, false);
}

QSize SearchFilterChipWrap::sizeHint() const
{
    // Assumes a width of at least 300, so that a wrap not yet laid out does not ask for the height
    // of a very narrow column.
    return { 300, heightForWidth(std::max(width(), 300)) };
}

void SearchFilterChipWrap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The only place that moves the chips; heightForWidth runs the same walk without touching
    // them.
    flow(width(), true);
}

// ---------------------------------------------------------------------------------------------

SearchFiltersSheet::SearchFiltersSheet(QList<GenreModel> genres, SearchFilters filters,
    QPointer<ZuvoBottomSheet> sheet, QWidget *parent)
    : QWidget(parent)
    , m_genres(std::move(genres))
    , m_filters(std::move(filters))
    , m_sheet(std::move(sheet))
    , m_releaseYearController(new TextEditingController(this))
{
    setObjectName(QStringLiteral("searchFiltersSheet"));
    // Labels are read once, while the sheet is being built; the ZuvoText headings take their size
    // and colour through functions instead.
    const StyledCVontext context(parent ? parent : this);
    const AppLocalizations &t = context.texts();
    // From here on the year is edited as text in the controller, and m_filters keeps the value it
    // came with until applied() or clear().
    if (m_filters.releaseYear())
        m_releaseYearController->setText(QString::number(*m_filters.releaseYear()));

    auto *column = new QVBoxLayout(this);
    // The panel sits 16 in from the sides and the bottom; its content 16 further in.
    column->setContentsMargins(32, 20, 32, 32);
    column->setSpacing(12);
    // This child draws nothing itself; the visible grip comes from paintEvent.
    auto *handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("searchFiltersHandle"));
    handle->setFixedSize(24, 2);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *title = new ZuvoText(
        t.filters(),
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { filtersLargeText(c) ? 16 : 12, 700, {} };
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    title->setObjectName(QStringLiteral("searchFiltersTitle"));
    column->addWidget(title);

    // Only the sections scroll: the title above and the two buttons below stay in view however
    // many sections there are.
    m_sectionsScroll = new QScrollArea(this);
    m_sectionsScroll->setObjectName(QStringLiteral("searchFiltersSections"));
    m_sectionsScroll->setFrameShape(QFrame::NoFrame);
    m_sectionsScroll->setWidgetResizable(true);
    m_sectionsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sectionsScroll->setAutoFillBackground(false);
    m_sectionsScroll->viewport()->setAutoFillBackground(false);
    // Drags on the list move the sheet, as drags on the sheet's own view do.
    if (m_sheet)
        m_sectionsScroll->viewport()->installEventFilter(m_sheet);
    m_sectionsHost = new QWidget;
    m_sections = new QVBoxLayout(m_sectionsHost);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(8);
    // The host already has its layout here. setWidget takes ownership of the parentless host and
    // turns its background fill on, so the call that turns the fill off has to come after it.
    m_sectionsScroll->setWidget(m_sectionsHost);
    // The scroll area fills its widget by default; the panel behind shows through.
    m_sectionsHost->setAutoFillBackground(false);
    column->addWidget(m_sectionsScroll, 1);

    using Options = SearchFilterChoices::Options;
    // The chips, buttons and score boxes are the sheet's: their callbacks cannot outlive it.
    // A single-choice section: tapping the selected chip clears the field.
    auto single
        = [this](const QString &heading, const Options &options,
              std::function<std::optional<QString>(const SearchFilters &)> read,
              std::function<SearchFilters(const SearchFilters &, std::optional<QString>)> write) {
              m_titles << filtersSectionTitle(heading, m_sectionsHost);
              m_sections->addWidget(m_titles.last());
              auto *wrap = new SearchFilterChipWrap(m_sectionsHost);
              for (const auto &option : options) {
                  // Copied, like read and write in the captures, because the chip's callbacks run
                  // long after this loop and its references are gone.
                  const QString value = option.value;
                  wrap->addChip(new FilterChip(
                      option.label,
                      [this, read, value] { return read(m_filters) == value; },
                      [this, read, write, value] {
                          // The state is read at the time of the tap, not when the chip is built.
                          // With the value already set, the tap writes none; with another value or
                          // none set, it writes this chip's value, which replaces the earlier
                          // choice.
                          const bool on = read(m_filters) == value;
                          setFilters(
                              write(m_filters, on ? std::nullopt : std::optional<QString>(value)));
                      },
                      wrap));
              }
              // Appended in step with the section order, because chip() looks wraps up by index in
              // this list.
              m_chipSections << wrap;
              m_sections->addWidget(wrap);
          };
    // A multiple-choice section over an ordered set.
    auto multiple = [this](const QString &heading, const Options &options,
                        std::function<OrderedTextSet(const SearchFilters &)> read,
                        std::function<SearchFilters(const SearchFilters &, OrderedTextSet)> write) {
        m_titles << filtersSectionTitle(heading, m_sectionsHost);
        m_sections->addWidget(m_titles.last());
        auto *wrap = new SearchFilterChipWrap(m_sectionsHost);
        for (const auto &option : options) {
            const QString value = option.value;
            wrap->addChip(new FilterChip(
                option.label,
                [this, read, value] { return read(m_filters).contains(value); },
                [this, read, write, value] {
                    // Each tap changes only this chip's value in the set and leaves the other
                    // selected values in place.
                    const OrderedTextSet current = read(m_filters);
                    setFilters(write(m_filters,
                        current.contains(value) ? current.without(value) : current.with(value)));
                },
                wrap));
        }
        m_chipSections << wrap;
        m_sections->addWidget(wrap);
    };
    auto text = [](std::optional<QString> SearchFilters::Fields::*field) {
        // Turns a member pointer into a reader, so that the single-choice sections can share one
        // piece of code and differ only in the field they name.
        return [field](const SearchFilters &f) { return f.fields().*field; };
    };
    // Writers of one field: a text (none clears it) or a set.
    auto assignText = [](std::optional<QString> SearchFilters::Changes::*field,
                          bool SearchFilters::Changes::*clear) {
        return [field, clear](const SearchFilters &f, std::optional<QString> v) {
            SearchFilters::Changes c;
            // No value is passed on as a raised clear flag as well as an empty field. The flag is
            // taken from v before v is moved away.
            c.*clear = !v;
            c.*field = std::move(v);
            return f.copyWith(c);
        };
    };
    auto assignSet = [](std::optional<OrderedTextSet> SearchFilters::Changes::*field) {
        return [field](const SearchFilters &f, OrderedTextSet v) {
            SearchFilters::Changes c;
            c.*field = std::move(v);
            return f.copyWith(c);
        };
    };

    // The order of the sections from here on is part of what chip() relies on: status, type,
    // language and age rating are 0 to 3, scores 4 and year 5, and the chip sections go on from 6.
    // Moving or inserting one means changing that mapping too.
    single(t.filterStatus(), SearchFilterChoices::statusOptions(t),
        text(&SearchFilters::Fields::status),
        assignText(&SearchFilters::Changes::status, &SearchFilters::Changes::clearStatus));
    multiple(
        t.filterType(), SearchFilterChoices::typeOptions(t),
        [](const SearchFilters &f) { return f.types(); },
        assignSet(&SearchFilters::Changes::types));
    single(t.filterContentLanguage(), SearchFilterChoices::contentLanguageOptions(t),
        text(&SearchFilters::Fields::contentLanguage),
        assignText(&SearchFilters::Changes::contentLanguage,
            &SearchFilters::Changes::clearContentLanguage));
    single(t.ageRating(), SearchFilterChoices::ageRatingOptions(t),
        text(&SearchFilters::Fields::ageRating),
        assignText(&SearchFilters::Changes::ageRating, &SearchFilters::Changes::clearAgeRating));

    m_titles << filtersSectionTitle(t.averageScore(), m_sectionsHost);
    m_sections->addWidget(m_titles.last());
    auto *scores = new QHBoxLayout;
    scores->setSpacing(16);
    // The first pass builds the minimum box and the second the maximum. Each is kept in its member
    // for rebuild to update, and the equal stretch gives both half the row.
    for (const bool minimum : { true, false }) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        auto *label = new ZuvoText(
            minimum ? t.minScore() : t.maxScore(),
            [](const StyledCVontext &c) { return c.textStyle().caption(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, m_sectionsHost);
        box->addWidget(label);
        QComboBox *dropdown
            = scoreDropdown(minimum ? m_filters.minScore() : m_filters.maxScore(), minimum);
        box->addWidget(dropdown);
        (minimum ? m_minScore : m_maxScore) = dropdown;
        scores->addLayout(box, 1);
    }
    m_sections->addLayout(scores);

    m_titles << filtersSectionTitle(t.filterReleaseYear(), m_sectionsHost);
    m_sections->addWidget(m_titles.last());
    // No change callback is set: typing does not touch m_filters, and applied() reads the
    // controller when the result is needed.
    ZuvoTextFieldConfig year;
    year.controller = m_releaseYearController;
    year.hintText = QStringLiteral("2024");
    m_releaseYear = new ZuvoTextField(std::move(year), m_sectionsHost);
    m_releaseYear->setObjectName(QStringLiteral("searchReleaseYear"));
    m_sections->addWidget(m_releaseYear);

    single(t.filterAiringDay(), SearchFilterChoices::airingDayOptions(t),
        text(&SearchFilters::Fields::airingDay),
        assignText(&SearchFilters::Changes::airingDay, &SearchFilters::Changes::clearAiringDay));
    single(t.filterSortBy(), SearchFilterChoices::sortOptions(t),
        text(&SearchFilters::Fields::sort),
        assignText(&SearchFilters::Changes::sort, &SearchFilters::Changes::clearSort));
    multiple(
        t.mediaFormat(), SearchFilterChoices::mediaFormatOptions(t),
        [](const SearchFilters &f) { return f.mediaFormats(); },
        assignSet(&SearchFilters::Changes::mediaFormats));
    // Without genres the section is left out altogether. As it comes last, its absence does not
    // shift the index of any other section.
    if (!m_genres.isEmpty()) {
        Options genreOptions;
        // The id is what the filter stores, and the label is only shown.
        for (const GenreModel &genre : std::as_const(m_genres))
            genreOptions.append({ genre.id, genre.label });
        multiple(
            t.genres(), genreOptions, [](const SearchFilters &f) { return f.genreIds(); },
            assignSet(&SearchFilters::Changes::genreIds));
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    ZuvoContainedButtonConfig clearConfig;
    clearConfig.text = t.clearFilters();
    clearConfig.size = ZuvoContainedSize::medium;
    clearConfig.isGlass = true;
    clearConfig.glassColor = context.colors().textSecondary();
    clearConfig.onPressed = [this] { clear(); };
    m_clear = new ZuvoContainedButton(std::move(clearConfig), this);
    m_clear->setObjectName(QStringLiteral("searchFiltersClear"));
    ZuvoContainedButtonConfig applyConfig;
    applyConfig.text = t.apply();
    applyConfig.size = ZuvoContainedSize::medium;
    applyConfig.onPressed = [this] { apply(); };
    m_apply = new ZuvoContainedButton(std::move(applyConfig), this);
    m_apply->setObjectName(QStringLiteral("searchFiltersApply"));
    buttons->addWidget(m_clear, 1);
    buttons->addWidget(m_apply, 1);
    column->addLayout(buttons);
    // Has to come last, because it uses m_clear and the score boxes. It gives the clear button its
    // first enabled or disabled state.
    rebuild();
}

SearchFiltersSheet::~SearchFiltersSheet() = default;

QComboBox *SearchFiltersSheet::scoreDropdown(std::optional<int> value, bool minimum)
{
    auto *box = new FilterScoreBox(m_sectionsHost);
    box->setObjectName(
        minimum ? QStringLiteral("searchMinScore") : QStringLiteral("searchMaxScore"));
    box->setMinimumHeight(40);
    QFont f = box->font();
    f.setPixelSize(StyledCVontext(this).textStyle().body().pixelSize);
    box->setFont(f);
    // The first entry carries no score, so each later index equals its score: index 7 is score 7.
    // This is why a score can be used directly as an index here and in rebuild.
    box->addItem(StyledCVontext(this).texts().anyScore());
    for (int score = 1; score <= 10; ++score)
        box->addItem(QString::number(score), score);
    // No score selects the first entry, and an out-of-range one is clamped, so 12 shows as 10.
    // This comes before the connect below, as the handler ends in rebuild, which needs m_clear,
    // and that is not built yet.
    box->setCurrentIndex(value ? std::clamp(*value, 0, 10) : 0);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, minimum](int index) {
        SearchFilters::Changes c;
        // Index 0 is the entry for any score and -1 means no selection; both clear the limit.
        const std::optional<int> score
            = index <= 0 ? std::nullopt : std::optional<int>(box->itemData(index).toInt());
        if (minimum) {
            c.minScore = score;
            c.clearMinScore = !score;
        } else {
            c.maxScore = score;
            c.clearMaxScore = !score;
        }
        // This leads back to this box through rebuild, which sets the same index with signals
        // blocked, so it ends there.
        setFilters(m_filters.copyWith(c));
    });
    return box;
}

QStringList SearchFiltersSheet::sectionTitles() const
{
    QStringList out;
    // The cast holds because m_titles is filled only with the results of filtersSectionTitle. The
    // sheet's own title is not among them.
    for (QWidget *title : m_titles)
        out << static_cast<ZuvoText *>(title)->text();
    return out;
}

// Translates a section's position on screen into an index in m_chipSections, which skips the two
// sections without chips: section 6, the airing day, is index 4. An unknown section or label gives
// null.
QWidget *SearchFiltersSheet::chip(int section, const QString &label) const
{
    // Sections 4 and 5 (scores, year) have no chips.
    const int index = section < 4 ? section : section - 2;
    if (section == 4 || section == 5 || index < 0 || index >= m_chipSections.size())
        return nullptr;
    for (QWidget *chip : m_chipSections.at(index)->chips())
        if (static_cast<FilterChip *>(chip)->label() == label)
            return chip;
    return nullptr;
}

// The path for changes from chips, score boxes and clear(); assigning m_filters directly would
// leave the controls showing the old state.
void SearchFiltersSheet::setFilters(SearchFilters filters)
{
    m_filters = std::move(filters);
    rebuild();
}

// Creates no widgets: it repaints the chips, which then ask m_filters again, and sets the score
// boxes and the clear button to match.
void SearchFiltersSheet::rebuild()
{
    for (SearchFilterChipWrap *wrap : std::as_const(m_chipSections))
        for (QWidget *chip : wrap->chips())
            chip->update();
    for (auto [box, value] : { std::pair { m_minScore, m_filters.minScore() },
             std::pair { m_maxScore, m_filters.maxScore() } }) {
        if (!box)
            continue;
        // Without the blocker, setting the index would emit currentIndexChanged and call
        // setFilters again from within this update.
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(value ? std::clamp(*value, 0, 10) : 0);
    }
    m_clear->setStatus(
        m_filters.hasActiveFilters() ? ZuvoContainedStatus::Default : ZuvoContainedStatus::disable);
}

void SearchFiltersSheet::clear()
{
    // The year's text is outside m_filters, so it has to be emptied separately; otherwise
    // applied() would bring the old year back. The sheet stays open.
    m_releaseYearController->clear();
    setFilters(SearchFilters::empty());
}

// Merges the typed year into a copy and leaves m_filters as it is. "2024" sets the year, while
// empty or unreadable text clears it, even if the sheet was opened with one.
SearchFilters SearchFiltersSheet::applied() const
{
    SearchFilters::Changes c;
    c.releaseYear = parseYear(m_releaseYearController->text());
    c.clearReleaseYear = !c.releaseYear;
    return m_filters.copyWith(c);
}

void SearchFiltersSheet::apply()
{
    const SearchFilters result = applied();
    // The guarded pointer turns null when the sheet is deleted, and then there is nothing to close
    // and the result is dropped.
    if (m_sheet)
        m_sheet->close(QVariant::fromValue(result));
}

void SearchFiltersSheet::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(context.colors().surface());
    p.setPen(QPen(context.colors().border(), 0.6));
    // The insets are the 16 left free at the sides and the bottom plus 0.3, half the 0.6 pen,
    // which keeps the whole outline inside. At the top the panel goes up to the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(16.3, 0.3, -16.3, -16.3), kPanelRadius, kPanelRadius);
    // The drag handle.
    QColor grip = context.colors().textSecondary();
    grip.setAlphaF(0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(grip);
    // Centred on the sheet's width: at 360 the grip runs from 168 to 192.
    p.drawRoundedRect(QRectF(width() / 2.0 - 12, 10, 24, 2), 2, 2);
}

QCoro::Task<std::optional<SearchFilters>> showSearchFiltersModal(
    QWidget *context, QList<GenreModel> genres, SearchFilters filters)
{
    // The lists and filters are captured by value, so the builder does not depend on this
    // function's arguments still being there when it runs.
    ZuvoSheetBuilder builder
        = [context, genres, filters](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return new SearchFiltersSheet(genres, filters, QPointer<ZuvoBottomSheet>(sheet), context);
    };
    // The SearchFilters type named here matches the value that apply() wraps in the QVariant; the
    // two have to change together.
    return showZuvoModalBottomSheet<SearchFilters>(context, std::move(builder), 0.85, 0.95, 0.5);
}

} // namespace zuvo
