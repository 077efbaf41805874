/*
 * Builds a form field from an optional icon and label, a painted frame, an editor and an error
 * line. A user's edit passes through the input filters, then to the controller, the change
 * callback and the validator, whose result sets the error line and the border. Text set on the
 * controller travels the other way into the editor. The m_syncing flag marks text the field itself
 * is passing on, so neither direction answers its own change. While the editor has focus, the
 * field also filters the application's events to notice presses elsewhere.
 */
#include "core/widgets/zuvo_text_field.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_text.h"
#include "style/control_styles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace zuvo {

namespace {

const ZuvoTextFieldStyle &textFieldStyle()
{
    return ZuvoTextFieldStyle::standard();
}

// Without a controller for the widget, the dark theme in the widget's language stands in, so
// painting always has tokens to use.
AppThemeData themeOf(const QWidget *w)
{
    if (const ThemeController *c = ThemeController::of(w))
        return c->theme();
    return AppTheme::dark(StyledCVontext(w).languageCode());
}

// Runs the field's filters on every edit of a line, typed or pasted.
class FormatterValidator : public QValidator
{
public:
    FormatterValidator(QLineEdit *line, QList<ZuvoInputFormatter> formatters)
        : QValidator(line)
        , m_line(line)
        , m_formatters(std::move(formatters))
    { }

    // The line already holds the edited text when it asks, so the last accepted text is kept
    // here as the "old" side of the filters.
    State validate(QString &input, int &pos) const override
    {
        // Filters rewrite the input instead of refusing it, so the state is Acceptable in every
        // case; QLineEdit emits returnPressed only for acceptable input.
        const QString formatted = ZuvoInputFormatters::apply(m_formatters, m_accepted, input);
        if (formatted != input) {
            // Moves the cursor back by the number of characters removed: "12a3" with the cursor at
            // 3 becomes "123" with the cursor at 2. The clamp covers filters that remove more than
            // stood before the cursor.
            pos = std::clamp(pos - int(input.size() - formatted.size()), 0, int(formatted.size()));
            input = formatted;
        }
        m_accepted = formatted;
        return Acceptable;
    }

private:
    QLineEdit *m_line;
    QList<ZuvoInputFormatter> m_formatters;
    mutable QString m_accepted;
};

// The eye that shows or hides a password.
class VisibilityToggle : public QWidget
{
public:
    VisibilityToggle(ZuvoTextField *field, QWidget *parent)
        : QWidget(parent)
        , m_field(field)
    {
        setFixedSize(textFieldStyle().eyeSize, textFieldStyle().eyeSize);
        // A mouse control: Tab goes from field to field, and keys typed after it reach a field.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("visibility"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext ctx(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = ctx.colors().textSecondary();
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QRectF box = QRectF(rect()).adjusted(7, 10, -7, -10);
        QPainterPath eye;
        eye.moveTo(box.left(), box.center().y());
        // A quadratic curve peaks halfway to its control point. For a box 20 high the point lies
        // 22 above the centre, so the lid peaks at 11, just past the box edge.
        eye.quadTo(box.center().x(), box.top() - box.height() * 0.6, box.right(), box.center().y());
        eye.quadTo(
            box.center().x(), box.bottom() + box.height() * 0.6, box.left(), box.center().y());
        p.drawPath(eye);
        const qreal r = box.height() * 0.35;
        p.drawEllipse(box.center(), r, r);
        // Hidden text shows the crossed-out eye.
        if (m_field->isObscured())
            p.drawLine(
                QPointF(box.left() + 1, box.bottom() + 3), QPointF(box.right() - 1, box.top() - 3));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A press dragged off the eye before release changes nothing. setObscured() repaints the
        // eye, so no update is needed here.
        if (rect().contains(e->position().toPoint()))
            m_field->setObscured(!m_field->isObscured());
    }

private:
    ZuvoTextField *m_field;
};

// The text box of several lines. Its own hint follows the direction of the hint's text; this
// one starts at the field's start side like the text does.
class PlainEditor : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setHint(const QString &hint)
    {
        m_hint = hint;
        // The hint is painted by hand, so the accessible description is what makes it available to
        // assistive tools.
        setAccessibleDescription(hint);
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPlainTextEdit::paintEvent(event);
        if (m_hint.isEmpty() || !document()->isEmpty())
            return;
        // A scroll area's content is painted on its viewport; a painter on the editor itself would
        // not work during this event.
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        const Qt::Alignment side
            = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
        drawIsolatedText(
            p, QRectF(viewport()->rect()), int(side | Qt::AlignTop | Qt::TextWordWrap), m_hint);
    }

private:
    QString m_hint;
};

// The rounded box around the editor, drawn with the theme's input tokens.
class FieldFrame : public QWidget
{
public:
    FieldFrame(ZuvoTextField *field, QWidget *parent)
        : QWidget(parent)
        , m_field(field)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeData t = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An error outranks focus for the colour, and focus then changes just the width. Both are
        // read from the field, so whoever changes them has to update the frame.
        const bool error = !m_field->shownError().isEmpty();
        const bool focused = m_field->editor()->hasFocus();
        QColor border = t.input.enabledBorder;
        qreal width = t.input.enabledBorderWidth;
        if (error) {
            border = t.input.errorBorder;
            width = focused ? t.input.focusedErrorBorderWidth : t.input.errorBorderWidth;
        } else if (focused) {
            border = t.input.focusedBorder;
            width = t.input.focusedBorderWidth;
        }
        // The pen is centred on the outline, so the box shrinks by half its width: a border of 2
        // moves in by 1 and isn't cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        p.setBrush(t.input.fill);
        p.setPen(QPen(border, width));
        p.drawRoundedRect(r, t.input.radius, t.input.radius);
    }

private:
    ZuvoTextField *m_field;
};

bool isRegionalIndicatorAt(const QString &text, qsizetype i)
{
    // U+1F1E6..U+1F1FF as a surrogate pair.
    return i + 1 < text.size() && text.at(i).unicode() == 0xD83C
        && text.at(i + 1).unicode() >= 0xDDE6 && text.at(i + 1).unicode() <= 0xDDFF;
}

// Where each character of text ends, as the user sees the characters. Qt's grapheme rules pair
// regional indicators wrongly after an emoji (a flag splits into its two letters): within a run
// of them, each pair from the run's start is one flag.
QList<qsizetype> characterEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Offset 0 is not reported, so each entry is the end of one character and the list's size is
    // the character count; empty text gives an empty list.
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary())
        ends << end;
    for (qsizetype i = 0; i < text.size();) {
        if (!isRegionalIndicatorAt(text, i)) {
            ++i;
            continue;
        }
        qsizetype runEnd = i;
        while (isRegionalIndicatorAt(text, runEnd))
            runEnd += 2;
        // Drops the boundaries strictly inside the run. The one at its start ends the character
        // before it and the one at its end closes the last flag, so both stay.
        ends.removeIf([i, runEnd](qsizetype end) { return end > i && end < runEnd; });
        // A flag is two letters of two units each. After an emoji of 2 units, two flags run from 2
        // to 10: 6 is added and the ends are 2, 6 and 10. In a run with an odd number of letters
        // the last one counts alone.
        for (qsizetype end = i + 4; end < runEnd; end += 4)
            ends << end;
        i = runEnd;
    }
    // The flag ends were appended after all the others, and leftCharacters() relies on ascending
    // order.
    std::sort(ends.begin(), ends.end());
    return ends;
}

// The first count characters as the user sees them, whole.
QString leftCharacters(const QString &text, qsizetype count)
{
    const QList<qsizetype> ends = characterEnds(text);
    // The entry at count - 1 is where the last kept character ends. For a letter, a flag and a
    // letter the ends are 1, 5 and 6, so two characters are the first 5 units.
    return count >= ends.size() ? text : text.left(count > 0 ? ends.at(count - 1) : 0);
}

} // namespace

void TextEditingController::setText(const QString &text)
{
    // Equal text emits nothing, so listeners that write the same text back don't start a loop.
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

ZuvoInputFormatter ZuvoInputFormatters::digitsOnly()
{
    return [](const QString &, const QString &next) {
        QString digits;
        digits.reserve(next.size());
        // ASCII digits alone pass; digits of other scripts are dropped like letters.
        for (QChar c : next)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits.append(c);
        return digits;
    };
}

// Counts what the user sees, not UTF-16 units: a flag is 1 here though it takes 4 units.
qsizetype ZuvoInputFormatters::characterCount(const QString &text)
{
    return characterEnds(text).size();
}

ZuvoInputFormatter ZuvoInputFormatters::lengthLimit(int max)
{
    return [max](const QString &old, const QString &next) {
        if (characterCount(next) <= max)
            return next;
        // A text already at the limit is restored whole instead of cut. With a limit of 5, typing
        // 9 into the middle of "12345" leaves it as it was, where cutting would push out the 5.
        // Pasting "12345678" over "123" has room left, so it is cut to "12345".
        if (characterCount(old) >= max)
            return old;
        return leftCharacters(next, max);
    };
}

QString ZuvoInputFormatters::apply(
    const QList<ZuvoInputFormatter> &formatters, const QString &oldText, const QString &newText)
{
    // The filters form a chain: each receives the previous one's result as the new text, but the
    // same old text from before the edit.
    QString text = newText;
    for (const ZuvoInputFormatter &f : formatters)
        text = f(oldText, text);
    return text;
}

ZuvoTextField::ZuvoTextField(ZuvoTextFieldConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_controller(m_config.controller)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(textFieldStyle().iconGap);
    if (!m_config.icon.isNull()) {
        auto *icon = new QWidget(this);
        icon->setFixedSize(textFieldStyle().iconSize, textFieldStyle().iconSize);
        auto *iconLabel = new QLabel(icon);
        iconLabel->setPixmap(
            m_config.icon.pixmap(textFieldStyle().iconSize, textFieldStyle().iconSize));
        outer->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(textFieldStyle().labelGap);
    outer->addLayout(column, 1);

    if (m_config.labelText) {
        m_label = new ZuvoText(
            *m_config.labelText, [](const StyledCVontext &c) { return c.textStyle().label(); },
            [this](const StyledCVontext &) { return themeOf(this).input.label; }, this);
        column->addWidget(m_label);
    }
    m_frame = new FieldFrame(this, this);
    auto *frameRow = new QHBoxLayout(m_frame);
    const AppThemeData theme = themeOf(this);
    // The vertical padding is kept by the frame's fixed height (see fitHeights), so that the eye
    // button may reach into it without making password fields taller.
    // The eye's narrower padding is at the end side in both directions.
    setStartEndMargins(frameRow, m_frame, theme.input.paddingHorizontal, 0,
        m_config.isPassword ? theme.input.paddingHorizontal / 2 : theme.input.paddingHorizontal, 0);
    column->addWidget(m_frame);

    // A password is always a single line, whatever maxLines says, because the echo mode that hides
    // it belongs to QLineEdit. With maxLines unset the field gets the multi-line editor and grows
    // without a cap.
    const bool singleLine = m_config.isPassword || (m_config.maxLines && *m_config.maxLines == 1);
    QWidget *editorWidget;
    if (singleLine) {
        m_line = new QLineEdit(m_frame);
        m_line->setFrame(false);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        // A transparent base lets the frame's own fill show through the editor.
        QPalette pal = m_line->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        m_line->setPalette(pal);
        if (m_config.hintText)
            m_line->setPlaceholderText(*m_config.hintText);
        m_line->setValidator(new FormatterValidator(m_line, effectiveFormatters()));
        // textEdited reports the user's edits but not setText(), so text arriving from the
        // controller isn't sent back as an edit.
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString &t) { onEdited(t); });
        connect(m_line, &QLineEdit::returnPressed, this, [this] { submit(); });
        editorWidget = m_line;
    } else {
        m_plain = new PlainEditor(m_frame);
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->viewport()->setAutoFillBackground(false);
        // A few lines have no room for a native scroll bar: it would show as stray arrows.
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->document()->setDocumentMargin(0);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setTabChangesFocus(true);
        if (m_config.hintText)
            static_cast<PlainEditor *>(m_plain)->setHint(*m_config.hintText);
        // QPlainTextEdit takes no validator, so the filters run after the edit has landed. Unlike
        // textEdited, this signal also fires for text set by code, hence the m_syncing check.
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            if (m_syncing)
                return;
            const QString edited = m_plain->toPlainText();
            // The controller is updated later, in onEdited(), so it still holds the text from
            // before this edit. Without a controller the filters get an empty old text, and a
            // length limit then cuts instead of restoring.
            const QString old = m_controller ? m_controller->text() : QString();
            const QString formatted
                = ZuvoInputFormatters::apply(effectiveFormatters(), old, edited);
            if (formatted != edited) {
                m_syncing = true;
                m_plain->setPlainText(formatted);
                // setPlainText() puts the cursor at the start, where further typing would come out
                // in front.
                m_plain->moveCursor(QTextCursor::End);
                m_syncing = false;
            }
            growPlain();
            onEdited(formatted);
        });
        editorWidget = m_plain;
    }
    editorWidget->setProperty("zuvoTextInput", true);
    editorWidget->setProperty("autofillHints", m_config.autofillHints);
    // Focus events go to the editor, not to this widget; eventFilter() needs them to repaint the
    // frame and watch for outside presses.
    editorWidget->installEventFilter(this);
    if (m_config.textDirection)
        editorWidget->setLayoutDirection(*m_config.textDirection);
    // Codes, phone numbers, e-mail addresses and usernames: the text keeps its side in Persian.
    if (m_config.textDirection == Qt::LeftToRight)
        editorWidget->setObjectName(QStringLiteral("leftToRightInput"));
    // Set before growPlain() runs below, which measures the line spacing of this font.
    QFont inputFont = editorWidget->font();
    inputFont.setPixelSize(textFieldStyle().inputFontSize);
    editorWidget->setFont(inputFont);
    Qt::InputMethodHints hints = Qt::ImhNone;
    // Hints just advise an on-screen keyboard; what may be entered is enforced by
    // effectiveFormatters().
    if (m_config.isPhone || m_config.isDigitsOnly)
        hints |= Qt::ImhDigitsOnly;
    if (m_config.isPassword)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    editorWidget->setInputMethodHints(hints);
    // Giving focus to the field passes it on to the editor, so callers need not know which editor
    // is in use.
    setFocusProxy(editorWidget);
    frameRow->addWidget(editorWidget, 1, Qt::AlignVCenter);

    if (m_config.isPassword) {
        m_eye = new VisibilityToggle(this, m_frame);
        frameRow->addWidget(m_eye, 0, Qt::AlignVCenter);
    }

    m_error = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().error(); }, this);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    if (m_controller) {
        const QString initial = m_controller->text();
        if (m_line)
            m_line->setText(initial);
        else {
            // textChanged is already connected here, and without the flag the initial text would
            // count as an edit and call onChanged and the validator. The line editor needs no
            // flag, as setText() doesn't emit textEdited.
            m_syncing = true;
            m_plain->setPlainText(initial);
            m_syncing = false;
        }
        connect(m_controller, &TextEditingController::textChanged, this, [this](const QString &t) {
            // Skips the echo of the field's own edit, and text already shown, since setting it
            // again would move the cursor.
            if (m_syncing || text() == t)
                return;
            m_syncing = true;
            if (m_line)
                m_line->setText(t);
            else
                m_plain->setPlainText(t);
            m_syncing = false;
            // A text the program sets (an emptied reply) is measured as a typed one is.
            growPlain();
        });
    }
    // These calls need the editor, the eye and the frame to exist, so they come after all of them
    // are built.
    setObscured(true);
    growPlain();
    alignEditor();
    // A forced error shows at once.
    if (m_config.errorText)
        showError(m_config.errorText);
}

ZuvoTextField::~ZuvoTextField()
{
    // The application filter is installed only while the editor has focus, so a field destroyed in
    // that state still has it in place.
    if (m_watchingOutside)
        qApp->removeEventFilter(this);
}

QString ZuvoTextField::text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

QWidget *ZuvoTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

QList<ZuvoInputFormatter> ZuvoTextField::effectiveFormatters() const
{
    // Built-in filters come before the caller's, and digits before length: with a limit of 4,
    // "12-34" becomes "1234" and fits, while cutting first would leave "12-3" and then "123". A
    // phone field ignores isDigitsOnly, as it already filters digits.
    QList<ZuvoInputFormatter> list;
    if (m_config.isPhone) {
        list << ZuvoInputFormatters::digitsOnly()
             << ZuvoInputFormatters::lengthLimit(textFieldStyle().phoneMaxLength);
    } else if (m_config.isDigitsOnly) {
        list << ZuvoInputFormatters::digitsOnly();
    }
    list << m_config.inputFormatters;
    return list;
}

void ZuvoTextField::setObscured(bool obscured)
{
    // Only a password field hides its text.
    const bool changed = obscured != m_obscured;
    // The echo mode is applied even when the value hasn't changed, which the constructor's first
    // call relies on; just the signal depends on a real change.
    m_obscured = obscured;
    if (m_line)
        m_line->setEchoMode(
            m_config.isPassword && m_obscured ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
        m_eye->update();
    if (changed)
        emit obscuredChanged(m_obscured);
}

void ZuvoTextField::onEdited(const QString &text)
{
    // The controller is updated first, so onChanged and the validator find the new text there. The
    // flag keeps its textChanged from writing back into the editor.
    if (m_controller) {
        m_syncing = true;
        m_controller->setText(text);
        m_syncing = false;
    }
    if (m_config.onChanged)
        m_config.onChanged(text);
    // With a validator the field checks itself on every interaction.
    if (m_config.validator)
        validate();
}

void ZuvoTextField::submit()
{
    // The callback runs first and in either case; moving the focus is an extra step for the next
    // action.
    if (m_config.onSubmitted)
        m_config.onSubmitted(text());
    if (m_config.textInputAction == ZuvoTextInputAction::next) {
        QWidget *next = editor()->nextInFocusChain();
        // Walks the focus chain to the next visible widget that Tab can reach, which passes over
        // the eye button. The chain is circular, so arriving back at the editor means there is
        // none and the focus stays.
        while (next && next != editor()
            && !(next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next && next != editor())
            next->setFocus(Qt::TabFocusReason);
    }
}

void ZuvoTextField::setHintText(const QString &hint)
{
    m_config.hintText = hint;
    if (m_line)
        m_line->setPlaceholderText(hint);
    if (m_plain)
        static_cast<PlainEditor *>(m_plain)->setHint(hint);
}

void ZuvoTextField::setErrorText(std::optional<QString> errorText)
{
    m_config.errorText = std::move(errorText);
    // Clearing a forced error empties the error line without asking the validator; its verdict
    // returns with the next edit or validate().
    showError(m_config.errorText ? m_config.errorText : std::optional<QString>());
}

std::optional<QString> ZuvoTextField::validate()
{
    // A forced error wins, and the validator isn't asked while one is set. The result is also
    // shown, so calling this changes the field's look.
    std::optional<QString> error = m_config.errorText;
    if (!error && m_config.validator)
        error = m_config.validator(text());
    showError(error);
    return error;
}

QString ZuvoTextField::shownError() const
{
    return m_shownError.value_or(QString());
}

void ZuvoTextField::showError(const std::optional<QString> &error)
{
    m_shownError = error;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value() && !error->isEmpty());
    // The frame picks its border from shownError(), so it has to be repainted with each change.
    m_frame->update();
}

bool ZuvoTextField::validateAll(QWidget *root)
{
    bool ok = true;
    // validate() stands before the && so that it runs for each field and all errors show together;
    // the other way round, the checks would stop at the first failure.
    for (ZuvoTextField *field : root->findChildren<ZuvoTextField *>())
        ok = !field->validate().has_value() && ok;
    return ok;
}

void ZuvoTextField::growPlain()
{
    int lines = 1;
    int lineHeight = textFieldStyle().lineBox;
    if (m_plain) {
        lines = std::max(1, m_plain->document()->lineCount());
        // With a lineBox of 20, a font spacing of 24, three lines of text and maxLines 2, the
        // editor is 2 * 24 = 48 high, and the frame adds the vertical padding above and below.
        if (m_config.maxLines)
            lines = std::min(lines, *m_config.maxLines);
        // A text box lays its lines out at the font's own spacing; a taller font gets more room.
        lineHeight = std::max(lineHeight, QFontMetrics(m_plain->font()).lineSpacing());
        m_plain->setFixedHeight(lines * lineHeight);
    } else {
        m_line->setFixedHeight(textFieldStyle().lineBox);
    }
    m_frame->setFixedHeight(lines * lineHeight + 2 * themeOf(this).input.paddingVertical);
}

// Text and hint start at the field's start side, whatever the direction of what is typed.
void ZuvoTextField::alignEditor()
{
    // Reads the editor's direction, not the field's, so an editor fixed to left-to-right keeps its
    // text on the left in a right-to-left panel. AlignAbsolute stops Qt from mirroring the side a
    // second time.
    const bool rtl = editor()->isRightToLeft();
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    if (m_line) {
        m_line->setAlignment(side | Qt::AlignVCenter);
    } else {
        // Changes a copy of the current option, so its other settings, such as wrapping, are kept.
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(side);
        m_plain->document()->setDefaultTextOption(option);
    }
}

void ZuvoTextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignEditor();
}

void ZuvoTextField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The direction may be inherited from a parent the field gained after construction.
    alignEditor();
    followTheme(this, [this] { m_frame->update(); });
}

// A press anywhere outside the field takes the focus away from it.
bool ZuvoTextField::eventFilter(QObject *watched, QEvent *event)
{
    // With the filter on both the editor and the application, one focus event can arrive here
    // twice. The flag makes the second pass harmless: the filter is neither installed nor removed
    // again.
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn && !m_watchingOutside) {
            qApp->installEventFilter(this);
            m_watchingOutside = true;
            m_frame->update();
        } else if (event->type() == QEvent::FocusOut) {
            if (m_watchingOutside) {
                qApp->removeEventFilter(this);
                m_watchingOutside = false;
            }
            m_frame->update();
        }
    }
    if (event->type() == QEvent::MouseButtonPress && m_watchingOutside) {
        auto *press = static_cast<QMouseEvent *>(event);
        // A press is also delivered to the window object, which is no QWidget, so that pass is
        // skipped. The test uses the whole field, so pressing the label, the eye or the error line
        // keeps the focus. Clearing it brings a FocusOut, which removes the application filter.
        if (qobject_cast<QWidget *>(watched)
            && !rect().contains(mapFromGlobal(press->globalPosition().toPoint())))
            editor()->clearFocus();
    }
    // The press is not consumed, so one click both leaves this field and acts on what it hit.
    return QWidget::eventFilter(watched, event);
}

} // namespace zuvo
