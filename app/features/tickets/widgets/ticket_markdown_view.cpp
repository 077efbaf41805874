#include "features/tickets/widgets/ticket_markdown_view.h"

#include "core/extension/extensions.h"
#include "features/tickets/widgets/ticket_links.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

namespace zuvo {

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
        openTicketLink(target);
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

    document()->setMarkdown(m_markdown, QTextDocument::MarkdownNoHTML);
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
