// Gallery sheets of the tickets list, the conversation, the image viewer and the help centre.
#include "core/utils/detach.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/data/repository/faq_repository.h"
#include "features/support/support_gate_screen.h"
#include "features/support/support_hub_screen.h"
#include "features/support/widgets/faq_accordion_item.h"
#include "features/support/widgets/premium_support_sheet.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/data/repository/ticket_repository.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "features/tickets/widgets/ticket_conversation.h"
#include "gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// Chooses what a sample repository does with a call: never holds it until the entry ends, while
// fail and data answer at once.
enum class Answer { never, fail, data };

// Shared by both sample repositories. The value is taken by copy because the coroutine can outlive
// the call, and the repository, that started it.
template <typename T> QCoro::Task<DataState<T>> answer(Answer kind, T value)
{
    if (kind == Answer::never) {
        co_await untilTheEntryEnds();
        // The wait is over only when the stage goes, so a held call ends as a failure:
        // answer(Answer::never, x) suspends, turns into fail and never delivers x.
        kind = Answer::fail;
    }
    if (kind == Answer::fail)
        co_return DataState<T>::failure(
            ZuvoException::custom(QStringLiteral("The service is not reachable right now."),
                QString::fromUtf8("سرویس در حال حاضر در دسترس نیست.")));
    co_return DataState<T>::success(std::move(value));
}

// Answers every call at once with the sample data, a failure, or never.
class SampleTicketRepository : public ITicketRepository
{
public:
    // The kind governs the two reading calls; the tickets matter only when it is Answer::data.
    SampleTicketRepository(Answer kind, QList<TicketModel> tickets)
        : m_kind(kind)
        , m_tickets(std::move(tickets))
    { }
    QCoro::Task<DataState<QList<TicketModel>>> getTickets() override
    {
        // The list is copied into the coroutine, so an answer still held does not depend on this
        // object.
        return answer(m_kind, m_tickets);
    }
    QCoro::Task<DataState<TicketModel>> getTicket(QString id) override
    {
        // An unknown id leaves the default ticket, which Answer::data still reports as a success.
        // The loop has no break, so of two tickets with the same id the later one would be
        // returned.
        TicketModel found;
        for (const TicketModel &t : m_tickets)
            if (t.id == id)
                found = t;
        return answer(m_kind, found);
    }
    // The calls that change a ticket are held until the entry ends whatever m_kind is, so they
    // need no sample result.
    QCoro::Task<DataState<TicketModel>> createTicket(
        QStringList, std::optional<QString>, std::optional<QString>, QString) override
    {
        return answer(Answer::never, TicketModel());
    }
    QCoro::Task<DataState<TicketMessageModel>> replyTicket(
        QStringList, QString, std::optional<QString>) override
    {
        return answer(Answer::never, TicketMessageModel());
    }
    QCoro::Task<DataState<TicketModel>> closeTicket(QString) override
    {
        return answer(Answer::never, TicketModel());
    }
    QCoro::Task<DataState<TicketModel>> rateTicket(QString, qint64, std::optional<QString>) override
    {
        return answer(Answer::never, TicketModel());
    }

private:
    Answer m_kind;
    QList<TicketModel> m_tickets;
};

// Gives the same three questions in Persian for the language code fa and in English for any other
// code. The list is built on each call, even when the answer is then held or fails.
class SampleFaqRepository : public IFaqRepository
{
public:
    explicit SampleFaqRepository(Answer kind)
        : m_kind(kind)
    { }
    QCoro::Task<DataState<QList<FaqModel>>> getFaqs(QString language) override
    {
        const bool fa = language == QLatin1String("fa");
        QList<FaqModel> items {
            { "1", fa ? QString::fromUtf8("رمز عبورم را فراموش کرده‌ام") : "I forgot my password",
                fa ? QString::fromUtf8("در صفحه ورود، فراموشی رمز عبور را بزنید.")
                   : "Use the forgot-password link on the sign-in page.",
                1 },
            { "2", fa ? QString::fromUtf8("چطور اشتراک بخرم؟") : "How do I buy a subscription?",
                fa ? QString::fromUtf8("از صفحه پروفایل، گزینه خرید اشتراک را بزنید و یکی از "
                                       "طرح‌ها را انتخاب کنید.")
                   : "Open your profile, choose Buy a subscription and pick one of the plans. "
                     "Payment opens in your browser.",
                2 },
            { "3", fa ? QString::fromUtf8("زیرنویس همگام نیست") : "Subtitles are out of sync",
                fa ? QString::fromUtf8("کیفیت دیگری را امتحان کنید.")
                   : "Try another quality, or create a ticket.",
                std::nullopt },
        };
        return answer(m_kind, items);
    }

private:
    Answer m_kind;
};

// Dates are counted back from now, so the samples keep their age whenever the gallery runs.
// daysAgo(2, 9, 15) is 09:15 local time two calendar days ago, and daysAgo(0, 8, 0) is today at
// 08:00 even if that hour is still to come.
QDateTime daysAgo(int days, int hour, int minute)
{
    QDateTime at = QDateTime::currentDateTime().addDays(-days);
    at.setTime(QTime(hour, minute));
    return at;
}

// An empty time is allowed and makes a message without a creation date, as the last one of the
// open sample ticket shows.
TicketMessageModel message(
    const char *sender, const QString &text, bool staff, std::optional<QDateTime> at)
{
    TicketMessageModel m;
    m.senderName = QString::fromUtf8(sender);
    m.message = text;
    m.isAdmin = staff;
    m.createdAt = at;
    return m;
}

TicketAttachmentModel attachment(const char *url, const char *name, const char *type)
{
    return { QString::fromLatin1(url), QString::fromLatin1(name), QString::fromLatin1(type) };
}

// The conversation entries look up the ids 21 and 9, so these two must stay in the list, and they
// are the tickets that carry messages. The others only fill cards, with different categories and
// statuses.
QList<TicketModel> sampleTickets()
{
    // Fills the fields a card needs and leaves the messages empty. The ticket is dated 09:15 on
    // the given day, and only the ticket with id 9 is given a rating.
    const auto make = [](const char *id, const char *subject, const char *category,
                          const char *status, std::optional<qint64> rating, int days) {
        TicketModel t;
        t.id = QString::fromLatin1(id);
        t.subject = QString::fromUtf8(subject);
        t.category = QString::fromLatin1(category);
        t.status = QString::fromLatin1(status);
        t.rating = rating;
        t.createdAt = daysAgo(days, 9, 15);
        return t;
    };
    TicketModel open = make("21", "Playback stops on episode 3 of the second season every time",
        "playback_issue", "open", std::nullopt, 2);
    // Bold text, inline code and a line break in one message, so the picture shows how each is
    // drawn.
    TicketMessageModel first = message("sample_user",
        QStringLiteral("Episode 3 **stops** after `00:42` every time.\nSame on both servers."),
        false, daysAgo(2, 9, 15));
    // A picture and a PDF side by side, so both kinds of attachment appear under one message.
    first.attachments = { attachment(
                              "https://zuvo.example/ok/screen.png", "screen.png", "image/png"),
        attachment("https://zuvo.example/media/receipt.pdf", "receipt.pdf", "application/pdf") };
    // Carries a link to a local file and raw HTML tags, so the picture shows what the conversation
    // makes of them.
    TicketMessageModel third = message("sample_user",
        QStringLiteral("Tried it. [local file](file:///etc/passwd) <b>raw html</b>"), false,
        daysAgo(1, 20, 30));
    third.attachments
        = { attachment("https://zuvo.example/fail/missing.png", "missing.png", "image/png") };
    // Listed from oldest to newest, with the undated message last.
    open.messages = { first,
        message("Support",
            QStringLiteral("> Same on both servers.\n\nThanks! Please read "
                           "[the playback guide](https://zuvo.example/help/playback)."),
            true, daysAgo(2, 11, 5)),
        third,
        message("Support", QStringLiteral("A fix is on its way today."), true, daysAgo(0, 8, 0)),
        message("sample_user", QStringLiteral("Thank you!"), false, std::nullopt) };
    TicketModel closed = make("9", "Request: a new season", "request_anime", "closed", 5, 20);
    closed.messages = { message("sample_user", QStringLiteral("Please add season two."), false,
                            daysAgo(20, 18, 0)),
        message("Support", QStringLiteral("Added, enjoy!"), true, daysAgo(19, 10, 0)) };
    return { open,
        make("12", "Subtitles out of sync", "subtitle_issue", "answered", std::nullopt, 1), closed,
        make("7", "Cannot change my avatar", "account_issue", "closed", std::nullopt, 9),
        make("5", "Where is my invoice?", "other", "pending_review", std::nullopt, 4) };
}

// The static list keeps a reference to each bloc for the rest of the run. A bloc therefore
// outlives its screen, and a held call that resumes when the entry ends still finds it.
std::shared_ptr<TicketBloc> ticketBloc(Answer kind, QList<TicketModel> tickets = {})
{
    static QList<std::shared_ptr<TicketBloc>> kept;
    kept << std::make_shared<TicketBloc>(
        std::make_shared<SampleTicketRepository>(kind, std::move(tickets)));
    return kept.last();
}

std::shared_ptr<FaqBloc> faqBloc(Answer kind)
{
    // Kept for the whole run for the same reason as the ticket blocs.
    static QList<std::shared_ptr<FaqBloc>> kept;
    kept << std::make_shared<FaqBloc>(std::make_shared<SampleFaqRepository>(kind));
    return kept.last();
}

QWidget *list(Answer kind, QList<TicketModel> tickets)
{
    auto bloc = ticketBloc(kind, std::move(tickets));
    // The list is requested here, before the screen is built on the bloc. With Answer::never the
    // request stays open, which gives the loading picture.
    bloc->add(TicketListRequestEvent { false });
    return new TicketsListScreen(bloc);
}

// The id must be one of sampleTickets(), since any other one is answered with an empty ticket.
QWidget *conversation(const char *id)
{
    return new TicketDetailScreen(
        QString::fromLatin1(id), ticketBloc(Answer::data, sampleTickets()), {});
}

// Lets the pictures of the loopback server arrive.
void settle(QWidget *)
{
    // Handles events for 600 ms, in turns of at most 50 ms each. It does not stop early when the
    // pictures have arrived, so every call costs the full time.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void openViewer(QWidget *page)
{
    showTicketAttachmentImageViewer(page, QStringLiteral("https://zuvo.example/ok/screen.png"));
    settle(page);
}

QWidget *hub(Answer kind)
{
    return new SupportHubScreen(false, faqBloc(kind), [] { return true; });
}

// The support entry of a premium viewer whose ticket list waits or failed.
QWidget *gate(Answer tickets)
{
    // The questions load in both cases, so only the ticket list differs. No tickets are passed
    // because this page is built with never or fail alone.
    return new SupportGateScreen(
        false, ticketBloc(tickets), faqBloc(Answer::data), [] { return true; });
}

// The first settle lets the questions arrive before they are indexed, and the second lets the
// tapped one open. Index 1 is the second entry; with fewer than two entries nothing is tapped.
void openSecondEntry(QWidget *page)
{
    settle(page);
    auto *screen = qobject_cast<SupportHubScreen *>(page);
    if (screen && screen->entries().size() > 1)
        screen->entries()[1]->tap();
    settle(page);
}

// Waits for the questions first, so the search runs on a filled list. None of the sample questions
// contains zzz, so nothing matches.
void searchNothing(QWidget *page)
{
    settle(page);
    if (auto *screen = qobject_cast<SupportHubScreen *>(page))
        screen->search()->setText(QStringLiteral("zzz"));
    settle(page);
}

void openPremiumSheet(QWidget *page)
{
    // The task is detached because this step cannot await it.
    detach(showPremiumSupportModal(page), "gallery premium sheet");
    settle(page);
}

// A blank page for the viewer and the sheet that open over it.
QWidget *plainPage()
{
    return new QWidget;
}

} // namespace

// Appends to the caller's list, so entries already there keep their places. The builders run
// later, one new page for each entry on stage.
void appendSupportEntries(std::vector<Entry> &entries)
{
    // No settle step: the answer cannot arrive while the entry shows, so there is nothing to wait
    // for.
    entries.push_back({ QStringLiteral("tickets_list_loading"),
        [] { return list(Answer::never, {}); }, { 720, 560 } });
    entries.push_back({ QStringLiteral("tickets_list_error"), [] { return list(Answer::fail, {}); },
        { 720, 560 }, settle });
    entries.push_back({ QStringLiteral("tickets_list_empty"), [] { return list(Answer::data, {}); },
        { 720, 560 }, settle });
    entries.push_back({ QStringLiteral("tickets_list_cards"),
        [] { return list(Answer::data, sampleTickets()); }, { 720, 760 }, settle });
    entries.push_back({ QStringLiteral("ticket_conversation"), [] { return conversation("21"); },
        { 760, 1200 }, settle });
    entries.push_back({ QStringLiteral("ticket_conversation_closed"),
        [] { return conversation("9"); }, { 760, 560 }, settle });
    entries.push_back(
        { QStringLiteral("ticket_image_viewer"), plainPage, { 720, 520 }, openViewer });
    entries.push_back({ QStringLiteral("support_hub_open_entry"), [] { return hub(Answer::data); },
        { 720, 760 }, openSecondEntry });
    entries.push_back({ QStringLiteral("support_hub_no_match"), [] { return hub(Answer::data); },
        { 720, 560 }, searchNothing });
    entries.push_back({ QStringLiteral("support_hub_error"), [] { return hub(Answer::fail); },
        { 720, 640 }, settle });
    entries.push_back({ QStringLiteral("support_gate_waiting"), [] { return gate(Answer::never); },
        { 720, 560 }, settle });
    entries.push_back({ QStringLiteral("support_hub_tickets_failed"),
        [] { return gate(Answer::fail); }, { 720, 760 }, settle });
    entries.push_back(
        { QStringLiteral("premium_support_sheet"), plainPage, { 560, 760 }, openPremiumSheet });
}

} // namespace zuvo::gallery
