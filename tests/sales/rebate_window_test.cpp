/*
 * Drives the rebate window. It lists members whose points reach a threshold, writes a rebate for
 * one member or for the ticked ones, and shows refusals. Points are stored scaled by 10000: the
 * fixture gives 1100, 2000, 1099 and 3000, and one member has a twelve-character code. stored()
 * reads back a member's points, record date and rebates as one string, so each test compares whole
 * states. A batch that cannot be written for one ticked member writes nothing for any of them,
 * whether the cause is an existing rebate on that date or a failed insert.
 */
#include "sales/rebate_data.h"
#include "sales/rebate_window.h"
#include "support/window_test.h"
#include "ui/controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using sales::FrmKhds;
using testing_support::MsgBoxScript;

namespace {

class Rebates : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // 10003 holds 1099 points, just under the default threshold of 1100, and 10001 holds
        // exactly 1100.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 性别, 消费) VALUES ('10001', '张三', '男', 11000000), "
            "('10002', '李四', '女', 20000000), ('10003', '王五', '男', 10990000), "
            "('100040000001', '赵六', '女', 30000000)"));
        w = open<FrmKhds>();
    }

    QListWidget* list() { return find<QListWidget>("LstHybm"); }
    QStringList entries()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void tick(int i) { list()->item(i)->setCheckState(Qt::Checked); }
    // The rebate date defaults to 2026-12-01, before the day the tests run on.
    void fill(const char* points, const char* description, const QDate& date = QDate(2026, 12, 1))
    {
        find<QLineEdit>("TxtHyds")->setText(QString::fromLatin1(points));
        find<QPlainTextEdit>("TxtFlSm")->setPlainText(QString::fromUtf8(description));
        ui::setPickerDate(find<QDateEdit>("TxtFlSj"), date);
    }
    // Types the code into the editable box and presses Enter, which looks the member up and fills
    // in his name.
    void member(const char* code)
    {
        QComboBox* c = find<QComboBox>("CboHybm");
        c->setFocus();
        c->setEditText(QString::fromLatin1(code));
        QTest::keyClick(c, Qt::Key_Return);
    }
    // Points, 时间 and the rebates of a member, as stored.
    QString stored(const char* code)
    {
        auto st = db().prepare(QStringLiteral("SELECT 消费, coalesce(时间, '') FROM 会员资料 WHERE 编码 = ?"));
        st.bind(1, QString::fromLatin1(code));
        st.step();
        const QStringList rebates = db().texts(
            QStringLiteral("SELECT 时间 || ' ' || 说明 FROM 积点返利 WHERE 会员 = ? ORDER BY rowid"), QString::fromLatin1(code));
        // A member never rebated reads as points with two decimals and two empty fields, for
        // example 2000.00||.
        return st.currency(0).format(u"0.00") + u'|' + st.text(1) + u'|' + rebates.join(u',');
    }

    QPointer<FrmKhds> w;
};

TEST_F(Rebates, TheThresholdListsMembersWithAtLeastThatManyPoints)
{
    EXPECT_EQ(find<QComboBox>("CboHyds")->currentText(), QStringLiteral("1100"));
    // The search lists members with at least 1100 points: 10001 with exactly 1100 is in, and 10003
    // with 1099 is out.
    w->CmdSeek_Click();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("10001 张三 男"), QStringLiteral("10002 李四 女"),
                                      QStringLiteral("100040000001 赵六 女")}));
    // A typed threshold is taken as typed, not completed to a listed one.
    QComboBox* threshold = find<QComboBox>("CboHyds");
    threshold->setFocus();
    threshold->lineEdit()->selectAll();
    QTest::keyClicks(threshold, QStringLiteral("20"));
    EXPECT_EQ(threshold->currentText(), QStringLiteral("20"));
    // No member reaches 5000 points, and abc is not a number; each gives its own message and no
    // list.
    find<QComboBox>("CboHyds")->setEditText(QStringLiteral("5000"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有符合查询条件的会员内容"));
        w->CmdSeek_Click();
    }
    find<QComboBox>("CboHyds")->setEditText(QStringLiteral("abc"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("会员点数输入错误"));
        w->CmdSeek_Click();
    }
}

TEST_F(Rebates, OneMemberThenTheTickedOnes)
{
    member("10003");
    EXPECT_EQ(find<QLineEdit>("TxtHymc")->text(), QStringLiteral("王五"));
    // Points 0 are written as given, replacing 1099.
    fill("0", "返还一袋米");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入的内容准确吗?"), true);
        w->CmdEdit_Click();
    }
    // One member: his record dated today, the rebate by its own date.
    EXPECT_EQ(stored("10003"), QStringLiteral("0.00|2026-12-13|2026-12-01 返还一袋米"));

    w->CmdSeek_Click();
    tick(0);
    tick(2);  // a code longer than ten characters is kept whole
    // Rows 0 and 2 are 10001 and 100040000001. Both get 100.5 points and their record dated to the
    // rebate date, while 10002, listed but not ticked, is unchanged.
    fill("100.5", "年终返利", QDate(2026, 12, 10));
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入的内容准确吗?"), true);
        w->CmdPdit_Click();
    }
    EXPECT_EQ(stored("10001"), QStringLiteral("100.50|2026-12-10|2026-12-10 年终返利"));
    EXPECT_EQ(stored("100040000001"), QStringLiteral("100.50|2026-12-10|2026-12-10 年终返利"));
    EXPECT_EQ(stored("10002"), QStringLiteral("2000.00||"));
    EXPECT_EQ(list()->count(), 0);  // cleared

    // Nothing ticked: nothing written, the window cleared.
    w->CmdSeek_Click();
    fill("1", "x");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入的内容准确吗?"), true);
        w->CmdPdit_Click();
    }
    // Three rebates: 10003's, and the two from the ticked batch.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 积点返利")), 3);
}

TEST_F(Rebates, ASecondRebateOnTheSameDateChangesNothing)
{
    // 10002 already has a rebate on 2026-12-01, the date fill uses by default.
    db().exec(QStringLiteral("INSERT INTO 积点返利 (会员, 时间, 说明) VALUES ('10002', '2026-12-01', '第一次')"));
    w->CmdSeek_Click();
    tick(0);  // 10001
    tick(1);  // 10002, rebated on that date already
    fill("5", "第二次");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入的内容准确吗?"), true);
        script.expectWarning(QStringLiteral("以下会员在此返利时间已有返利记录，本次返利没有保存：\n10002"));
        w->CmdPdit_Click();
    }
    // 10001 is left untouched too, because one member already rebated stops the whole batch.
    EXPECT_EQ(stored("10001"), QStringLiteral("1100.00||"));
    EXPECT_EQ(stored("10002"), QStringLiteral("2000.00||2026-12-01 第一次"));
    EXPECT_EQ(list()->count(), 3);  // the window keeps the rebate to correct its date
}

TEST_F(Rebates, AFailureHalfWayLeavesEveryMemberAsBefore)
{
    // Refuses only 10002's rebate, the second ticked, so the failure comes after 10001's write and
    // both must still read as before.
    testing_support::refuseWrites(db(), QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT"), QStringLiteral("积点返利"),
                                  QStringLiteral("NEW.会员 = '10002'"));
    w->CmdSeek_Click();
    tick(0);
    tick(1);
    fill("7", "返利");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入的内容准确吗?"), true);
        script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码："));
        w->CmdPdit_Click();
    }
    EXPECT_EQ(stored("10001"), QStringLiteral("1100.00||"));
    EXPECT_EQ(stored("10002"), QStringLiteral("2000.00||"));
}

// Each case passes every earlier check and breaks only the next one. The checks run in this order:
// code length, unknown member, points not a number, negative points, empty description, and a date
// after 2026-12-13.
TEST_F(Rebates, RefusalsInTheirOrder)
{
    struct Case {
        const char* code;
        const char* points;
        const char* description;
        QDate date;
        const char16_t* message;
    };
    const Case cases[] = {
        {"1000", "1", "x", QDate(2026, 12, 1), u"会员输入不能小于5位字符"},
        {"10009", "1", "x", QDate(2026, 12, 1), u"会员姓名输入错误"},
        {"10001", "a", "x", QDate(2026, 12, 1), u"修改后的会员点数输入错误"},
        {"10001", "-1", "x", QDate(2026, 12, 1), u"会员点数不能小于零"},
        {"10001", "1", "", QDate(2026, 12, 1), u"请输入返利说明中的内容"},
        {"10001", "1", "x", QDate(2026, 12, 14), u"返利时间不能大于系统目前时间"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared between cases so nothing from the previous case carries over.
        w->CmdQcls_Click();
        QComboBox* code = find<QComboBox>("CboHybm");
        // Only the valid code goes through Enter and the name lookup; the others are just typed
        // into the box.
        if (QByteArray(c.code) == "10001")
            member(c.code);
        else
            code->setEditText(QString::fromLatin1(c.code));
        fill(c.points, c.description, c.date);
        MsgBoxScript script;
        script.expectInfo(QString::fromUtf16(c.message));
        w->CmdEdit_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 积点返利")), 0);
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有此会员资料"));
        // Enter on a code no member has shows its own message.
        member("10009");
    }
}

}  // namespace
