#include "core/extension/url_actions.h"

#include "core/desktop/platform_services.h"
#include "core/desktop/url_launcher.h"
#include "core/extension/extensions.h"
#include "core/utils/ltr_text_isolate.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "style/control_styles.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QWidget>
#include <stdexcept>

namespace zuvo {

namespace {

// Past this many characters an address loses its middle: about two lines of a narrow window.
constexpr qsizetype kNoticeAddressMax = 120;
constexpr qsizetype kNoticeAddressTail = 40;

// Controls and invisible formatting (direction marks among them) would hide or reorder what the
// address says: they are written as their escapes.
QString withInvisiblesEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || (c.isSpace() && c != QLatin1Char(' ')))
            out += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
        else
            out += c;
    }
    return out;
}

// The position at or before `at` (after it, when `forward`) where no character is cut in two.
qsizetype characterBoundary(const QString &text, qsizetype at, bool forward)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    if (finder.isAtBoundary())
        return at;
    const qsizetype moved = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return moved < 0 ? at : moved;
}

} // namespace

QString UrlActions::addressForNotice(const QString &url)
{
    const QString trimmed = url.trimmed();
    const QUrl parsed(trimmed, QUrl::StrictMode);
    const QString shown = withInvisiblesEscaped(
        parsed.isValid() && !parsed.scheme().isEmpty() ? parsed.toDisplayString() : trimmed);
    if (shown.size() <= kNoticeAddressMax)
        return shown;
    const QChar ellipsis(0x2026);
    const qsizetype head
        = characterBoundary(shown, kNoticeAddressMax - kNoticeAddressTail - 1, false);
    const qsizetype tail = characterBoundary(shown, shown.size() - kNoticeAddressTail, true);
    return shown.left(head) + ellipsis + shown.mid(tail);
}

bool UrlActions::isWebAddress(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !parsed.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

void UrlActions::tellNotOpened(const QString &url, QWidget *context)
{
    if (!context)
        return;
    // Naming a local file or an app's own scheme would invite the user to open by hand what the
    // client refused to.
    if (!isWebAddress(url)) {
        ZuvoSnackBar(context, StyledCVontext(context).texts().linkNotWebAddress());
        return;
    }
    // Up longer than other notices: the address is to be read and typed by hand.
    ZuvoSnackBar(context,
        StyledCVontext(context).texts().linkNotOpened(asLtrIsolate(addressForNotice(url))),
        ZuvoSnackBarStyle::standard().longDuration);
}

QCoro::Task<void> UrlActions::openBrowser(QString url, QPointer<QWidget> context)
{
    const QUrl uri(url, QUrl::StrictMode);
    if (!uri.isValid() || uri.scheme().isEmpty()) {
        tellNotOpened(url, context);
        throw std::invalid_argument("not a valid URL: " + url.toStdString());
    }
    bool opened = false;
    try {
        std::shared_ptr<IUrlLauncher> launcher = platformService<IUrlLauncher>();
        opened = co_await launcher->launch(uri.toString(QUrl::FullyEncoded));
    } catch (const std::exception &error) {
        qDebug().noquote() << error.what();
    }
    if (!opened) {
        qDebug().noquote() << QString::fromLatin1("error open ") + url;
        tellNotOpened(url, context);
    }
}

QCoro::Task<void> UrlActions::copy(QString text, QWidget *context)
{
    QGuiApplication::clipboard()->setText(text);
    if (context)
        ZuvoSnackBar(context, StyledCVontext(context).texts().copyLink());
    co_return;
}

} // namespace zuvo
