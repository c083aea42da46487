/*
 * Drives the department window FrmXsBm through its name box, list, code label and buttons. Each
 * test holds one MsgBoxScript for its whole run, so every box raised must have been expected
 * beforehand. The tests cover the warnings for missing choices, short or duplicate names and
 * refused renames; deletion of used and unused departments; the message when codes run out; and
 * what Return does in the name box.
 */
#include "masterdata/department_window.h"
#include "support/window_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

const QString kInUse = QStringLiteral("要删除的销售部门名称系统已经使用，不能删除");

class DepartmentWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        w = open<masterdata::FrmXsBm>();
    }

    QLineEdit* name() { return w->findChild<QLineEdit*>(QStringLiteral("TxtXsBm")); }
    QListWidget* list() { return w->findChild<QListWidget*>(QStringLiteral("ListXsBm")); }
    // LabBmBm shows the code of the department currently chosen.
    QString chosenCode() { return w->findChild<QLabel*>(QStringLiteral("LabBmBm"))->text(); }
    db::Database& d() { return db(); }
    QString codeOf(const QString& department)
    {
        return d().scalar<QString>(QStringLiteral("SELECT 编码 FROM 销售部门 WHERE 部门 = ?"), department);
    }
    void save(const QString& department)
    {
        name()->setText(department);
        w->CmdSave_Click();
    }
    // Clicks the entry instead of setting the current row, so choosing the entry that is already
    // current still reloads it into the name box.
    void choose(const QString& department)
    {
        const auto items = list()->findItems(department, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // A click, which also re-chooses the entry that is already current.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(items[0]).center());
        ASSERT_EQ(name()->text(), department);
    }

    QPointer<masterdata::FrmXsBm> w;
};

TEST_F(DepartmentWindow, CodesNamesAndTheirMessages)
{
    MsgBoxScript script;
    // Nothing stored: nothing to choose.
    EXPECT_EQ(list()->count(), 0);
    name()->setText(QStringLiteral("一店"));
    script.expectWarning(QStringLiteral("请选择要修改的部门"));
    w->CmdEdit_Click();
    script.expectWarning(QStringLiteral("请选择要删除的部门"));
    w->CmdDele_Click();

    // The first save gets code 0000. The window then clears and chooses the first department
    // again.
    save(QStringLiteral("一店"));
    EXPECT_EQ(codeOf(QStringLiteral("一店")), u"0000");
    // After every clear the first department is shown as chosen.
    EXPECT_EQ(chosenCode(), u"0000");
    EXPECT_EQ(name()->text(), u"一店");

    script.expectWarning(QStringLiteral("销售部门至少需要输入二位以上字符"));
    // Blanks are trimmed before the length check, so " 二 " counts as one character. " 二店 " is
    // stored trimmed, with the next code, 0001.
    save(QStringLiteral(" 二 "));
    script.expectWarning(QStringLiteral("销售部门名称输入重复"));
    save(QStringLiteral("一店"));
    save(QStringLiteral(" 二店 "));
    EXPECT_EQ(codeOf(QStringLiteral("二店")), u"0001");
    EXPECT_EQ(d().scalar<int>(QStringLiteral("SELECT count(*) FROM 销售部门")), 2);

    // Renaming to a stored name, its own included, is refused.
    choose(QStringLiteral("一店"));
    name()->setText(QStringLiteral("二店"));
    script.expectWarning(QStringLiteral("销售部门名称系统已经登录"));
    w->CmdEdit_Click();
    choose(QStringLiteral("一店"));
    script.expectWarning(QStringLiteral("销售部门名称系统已经登录"));
    w->CmdEdit_Click();

    // A rename keeps the code.
    choose(QStringLiteral("一店"));
    name()->setText(QStringLiteral("东门店"));
    w->CmdEdit_Click();
    EXPECT_EQ(codeOf(QStringLiteral("东门店")), u"0000");
    EXPECT_EQ(list()->count(), 2);
}

TEST_F(DepartmentWindow, ADepartmentInUseStaysAndAFreeOneGoesAtOnce)
{
    MsgBoxScript script;
    save(QStringLiteral("一店"));
    save(QStringLiteral("二店"));
    const char* references[] = {
        "INSERT INTO 商品销售 (销单, 商品, 地址) VALUES ('B1', 'S1', '0000')",
        "INSERT INTO 销售订单 (号码, 部门) VALUES ('XSDD2026-12/0001', '0000')",
        "INSERT INTO 销售单表 (销单, 部门) VALUES ('XS2026/12/13/00001', '0000')",
    };
    // Each kind of reference alone blocks the delete and keeps the code. The tables are emptied
    // after each, so the references never add up.
    for (const char* sql : references) {
        SCOPED_TRACE(sql);
        d().exec(QString::fromUtf8(sql));
        choose(QStringLiteral("一店"));
        script.expectWarning(kInUse);
        w->CmdDele_Click();
        EXPECT_EQ(codeOf(QStringLiteral("一店")), u"0000");
        d().exec(QStringLiteral("DELETE FROM 商品销售; DELETE FROM 销售订单; DELETE FROM 销售单表"));
    }

    // The box names another department than the chosen one: nothing goes.
    choose(QStringLiteral("一店"));
    name()->setText(QStringLiteral("二店"));
    script.expectWarning(QStringLiteral("请选择要删除的部门"));
    w->CmdDele_Click();
    name()->setText(QStringLiteral("三店"));
    script.expectWarning(QStringLiteral("输入的销售部门名称系统没有登录"));
    w->CmdDele_Click();
    EXPECT_EQ(list()->count(), 2);

    // Unused: deleted without a question, and its code comes back.
    choose(QStringLiteral("一店"));
    w->CmdDele_Click();
    EXPECT_EQ(list()->count(), 1);
    save(QStringLiteral("三店"));
    EXPECT_EQ(codeOf(QStringLiteral("三店")), u"0000");
}

TEST_F(DepartmentWindow, NoCodeLeftIsSaidPlainly)
{
    // Takes all 10000 codes, so the save must warn and add no row.
    d().exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
        "INSERT INTO 销售部门 (编码, 部门) SELECT substr('000' || CAST(i AS TEXT), length(CAST(i AS TEXT))), '部门' || i FROM n"));
    MsgBoxScript script;
    script.expectWarning(QStringLiteral("销售部门编码已经用完，不能再登录新的部门"));
    save(QStringLiteral("新店"));
    EXPECT_EQ(d().scalar<int>(QStringLiteral("SELECT count(*) FROM 销售部门")), 10000);
}

TEST_F(DepartmentWindow, EnterMovesOnOnlyWithAName)
{
    MsgBoxScript script;
    // Return with a one-character name warns and stays in the box.
    name()->setText(QStringLiteral("一"));
    script.expectWarning(QStringLiteral("销售部门至少需要输入二位以上字符"));
    QTest::keyClick(name(), Qt::Key_Return);
    name()->end(false);
    // The typed blank is dropped, so the name becomes two characters. Return then raises no box,
    // since none is expected.
    QTest::keyClicks(name(), QStringLiteral(" A"));
    EXPECT_EQ(name()->text(), u"一A");  // the blank is swallowed
    QTest::keyClick(name(), Qt::Key_Return);
}

}  // namespace
