#include "core/widgets/file_open_dialog.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace zuvo {

QString FileOpenDialogPicker::nameFilter(const FilePickRequest &request)
{
    QStringList patterns;
    for (const QString &extension : request.extensions)
        patterns << QStringLiteral("*.") + extension;
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(request.label, patterns.join(QLatin1Char(' ')));
}

QCoro::Task<QStringList> FileOpenDialogPicker::pickFiles(FilePickRequest request)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QString::fromLatin1(dialogObjectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(request));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QStringList paths;
    if (!dialog)
        co_return paths;
    if (result == QDialog::Accepted)
        paths = dialog->selectedFiles();
    dialog->deleteLater();
    co_return paths;
}

} // namespace zuvo
