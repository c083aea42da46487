/*
 * Drives the import windows as an operator would, with the clock fixed to 2026-12-13 09:00 and
 * every message box answered by a MsgBoxScript. The worksheet tests reach FrmLink through the
 * member window's button, set a workbook written into the test folder, and click CmdLink. They
 * check the confirmation, the all-or-nothing outcome, and the messages for a bad cell or a full
 * disk. They also check that the sample workbooks import. The branch tests build a branch file
 * with the program's own key and use FrmFjdr to check the default dates, the summary counts, the
 * repeat-period warning, and the refusal of files it cannot use.
 */
#include "app/sample_workbooks.h"
#include "core/clock.h"
#include "core/data_folder.h"
#include "core/session.h"
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/branch_import_window.h"
#include "maintenance/worksheet_import.h"
#include "maintenance/worksheet_import_window.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/workbook_writer.h"
#include "ui/controls.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
using testing_support::SheetRows;
using ui::msgbox::Answer;
using ui::msgbox::Icon;

namespace {

// Builds a QString from UTF-8 text, because the window texts compared here are Chinese.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kAsk = s("导入数据工作表选择正确吗？开始导入数据，确认吗？");
const QString kFailed = s("导入数据发生错误，导入数据的Execl表格式或内容有误\n");

class WorksheetWindow : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        core::clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    }
    void TearDown() override
    {
        core::clock::clearFixed();
        ProgramTest::TearDown();
    }
    db::Database& db() { return core::session().db(); }
    int members() { return db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")); }
    // Each call writes a new numbered file, so workbooks set one after another never overwrite a
    // file set earlier.
    QString sheet(const SheetRows& rows)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("sheet%1.xlsx").arg(++m_files));
        EXPECT_TRUE(testing_support::writeXlsx(path, rows));
        return path;
    }
    // The member window's 导入 button, as the operator reaches the import.
    maintenance::FrmLink* openFromMembers()
    {
        // The member window is kept in members_, so tests can check that it is disabled while the
        // import window is open and enabled again after it closes.
        members_ = command("ZldlKh", "FrmHyzl");
        EXPECT_NE(members_, nullptr);
        members_->findChild<QPushButton*>(QStringLiteral("CmdLink"))->click();
        return qobject_cast<maintenance::FrmLink*>(child(QStringLiteral("FrmLink")));
    }
    QPointer<QWidget> members_;
    int m_files = 0;
};

TEST_F(WorksheetWindow, MembersImportFromTheMemberWindowAllOrNothingAndTheWindowComesBack)
{
    QPointer<maintenance::FrmLink> w = openFromMembers();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(members_->isEnabled());
    const QString label = w->findChild<QLabel*>(QStringLiteral("LabBtnr"))->text();
    EXPECT_TRUE(label.startsWith(s("此功能是从将EXECL表中会员资料内容，导入到数据库中。\n在导入前，用户一定要将EXECL表中的内容按")));
    EXPECT_TRUE(label.endsWith(s("工作表范例请见“系统说明-会员资料例表”。\n以上内容请切记\n如果你对以上内容确认无误，请点按导入数据开始进行导入。")));

    {
        MsgBoxScript script;
        script.expectTitled(Icon::None, s("选择导入工作表"), ui::msgbox::kProgramTitle);
        // With no workbook chosen yet, the button only tells the operator to choose a sheet, and
        // imports nothing.
        w->CmdLink_Click();
    }
    const SheetRows good = {{s("编码")}, {s("1001"), s("张三"), s("男")}, {s("1002"), s("李四"), s("女")}};
    w->setWorkbook(sheet(good));
    {
        MsgBoxScript script;
        // Cancelling the confirmation imports nothing.
        script.expect(Icon::Question, kAsk, Answer::Cancel);
        w->CmdLink_Click();
    }
    EXPECT_EQ(members(), 0);

    // Row 3 of this sheet cannot be stored: neither row goes in.
    w->setWorkbook(sheet({{s("编码")}, {s("1001"), s("张三"), s("男")}, {s("1002"), s("李四"), s("女"), {}, {}, s("某天")}}));
    {
        MsgBoxScript script;
        script.expect(Icon::Question, kAsk, Answer::Ok);
        script.expectInfo(kFailed + s("第 3 行 F 列（生日）的内容“某天”不是日期\n\n本次没有导入任何数据。"));
        w->CmdLink_Click();
    }
    EXPECT_EQ(members(), 0);
    // After a failure the progress bar is hidden and the button is enabled again, so the operator
    // can retry.
    EXPECT_FALSE(w->findChild<QProgressBar*>(QStringLiteral("ProgBar"))->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("CmdLink"))->isEnabled());

    w->setWorkbook(sheet(good));
    {
        MsgBoxScript script;
        script.expect(Icon::Question, kAsk, Answer::Ok);
        script.expect(Icon::None, s("2 条记录成功导入！"));
        w->CmdLink_Click();
    }
    EXPECT_EQ(members(), 2);

    exit(w);
    EXPECT_EQ(child(QStringLiteral("FrmLink")), nullptr);
    EXPECT_TRUE(members_->isEnabled());
}

// A database that cannot grow: the operator hears of the disk, not of a
// fault in his worksheet.
TEST_F(WorksheetWindow, AFullDiskIsToldAsOneNotAsABadSheet)
{
    QPointer<maintenance::FrmLink> w = openFromMembers();
    ASSERT_NE(w, nullptr);
    SheetRows rows = {{s("编码")}};
    for (int i = 0; i < 500; ++i)
        rows.push_back({QStringLiteral("2%1").arg(i, 4, 10, QChar(u'0')), s("某某某某某某某某"), s("男")});
    w->setWorkbook(sheet(rows));
    // Capping the page count at the current count stops the database from growing, so the first
    // insert that needs a new page fails. With 500 rows that point is always reached.
    db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(db().scalar<int>(QStringLiteral("PRAGMA page_count"))));
    {
        MsgBoxScript script;
        script.expect(Icon::Question, kAsk, Answer::Ok);
        // The message speaks of the disk, not of a bad sheet, and nothing from the sheet stays.
        script.expectInfo(s("磁盘已满，数据无法写入数据库文件，请腾出磁盘空间后再试\n\n本次没有导入任何数据。"));
        w->CmdLink_Click();
    }
    EXPECT_EQ(members(), 0);
}

TEST_F(WorksheetWindow, TheSampleWorkbooksImportAsTheyAreAndOnceFilledIn)
{
    struct Case {
        app::SampleKind sample;
        maintenance::WorksheetKind kind;
        std::vector<testing_support::SheetCell> row;
        const char* table;
    };
    const Case cases[] = {
        {app::SampleKind::Members, maintenance::WorksheetKind::Members, {s("1001"), s("张三"), s("男")}, "会员资料"},
        {app::SampleKind::Employees, maintenance::WorksheetKind::Employees, {s("E1"), s("赵六"), s("男")}, "员工资料"},
        {app::SampleKind::Goods, maintenance::WorksheetKind::Goods, {s("S1"), s("毛巾"), s("日用")}, "商品资料"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // As the menu writes it: the header row alone, nothing to import and no error.
        const QString path = app::samplePath(dir.path(), c.sample);
        ASSERT_TRUE(app::writeSampleWorkbook(path, c.sample));
        const maintenance::Sheet sample = maintenance::readWorksheet(path, maintenance::worksheetColumns(c.kind));
        ASSERT_EQ(sample.rows.size(), 1u);
        QStringList headers;
        for (const maintenance::Cell& cell : sample.rows[0])
            headers << cell.text;
        EXPECT_EQ(headers, app::sampleHeaders(c.sample));
        // A workbook with only its header adds 0 rows and raises no error.
        EXPECT_EQ(maintenance::importWorkbook(db(), c.kind, path, core::clock::today()).added, 0);

        // Filled in below its header, it imports.
        std::vector<testing_support::SheetCell> header;
        for (const QString& h : headers)
            header.emplace_back(h);
        // Its own header row plus one data row adds exactly 1.
        EXPECT_EQ(maintenance::importWorkbook(db(), c.kind, sheet({header, c.row}), core::clock::today()).added, 1);
    }
}

class BranchWindow : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        core::clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        branchPath = QDir(branchDir.path()).filePath(QStringLiteral("cjhygl-branch.db"));
        // The branch file is built with the program's own key, so the window can open it.
        db::BuildDatabase(branchPath, core::databaseKey());
        db::Database branch(branchPath, core::databaseKey());
        // Only the 11-20 line falls inside the default period; the 10-20 line is before it.
        branch.exec(QStringLiteral("INSERT INTO 用户资料 (用户单位名称) VALUES ('城东分店');"
                                   "INSERT INTO 会员资料 (编码, 姓名) VALUES ('20001', '王五');"
                                   "INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 地址) VALUES "
                                   "('0002', '2026-11-20', '20001', 'S1', '02'), ('0002', '2026-10-20', '20001', 'S1', '02')"));
        w = qobject_cast<maintenance::FrmFjdr*>(command("XtwhDr", "FrmFjdr"));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        core::clock::clearFixed();
        ProgramTest::TearDown();
    }
    db::Database& db() { return core::session().db(); }
    int lines() { return db().scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售")); }
    QLineEdit* path() { return w->findChild<QLineEdit*>(QStringLiteral("TxtPath")); }
    // The window counts as idle when the progress bar is hidden and both buttons are visible
    // again.
    bool idle()
    {
        return !w->findChild<QProgressBar*>(QStringLiteral("ProgBar"))->isVisible() &&
               w->findChild<QPushButton*>(QStringLiteral("CmdDrsj"))->isVisible() &&
               w->findChild<QPushButton*>(QStringLiteral("CmdExit"))->isVisible();
    }

    QTemporaryDir branchDir;
    QString branchPath;
    QPointer<maintenance::FrmFjdr> w;
};

const QString kConfirm = s("数据来源、导入时间区间是否正确，确认导入吗？");

TEST_F(BranchWindow, ImportsThePeriodTellsWhatWasAddedAndWarnsBeforeTheSamePeriodAgain)
{
    // The defaults run from the first day of the month before the fixed today (2026-11-01) to
    // today itself.
    EXPECT_EQ(ui::pickerDate(w->findChild<QDateEdit*>(QStringLiteral("TxtQsSj"))), QDate(2026, 11, 1));
    EXPECT_EQ(ui::pickerDate(w->findChild<QDateEdit*>(QStringLiteral("TxtJzsj"))), QDate(2026, 12, 13));
    EXPECT_TRUE(idle());

    {
        MsgBoxScript script;
        // Saying No at the confirmation writes nothing.
        script.expectQuestion(kConfirm, false);
        path()->setText(branchPath);
        w->CmdDrsj_Click();
    }
    EXPECT_EQ(lines(), 0);
    {
        MsgBoxScript script;
        script.expectQuestion(kConfirm, true);
        // The 2 records added are member 20001 and the 11-20 line, with nothing skipped; only 1 of
        // those is a sales line.
        script.expectPrefix(Icon::Information, s("分店数据导入完毕，共新增 2 条记录，0 条记录本机已有未导入。"));
        w->CmdDrsj_Click();
    }
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(path()->text(), branchPath);
    EXPECT_TRUE(idle());

    // The same period again: asked, and No leaves the lines as they are.
    path()->setText(branchPath);
    // The warning lists the earlier import's period, its import day and the file path it came
    // from.
    const QString again = s("分店“城东分店”的以下时间区间已经导入过：\n2026-11-01 至 2026-12-13（2026-12-13 导入，文件 ") +
                          branchPath + s("）\n\n再次导入相同或交叉的时间区间，会员消费数据和资金数据将会重复。仍然导入吗？");
    {
        MsgBoxScript script;
        script.expectQuestion(kConfirm, true);
        script.expectQuestion(again, false);
        w->CmdDrsj_Click();
    }
    EXPECT_EQ(lines(), 1);
    {
        MsgBoxScript script;
        script.expectQuestion(kConfirm, true);
        script.expectQuestion(again, true);
        // The second run adds the 11-20 line again and skips the member, which is already present,
        // leaving 2 lines.
        script.expectPrefix(Icon::Information, s("分店数据导入完毕，共新增 1 条记录，1 条记录本机已有未导入。"));
        w->CmdDrsj_Click();
    }
    EXPECT_EQ(lines(), 2);

    exit(w);
    // Closing the window enables the menus again.
    EXPECT_TRUE(menusEnabled());
}

TEST_F(BranchWindow, NoFileOrAFileWithAnotherKeyIsRefusedWithNothingWritten)
{
    {
        MsgBoxScript script;
        script.expectQuestion(kConfirm, true);
        // An empty path is refused with a warning, even after the operator confirms.
        script.expectWarning(s("错误内容：请先选择分店数据文件"));
        w->CmdDrsj_Click();
    }
    const QString otherKey = QDir(branchDir.path()).filePath(QStringLiteral("other.db"));
    db::BuildDatabase(otherKey, QByteArrayLiteral("another-key"));
    path()->setText(otherKey);
    {
        MsgBoxScript script;
        script.expectQuestion(kConfirm, true);
        // A file with another key is refused with a warning naming the file.
        script.expectWarning(s("错误内容：所选文件不是本系统的数据库文件，或者它的密码与本机不同，不能导入：") + otherKey);
        w->CmdDrsj_Click();
    }
    EXPECT_TRUE(idle());
    // Neither refusal writes any member row or import log row, and the window returns to idle.
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 0);
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 分店导入")), 0);
}

}  // namespace
