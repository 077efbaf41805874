#pragma once
// The sheet in which the signed-in user replaces the account password: current, new and repeated.
// It checks the three inputs itself, then calls the profile repository directly.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;

namespace zuvo {

class IProfileRepository;
class TextEditingController;
class ZuvoContainedButton;
class ZuvoTextField;

class ChangePasswordSheetBody : public QWidget
{
    Q_OBJECT
public:
    // close ends the sheet with its result.
    ChangePasswordSheetBody(std::shared_ptr<IProfileRepository> repository,
        std::function<void(bool changed)> close, QWidget *parent = nullptr);

    // The first failing rule's message on the texts as typed; none when they may be sent.
    static std::optional<QString> clientValidate(
        const QString &current, const QString &next, const QString &confirm, bool persian);
    // The characters a password field lets through, typed or pasted.
    static QString passwordAllowed(const QString &text);

    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    TextEditingController *currentText() const { return m_current; }
    TextEditingController *newText() const { return m_new; }
    TextEditingController *confirmText() const { return m_confirm; }
    QList<ZuvoTextField *> fields() const { return m_fields; }
    ZuvoContainedButton *submitButton() const { return m_submit; }

    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> runSubmit(QPointer<ChangePasswordSheetBody> self);
    bool persian() const;
    void render();

    std::shared_ptr<IProfileRepository> m_repository;
    std::function<void(bool)> m_close;
    bool m_busy = false;
    std::optional<QString> m_error;
    QString m_shownError;
    TextEditingController *m_current;
    TextEditingController *m_new;
    TextEditingController *m_confirm;
    QList<ZuvoTextField *> m_fields;
    class ZuvoText *m_title;
    class ZuvoText *m_intro;
    QBoxLayout *m_errorHost;
    ZuvoContainedButton *m_submit;
};

// Opens the sheet over the context's page; true when the password was changed.
QCoro::Task<bool> showChangePasswordSheet(
    QWidget *context, std::shared_ptr<IProfileRepository> repository);

} // namespace zuvo
