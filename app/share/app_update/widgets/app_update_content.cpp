/*
 * Lays out an available update: picture, heading, version and release notes scroll together, while
 * the buttons stay fixed below them. The constructor builds the widgets with empty labels, and
 * refreshTexts fills them at its end, on each show and when the followed theme calls back. A
 * note's description is cut to two lines by measuring it against the width. That cut is worked out
 * afresh for each height query and each paint, so no stored result can go out of date after a
 * resize.
 */
#include "share/app_update/widgets/app_update_content.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "share/app_update/widgets/open_app_update_page.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace zuvo {

namespace {

// Three separate dots. Measuring, joining and the search for the tail while painting must all use
// this same string.
const QString kEllipsis = QStringLiteral("...");

bool needsMoreThanTwoLines(const QString &text, const QFont &font, qreal width)
{
    // The limit has to be 3: a third line proves the text too long, whereas a limit of 2 could
    // never give more than 2. The rest of a long text need not be wrapped.
    return wrapElidedLines(text, font, width, 3).size() > 2;
}

QColor updateSecondaryText(const StyledCVontext &ctx)
{
    return ctx.colors().textSecondary();
}

class UpdatePicture : public QWidget
{
public:
    explicit UpdatePicture(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_picture(resolveAssetPath(QStringLiteral("assets/images/app_update.png")))
    {
        setObjectName(QStringLiteral("appUpdatePicture"));
        setFixedSize(160, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.setClipPath(circle);
        // A picture that could not be loaded leaves the space blank, but the fixed size keeps the
        // layout unchanged.
        if (m_picture.isNull())
            return;
        // Scaled to cover the square with its proportions kept, then centred, so the surplus falls
        // outside the circle. A 400 by 200 picture becomes 320 by 160 and is drawn from x = -80.
        const QSizeF scaled
            = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
};

class UpdateDragHandle : public QWidget
{
public:
    explicit UpdateDragHandle(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dragHandle"));
        setFixedSize(24, 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = StyledCVontext(this).colors().textSecondary();
        c.setAlphaF(0.35);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};

class NotesBox : public QWidget
{
public:
    explicit NotesBox(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("notesBox"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = StyledCVontext(this).isDarkMode();
        p.setPen(QPen(dark ? QColor(0x2E, 0x2E, 0x38) : QColor(0xBD, 0xBD, 0xBD), 1));
        p.setBrush(dark ? QColor(0x17, 0x17, 0x21) : QColor(0xF5, 0xF5, 0xF5));
        // Inset by half the pen width so that the border is not cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// Style and colour are passed as functions of the style context and not as fixed values, so the
// label can ask for them again under another theme.
ZuvoText *text(
    const QString &value, ZuvoText::StyleOf style, ZuvoText::ColorOf color, QWidget *parent)
{
    auto *label = new ZuvoText(value, std::move(style), std::move(color), parent);
    // Titles and the version come from outside the program; as plain text, any markup in them is
    // shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

ZuvoTextStyle caption(const StyledCVontext &ctx)
{
    return ctx.textStyle().caption();
}

QColor onBackground(const StyledCVontext &ctx)
{
    return ctx.colors().onBackground();
}

} // namespace

std::optional<QString> shortenDescription(const QString &text, const QFont &font, qreal width)
{
    if (!needsMoreThanTwoLines(text, font, width))
        return std::nullopt;
    qsizetype low = 0;
    qsizetype high = text.size();
    QString best;
    // Searches for the longest length that fits: a fit raises low and is kept in best, a miss
    // lowers high. It relies on longer prefixes not taking fewer lines. With 100 characters of
    // which 57 fit, it tries 50, 75, 62, 56, 59, 57 and 58, then ends with 57.
    while (high >= low) {
        const qsizetype middle = (low + high) / 2;
        QString candidate = text.left(middle);
        // Trimmed before measuring, so the dots follow the last word directly and the measured
        // text is the very one that is drawn.
        while (!candidate.isEmpty() && candidate.back().isSpace())
            candidate.chop(1);
        if (needsMoreThanTwoLines(candidate + kEllipsis, font, width)) {
            high = middle - 1;
        } else {
            low = middle + 1;
            best = candidate;
        }
    }
    // Empty when no character fits beside the dots. It is still a value, unlike the nullopt for a
    // text that fits whole, so the caller then shows the dots alone.
    return best;
}

// ---------------------------------------------------------------------------------------------

TruncatedDescription::TruncatedDescription(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    setObjectName(QStringLiteral("truncatedDescription"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width: a text that takes one line in a wide sheet may need two in
    // a narrow one.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont TruncatedDescription::textFont() const
{
    // Measured at text scale 1: the pixel size is not scaled by any accessibility factor.
    QFont f = font();
    // The same font must serve for measuring and painting, or the lines found here would not match
    // those drawn.
    f.setPixelSize(10);
    return f;
}

qreal TruncatedDescription::layoutWidth(qreal width) const
{
    // The width can still be 0 before the first layout; the text is then measured against the
    // window's width.
    if (width > 0)
        return width;
    return window() ? window()->width() : 0;
}

QStringList TruncatedDescription::linesFor(qreal width) const
{
    const QFont f = textFont();
    const qreal w = layoutWidth(width);
    const std::optional<QString> shortened = shortenDescription(m_text, f, w);
    // Text cut by the search already wraps within two lines together with its dots, so the limit
    // of 2 takes nothing more from it.
    return wrapElidedLines(shortened ? *shortened + kEllipsis : m_text, f, w, 2);
}

QStringList TruncatedDescription::lines() const
{
    return linesFor(width());
}

bool TruncatedDescription::isShortened() const
{
    // Uses the same text, font and width as lines(), so that paintEvent can combine the two
    // answers.
    return shortenDescription(m_text, textFont(), layoutWidth(width())).has_value();
}

int TruncatedDescription::heightForWidth(int width) const
{
    const int n = int(linesFor(width).size());
    // Rounded up so the last line is not clipped: two lines of 11.7 need 23.4 and get 24. An empty
    // text still takes the height of one line.
    return int(std::ceil(QFontMetricsF(textFont()).lineSpacing() * std::max(n, 1)));
}

QSize TruncatedDescription::sizeHint() const
{
    // The 200 is only a nominal width; the layout asks heightForWidth again with the real one.
    return QSize(200, heightForWidth(200));
}

void TruncatedDescription::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const StyledCVontext ctx(this);
    const QFont f = textFont();
    p.setFont(f);
    const QFontMetricsF metrics(f);
    const QStringList drawn = lines();
    const bool shortened = isShortened();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // drawText at a point takes the baseline, so the first line starts one ascent below the top
    // edge.
    qreal y = metrics.ascent();
    for (int i = 0; i < drawn.size(); ++i) {
        QString line = drawn.at(i);
        const bool last = i == drawn.size() - 1;
        QString tail;
        // Both checks matter: a text that fits whole may end in three dots of its own, and those
        // keep the ordinary text colour.
        if (last && shortened && line.endsWith(kEllipsis)) {
            line.chop(kEllipsis.size());
            tail = kEllipsis;
        }
        const qreal lineWidth = metrics.horizontalAdvance(line);
        const qreal tailWidth = metrics.horizontalAdvance(tail);
        // Right-to-left lines are pushed to the right edge, leaving room for the dots on their
        // left. At width 200 with text of 150 and dots of 8, the dots start at 42 and the text at
        // 50.
        const qreal start = rtl ? width() - lineWidth - tailWidth : 0;
        p.setPen(updateSecondaryText(ctx));
        if (rtl) {
            // The ellipsis closes the line at its end edge, the left one.
            if (!tail.isEmpty()) {
                p.setPen(ctx.colors().primary());
                p.drawText(QPointF(start, y), tail);
                p.setPen(updateSecondaryText(ctx));
            }
            p.drawText(QPointF(start + tailWidth, y), line);
        } else {
            p.drawText(QPointF(start, y), line);
            if (!tail.isEmpty()) {
                p.setPen(ctx.colors().primary());
                p.drawText(QPointF(start + lineWidth, y), tail);
            }
        }
        y += metrics.lineSpacing();
    }
}

// ---------------------------------------------------------------------------------------------

AppUpdateContent::AppUpdateContent(AppUpdateContentConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("appUpdateContent"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    if (m_config.showDragHandle) {
        outer->addSpacing(4);
        outer->addWidget(new UpdateDragHandle(this), 0, Qt::AlignHCenter);
        outer->addSpacing(16);
    }

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("appUpdateScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by wheel and drag; a bar would crowd the 32 margin.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    if (m_config.scrollController) {
        // Drags on the content move the sheet, as drags on the sheet's own view do.
        QWidget *sheet = m_config.scrollController;
        // Climbs from the sheet's scroll view to the sheet itself, matching by class name, so the
        // sheet's header is not needed here. If no ancestor matches, no filter is installed and
        // the content just scrolls.
        while (sheet && !sheet->inherits("zuvo::ZuvoBottomSheet"))
            sheet = sheet->parentWidget();
        // The filter goes on the viewport because that is the widget that receives the mouse
        // events of a scroll area.
        if (sheet)
            scroll->viewport()->installEventFilter(sheet);
    }
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 0, 32, 0);
    column->setSpacing(0);
    column->addWidget(new UpdatePicture(body), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    // The heading and the version start empty and get their words from refreshTexts, so a change
    // of language needs no rebuild.
    auto *heading = text(
        QString(),
        [](const StyledCVontext &c) {
            ZuvoTextStyle s = c.textStyle().label();
            s.weight = 700;
            return s;
        },
        onBackground, body);
    heading->setObjectName(QStringLiteral("updateHeading"));
    m_heading = heading;
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(64);
    auto *version = text(
        QString(), caption, [](const StyledCVontext &c) { return c.colors().textSecondary(); },
        body);
    version->setObjectName(QStringLiteral("updateVersion"));
    m_version = version;
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    // Without notes neither the box nor its spacing is added, and m_notesBox stays null.
    if (!m_config.args.notes.isEmpty()) {
        column->addSpacing(16);
        m_notesBox = new NotesBox(body);
        auto *notes = new QVBoxLayout(m_notesBox);
        notes->setContentsMargins(16, 16, 16, 16);
        notes->setSpacing(16);
        for (const ReleaseNote &note : std::as_const(m_config.args.notes)) {
            auto *item = new QWidget(m_notesBox);
            auto *itemColumn = new QVBoxLayout(item);
            itemColumn->setContentsMargins(0, 0, 0, 0);
            itemColumn->setSpacing(4);
            auto *row = new QHBoxLayout;
            row->setSpacing(0);
            auto *bullet = text(QStringLiteral("• "), caption, onBackground, item);
            // The bullet keeps to a single line at its natural width, while the title takes the
            // rest of the row and wraps beside it.
            bullet->setWordWrap(false);
            row->addWidget(bullet, 0, Qt::AlignTop);
            auto *title = text(note.title, caption, onBackground, item);
            title->setObjectName(QStringLiteral("noteTitle"));
            // Leading edge in either direction (mirrored in right-to-left layout).
            title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            row->addWidget(title, 1);
            itemColumn->addLayout(row);
            // An empty description gets no widget, since TruncatedDescription would still take up
            // one blank line.
            if (!note.description.isEmpty()) {
                auto *description = new TruncatedDescription(note.description, item);
                auto *indent = new QHBoxLayout;
                setStartEndMargins(indent, item, 16, 0, 0, 0);
                indent->addWidget(description);
                itemColumn->addLayout(indent);
            }
            notes->addWidget(item);
        }
        column->addWidget(m_notesBox);
    }
    column->addSpacing(48);
    // Takes up the spare height when the content is shorter than the view, which keeps the picture
    // at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    // The scroll area fills its widget by default; the screen or sheet behind shows through.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(32, 0, 32, 32);
    buttons->setSpacing(16);
    ZuvoContainedButtonConfig download;
    download.type = ZuvoContainedType::Default;
    download.size = ZuvoContainedSize::medium;
    download.width = std::numeric_limits<qreal>::infinity();
    // Opening the page is a detached task that may outlast this widget, so it gets a QPointer,
    // which turns null when the widget is deleted.
    download.onPressed = [this] {
        detach(openAppUpdatePageLogged(QPointer<QWidget>(this)), "open the download page");
    };
    auto *downloadButton = new ZuvoContainedButton(download, this);
    downloadButton->setObjectName(QStringLiteral("downloadLatestVersion"));
    buttons->addWidget(downloadButton);
    m_download = downloadButton;
    if (m_config.showCloseButton) {
        ZuvoContainedButtonConfig close;
        close.type = ZuvoContainedType::primaryLE;
        close.size = ZuvoContainedSize::medium;
        close.width = std::numeric_limits<qreal>::infinity();
        // The handler holds its own copy, so it needs neither this widget nor m_config when it
        // runs.
        std::function<void()> onClose = m_config.onClose;
        close.onPressed = [onClose] {
            if (onClose)
                onClose();
        };
        auto *closeButton = new ZuvoContainedButton(close, this);
        closeButton->setObjectName(QStringLiteral("closeUpdate"));
        buttons->addWidget(closeButton);
        m_close = closeButton;
    }
    outer->addLayout(buttons);
    // Has to come last, because it uses the heading, version and download button without checking
    // them for null.
    refreshTexts();
}

void AppUpdateContent::refreshTexts()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_heading->setText(texts.newUpdateAvailable());
    m_version->setText(texts.versionLabel(m_config.args.version));
    // The config is read, given its new text and set again, so the type, size, width and press
    // handler chosen in the constructor are kept.
    ZuvoContainedButtonConfig download = m_download->config();
    download.text = texts.downloadLatestVersion();
    m_download->setConfig(download);
    // Null when the config asked for no close button.
    if (m_close) {
        ZuvoContainedButtonConfig close = m_close->config();
        close.text = texts.close();
        m_close->setConfig(close);
    }
}

void AppUpdateContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built before it joined a themed view: the texts follow the view it is shown in.
    followTheme(this, [this] { refreshTexts(); });
    refreshTexts();
}

} // namespace zuvo
