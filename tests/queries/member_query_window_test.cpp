/*
 * Exercises the member search window FrmFdhy over four seeded members. CmdFind_Click searches by
 * the criteria controls and reports the hit count, and MSFGrid_Click copies a row into those
 * controls. CmdEdit_Click, CmdSend_Click and CmdPint_Click then act on the clicked member, so each
 * test searches and clicks before acting. The query helper wraps a search in its expected count
 * message, and codes reads back the listed member codes. A second fixture opens the window through
 * the running program to check that the windows it opens disable it until they close.
 */
#include "queries/member_query_window.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

class MemberQuery : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Unused text fields hold a single blank. Only 10001 has a 消费 amount, 120000, which shows
        // later as 12.00.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, 补充, 消费, 等级) VALUES "
            "('10001', '张三', '男', '汉', '大学', '1980-05-01', ' ', ' ', '教师', '北京路1号', '13800001111', ' ', '2024-01-01', ' ', ' ', ' ', 120000, 'A'), "
            "('10002', '张三丰', '男', '汉', '高中', '1975-02-01', ' ', ' ', '工人', '上海路2号', '13900002222', 'z@x.cn', '2023-06-01', ' ', ' ', ' ', 0, 'B'), "
            "('10003', '李四', '女', '回', '大学', '1960-01-01', ' ', ' ', '教师', '广州路3号', '13700003333', ' ', '2025-01-01', ' ', ' ', ' ', 0, 'C'), "
            "('10004', '王五', '男', '汉', '大学', '1990-01-01', ' ', ' ', '教师', '深圳路4号', '13600004444', ' ', '2019-01-01', ' ', ' ', ' ', 0, 'A')"));
        w = open<queries::FrmFdhy>();
    }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QStringList codes()
    {
        QStringList out;
        // Reading starts at row 1 to skip the header; column 0 holds the member code.
        for (int r = 1; r < w->grid()->rows(); ++r)
            out << w->grid()->text(r, 0);
        return out;
    }
    void query(int expected)
    {
        // The count message is built from expected, so a search that finds another number fails on
        // its text.
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("搜索到") + QString::number(expected) + QStringLiteral("条会员内容"));
        w->CmdFind_Click();
    }
    QPointer<queries::FrmFdhy> w;
};

TEST_F(MemberQuery, CriteriaRowClickAndCorrection)
{
    // Born since 1 January 1966 and joined since 1 January 2021: 10003
    // and 10004 fall outside.
    query(2);
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("10001"), QStringLiteral("10002")}));
    // One character of a name lists every name holding it.
    edit("TxtKhmc")->setText(QStringLiteral("三"));
    // 三 appears in both 张三 and 张三丰.
    query(2);
    edit("TxtKhmc")->setText(QStringLiteral("丰"));
    query(1);
    EXPECT_EQ(codes(), QStringList{QStringLiteral("10002")});
    // Nothing found leaves the list.
    edit("TxtKhmc")->setText(QStringLiteral("赵"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的内容"));
        w->CmdFind_Click();
    }
    EXPECT_EQ(codes(), QStringList{QStringLiteral("10002")});

    // The row into the controls; the dates collapse onto his own.
    edit("TxtKhmc")->clear();
    query(2);
    // Row 1 is 10001. His 消费 of 120000 fills LabHyds as 12.00, and his birthday, 1980-05-01,
    // becomes the upper birth bound.
    w->MSFGrid_Click(1);
    EXPECT_EQ(edit("TxtHybm")->text(), QStringLiteral("10001"));
    EXPECT_EQ(find<QComboBox>("CboXydj")->currentText(), QStringLiteral("A"));
    EXPECT_EQ(find<QLabel>("LabHyds")->text(), QStringLiteral("12.00"));
    EXPECT_EQ(ui::pickerDate(find<QDateEdit>("TxtHysr2")), QDate(1980, 5, 1));
    // With his birthday as the upper bound, 张三丰 (born 1975) is left out, so there is one hit.
    query(1);

    // Corrected in place: a short phone is refused, then a good one stored.
    edit("TxtTele")->setText(QStringLiteral("12345"));
    {
        MsgBoxScript script;
        // 12345 has 5 characters, fewer than the 7 required.
        script.expectInfo(QStringLiteral("用户电话号码如果输入时不能小于7位字符"));
        w->CmdEdit_Click();
    }
    // This number has eleven characters and is accepted.
    edit("TxtTele")->setText(QStringLiteral("010-7654321"));
    // The stored row must still show 消费 at 120000, so the correction leaves his amount as it was.
    w->CmdEdit_Click();
    // His empty 信箱 is stored as a single blank here.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 编码 = '10001' AND 电话 = '010-7654321' "
                                   "AND 信箱 = ' ' AND 消费 = 120000")),
              1);
    EXPECT_EQ(edit("TxtHybm")->text(), QString());  // cleared after the change
}

TEST_F(MemberQuery, ARowWhoseMemberIsGoneOrHasNoNotesShowsNothing)
{
    // Each case alters the database after the search, so the listed row no longer matches what the
    // click reads.
    struct Case {
        const char* change;
        int row;
    };
    const Case cases[] = {{"UPDATE 会员资料 SET 补充 = NULL WHERE 编码 = '10001'", 1},
                          {"DELETE FROM 会员资料 WHERE 编码 = '10002'", 2}};
    // Both cases act on this one search. The second clicks row 2, which still shows 10002 although
    // it has just been deleted.
    query(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        db().exec(QString::fromUtf8(c.change));
        {
            MsgBoxScript script;
            script.expectInfo(QStringLiteral("没有符合查询条件的内容"));
            w->MSFGrid_Click(c.row);
        }
        // The controls stay empty, as they were before the click.
        EXPECT_EQ(edit("TxtHybm")->text(), QString());
        EXPECT_EQ(find<QLabel>("LabHyds")->text(), QString());
    }
}

TEST_F(MemberQuery, SendNeedsAnAddressAndExportKeepsTheList)
{
    query(2);
    // 10001's 信箱 is a single blank, so sending is refused.
    w->MSFGrid_Click(1);
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("会员没有登录信箱信息"));
        w->CmdSend_Click();
    }
    // After the code box is overwritten, CmdEdit_Click asks for a row click.
    edit("TxtHybm")->setText(QStringLiteral("100"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请点击窗口下方要修改的会员资料内容"));
        w->CmdEdit_Click();
    }
    // The export holds the list still shown: the title in A1, 信用等级 as the header in Q2, and the
    // first member code in A3.
    w->CmdPint_Click();
    ASSERT_EQ(opened.size(), 1);
    const testing_support::XlsxReader book(opened[0]);
    EXPECT_EQ(book.cell(QStringLiteral("A1")).value, QStringLiteral("会员基本情况查询浏览表"));
    EXPECT_EQ(book.cell(QStringLiteral("Q2")).value, QStringLiteral("信用等级"));
    EXPECT_EQ(book.cell(QStringLiteral("A3")).value, QStringLiteral("10001"));
}

}  // namespace

#include "support/program_test.h"

namespace {

// Runs inside the whole program, so windows open through menu commands and as child windows.
class MemberQueryInProgram : public testing_support::ProgramTest {};

TEST_F(MemberQueryInProgram, DiscountsAndMailOpenForTheClickedMember)
{
    // This program database gets only 10002, whose dates pass the default search bounds, plus one
    // discount type.
    core::session().db().exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 性别, 民族, 学历, 生日, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, 补充, 等级) "
        "VALUES ('10002', '张三丰', '男', ' ', ' ', '1975-02-01', ' ', ' ', ' ', ' ', 'z@x.cn', '2023-06-01', ' ', ' ', ' ', 'B');"
        "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1)"));
    // The menu command ZlfdHy opens FrmFdhy; qobject_cast yields null if a window of another type
    // came up.
    auto* w = qobject_cast<queries::FrmFdhy*>(command("ZlfdHy", "FrmFdhy"));
    ASSERT_NE(w, nullptr);
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("搜索到1条会员内容"));
        w->CmdFind_Click();
    }
    w->MSFGrid_Click(1);
    // Each button opens the named child window. w stays disabled while that child is open and is
    // enabled again once it exits.
    for (const auto& [click, opened] : {std::pair{&queries::FrmFdhy::CmdSend_Click, "FrmMail"},
                                        std::pair{&queries::FrmFdhy::CmdXfFs_Click, "FrmHyKl"}}) {
        SCOPED_TRACE(opened);
        (w->*click)();
        QWidget* other = child(QString::fromLatin1(opened));
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(w->isEnabled());
        exit(other);
        EXPECT_TRUE(w->isEnabled());
    }
    // Closing the search window gives the menus back.
    exit(w);
    EXPECT_TRUE(menusEnabled());
}

}  // namespace
