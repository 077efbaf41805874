/*
 * Renders Markdown samples in a TicketMarkdownView and compares the resulting text blocks and
 * their lines with what a reader should see. Each sample is shown in a page, laid out at a fixed
 * width and read back as blocks of lines; an optional check then looks at formats that plain text
 * cannot show, such as weight, list membership, quote level or link target.
 */
#include "core/extension/extensions.h"
#include "features/tickets/widgets/ticket_markdown_view.h"
#include "tickets/ticket_ui_support.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Each block's lines as the text breaks them, each also a line of the layout.
std::vector<std::vector<std::string>> markdownShownLines(TicketMarkdownView *view)
{
    // Asking for the size makes the layout complete itself; without it the line counts read below
    // could be missing or stale.
    view->document()->documentLayout()->documentSize();
    std::vector<std::vector<std::string>> blocks;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        // A line break inside a paragraph is stored as a line separator within one block, while a
        // new paragraph starts another block.
        const QStringList lines = block.text().split(QChar::LineSeparator);
        // Equal counts also prove that no line was wrapped for width, since a wrapped line would
        // add to the layout's count only.
        EXPECT_EQ(block.layout()->lineCount(), lines.size()) << block.text().toStdString();
        std::vector<std::string> shown;
        for (const QString &line : lines)
            shown.push_back(line.toStdString());
        blocks.push_back(shown);
    }
    return blocks;
}

// A message keeps the lines its writer typed; blank lines, lists, quotes, headings and code keep
// their Markdown meaning.
TEST(TicketMarkdown, TheWritersLineBreaksShowAndMarkdownsOtherRulesStay)
{
    NoticeRoot root;
    const struct
    {
        const char *markdown;
        std::vector<std::vector<std::string>> blocks;
        std::function<void(const QTextDocument &)> check;
    } cases[] = {
        { "first line\nsecond line", { { "first line", "second line" } }, {} },
        { "a paragraph\n\nanother one", { { "a paragraph" }, { "another one" } }, {} },
        { "**bold** start\n_italic_\nend",
            { { "bold start", "italic", "end" } },
            [](const QTextDocument &d) {
                const QTextBlock b = d.begin();
                EXPECT_EQ(b.begin().fragment().text(), "bold");
                EXPECT_GE(b.begin().fragment().charFormat().fontWeight(), QFont::Bold);
                QTextCursor italic(b);
                // A cursor reports the format of the character before it, hence the + 1. In "bold
                // start", separator, "italic", the word begins at 11, so position 12 reads its
                // first letter.
                italic.setPosition(b.position() + b.text().indexOf("italic") + 1);
                EXPECT_TRUE(italic.charFormat().fontItalic());
            } },
        { "- one\n- two\n  more", { { "one" }, { "two", "more" } },
            [](const QTextDocument &d) {
                ASSERT_NE(d.begin().textList(), nullptr);
                // The indented "more" continues the second item, so there are three lines of text
                // but two list entries.
                EXPECT_EQ(d.begin().textList()->count(), 2);
            } },
        { "> quoted\n> more", { { "quoted", "more" } },
            [](const QTextDocument &d) {
                EXPECT_EQ(d.begin().blockFormat().intProperty(QTextFormat::BlockQuoteLevel), 1);
            } },
        { "Title\n=====\nbody\n\nunder\n---\nafter", { { "Title" }, { "body" }, { "under" }, { "after" } },
            [](const QTextDocument &d) {
                EXPECT_EQ(d.begin().blockFormat().headingLevel(), 1);
                // The underlines become headings rather than lines of text. Blocks count from
                // zero: Title, body, under, after, so number 2 is "under", at the second level.
                EXPECT_EQ(d.findBlockByNumber(2).blockFormat().headingLevel(), 2);
            } },
        { "two spaces  \nend a line", { { "two spaces", "end a line" } }, {} },
        { "```\ncode a\ncode b\n```\nafter", { { "code a" }, { "code b" }, { "after" } }, {} },
        { "[a link](https://zuvo.example/a)\nnext", { { "a link", "next" } },
            [](const QTextDocument &d) {
                EXPECT_EQ(d.begin().begin().fragment().charFormat().anchorHref(),
                    "https://zuvo.example/a");
            } },
        { "سلام\nپاسخ پشتیبانی", { { "سلام", "پاسخ پشتیبانی" } }, {} },
    };
    for (const auto &c : cases) {
        // Names the sample in every failure below, including those raised inside the helper and
        // the check functions.
        SCOPED_TRACE(c.markdown);
        auto *view = new TicketMarkdownView(QString::fromUtf8(c.markdown));
        root.pushPage(view);
        // The height depends on the width, so both use 600, wide enough that the samples do not
        // wrap.
        view->resize(600, view->heightForWidth(600));
        EXPECT_EQ(markdownShownLines(view), c.blocks);
        // Samples whose text says enough carry an empty function, which must not be called.
        if (c.check)
            c.check(*view->document());
    }
}

} // namespace
} // namespace zuvo::test
