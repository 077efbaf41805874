#pragma once
// A message's Markdown text: read-only, themed, fetching nothing and opening links only
// through the ticket link rule.
#include <QTextBrowser>

namespace zuvo {

// A message's Markdown, read-only and selectable, as tall as its content. Raw HTML stays text,
// nothing is fetched for it (a picture shows as its address) and a tapped link goes through
// openTicketLink.
class TicketMarkdownView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TicketMarkdownView(QString markdown, QWidget *parent = nullptr);
    QString markdown() const { return m_markdown; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QVariant loadResource(int type, const QUrl &name) override;
    // The link under the point of the document, empty when none.
    QString linkAt(const QPoint &point) const;

signals:
    void linkTapped(const QString &url);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();

    QString m_markdown;
};

} // namespace zuvo
