#pragma once
// The file dialog the program's own picker opens: found once it is shown, closed with Escape
// as a viewer closes it.
#include "core/widgets/file_open_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTest>

namespace zuvo::test {

inline QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget);
            dialog && dialog->isVisible()
            && dialog->objectName() == QLatin1String(FileOpenDialogPicker::dialogObjectName))
            return dialog;
    return nullptr;
}

// Whether the dialog appeared, and went again after Escape reached the widget it focused.
inline bool fileDialogAppearsAndClosesOnEscape()
{
    QFileDialog *found = nullptr;
    if (!QTest::qWaitFor([&] { return (found = shownFileDialog()) != nullptr; }, 30000))
        return false;
    QPointer<QFileDialog> dialog(found);
    const bool focused = QTest::qWaitFor(
        [&] { return dialog && dialog->isAncestorOf(QApplication::focusWidget()); }, 30000);
    if (!dialog)
        return false;
    QTest::keyClick(focused ? QApplication::focusWidget() : dialog.data(), Qt::Key_Escape);
    return QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 30000);
}

} // namespace zuvo::test
