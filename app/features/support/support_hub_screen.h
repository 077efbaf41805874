#pragma once
// The help centre: the service's questions in the interface language with a search field and
// collapsible entries, and at its foot the way to a new ticket (or to the premium-support sheet
// for viewers without a subscription).
#include "core/network/zuvo_exception.h"
#include "features/support/data/model/faq_model.h"
#include "features/support/support_premium.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class FaqAccordionItem;
class FaqBloc;
class PaginationWidget;
class SupportTicketsNotice;
class TextEditingController;
class ZuvoContainedButton;
class ZuvoErrorState;
class ZuvoAppBar;
class ZuvoText;
class ZuvoTextField;

// The support pages' bar: "Support" over the blue gradient, with the way back.
ZuvoAppBar *newSupportAppBar(QWidget *parent);

// The viewer's ticket list failed: what the help centre says of it, and its retry.
struct SupportTicketsFailure
{
    ZuvoException error;
    // The retry runs: its button waits.
    bool retrying = false;
    std::function<void()> onRetry;
};

class SupportHubScreen : public QWidget
{
    Q_OBJECT
public:
    SupportHubScreen(bool createIntent, std::shared_ptr<FaqBloc> faq, SupportPremiumTest premium,
        QWidget *parent = nullptr);

    enum class Area { none, spinner, error, list };
    Area area() const { return m_area; }
    bool isCallToActionShown() const;
    QList<FaqAccordionItem *> entries() const;
    // "No FAQs ..." or "No matching questions." when shown, else empty.
    QString messageText() const;
    TextEditingController *search() const { return m_search; }
    ZuvoTextField *searchField() const { return m_searchField; }
    ZuvoContainedButton *createButton() const { return m_create; }
    ZuvoErrorState *errorState() const { return m_error; }
    PaginationWidget *list() const { return m_list; }
    std::optional<QString> openKey() const { return m_openKey; }
    std::optional<QString> requestedLanguage() const { return m_language; }
    // Shows the notice of a failed ticket list under the bar, or takes it away.
    void setTicketsFailure(std::optional<SupportTicketsFailure> failure);
    SupportTicketsNotice *ticketsNotice() const { return m_ticketsNotice; }

    QCoro::Task<void> createTicket();
    QCoro::Task<void> refresh();

    // The entries a query (trimmed, lower-cased) matches in question or answer; all for none.
    static QList<FaqModel> matching(const QList<FaqModel> &items, const QString &searchText);
    // The id, or the position in the shown list when the id is empty, each marked with its kind.
    static QString entryKey(const FaqModel &entry, int position);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void render();
    void renderEntries();
    void renderTicketsNotice();
    void dependenciesChanged();
    void tapEntry(const QString &key);

    bool m_createIntent;
    std::shared_ptr<FaqBloc> m_faq;
    SupportPremiumTest m_premium;
    TextEditingController *m_search;
    std::optional<QString> m_openKey;
    std::optional<QString> m_language;
    QString m_builtLanguage;
    bool m_watchingTheme = false;

    Area m_area = Area::none;
    std::optional<SupportTicketsFailure> m_ticketsFailure;
    QWidget *m_content = nullptr;
    QWidget *m_noticeHost = nullptr;
    SupportTicketsNotice *m_ticketsNotice = nullptr;
    QWidget *m_areaHost = nullptr;
    QWidget *m_spinner = nullptr;
    ZuvoErrorState *m_error = nullptr;
    PaginationWidget *m_list = nullptr;
    ZuvoTextField *m_searchField = nullptr;
    ZuvoText *m_message = nullptr;
    QWidget *m_entries = nullptr;
    QWidget *m_cta = nullptr;
    ZuvoContainedButton *m_create = nullptr;
    QList<FaqModel> m_shownEntries;
    bool m_entriesBuilt = false;
};

} // namespace zuvo
