#include "core/widgets/file_open_dialog.h"
#include "support/file_dialog.h"
#include "support/wait.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

QFileDialog *openDialog()
{
    QFileDialog *found = nullptr;
    (void)QTest::qWaitFor([&found] { return (found = test::shownFileDialog()) != nullptr; }, 30000);
    return found;
}

// Picks with the dialog: `answer` runs on the open dialog, then the task's result comes back.
QStringList pick(FilePickRequest request, const std::function<void(QFileDialog *)> &answer)
{
    FileOpenDialogPicker picker;
    QCoro::Task<QStringList> task = picker.pickFiles(std::move(request));
    QFileDialog *dialog = openDialog();
    EXPECT_NE(dialog, nullptr);
    if (dialog)
        answer(dialog);
    return test::wait(std::move(task));
}

class FileOpenDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : { "a.jpg", "b.png", "notes.txt" }) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override
    {
        // The picker lets each dialog go with deleteLater: finish that before the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileOpenDialog, OffersTheGivenExtensionsAndReturnsOneFile)
{
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    const QStringList paths
        = pick({ QStringLiteral("Images"), { "jpg", "png" }, false }, [&](QFileDialog *dialog) {
              filters = dialog->nameFilters();
              mode = dialog->fileMode();
              dialog->setDirectory(dir.path());
              dialog->selectFile(dir.filePath(QStringLiteral("a.jpg")));
              static_cast<QDialog *>(dialog)->accept();
          });
    EXPECT_EQ(filters, QStringList({ "Images (*.jpg *.png)" }));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(paths, QStringList({ dir.filePath(QStringLiteral("a.jpg")) }));
}

TEST_F(FileOpenDialog, ReturnsSeveralFilesWhenAskedFor)
{
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList paths = pick({ QStringLiteral("Attachments"), {}, true }, [&](QFileDialog *dialog) {
        mode = dialog->fileMode();
        EXPECT_EQ(dialog->nameFilters(), QStringList({ "Attachments (*)" }));
        dialog->setDirectory(dir.path());
        // What the viewer types for two files in the dialog's name field.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("\"a.jpg\" \"notes.txt\""));
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    paths.sort();
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(paths,
        QStringList(
            { dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("notes.txt")) }));
}

TEST_F(FileOpenDialog, CancelGivesNothing)
{
    const QStringList paths = pick({ QStringLiteral("Images"), { "png" }, false },
        [](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(paths.isEmpty());
}
