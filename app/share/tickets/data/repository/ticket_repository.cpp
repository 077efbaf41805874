/*
 * Runs the ticket calls of the datasource and turns their outcome into a DataState. Each method
 * passes its task to ticketGuarded, which awaits it and hands an exception to
 * ticketExceptionFromError; there an error answer holding a JSON object is matched by
 * knownTicketError, and the rest goes to the general conversion. Creating and replying first check
 * the attachments with m_probe and stop on a refusal or a disk error, before the datasource is
 * called.
 */
#include "share/tickets/data/repository/ticket_repository.h"

#include "core/network/transport_error.h"
#include "core/utils/json_read.h"
#include "l10n/app_localizations.h"
#include "share/tickets/data/datasource/ticket_datasource.h"

namespace zuvo {

namespace {

// A fixed entry of the text tables.
using KnownError = QString (AppLocalizations::*)() const;

// Exact "error" texts the service sends, letter case included.
const std::pair<const char *, KnownError> kErrorTexts[] = {
    { "ticket is closed", &AppLocalizations::ticketIsClosed },
    { "ticket is already closed", &AppLocalizations::ticketAlreadyClosed },
    { "ticket is not closed", &AppLocalizations::ticketNotClosedYet },
    { "ticket is already rated", &AppLocalizations::ticketAlreadyRated },
    { "message or attachments required", &AppLocalizations::ticketMessageOrAttachmentRequired },
};

std::optional<QString> textMember(const Json &body, std::string_view key)
{
    const Json *value = json::member(body, key);
    return value ? std::optional<QString>(json::textForm(*value)) : std::nullopt;
}

// The first match wins: a code or the size wording, then the exact texts of kErrorTexts, then the
// first entry of a rating array, and last any non-empty error as it came. The order matters, since
// the last rule would also take every text the table translates. {"error": "ticket is closed"}
// gives ticketIsClosed, while {"error": ""} gives no value.
std::optional<ZuvoException> knownTicketError(const Json &body)
{
    const std::optional<QString> error = textMember(body, "error");
    const std::optional<QString> code = textMember(body, "code");
    // An optional without a value never equals a text, so an answer without a code falls through
    // these comparisons.
    if (code == QLatin1String("file_too_large"))
        return ZuvoException::fromTexts(&AppLocalizations::ticketFileTooLarge);
    // Looks for the phrase anywhere and in any letter case, so "Maximum size is 5 MB" counts as
    // too large even without a code.
    if (error && error->toLower().contains(QLatin1String("maximum size")))
        return ZuvoException::fromTexts(&AppLocalizations::ticketFileTooLarge);
    if (code == QLatin1String("unsupported_type"))
        return TicketAttachmentRules::typeRefusal();
    if (code == QLatin1String("daily_image_limit"))
        return ZuvoException::fromTexts(&AppLocalizations::ticketDailyImageLimit);
    if (error)
        for (const auto &[text, known] : kErrorTexts)
            if (*error == QLatin1String(text))
                return ZuvoException::fromTexts(known);
    const Json *rating = json::member(body, "rating");
    if (rating && rating->is_array() && !rating->empty())
        return ZuvoException::custom(
            json::textForm(rating->front()), json::textForm(rating->front()));
    if (error && !error->isEmpty())
        return ZuvoException::custom(*error, *error);
    return std::nullopt;
}

// Awaits the call and turns any failure into a failed result.
template <typename T> QCoro::Task<DataState<T>> ticketGuarded(QCoro::Task<T> call)
{
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        // What the call throws is kept in its task and comes out at this await, inside the try.
        // Afterwards either value or failure is set, so the dereference below is only reached with
        // a value.
        value = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<T>::failure(ticketExceptionFromError(failure));
    co_return DataState<T>::success(std::move(*value));
}

} // namespace

// Rethrows the failure to learn its type. It must not be null, since rethrowing a null
// exception_ptr is undefined.
ZuvoException ticketExceptionFromError(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &transport) {
        if (transport.response) {
            // Not JSON (an HTML error page): the general conversion below.
            const Json *body = transport.response->decoded.value.get();
            if (body && body->is_object())
                if (auto known = knownTicketError(*body))
                    return *known;
        }
    } catch (...) { }
    // Reached by other exception types and by transport errors without a response, without a JSON
    // object or without a known ticket error.
    return ZuvoException::toZuvoException(failure);
}

TicketRepositoryIMPL::TicketRepositoryIMPL(
    std::shared_ptr<ITicketDatasource> datasource, TicketFileProbe probe)
    : m_datasource(std::move(datasource))
    , m_probe(probe ? std::move(probe) : TicketFileProbe(probeTicketFile))
{ }

QCoro::Task<DataState<QList<TicketModel>>> TicketRepositoryIMPL::getTickets()
{
    // The copy lives in the coroutine frame and keeps the datasource alive while the call is
    // suspended, even if the repository is destroyed meanwhile. The other methods do the same.
    std::shared_ptr<ITicketDatasource> datasource = m_datasource;
    co_return co_await ticketGuarded(datasource->getTickets());
}

QCoro::Task<DataState<TicketModel>> TicketRepositoryIMPL::getTicket(QString ticketId)
{
    std::shared_ptr<ITicketDatasource> datasource = m_datasource;
    co_return co_await ticketGuarded(datasource->getTicket(std::move(ticketId)));
}

QCoro::Task<DataState<TicketModel>> TicketRepositoryIMPL::createTicket(QStringList attachmentPaths,
    std::optional<QString> category, std::optional<QString> message, QString subject)
{
    std::shared_ptr<ITicketDatasource> datasource = m_datasource;
    TicketAttachmentRules::Check check;
    try {
        // Runs before the first co_await, and a QCoro task starts at once, so m_probe is read
        // before the caller gets control back.
        check = TicketAttachmentRules::checkBeforeSending(attachmentPaths, m_probe);
    } catch (...) {
        co_return DataState<TicketModel>::failure(
            ticketExceptionFromError(std::current_exception()));
    }
    if (check.refusal)
        co_return DataState<TicketModel>::failure(*check.refusal);
    // Sends check.uploads, not attachmentPaths, so directories and other non-regular files stay
    // behind.
    co_return co_await ticketGuarded(datasource->createTicket(
        check.uploads, std::move(category), std::move(message), std::move(subject)));
}

QCoro::Task<DataState<TicketMessageModel>> TicketRepositoryIMPL::replyTicket(
    QStringList attachmentPaths, QString ticketId, std::optional<QString> message)
{
    std::shared_ptr<ITicketDatasource> datasource = m_datasource;
    TicketAttachmentRules::Check check;
    try {
        check = TicketAttachmentRules::checkBeforeSending(attachmentPaths, m_probe);
    } catch (...) {
        co_return DataState<TicketMessageModel>::failure(
            ticketExceptionFromError(std::current_exception()));
    }
    if (check.refusal)
        co_return DataState<TicketMessageModel>::failure(*check.refusal);
    // When neither text nor uploads are left, the datasource's TicketPayloadError comes back as a
    // failed result.
    co_return co_await ticketGuarded(
        datasource->replyTicket(check.uploads, std::move(ticketId), std::move(message)));
}

QCoro::Task<DataState<TicketModel>> TicketRepositoryIMPL::closeTicket(QString ticketId)
{
    std::shared_ptr<ITicketDatasource> datasource = m_datasource;
    co_return co_await ticketGuarded(datasource->closeTicket(std::move(ticketId)));
}

QCoro::Task<DataState<TicketModel>> TicketRepositoryIMPL::rateTicket(
    QString ticketId, qint64 rating, std::optional<QString> comment)
{
    std::shared_ptr<ITicketDatasource> datasource = m_datasource;
    co_return co_await ticketGuarded(
        datasource->rateTicket(std::move(ticketId), rating, std::move(comment)));
}

} // namespace zuvo
