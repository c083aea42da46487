// Where an export goes: the save dialog's proposal, the operator's choice,
// and what he is told when no program opens the workbook.
#include "ui/export_grid.h"
#include "support/file_dialog_script.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/flex_grid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::FileDialogScript;
using testing_support::MsgBoxScript;

namespace {

// The caption every save dialog in these tests must carry for FileDialogScript to match it.
const QString kCaption = QStringLiteral("导出到工作簿");

// Builds a two-column grid with a header row and two members; each test runs the export and then
// reads back the workbook written, the paths WindowTest recorded in opened, and whether the button
// ended enabled.
class ExportTo : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        grid.setCols(2);
        grid.setRows(3);
        grid.setText(0, 0, QStringLiteral("编码"));
        grid.setText(0, 1, QStringLiteral("姓名"));
        grid.setText(1, 0, QStringLiteral("10001"));
        grid.setText(1, 1, QStringLiteral("张三"));
        grid.setText(2, 0, QStringLiteral("10002"));
        grid.setText(2, 1, QStringLiteral("李四"));
    }

    void exportGrid() { ui::ExportGrid(&grid, layout, &button); }
    QStringList exportsFolder() const
    {
        // The exports folder lies under the test's data folder; it must stay empty whenever the
        // operator picks another place.
        return QDir(QDir(t.dir()).filePath(QStringLiteral("exports"))).entryList(QDir::Files);
    }
    // Where the operator puts it instead: a USB stick, say.
    QString stick(const QString& name) const { return QDir(usb.path()).filePath(name); }

    ui::FlexGrid grid;
    QPushButton button;
    // The title holds a blank, which the proposed file name carries as an underscore ("会员_资料-").
    const ui::ExportLayout layout =
        ui::simpleLayout(QStringLiteral("会员 资料"), {QStringLiteral("编码"), QStringLiteral("姓名")}, {});
    // A separate temporary folder, so files written there never show in exportsFolder.
    QTemporaryDir usb;
};

TEST_F(ExportTo, TheDialogProposesAFreshNameInTheExportsFolderAndTheWorkbookGoesWhereChosen)
{
    FileDialogScript dialogs;
    dialogs.expectSave(kCaption, stick(QStringLiteral("会员.xlsx")));
    exportGrid();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The proposal is checked by shape, not exact name: its folder, its prefix, the xlsx ending,
    // and that no such file exists yet.
    const QFileInfo proposed(dialogs.shown()[0].start);
    EXPECT_EQ(proposed.absolutePath(), QDir(t.dir()).filePath(QStringLiteral("exports")));
    EXPECT_TRUE(proposed.fileName().startsWith(QStringLiteral("会员_资料-"))) << proposed.fileName().toStdString();
    EXPECT_EQ(proposed.suffix(), u"xlsx");
    EXPECT_FALSE(proposed.exists());

    EXPECT_EQ(opened, QStringList{stick(QStringLiteral("会员.xlsx"))});
    EXPECT_TRUE(exportsFolder().isEmpty());
    testing_support::XlsxReader x(stick(QStringLiteral("会员.xlsx")));
    ASSERT_TRUE(x.ok());
    // The header is in row 2, so the second member, 10002 李四, is in row 4.
    EXPECT_EQ(x.row(2), (QStringList{QStringLiteral("编码"), QStringLiteral("姓名")}));
    EXPECT_EQ(x.row(4), (QStringList{QStringLiteral("10002"), QStringLiteral("李四")}));
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(ExportTo, CancelExportsNothing)
{
    {
        FileDialogScript dialogs;
        dialogs.expectSave(kCaption, QString());
        exportGrid();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(exportsFolder().isEmpty());
    EXPECT_TRUE(QDir(usb.path()).isEmpty());
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(ExportTo, ANameWithoutTheWorkbookEndingGetsIt)
{
    FileDialogScript dialogs;
    // A chosen name without an ending gets .xlsx, and that is the path opened.
    dialogs.expectSave(kCaption, stick(QStringLiteral("月报")));
    exportGrid();
    EXPECT_EQ(opened, QStringList{stick(QStringLiteral("月报.xlsx"))});
    EXPECT_TRUE(testing_support::XlsxReader(stick(QStringLiteral("月报.xlsx"))).ok());
}

TEST_F(ExportTo, AnExistingFileIsReplacedOnlyOnYes)
{
    const QString target = stick(QStringLiteral("旧.xlsx"));
    // Runs no, then yes, rewriting the old contents each pass, so after a no the file is still
    // unreadable as a workbook.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        // Cleared so each pass sees only its own opening.
        opened.clear();
        {
            FileDialogScript dialogs;
            dialogs.expectSave(kCaption, target);
            MsgBoxScript boxes;
            boxes.expectQuestion(QStringLiteral("文件已经存在，替换吗？"), yes);
            exportGrid();
        }
        EXPECT_EQ(testing_support::XlsxReader(target).ok(), yes);
        EXPECT_EQ(opened, yes ? QStringList{target} : QStringList{});
        EXPECT_TRUE(button.isEnabled());
    }
}

TEST_F(ExportTo, WithoutAProgramToOpenItTheOperatorIsToldWhereItIs)
{
    // With no program to open the workbook, the operator gets an information box giving the saved
    // path instead.
    desktopOpens = false;
    FileDialogScript dialogs;
    dialogs.expectSave(kCaption, stick(QStringLiteral("会员.xlsx")));
    MsgBoxScript boxes;
    boxes.expectInfo(QStringLiteral("导出文件已保存在：") + stick(QStringLiteral("会员.xlsx")));
    exportGrid();
    EXPECT_TRUE(testing_support::XlsxReader(stick(QStringLiteral("会员.xlsx"))).ok());
}

TEST_F(ExportTo, AFolderThatCannotBeWrittenIsSaid)
{
    // The folder 没有 is never created on the stick, so writing fails, a warning names the full path
    // and nothing is opened.
    const QString target = stick(QStringLiteral("没有/会员.xlsx"));
    FileDialogScript dialogs;
    dialogs.expectSave(kCaption, target);
    MsgBoxScript boxes;
    boxes.expectWarning(QStringLiteral("导出文件无法写入：") + target);
    exportGrid();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(button.isEnabled());
}

}  // namespace
