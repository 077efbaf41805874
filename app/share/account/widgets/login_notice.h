#pragma once
#include <QString>
#include <QWidget>

namespace zuvo {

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
