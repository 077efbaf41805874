/*
 * Shows the questions, their search and the way to a new ticket, rebuilding as little as each
 * change needs. The first show and later theme changes lead to dependenciesChanged(), which builds
 * the page for the language and asks the bloc for its questions. Bloc changes go to render(),
 * which picks spinner, error or list, while typing goes straight to renderEntries(). build() must
 * run before anything can be drawn, so the render methods return early until their host exists.
 * The query, the open entry and the ticket failure are held by the screen and outlive a rebuild.
 */
#include "features/support/support_hub_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/widgets/faq_accordion_item.h"
#include "features/support/widgets/premium_support_sheet.h"
#include "features/support/widgets/support_tickets_notice.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/tickets/widgets/ticket_styles.h"
#include "style/app_gradient_colors.h"
#include "style/theme_controller.h"

#include <QCoroSignal>
#include <QIcon>
#include <QPainter>
#include <QVBoxLayout>

namespace zuvo {

// The title is read in the parent's language at the moment of the call. The help centre makes a
// new bar when the language changes, while the gate's waiting page sets the text again in
// retitle().
ZuvoAppBar *newSupportAppBar(QWidget *parent)
{
    ZuvoAppBarConfig bar;
    bar.title = StyledCVontext(parent).texts().support();
    bar.titleGradient = AppGradientColors::blue();
    bar.showBack = true;
    return new ZuvoAppBar(bar, parent);
}

namespace {

// A finished task for a pull that arrives after the screen has gone, as the callback has to return
// one either way.
QCoro::Task<void> nothingToDo()
{
    co_return;
}

// The foot bar on the surface colour.
class CallToActionBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), StyledCVontext(this).colors().surface());
    }
};

} // namespace

// Builds no content yet, because the language comes from the tree the screen is placed in; build()
// follows on the first show. A bloc change before that ends at the m_content test in render(). The
// search controller is a child of the screen rather than of the field, so the typed query survives
// a rebuild.
SupportHubScreen::SupportHubScreen(
    bool createIntent, std::shared_ptr<FaqBloc> faq, SupportPremiumTest premium, QWidget *parent)
    : QWidget(parent)
    , m_createIntent(createIntent)
    , m_faq(std::move(faq))
    , m_premium(std::move(premium))
    , m_search(new TextEditingController(this))
{
    setObjectName(QStringLiteral("SupportHubScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_faq.get(), &BlocBase::changed, this, &SupportHubScreen::render);
    connect(m_search, &TextEditingController::textChanged, this, [this] { renderEntries(); });
}

QList<FaqModel> SupportHubScreen::matching(const QList<FaqModel> &items, const QString &searchText)
{
    const QString query = searchText.trimmed().toLower();
    if (query.isEmpty())
        return items;
    QList<FaqModel> out;
    for (const FaqModel &item : items)
        if (item.question.toLower().contains(query) || item.answer.toLower().contains(query))
            out.append(item);
    return out;
}

QString SupportHubScreen::entryKey(const FaqModel &entry, int position)
{
    // Ids and positions are kept apart: an id "3" is not the entry at position 3.
    return entry.id.isEmpty() ? QStringLiteral("position:") + QString::number(position)
                              : QStringLiteral("id:") + entry.id;
}

void SupportHubScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The controller is looked up from the widget's place in the tree, so this waits for the first
    // show; the flag keeps later shows from connecting again.
    if (!m_watchingTheme) {
        m_watchingTheme = true;
        if (ThemeController *theme = ThemeController::of(this))
            connect(theme, &ThemeController::themeChanged, this,
                &SupportHubScreen::dependenciesChanged);
    }
    dependenciesChanged();
}

// Runs on each show and theme change, and compares the language with two separate memories: the
// one the page was built in and the one last requested. Going from "en" to "de" rebuilds the page
// and sends a request; a change of colours alone does neither.
void SupportHubScreen::dependenciesChanged()
{
    const QString code = StyledCVontext(this).languageCode();
    if (code != m_builtLanguage)
        build();
    if (!m_language || *m_language != code) {
        m_language = code;
        m_faq->add(FaqRequestEvent { code });
    }
}

// Makes the whole page anew, since its texts are read once, when the widgets are created. Must be
// followed by render(), which fills the empty area for the bloc's present state.
void SupportHubScreen::build()
{
    const auto &s = ticketScreenStyle();
    m_builtLanguage = StyledCVontext(this).languageCode();
    // Takes the old page's child widgets with it, so the pointers that later code tests or deletes
    // are cleared right after. A null m_list is what makes render() build the list again.
    delete m_content;
    m_area = Area::none;
    m_spinner = nullptr;
    m_error = nullptr;
    m_list = nullptr;
    m_entriesBuilt = false;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(newSupportAppBar(m_content));

    // The notice of a failed ticket list sits above the questions, whatever they show.
    m_noticeHost = new QWidget(m_content);
    auto *notice = new QVBoxLayout(m_noticeHost);
    notice->setContentsMargins(s.listMargin, s.listMargin, s.listMargin, 0);
    m_ticketsNotice = nullptr;
    column->addWidget(m_noticeHost);
    // The failure is stored in the screen, so a notice that was up before a rebuild appears again
    // in the new language's page.
    renderTicketsNotice();

    m_areaHost = new QWidget(m_content);
    auto *area = new QVBoxLayout(m_areaHost);
    area->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_areaHost, 1);

    m_cta = new CallToActionBar(m_content);
    auto *cta = new QVBoxLayout(m_cta);
    cta->setContentsMargins(s.sectionGap, s.sectionGap, s.sectionGap, s.sectionGap);
    cta->setSpacing(s.faqGap);
    auto *question = new ZuvoText(
        StyledCVontext(this).texts().supportNoAnswerFound(),
        [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, m_cta);
    question->setAlignment(Qt::AlignHCenter);
    cta->addWidget(question);
    QPointer<SupportHubScreen> self(this);
    ZuvoContainedButtonConfig create;
    create.text = StyledCVontext(this).texts().ticketCreateTicket();
    create.width = std::numeric_limits<qreal>::infinity();
    create.size = ZuvoContainedSize::large;
    create.onPressed = [self] {
        if (self)
            detach(self->createTicket(), "SupportHubScreen::createTicket");
    };
    m_create = new ZuvoContainedButton(create, m_cta);
    cta->addWidget(m_create);
    column->addWidget(m_cta);
    m_content->show();
    render();
}

// May be called before the page exists: the failure is kept, and build() shows it later.
void SupportHubScreen::setTicketsFailure(std::optional<SupportTicketsFailure> failure)
{
    m_ticketsFailure = std::move(failure);
    renderTicketsNotice();
}

void SupportHubScreen::renderTicketsNotice()
{
    if (!m_noticeHost)
        return;
    m_noticeHost->setVisible(m_ticketsFailure.has_value());
    if (!m_ticketsFailure) {
        // Later: the change may come from within the notice's own button.
        if (m_ticketsNotice)
            m_ticketsNotice->deleteLater();
        m_ticketsNotice = nullptr;
        return;
    }
    // The same notice is updated in place and keeps the callback it was created with, so a
    // caller's retry has to mean the same for each failure until the notice is taken away.
    if (m_ticketsNotice) {
        m_ticketsNotice->setFailure(m_ticketsFailure->error, m_ticketsFailure->retrying);
        return;
    }
    m_ticketsNotice = new SupportTicketsNotice(m_ticketsFailure->error,
        m_ticketsFailure->retrying, m_ticketsFailure->onRetry, m_noticeHost);
    m_noticeHost->layout()->addWidget(m_ticketsNotice);
    m_ticketsNotice->show();
}

bool SupportHubScreen::isCallToActionShown() const
{
    // Asks for the bar's own hidden flag, not for visibility on screen, so the answer does not
    // depend on whether the page around it is shown.
    return m_cta && !m_cta->isHidden();
}

// Chooses the area from the bloc's state and reuses what is already there. Spinner and error need
// an empty list: a state with 5 questions stays on the list even while busy or carrying an error,
// so a refresh does not take the questions away.
void SupportHubScreen::render()
{
    if (!m_content)
        return;
    const auto &s = ticketScreenStyle();
    const FaqState &state = m_faq->state();
    Area next = Area::list;
    if (state.busy && state.items.isEmpty())
        next = Area::spinner;
    else if (state.error && state.items.isEmpty())
        next = Area::error;

    // An error is rebuilt even when one is already shown, because it may be a different error. The
    // list is only hidden, never deleted here, and comes back with its search field.
    if (next != m_area || next == Area::error) {
        delete m_spinner;
        delete m_error;
        m_spinner = nullptr;
        m_error = nullptr;
        if (m_list)
            m_list->hide();
    }
    m_area = next;
    m_cta->setVisible(next != Area::spinner);
    QPointer<SupportHubScreen> self(this);
    if (next == Area::spinner) {
        if (!m_spinner) {
            m_spinner = centredInArea(newProgressSpinner(), m_areaHost);
            m_areaHost->layout()->addWidget(m_spinner);
        }
        return;
    }
    if (next == Area::error) {
        // Copied, because the text is asked for by language later on, when the bloc's state may
        // have moved on.
        const ZuvoException error = *state.error;
        ZuvoErrorStateConfig config;
        config.error
            = [error](const QString &language) { return error.getLocalizations(language); };
        config.onRetry = [self] {
            if (self)
                self->m_faq->add(FaqRequestEvent { StyledCVontext(self).languageCode() });
        };
        m_error = new ZuvoErrorState(config, m_areaHost);
        m_areaHost->layout()->addWidget(m_error);
        return;
    }

    // Built once for each page and reused afterwards; later calls only show it and refresh the
    // rows.
    if (!m_list) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(s.listMargin, s.listMargin, s.listMargin, s.faqGap);
        layout->setSpacing(0);
        auto *intro = new ZuvoText(
            StyledCVontext(this).texts().supportIntro(),
            [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, column);
        intro->setWordWrap(true);
        layout->addWidget(intro);
        layout->addSpacing(s.sectionGap);
        ZuvoTextFieldConfig search;
        // The field gets the screen's own controller, so a rebuilt field is tied to the same
        // query.
        search.controller = m_search;
        search.hintText = StyledCVontext(this).texts().supportSearchQuestions();
        search.icon = QIcon(resolveAssetPath(QStringLiteral("assets/icons/search-normal.svg")));
        m_searchField = new ZuvoTextField(search, column);
        layout->addWidget(m_searchField);
        layout->addSpacing(s.sectionGap);
        m_message = new ZuvoText(
            QString(), [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, column);
        m_message->setAlignment(Qt::AlignHCenter);
        m_message->setWordWrap(true);
        m_message->setContentsMargins(0, s.emptyMargin, 0, s.emptyMargin);
        layout->addWidget(m_message);
        m_entries = new QWidget(column);
        auto *entries = new QVBoxLayout(m_entries);
        entries->setContentsMargins(0, 0, 0, 0);
        entries->setSpacing(s.faqGap);
        layout->addWidget(m_entries);
        PaginationWidget::Config config;
        config.slivers = { new WidgetSliver(column) };
        m_list = new PaginationWidget(std::move(config), m_areaHost);
        m_areaHost->layout()->addWidget(m_list);
        PaginationViewInput input;
        // Always content: the list can be pulled even when it has no entries.
        input.itemCount = 1;
        // The list may call this late, so the screen is checked first.
        input.onRefresh = [self]() { return self ? self->refresh() : nothingToDo(); };
        m_list->setInput(input);
    }
    m_list->show();
    // After a bloc change the rows are always rebuilt; the comparison in renderEntries() saves
    // work only while typing.
    m_entriesBuilt = false;
    renderEntries();
}

// Filters the questions by the query and brings message and rows in line with the result. Called
// for every keystroke as well as from render(), hence the check that the list is the area on show.
void SupportHubScreen::renderEntries()
{
    if (!m_list || m_area != Area::list)
        return;
    const QList<FaqModel> &items = m_faq->state().items;
    const QList<FaqModel> shown = matching(items, m_search->text());
    // Two different empty cases: the service has no questions for the language, or the query
    // matches none. With matches the old text stays in place, but hidden.
    if (items.isEmpty())
        m_message->setText(StyledCVontext(this).texts().supportNoQuestionsForLanguage());
    else if (shown.isEmpty())
        m_message->setText(StyledCVontext(this).texts().supportNoMatchingQuestions());
    m_message->setVisible(shown.isEmpty());
    // When one more letter leaves the same matches, the row widgets stay, and with them a running
    // animation.
    if (m_entriesBuilt && shown == m_shownEntries)
        return;
    m_entriesBuilt = true;
    m_shownEntries = shown;
    // Deleted at once rather than later, so that entries() and the layout hold only the new rows
    // from here on.
    for (FaqAccordionItem *item : entries())
        delete item;
    QPointer<SupportHubScreen> self(this);
    for (int i = 0; i < shown.size(); ++i) {
        // Positions count within the filtered list. Entries that share an id share a key too, and
        // so open and close together.
        const QString key = entryKey(shown[i], i);
        auto *item = new FaqAccordionItem(
            shown[i], m_openKey == key,
            [self, key] {
                if (self)
                    self->tapEntry(key);
            },
            m_entries);
        item->setProperty("faqKey", key);
        m_entries->layout()->addWidget(item);
        item->show();
    }
    m_entries->adjustSize();
}

// Read from the widget tree instead of a separate list, so there is nothing to keep in step when
// rows are replaced.
QList<FaqAccordionItem *> SupportHubScreen::entries() const
{
    return m_entries ? m_entries->findChildren<FaqAccordionItem *>(Qt::FindDirectChildrenOnly)
                     : QList<FaqAccordionItem *>();
}

QString SupportHubScreen::messageText() const
{
    return m_message && !m_message->isHidden() && m_area == Area::list ? m_message->text()
                                                                       : QString();
}

void SupportHubScreen::tapEntry(const QString &key)
{
    // At most one key is open: tapping it again closes it, and tapping another moves the open
    // state there.
    if (m_openKey == key)
        m_openKey.reset();
    else
        m_openKey = key;
    // An empty m_openKey equals no key, so every row closes. The rows are kept, which matters as
    // the call comes from inside one of them.
    for (FaqAccordionItem *item : entries())
        item->setOpen(m_openKey == item->property("faqKey").toString());
}

// Ends once the bloc is no longer busy, whether it then holds questions or an error, so a failed
// pull finishes as well.
QCoro::Task<void> SupportHubScreen::refresh()
{
    QPointer<SupportHubScreen> self(this);
    // Held by the coroutine itself: the screen may be destroyed during the wait, and the condition
    // below reads the bloc through a raw pointer.
    std::shared_ptr<FaqBloc> faq = m_faq;
    faq->add(FaqRequestEvent { StyledCVontext(this).languageCode() });
    FaqBloc *holder = faq.get();
    // Named: a lambda with captures that is a temporary of a co_await expression is destroyed
    // twice by GCC 12.
    std::function<bool()> settled = [holder] { return !holder->state().busy; };
    co_await waitForState(holder, std::move(settled));
}

// Without premium this only shows the support sheet. Otherwise it opens the ticket form, waits for
// its result and then moves on according to why the help centre was opened.
QCoro::Task<void> SupportHubScreen::createTicket()
{
    QPointer<SupportHubScreen> self(this);
    if (!m_premium()) {
        co_await showPremiumSupportModal(this);
        co_return;
    }
    AppRouter *router = AppRouter::of(this);
    if (!router)
        co_return;
    QPointer<AppRouter> guard(router);
    const std::any result
        = co_await router->pushNamedForResult(QString::fromLatin1("ticketsCreate"));
    // The form can stay open for a long time; screen, router or route may have gone meanwhile, and
    // no member may be touched before this test.
    if (!self || !guard || !isRouteMounted(self))
        co_return;
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing, so closing the form without a ticket simply ends here.
    const QString *created = std::any_cast<QString>(&result);
    if (!created || created->isEmpty())
        co_return;
    if (m_createIntent) {
        // Whoever opened the help centre to create a ticket gets the form's result passed on. It
        // has to be set before pop(), which closes this route.
        setRouteResult(self, *created);
        guard->pop();
    } else {
        co_await guard->pushReplacementNamed(QString::fromLatin1("tickets"));
    }
}

void SupportHubScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
