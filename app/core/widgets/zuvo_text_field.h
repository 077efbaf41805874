#pragma once
// The one text field of the forms: plain, phone, digits-only and password modes, a label, a hint,
// an error line and validation.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace zuvo {

class ZuvoText;

// Holds a field's text; owned by the caller, shared with the field.
class TextEditingController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    QString text() const { return m_text; }
    void setText(const QString &text);
    void clear() { setText(QString()); }

signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};

// Turns the text an edit would produce into the text the field accepts (the old text rejects
// the edit).
using ZuvoInputFormatter = std::function<QString(const QString &oldText, const QString &newText)>;

struct ZuvoInputFormatters
{
    // Keeps the digits 0-9 only.
    static ZuvoInputFormatter digitsOnly();
    // Cuts longer texts to max characters; an edit that grows a full field is rejected.
    // Characters are counted as the user sees them (an emoji or a letter with its marks is one)
    // and never cut apart.
    static ZuvoInputFormatter lengthLimit(int max);
    // The characters of text as the user sees them.
    static qsizetype characterCount(const QString &text);
    static QString apply(const QList<ZuvoInputFormatter> &formatters, const QString &oldText,
        const QString &newText);
};

enum class ZuvoTextInputAction { unspecified, next, done, search, send, go };

struct ZuvoTextFieldConfig
{
    TextEditingController *controller = nullptr;
    std::function<void(const QString &)> onChanged;
    std::optional<QString> hintText;
    std::optional<QString> labelText;
    std::optional<QString> errorText;
    QIcon icon;
    std::function<void(const QString &)> onSubmitted;
    ZuvoTextInputAction textInputAction = ZuvoTextInputAction::unspecified;
    QStringList autofillHints;
    std::function<std::optional<QString>(const QString &)> validator;
    std::optional<int> maxLines = 1; // none: grows with its text
    bool isPassword = false;
    bool isPhone = false;
    bool isDigitsOnly = false;
    std::optional<Qt::LayoutDirection> textDirection;
    QList<ZuvoInputFormatter> inputFormatters;
};

class ZuvoTextField : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoTextField(ZuvoTextFieldConfig config, QWidget *parent = nullptr);
    ~ZuvoTextField() override;

    const ZuvoTextFieldConfig &config() const { return m_config; }
    QString text() const;
    // The editing control that takes focus and keys (a line or, for several lines, a text box).
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_plain; }

    bool isObscured() const { return m_obscured; }
    void setObscured(bool obscured);
    QWidget *visibilityToggle() const { return m_eye; }

    // The mode's filters, then the caller's.
    QList<ZuvoInputFormatter> effectiveFormatters() const;

    // The hint once the language is known; the several-line box draws its own, and only that.
    void setHintText(const QString &hint);

    void setErrorText(std::optional<QString> errorText);
    // The forced error text, else the validator's verdict; shows the result.
    std::optional<QString> validate();
    // The error line as shown (empty when none).
    QString shownError() const;

    // Validates every field under root; true when all pass.
    static bool validateAll(QWidget *root);

signals:
    void obscuredChanged(bool obscured);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void alignEditor();
    void onEdited(const QString &text);
    void submit();
    void showError(const std::optional<QString> &error);
    void growPlain();

    ZuvoTextFieldConfig m_config;
    QPointer<TextEditingController> m_controller;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_eye = nullptr;
    ZuvoText *m_label = nullptr;
    ZuvoText *m_error = nullptr;
    bool m_obscured = true;
    bool m_syncing = false;
    bool m_watchingOutside = false;
    std::optional<QString> m_shownError;
};

} // namespace zuvo
