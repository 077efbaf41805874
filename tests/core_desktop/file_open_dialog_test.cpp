#include "core/widgets/file_open_dialog.h"
#include "l10n/app_localizations.h"
#include "support/file_dialog.h"
#include "support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGlyphRun>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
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
    EXPECT_EQ(filters, QStringList({ "\u2068Images\u2069 \u200E(*.jpg *.png)" }));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(paths, QStringList({ dir.filePath(QStringLiteral("a.jpg")) }));
}

TEST_F(FileOpenDialog, ReturnsSeveralFilesWhenAskedFor)
{
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList paths = pick({ QStringLiteral("Attachments"), {}, true }, [&](QFileDialog *dialog) {
        mode = dialog->fileMode();
        EXPECT_EQ(dialog->nameFilters(), QStringList({ "\u2068Attachments\u2069 \u200E(*)" }));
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

namespace {

// The text laid out in one line as the control lays it out, in its font and its direction.
struct LaidOutLine
{
    LaidOutLine(const QString &text, const QFont &font, Qt::LayoutDirection direction)
        : layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
    }
    // Where the cursor stands before the character at `at`.
    qreal cursorX(qsizetype at) const { return layout.lineAt(0).cursorToX(int(at)); }
    // The box the characters from..from + length take on the line.
    QRectF box(qsizetype from, qsizetype length) const
    {
        QRectF united;
        for (const QGlyphRun &run : layout.glyphRuns(int(from), int(length)))
            united = united.united(run.boundingRect());
        return united;
    }
    QTextLayout layout;
};

struct FilterCase
{
    const char *language;
    Qt::LayoutDirection direction;
};

class FileOpenDialogFilter : public FileOpenDialog, public ::testing::WithParamInterface<FilterCase>
{
protected:
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        FileOpenDialog::TearDown();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Languages, FileOpenDialogFilter,
    ::testing::Values(FilterCase { "fa", Qt::RightToLeft }, FilterCase { "en", Qt::LeftToRight }),
    [](const ::testing::TestParamInfo<FilterCase> &info) {
        return std::string(info.param.language);
    });

// The type filter as the dialog shows it: the label reads whole in its own direction, and the
// patterns follow it as one left-to-right run, "(*.jpg *.png *.pdf)".
TEST_P(FileOpenDialogFilter, TheLabelAndThePatternsReadAsTwoRuns)
{
    const FilterCase c = GetParam();
    // As the program sets it for the interface's language.
    QApplication::setLayoutDirection(c.direction);
    const AppLocalizations &texts = QLatin1String(c.language) == u"fa"
        ? AppLocalizations::persian()
        : AppLocalizations::english();
    const QString label = texts.ticketImagesAndPDF();
    QString shown;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QFont font;
    QStringList listed;
    pick({ label, { "jpg", "png" }, true }, [&](QFileDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        shown = types->currentText();
        direction = types->layoutDirection();
        font = types->font();
        // The dialog still reads the patterns out of it: only matching files are listed.
        dialog->setDirectory(dir.path());
        auto *files = dialog->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(files, nullptr);
        (void)QTest::qWaitFor(
            [&] { return files->model()->rowCount(files->rootIndex()) >= 2; }, 30000);
        for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row)
            listed << files->model()->index(row, 0, files->rootIndex()).data().toString();
        static_cast<QDialog *>(dialog)->reject();
    });
    listed.sort();
    EXPECT_EQ(listed, QStringList({ "a.jpg", "b.png" }));
    ASSERT_EQ(direction, c.direction);
    const qsizetype labelAt = shown.indexOf(label);
    const qsizetype open = shown.indexOf(QStringLiteral("(*."));
    const qsizetype close = shown.lastIndexOf(QLatin1Char(')'));
    ASSERT_GE(labelAt, 0) << shown.toStdString();
    ASSERT_GT(open, labelAt) << shown.toStdString();
    ASSERT_EQ(shown.mid(open, close - open + 1), QStringLiteral("(*.jpg *.png)"));

    const LaidOutLine line(shown, font, direction);
    // The patterns left to right, one character after the other.
    for (qsizetype i = open + 1; i <= close; ++i)
        EXPECT_GT(line.cursorX(i), line.cursorX(i - 1))
            << "at " << i << " of " << shown.toStdString();
    // The whole label on the start side of the patterns, a space apart.
    const QRectF labelBox = line.box(labelAt, label.size());
    const QRectF patternBox = line.box(open, close - open + 1);
    const qreal space = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
    const qreal gap = direction == Qt::RightToLeft ? labelBox.left() - patternBox.right()
                                                   : patternBox.left() - labelBox.right();
    EXPECT_GE(gap, space * 0.9) << "label " << labelBox.left() << ".." << labelBox.right()
                                << ", patterns " << patternBox.left() << ".." << patternBox.right();
}
