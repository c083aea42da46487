/*
 * Drives the backup-and-restore window Frmcopy and the purge window FrmDele through their click
 * handlers. Each MsgBoxScript lists, in order, the message boxes one click must show and the
 * answer to give. BackupWindow opens Frmcopy through the program's XtwhData command on the session
 * database seeded with two 会员资料 rows, and writes backups into a temporary folder of its own.
 * PurgeWindow seeds 商品销售, 销售订单 and 联系情况 rows on either side of one day and opens FrmDele. Each
 * test then checks what the answers leave in the database and the files.
 */
#include "core/data_folder.h"
#include "maintenance/backup_data.h"
#include "maintenance/backup_window.h"
#include "maintenance/purge_window.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "ui/controls.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;
using ui::msgbox::Icon;

namespace {

class BackupWindow : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // setMinimumBusy is static, so the zero set here would carry into later tests; TearDown
        // puts five seconds back.
        maintenance::Frmcopy::setMinimumBusy(std::chrono::milliseconds(0));
        db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '李四')"));
        // qobject_cast gives null if the command opened anything but a Frmcopy, which the
        // assertion catches.
        w = qobject_cast<maintenance::Frmcopy*>(command("XtwhData", "Frmcopy"));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        maintenance::Frmcopy::setMinimumBusy(std::chrono::seconds(5));
        ProgramTest::TearDown();
    }
    db::Database& db() { return core::session().db(); }
    QString file(const char* name) { return QDir(backups.path()).filePath(QString::fromLatin1(name)); }
    QLineEdit* path() { return w->findChild<QLineEdit*>(QStringLiteral("TxtPath")); }
    int members() { return db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")); }
    QTemporaryDir backups;
    // QPointer turns null if the window is deleted while a test runs.
    QPointer<maintenance::Frmcopy> w;
};

TEST_F(BackupWindow, BackupIsCheckedAndToldAndAskedBeforeReplacing)
{
    {
        MsgBoxScript script;
        script.expect(Icon::None, QStringLiteral("选择要备份或恢复的文件"));
        // With an empty path the click only asks for a file, in a box with no icon.
        w->Cmdcopy_Click();
    }
    // Another copy's backup under way in the same folder is not touched.
    {
        // A .partial name belonging to another copy; backup must remove only its own.
        QFile other(file("other.db.partial"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("being written");
    }
    path()->setText(file("backup.db"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("数据备份完毕，备份文件已检查无误：") + file("backup.db"));
        w->Cmdcopy_Click();
    }
    // A finished backup clears the path.
    EXPECT_TRUE(path()->text().isEmpty());
    EXPECT_FALSE(maintenance::checkRestoreFile(file("backup.db"), core::databaseKey()).has_value());
    EXPECT_TRUE(QFileInfo::exists(file("other.db.partial")));

    // The same name again: asked first; No keeps the file.
    const qint64 before = QFileInfo(file("backup.db")).size();
    db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10003', '王五')"));
    path()->setText(file("backup.db"));
    {
        MsgBoxScript script;
        // Answering No leaves the older backup at its size and keeps the path for another try.
        script.expectQuestion(QStringLiteral("文件已经存在，替换吗？"), false);
        w->Cmdcopy_Click();
    }
    EXPECT_EQ(QFileInfo(file("backup.db")).size(), before);
    EXPECT_EQ(path()->text(), file("backup.db"));
}

TEST_F(BackupWindow, RestoreRefusesAStrangeFileAndReplacesWithAGoodOne)
{
    path()->setText(file("backup.db"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("数据备份完毕，备份文件已检查无误：") + file("backup.db"));
        w->Cmdcopy_Click();
    }
    db().exec(QStringLiteral("DELETE FROM 会员资料"));

    // Switching the mode empties the path and names the command.
    w->findChild<QRadioButton*>(QStringLiteral("Optcove"))->click();
    // Choosing Optcove renames the command button.
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Cmdcopy"))->text(), QStringLiteral("数据恢复"));
    {
        QFile text(file("notes.db"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a database");
    }
    path()->setText(file("notes.db"));
    {
        MsgBoxScript script;
        // A plain-text file is refused with this one message and nothing is restored, so the table
        // stays empty.
        script.expectInfo(QStringLiteral("所选文件不是本系统的数据库文件，或者密码不同，不能恢复数据"));
        w->Cmdcopy_Click();
    }
    EXPECT_EQ(members(), 0);

    path()->setText(file("backup.db"));
    {
        MsgBoxScript script;
        // Yes to the question, then an information box whose text starts with the kept file's
        // location.
        script.expectQuestion(QStringLiteral("恢复数据将用所选文件替换现在的全部数据，现在的数据将另行保存，继续吗？"), true);
        script.expectPrefix(Icon::Information, QStringLiteral("数据恢复完毕，原来的数据保存在："));
        w->Cmdcopy_Click();
    }
    // The program works on the restored data at once; the previous file is kept.
    EXPECT_EQ(members(), 2);
    // dir is the program's data folder from ProgramTest; exactly one cjhygl.db.before-restore-
    // file exists and it still holds the emptied table.
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("cjhygl.db.before-restore-*")});
    ASSERT_EQ(kept.size(), 1);
    db::Database previous(QDir(dir.path()).filePath(kept[0]), core::databaseKey(), db::Database::Mode::ReadOnly);
    EXPECT_EQ(previous.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 0);
    exit(w);
    // Leaving the window turns the menus back on.
    EXPECT_TRUE(menusEnabled());
}

class PurgeWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // B1's line, the order and the contact fall one day before the window's default cutoff,
        // and B2's line on that day.
        db().exec(QStringLiteral(
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('B1', '2022-12-31', '10001', 'Y1', 'S1', 10000, 10000, 10000, '0001'), "
            "('B2', '2023-01-01', '10001', 'Y1', 'S1', 10000, 10000, 10000, '0001');"
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
            "('D1', '0001', '2022-12-01', '2022-12-31', '10001', 'S1', 10000, 'Y1', 1);"
            "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
            "('10001', '2022-12-31', '回访', '1', ' ', '2022-12-01')"));
        w = open<maintenance::FrmDele>();
    }
    QPointer<maintenance::FrmDele> w;
};

TEST_F(PurgeWindow, EachKindAfterItsQuestionThenTheFileMayShrink)
{
    // Three years back by default; nothing of the last year.
    auto* date = find<QDateEdit>("TxtDate");
    EXPECT_EQ(ui::pickerDate(date), QDate(2023, 1, 1));
    // A date within the last year: confirmed, then refused with nothing deleted.
    ui::setPickerDate(date, QDate(2025, 12, 14));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要删除吗？"), true);
        script.expectInfo(QStringLiteral("不能删除系统中一年内的数据"));
        w->CmdDele_Click();
    }
    // Every answer No: told it is done, nothing gone, nothing to compact.
    ui::setPickerDate(date, QDate(2023, 1, 1));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要删除吗？"), true);
        script.expectQuestion(QStringLiteral("删除以前年度的会员消费数据吗?"), false);
        script.expectQuestion(QStringLiteral("删除以前年度的会员预订商品数据吗?"), false);
        script.expectQuestion(QStringLiteral("删除以前年度的会员联系数据吗?"), false);
        script.expectInfo(QStringLiteral("删除数据完毕"));
        // Every answer No: only the done message follows, without the compact question.
        w->CmdDele_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 2);
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要删除吗？"), true);
        script.expectQuestion(QStringLiteral("删除以前年度的会员消费数据吗?"), true);
        script.expectQuestion(QStringLiteral("删除以前年度的会员预订商品数据吗?"), false);
        script.expectQuestion(QStringLiteral("删除以前年度的会员联系数据吗?"), true);
        script.expectInfo(QStringLiteral("删除数据完毕"));
        script.expectQuestion(QStringLiteral("是否压缩数据库文件，释放删除数据所占的磁盘空间？"), true);
        // Yes to sales and contacts: after the done message the compact question comes too.
        w->CmdDele_Click();
    }
    // B1's line goes and B2's on the cutoff stays; the order stays because its question got No;
    // the contact goes.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售订单")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 联系情况")), 0);
}

}  // namespace
