#pragma once
#include <QString>
#include <QWidget>

namespace zuvo {

class LoginNotifier;

// Tells the user, in a snack bar over `page`, that the service ended their session, when that
// notice is still owed (it is owed once per such end).
void tellSessionEndedByService(QWidget *page, LoginNotifier *notifier);

// The forms' red notice: hides the snack bar now shown and shows the message on the error red at
// the bottom of the window for three seconds. A newer notice replaces an older one.
class FormErrorNotice : public QWidget
{
    Q_OBJECT
public:
    static constexpr int durationMs = 3000;
    static FormErrorNotice *show(QWidget *context, const QString &message);
    // The notice now shown over the window of context, or null.
    static FormErrorNotice *current(const QWidget *context);
    // Removes every notice of the window of context.
    static void dismiss(const QWidget *context);

    QString message() const { return m_message; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormErrorNotice(const QString &message, QWidget *root);
    void place();

    QString m_message;
};

} // namespace zuvo
