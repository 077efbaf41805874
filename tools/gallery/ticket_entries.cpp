// Gallery sheets of the support-ticket screens and controls.
#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/file_open_dialog.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/tickets/create_ticket_screen.h"
#include "features/tickets/widgets/ticket_category_picker.h"
#include "features/tickets/widgets/ticket_reply_composer.h"
#include "features/tickets/widgets/ticket_sheets.h"
#include "gallery.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/data/model/ticket_attachment_rules.h"
#include "share/tickets/data/repository/ticket_repository.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// Every call stays under way for as long as its entry shows.
class BusyTicketRepository : public ITicketRepository
{
public:
    // Resumes when the stage ends the entry and then fails with empty texts, so the coroutine can
    // finish. Being static, it holds no pointer to the repository. No argument could tell the
    // compiler T, so each caller names it.
    template <typename T> static QCoro::Task<DataState<T>> never()
    {
        co_await untilTheEntryEnds();
        co_return DataState<T>::failure(ZuvoException::custom(QString(), QString()));
    }
    QCoro::Task<DataState<QList<TicketModel>>> getTickets() override
    {
        return never<QList<TicketModel>>();
    }
    QCoro::Task<DataState<TicketModel>> getTicket(QString) override { return never<TicketModel>(); }
    QCoro::Task<DataState<TicketModel>> createTicket(
        QStringList, std::optional<QString>, std::optional<QString>, QString) override
    {
        return never<TicketModel>();
    }
    QCoro::Task<DataState<TicketMessageModel>> replyTicket(
        QStringList, QString, std::optional<QString>) override
    {
        return never<TicketMessageModel>();
    }
    QCoro::Task<DataState<TicketModel>> closeTicket(QString) override
    {
        return never<TicketModel>();
    }
    QCoro::Task<DataState<TicketModel>> rateTicket(QString, qint64, std::optional<QString>) override
    {
        return never<TicketModel>();
    }
};

std::shared_ptr<TicketBloc> galleryBloc()
{
    // Kept for the whole run: the sheets and screens hold on to it.
    static QList<std::shared_ptr<TicketBloc>> blocs;
    // Each call makes a new bloc, so a request held in one entry leaves the next entry's bloc
    // untouched.
    blocs << std::make_shared<TicketBloc>(std::make_shared<BusyTicketRepository>());
    return blocs.last();
}

// A picture file for thumbnails, made once per run.
QString samplePicture(const QString &name, QColor from, QColor to)
{
    // The name is fixed, so a later run overwrites the same file in the temporary folder instead
    // of adding another.
    const QString path = QDir::temp().filePath(QStringLiteral("zuvo-gallery-") + name);
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 160, 120);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    // Painting ends before the image is written out.
    painter.end();
    image.save(path, "PNG");
    return path;
}

// These paths are only named, not created. They mix both kinds of separator, several extensions,
// one of them in capitals, and a long file name.
QStringList sampleAttachments()
{
    return { QStringLiteral("C:\\Users\\sara\\Pictures\\screenshot-episode-4.png"),
        QStringLiteral("/home/sara/Pictures/frame_12m03s.jpg"),
        QStringLiteral("/home/sara/Pictures/subtitle-glitch.webp"),
        QStringLiteral("/home/sara/Pictures/menu.gif"),
        QStringLiteral("/home/sara/Pictures/PHOTO.JPG"),
        QStringLiteral("/home/sara/Documents/player-log-with-a-rather-long-name.pdf") };
}

CreateTicketScreen *createForm()
{
    return new CreateTicketScreen(galleryBloc(), {});
}

// Runs once the form is on stage and sets its fields directly. A page of another type is left as
// it is.
void fillForm(QWidget *page)
{
    auto *screen = qobject_cast<CreateTicketScreen *>(page);
    if (!screen)
        return;
    screen->setCategory(TicketCategory::subtitleIssue);
    screen->subjectController()->setText(QStringLiteral("Subtitles run two seconds late"));
    screen->messageController()->setText(QString::fromUtf8(
        "From episode 4 on, every line shows up about two seconds after it is spoken."));
    screen->setAttachments(sampleAttachments());
}

// The fields are set before submit. The repository then holds the creation call until the entry
// ends, which keeps the form in its sending state for the picture.
void submitFilled(QWidget *page)
{
    fillForm(page);
    if (auto *screen = qobject_cast<CreateTicketScreen *>(page))
        screen->submit();
}

// Shows two composers in one page: the first with a text and three attachments, the second with
// true as its second argument and a single picture. The text controllers belong to the page, so
// they live as long as the composers that use them.
QWidget *composerPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare height and pushes both composers to the bottom.
    layout->addStretch();
    auto *controller = new TextEditingController(page);
    controller->setText(QStringLiteral("Here is the frame where it happens."));
    auto *composer = new TicketReplyComposer(controller, false, 0, {}, {}, page);
    // The two pictures are written to disk so that thumbnails can be read from them, while the PDF
    // is only a path.
    composer->setAttachments(
        { samplePicture(QStringLiteral("a.png"), QColor(0x3587F2), QColor(0x0AB2D7)),
            samplePicture(QStringLiteral("b.png"), QColor(0xFF3D9A), QColor(0x7B61FF)),
            QStringLiteral("/tmp/log.pdf") });
    layout->addWidget(composer);
    auto *sending = new TicketReplyComposer(new TextEditingController(page), true, 0, {}, {}, page);
    sending->setAttachments(
        { samplePicture(QStringLiteral("c.png"), QColor(0x07B6CC), QColor(0x0FB88A)) });
    layout->addWidget(sending);
    return page;
}

QWidget *plain()
{
    return new QWidget;
}

void openClose(QWidget *page)
{
    // The repository knows no tickets and holds every call, so the id needs no matching ticket.
    detach(showCloseTicketModal(page, galleryBloc(), QStringLiteral("12")), "gallery close sheet");
}

void openRate(QWidget *page)
{
    detach(showRateTicketModal(page, galleryBloc(), QStringLiteral("12")), "gallery rate sheet");
    // Lets pending events run before the sheet is looked up. If it is not found, the stars and the
    // comment are left alone.
    QApplication::processEvents();
    if (auto *sheet = page->window()->findChild<RateTicketSheet *>()) {
        sheet->stars()->setRating(3);
        sheet->comment()->setText(QStringLiteral("Quick and friendly"));
    }
}

// The file dialog the attachment button opens, set into the page: its type filter carries the
// label of the interface's language.
void embedFileDialog(QWidget *page)
{
    // Static so that the folder outlives the dialog listing it; it is deleted when the program
    // ends.
    static QTemporaryDir folder;
    for (const char *name : { "cover.jpg", "frame.png", "log.pdf", "notes.txt" }) {
        // Opening for writing is enough to create an empty file, which closes when the QFile
        // leaves scope.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        (void)file.open(QIODevice::WriteOnly);
    }
    FilePickRequest request;
    request.label = StyledCVontext(page).texts().ticketImagesAndPDF();
    request.extensions = TicketAttachmentRules::allowedExtensions();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *dialog = new QFileDialog(page);
    // A dialog is a window of its own whatever it is made with: made a plain child here.
    dialog->setWindowFlags(Qt::Widget);
    // A native dialog is no Qt widget and could not be laid out in the page. Qt wants this option
    // set before the dialog's other properties.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(FileOpenDialogPicker::nameFilter(request));
    dialog->setDirectory(folder.path());
    layout->addWidget(dialog);
    dialog->show();
    // QFileDialog reads the folder on another thread and learns the result through events, so
    // events are handled for 500 ms to let the files appear.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// The three ticket_create entries share one builder and differ in the step after showing: none,
// fillForm or submitFilled.
void appendTicketEntries(std::vector<Entry> &entries)
{
    entries.push_back(
        { QStringLiteral("ticket_create_empty"), [] { return createForm(); }, { 720, 760 } });
    entries.push_back({ QStringLiteral("ticket_create_filled"), [] { return createForm(); },
        { 720, 760 }, fillForm });
    entries.push_back({ QStringLiteral("ticket_create_loading"), [] { return createForm(); },
        { 720, 760 }, submitFilled });
    entries.push_back({ QStringLiteral("ticket_composer"), composerPage, { 720, 360 } });
    entries.push_back({ QStringLiteral("ticket_close_sheet"), plain, { 560, 640 }, openClose });
    entries.push_back({ QStringLiteral("ticket_rate_sheet"), plain, { 560, 760 }, openRate });
    entries.push_back(
        { QStringLiteral("ticket_file_dialog"), plain, { 820, 520 }, embedFileDialog });
}

} // namespace zuvo::gallery
