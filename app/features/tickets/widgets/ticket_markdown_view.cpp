#include "features/tickets/widgets/ticket_markdown_view.h"

#include "core/extension/extensions.h"
#include "features/tickets/widgets/ticket_links.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

namespace zuvo {

namespace {

// Marks the end of a line the writer broke inside a paragraph. Markdown reads such a break as a
// space, and this Qt turns a hard break into a paragraph of its own (in a list, an item of its
// own): the parser keeps the mark, and the mark with the space it makes of the break becomes a
// line separator. The mark is a space nobody types in a message, so that emphasis ending before
// it still closes.
constexpr QChar kMarkdownBreakMark(0x205F);

// Lines whose meaning rests on holding nothing but their markers (rules, heading underlines,
// fences, empty items), and headings and link definitions, which never run on into the next line.
bool markdownLineTakesNoMark(const QString &line)
{
    // Quote markers and a list item's marker, before what the line holds.
    static const QRegularExpression prefix(
        QStringLiteral("^(?:\\s*>)*\\s*(?:[-+*]|\\d{1,9}[.)])?(?=\\s|$)"));
    static const QRegularExpression markersOnly(QStringLiteral("^[-*_=~`#\\s]*$"));
    static const QRegularExpression heading(QStringLiteral("^\\s{0,3}#{1,6}(?:\\s|$)"));
    static const QRegularExpression definition(QStringLiteral("^\\s{0,3}\\[[^\\]]+\\]:"));
    QString rest = line;
    rest.remove(prefix);
    return markersOnly.match(rest).hasMatch() || heading.match(rest).hasMatch()
        || definition.match(rest).hasMatch();
}

// The writer's line breaks inside paragraphs, marked.
QString markdownWithBreaksMarked(QString markdown)
{
    markdown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    markdown.replace(kMarkdownBreakMark, QLatin1Char(' '));
    QStringList lines = markdown.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QString &line = lines[i];
        if (line.trimmed().isEmpty() || lines[i + 1].trimmed().isEmpty()
            || markdownLineTakesNoMark(line))
            continue;
        // A backslash at the end is Markdown's own break.
        qsizetype slashes = 0;
        while (slashes < line.size() && line[line.size() - 1 - slashes] == QLatin1Char('\\'))
            ++slashes;
        if (slashes % 2 == 1)
            continue;
        // Trailing blanks are the other way of writing a break: the mark does it alike.
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
            line.chop(1);
        line += kMarkdownBreakMark;
    }
    return lines.join(QLatin1Char('\n'));
}

// A mark followed by the space of a soft break becomes a line separator; a mark left at the end
// of a block (the next line began another) goes.
void markdownTurnMarksIntoBreaks(QTextDocument *document)
{
    QTextCursor found(document);
    while (!(found = document->find(QString(kMarkdownBreakMark), found)).isNull()) {
        const int at = found.selectionStart();
        const QTextCharFormat format = found.charFormat();
        const bool softBreak = document->characterAt(at + 1) == QLatin1Char(' ');
        found.setPosition(at);
        found.setPosition(at + (softBreak ? 2 : 1), QTextCursor::KeepAnchor);
        found.insertText(softBreak ? QString(QChar::LineSeparator) : QString(), format);
    }
}

} // namespace

TicketMarkdownView::TicketMarkdownView(QString markdown, QWidget *parent)
    : QTextBrowser(parent)
    , m_markdown(std::move(markdown))
{
    setObjectName(QStringLiteral("TicketMarkdownView"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QString target = url.toString();
        emit linkTapped(target);
        openTicketLink(target, this);
    });
    restyle();
}

QVariant TicketMarkdownView::loadResource(int, const QUrl &)
{
    // Nothing a message names is ever fetched.
    return QVariant();
}

void TicketMarkdownView::restyle()
{
    const StyledCVontext context(this);
    const auto &colors = context.colors();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colors.textPrimary());
    palette.setColor(QPalette::Link, colors.primary());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setFont(context.textStyle().body().font(this->font()));
    document()->setDefaultFont(font());

    document()->setMarkdown(markdownWithBreaksMarked(m_markdown), QTextDocument::MarkdownNoHTML);
    markdownTurnMarksIntoBreaks(document());
    // Every paragraph starts at the bubble's start side, a Latin one in Persian too; its words
    // keep their own order.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    document()->setDefaultTextOption(option);
    // Pictures become their address as plain text; code and quotes take the theme's colours.
    QTextCursor cursor(document());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const bool quote = block.blockFormat().hasProperty(QTextFormat::BlockQuoteLevel)
            && block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0;
        QList<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.append(it.fragment());
        // Back to front: replacing a picture moves what follows it.
        for (auto it = fragments.rbegin(); it != fragments.rend(); ++it) {
            const QTextFragment &fragment = *it;
            QTextCharFormat format = fragment.charFormat();
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                QTextCharFormat plain;
                plain.setForeground(colors.textSecondary());
                cursor.insertText(name, plain);
                continue;
            }
            QTextCharFormat change;
            if (format.isAnchor()) {
                change.setForeground(colors.primary());
                change.setFontUnderline(true);
            } else if (format.fontFixedPitch()) {
                change.setBackground(colors.border());
            } else if (quote) {
                change.setForeground(colors.textSecondary());
            } else {
                continue;
            }
            cursor.mergeCharFormat(change);
        }
    }
    updateGeometry();
}

int TicketMarkdownView::heightForWidth(int width) const
{
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(width);
    return int(std::ceil(copy->size().height()));
}

QSize TicketMarkdownView::sizeHint() const
{
    const int w = width() > 0 ? width() : 240;
    return QSize(w, heightForWidth(w));
}

QString TicketMarkdownView::linkAt(const QPoint &point) const
{
    return anchorAt(point);
}

void TicketMarkdownView::showEvent(QShowEvent *event)
{
    restyle();
    QTextBrowser::showEvent(event);
}

void TicketMarkdownView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        restyle();
}

void TicketMarkdownView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (wanted != height())
        setFixedHeight(wanted);
}

} // namespace zuvo
