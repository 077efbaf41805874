#include "core/widgets/file_open_dialog.h"

#include "core/utils/ltr_text_isolate.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace zuvo {

namespace {

// Settles once: with the dialog's result, or as a cancel when the dialog goes away unanswered
// (its parent window closed), so the awaiting caller never waits forever.
class DialogOutcome : public QObject
{
    Q_OBJECT
signals:
    void settled(int result);
};

} // namespace

QString FileOpenDialogPicker::nameFilter(const FilePickRequest &request)
{
    QStringList patterns;
    for (const QString &extension : request.extensions)
        patterns << QStringLiteral("*.") + extension;
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    // The label reads in its own direction and the patterns left to right after it, in either
    // interface direction: the label isolated, the space, then a left-to-right mark that the
    // bracketed patterns follow (the space before the mark keeps the interface's direction, so
    // it stays between the two). The dialog reads the patterns from the bracketed end of the
    // text, so nothing may come after it.
    return bidiIsolated(request.label) + QLatin1Char(' ') + QChar(0x200E) + QLatin1Char('(')
        + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QCoro::Task<QStringList> FileOpenDialogPicker::pickFiles(FilePickRequest request)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QString::fromLatin1(dialogObjectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(request));
    auto outcome = std::make_unique<DialogOutcome>();
    DialogOutcome *settle = outcome.get();
    QObject::connect(dialog.data(), &QDialog::finished, settle, &DialogOutcome::settled);
    QObject::connect(dialog.data(), &QObject::destroyed, settle,
        [settle] { emit settle->settled(QDialog::Rejected); });
    dialog->open();
    const int result = co_await qCoro(settle, &DialogOutcome::settled);
    QStringList paths;
    if (!dialog)
        co_return paths;
    if (result == QDialog::Accepted)
        paths = dialog->selectedFiles();
    dialog->deleteLater();
    co_return paths;
}

} // namespace zuvo

#include "file_open_dialog.moc"
