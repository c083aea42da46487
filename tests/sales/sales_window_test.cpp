#include "core/clock.h"
#include "core/session.h"
#include "sales/recent_sales_window.h"
#include "sales/sales_window.h"
#include "support/money.h"
#include "support/pdf_reader.h"
#include "support/program_test.h"
#include "support/window_test.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeySequence>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using sales::FrmSpxs;
using testing_support::MsgBoxScript;
using testing_support::pdfInfo;
using testing_support::pdfText;
using ui::msgbox::Answer;
using ui::msgbox::Icon;

namespace {

using testing_support::money;

// The shop on one small fixture: four members (10001 level A, 10002 level
// B, 10003 without level, 20001), three goods, two departments, the
// methods 现金 10 % and 充值卡 5 % for sales, limits A 1000, B 500, C 0,
// one point per 10 yuan spent, 58 mm bills.
void seed(db::Database& db)
{
    db.exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 电话, 地址, 等级, 消费) VALUES "
        "('10001', '张三', '13800001111', '北京路1号', 'a', 0), ('10002', '李四', '13900002222', '上海路2号', 'B', 0), "
        "('10003', '王五', '13700003333', '广州路3号', NULL, 0), ('20001', '张三丰', '13600004444', '武当山', 'A', 0);"
        "INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价, 点数) VALUES "
        "('S0001', '苹果', '大', '斤', 100000, 10000), ('S0002', '香蕉', '中', '斤', 60000, 5000), "
        "('S0003', '苹果汁', '瓶装', '瓶', 125000, 20000);"
        "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '赵六');"
        "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店'), ('0002', '西店');"
        "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 1000, 1), ('0001', '充值卡', 500, 1), "
        "('0002', '内部', 0, 0);"
        "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
        "VALUES (3, 3, 7, 10000000, 5000000, 0, 100000, 10000, 2000, 0, 58, 1);"
        "INSERT INTO 用户资料 (用户单位名称, 经营地址, 电话) VALUES ('澄霁小店', '人民路8号', '010-12345678')"));
}

class Till : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        seed(db());
        w = open<FrmSpxs>();
    }

    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QComboBox* list(const char* name) { return find<QComboBox>(name); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    ui::FlexGrid* grid() { return find<ui::FlexGrid>("MSFGrid"); }
    QLineEdit* box() { return edit("TxtSrnr"); }
    QString focused()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    QString cell(int r, int c) { return grid()->text(r, c); }
    int lines() { return grid()->rows() - 1; }

    void enter(QWidget* control) { QTest::keyClick(control, Qt::Key_Return); }

    // A member found by a fragment of his code, name or telephone.
    void chooseMember(const char* fragment)
    {
        edit("TxtKhbm")->setFocus();
        QTest::keyClicks(edit("TxtKhbm"), QString::fromLatin1(fragment));
        enter(edit("TxtKhbm"));
    }
    // Enter from the method list down to the first bill line.
    void startLines()
    {
        for (const char* c : {"CboXfFs", "CboSpZj", "CboJbXm"})
            enter(list(c));
        enter(list("CboXsBm"));
    }
    // One bill line typed in the entry box: goods, quantity, and the price
    // as offered or typed over.
    void line(const char* goods, const char* quantity, const char* price = nullptr)
    {
        QTest::keyClicks(box(), QString::fromLatin1(goods));
        enter(box());
        QTest::keyClicks(box(), QString::fromLatin1(quantity));
        enter(box());
        if (price)
            QTest::keyClicks(box(), QString::fromLatin1(price));
        enter(box());
    }
    void endLines() { QTest::keyClick(box(), Qt::Key_Escape); }
    // The member chosen and one apple on the bill, with a remark: ready to pay.
    void oneApple(const char* member)
    {
        chooseMember(member);
        startLines();
        line("S0001", "1");
        endLines();
        edit("TxtXssm")->setText(QStringLiteral("x"));
    }
    void pay(const char* amount)
    {
        focusSelectAll(edit("TxtZfje"));
        QTest::keyClicks(edit("TxtZfje"), QString::fromLatin1(amount));
        enter(edit("TxtZfje"));
    }
    static void focusSelectAll(QLineEdit* e)
    {
        e->setFocus();
        e->selectAll();
    }
    void owe(const char* member, const char* amount)
    {
        db().execute(QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES (?, '2026-12-01', '信用消费', 0, ?)"),
                     QString::fromLatin1(member), money(amount));
    }
    void deposit(const char* member, const char* amount)
    {
        db().execute(QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES (?, '2026-12-01', '存款', ?, 0)"),
                     QString::fromLatin1(member), money(amount));
    }
    Currency account(const char* member)
    {
        return db().scalar<Currency>(QStringLiteral("SELECT coalesce(sum(增加 - 减少), 0) FROM 会员资金 WHERE 会员 = ?"),
                                     QString::fromLatin1(member));
    }
    // 收款打印 answered through to the end: credit (when asked), confirm,
    // follow-up, print.
    void save(bool creditAsked, bool followUp = false)
    {
        MsgBoxScript script;
        if (creditAsked)
            script.expectQuestion(
                QStringLiteral("用户支付金额少于应收金额，所欠款项如不更正将自动转入客户帐户的消费支出中，确认吗？"), true);
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), followUp);
        script.expect(Icon::Information, QStringLiteral("打印消费清单？"), Answer::No);
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    // 收款打印 answered through to a printed bill, saved as the PDF `path`.
    void saveAndPrintTo(const QString& path)
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), false);
        script.expect(Icon::Information, QStringLiteral("打印消费清单？"), Answer::Yes);
        script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + path);
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    void clickCell(int r, int c)
    {
        grid()->setRow(r);
        const QRect rect = grid()->visualRect(grid()->model()->index(r - 1, c));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QPointer<FrmSpxs> w;
};

TEST_F(Till, ThreeLinesByKeyboardPostedOnCredit)
{
    owe("10001", "100");
    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00000"));
    EXPECT_EQ(label("LabXdmc"), QStringLiteral("澄霁小店"));
    EXPECT_EQ(list("CboXfFs")->currentText(), QStringLiteral("充值卡"));  // sorted: chong before xian
    EXPECT_EQ(list("CboSpZj")->currentText(), QStringLiteral("5%"));

    chooseMember("1111");  // a fragment of his telephone
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10001"));
    EXPECT_EQ(edit("TxtKhmc")->text(), QStringLiteral("张三"));
    EXPECT_EQ(edit("TxtLxdz")->text(), QStringLiteral("北京路1号"));
    EXPECT_EQ(label("LabHyxy"), QStringLiteral("A"));
    EXPECT_EQ(label("LabXyye"), QStringLiteral("100.00"));
    EXPECT_EQ(label("LabZhjy"), QStringLiteral("0.00"));
    EXPECT_EQ(label("LabYsje"), QStringLiteral("100.00"));  // no goods yet: the arrears
    EXPECT_EQ(focused(), QStringLiteral("CboXfFs"));

    startLines();
    EXPECT_EQ(focused(), QStringLiteral("TxtSrnr"));
    EXPECT_FALSE(button("CmdSave")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("CmdSpsr")->isVisible());

    line("S0001", "2");  // 10.00 less 5 %
    EXPECT_EQ(cell(1, 0), QStringLiteral("苹果"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("2.00"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("9.50"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("19.00"));
    EXPECT_EQ(w->currentLine(), 2);

    // Several hits: the goods list, walked with the arrows.
    QTest::keyClicks(box(), QStringLiteral("S000"));
    enter(box());
    ASSERT_TRUE(find<QFrame>("Fram")->isVisible());
    EXPECT_EQ(w->listMode(), 2);
    auto* highlight = edit("TxtLbNr");
    EXPECT_EQ(highlight->text(), QStringLiteral("S0001"));
    QTest::keyClick(highlight, Qt::Key_Down);
    EXPECT_EQ(highlight->text(), QStringLiteral("S0002"));
    enter(highlight);
    EXPECT_FALSE(find<QFrame>("Fram")->isVisible());
    EXPECT_EQ(cell(2, 0), QStringLiteral("香蕉"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("5.70"));
    QTest::keyClicks(box(), QStringLiteral("1.5"));
    enter(box());
    QTest::keyClicks(box(), QStringLiteral("5"));  // a price of his own
    enter(box());
    EXPECT_EQ(cell(2, 4), QStringLiteral("5.00"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("7.50"));

    line("S0003", "1");  // 12.50 less 5 % = 11.875, shown 11.88
    EXPECT_EQ(cell(3, 5), QStringLiteral("11.88"));
    EXPECT_EQ(lines(), 4);
    endLines();
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(focused(), QStringLiteral("TxtXssm"));
    EXPECT_TRUE(button("CmdSave")->isEnabled());
    EXPECT_EQ(label("LabXshj"), QStringLiteral("38.38"));
    EXPECT_EQ(label("LabYsje"), QStringLiteral("138.38"));
    EXPECT_EQ(w->arrearsSettled(), money("100"));

    QTest::keyClicks(edit("TxtXssm"), QStringLiteral("abc"));
    enter(edit("TxtXssm"));
    EXPECT_EQ(focused(), QStringLiteral("TxtZfje"));
    pay("100");
    EXPECT_EQ(edit("TxtZfje")->text(), QStringLiteral("100.00"));
    EXPECT_EQ(edit("TxtYfyk")->text(), QStringLiteral("-38.38"));
    EXPECT_EQ(focused(), QStringLiteral("CmdSave"));

    save(true, true);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售单表 WHERE 销单 = 'XS2026-12-13/00000' AND 部门 = '0001' "
                                   "AND 方式 = '0001' AND 比例 = '5%' AND 应收 = 1383800 AND 实收 = 1000000 "
                                   "AND 合计 = 383800 AND 欠款 = 1000000 AND 摘要 = 'abc'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售 WHERE 会员 = '10001' AND 员工 = 'Y0001' "
                                   "AND 销时 = '2026-12-13'")),
              3);
    EXPECT_EQ(db().scalar<Currency>(QStringLiteral("SELECT sum(金额) FROM 商品销售")), money("38.38"));
    // Arrears 100 repaid, 38.38 left unpaid on credit.
    EXPECT_EQ(account("10001"), money("-38.38"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 联系情况 WHERE 会员 = '10001' AND 联系 = '2026-12-16'")), 1);
    // One point per 10 yuan: 3.838 → 3.84.
    EXPECT_EQ(db().scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料 WHERE 编码 = '10001'")), money("3.84"));

    // A new sale with the next number.
    EXPECT_EQ(edit("TxtKhbm")->text(), QString());
    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00001"));
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(focused(), QStringLiteral("TxtKhbm"));

    // The member's standing as the till shows it next time.
    chooseMember("10001");
    EXPECT_EQ(label("LabXyye"), QStringLiteral("38.38"));
    EXPECT_EQ(label("LabHyjd"), QStringLiteral("3.84"));
}

TEST_F(Till, TheAccountShownForMembersInCreditAndInDebt)
{
    struct Case {
        const char* member;
        const char* deposit;  // negative: arrears
        const char* quantity;
        const char* opening;  // 帐户初余
        const char* arrears;  // 历史欠款
        const char* receivable;
        const char* after;    // 帐户余额 after the sale
        bool paidBoxOpen;
        const char* change;   // 应返余款 with nothing paid
    };
    const Case cases[] = {
        {"10001", "500", "2", "500.00", "0.00", "0.00", "481.00", true, "0.00"},
        {"10002", "10", "2", "10.00", "0.00", "9.00", "0.00", true, "-9.00"},
        {"10003", "-80", "2", "0.00", "80.00", "99.00", "0.00", true, "-99.00"},
        // Goods returned: a refund, the paid box closed.
        {"20001", "0", "-1", "0.00", "0.00", "-9.50", "0.00", false, "9.50"},
        // Returned goods first clear arrears.
        {"10003", "-20", "-1", "0.00", "20.00", "10.50", "0.00", true, "-10.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" ") + c.deposit);
        db().exec(QStringLiteral("DELETE FROM 会员资金"));
        if (money(c.deposit).isNegative())
            owe(c.member, c.deposit + 1);
        else if (!money(c.deposit).isZero())
            deposit(c.member, c.deposit);
        w->CmdQcls_Click();
        chooseMember(c.member);
        EXPECT_EQ(label("LabZhjy"), QString::fromLatin1(c.opening));
        EXPECT_EQ(label("LabXyye"), QString::fromLatin1(c.arrears));
        startLines();
        line("S0001", c.quantity);
        endLines();
        EXPECT_EQ(label("LabYsje"), QString::fromLatin1(c.receivable));
        EXPECT_EQ(label("LabZhxy"), QString::fromLatin1(c.after));
        EXPECT_EQ(edit("TxtZfje")->isEnabled(), c.paidBoxOpen);
        EXPECT_EQ(edit("TxtYfyk")->text(), QString::fromLatin1(c.change));
    }
}

TEST_F(Till, TheAmountReceivedIsTakenToTheCentAsShown)
{
    oneApple("10002");
    // Typed and posted without Enter: stored as the box shows it.
    focusSelectAll(edit("TxtZfje"));
    QTest::keyClicks(edit("TxtZfje"), QStringLiteral("20.005"));
    EXPECT_EQ(edit("TxtYfyk")->text(), QStringLiteral("10.51"));  // 20.01 − 9.50
    save(false);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售单表 WHERE 实收 = 200100 AND 应收 = 95000")), 1);
}

TEST_F(Till, EscDeleteAndTheMouseRulesOfTheLines)
{
    chooseMember("10002");
    startLines();
    line("S0001", "1");
    line("S0002", "1");
    line("S0003", "1");
    // Esc on the new line removes it; Esc while correcting a line puts
    // that line back as it was and keeps every other.
    endLines();
    ASSERT_EQ(lines(), 3);
    const QString total = label("LabXshj");
    clickCell(1, 3);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->text(), QStringLiteral("1.00"));
    EXPECT_FALSE(button("CmdSave")->isEnabled());
    box()->selectAll();
    QTest::keyClicks(box(), QStringLiteral("5"));
    enter(box());  // on to the price
    EXPECT_EQ(cell(1, 5), QStringLiteral("47.50"));  // the amount shown follows the quantity at once
    endLines();
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(cell(1, 3), QStringLiteral("1.00"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("9.50"));
    EXPECT_EQ(w->lineCode(3), QStringLiteral("S0003"));
    EXPECT_EQ(label("LabXshj"), total);
    // A correction carried through moves on to line 2, which Esc keeps.
    clickCell(1, 3);
    box()->selectAll();
    QTest::keyClicks(box(), QStringLiteral("2"));
    enter(box());
    enter(box());
    EXPECT_EQ(w->currentLine(), 2);
    endLines();
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(cell(1, 5), QStringLiteral("19.00"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("香蕉"));
    EXPECT_EQ(w->lineCode(2), QStringLiteral("S0002"));

    // 删除一行 removes the last line whatever is selected, never the only one.
    grid()->setRow(1);
    w->CmdDele_Click();
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(label("LabXshj"), QStringLiteral("24.70"));  // 19.00 + 5.70
    w->CmdDele_Click();
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(cell(1, 0), QStringLiteral("苹果"));
    EXPECT_EQ(label("LabXshj"), QStringLiteral("19.00"));
    w->CmdDele_Click();
    EXPECT_EQ(lines(), 1);

    // A click below the first empty line starts on that empty line.
    w->setLine(3, {});
    clickCell(3, 0);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(w->currentLine(), 2);
    EXPECT_EQ(w->currentColumn(), 0);
    endLines();

    // The name of line 3 while line 2 has no price: nothing opens, but
    // the other controls are closed until an editable cell is clicked.
    w->setLine(2, {QString(), QStringLiteral("香蕉"), {}, {}, Currency::fromInt(1), {}, {}});
    clickCell(3, 0);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_FALSE(button("CmdSave")->isEnabled());
    // A click on the amount column opens nothing either.
    clickCell(1, 5);
    EXPECT_FALSE(box()->isVisible());
    clickCell(1, 4);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(w->currentColumn(), 4);

    // A quantity corrected and then left for another cell: its amount and
    // the total follow it, so what is posted is what is shown.
    clickCell(1, 3);
    box()->selectAll();
    QTest::keyClicks(box(), QStringLiteral("3"));
    enter(box());
    clickCell(1, 0);
    EXPECT_EQ(cell(1, 5), QStringLiteral("28.50"));
    EXPECT_EQ(label("LabXshj"), QStringLiteral("28.50"));
}

TEST_F(Till, ANewRatioPricesTheLinesAgain)
{
    chooseMember("10002");
    startLines();
    line("S0001", "2");
    line("S0002", "1", "3");  // a price of his own, kept until the next re-pricing
    endLines();
    EXPECT_EQ(label("LabXshj"), QStringLiteral("22.00"));
    list("CboSpZj")->setFocus();
    list("CboSpZj")->setCurrentIndex(20);
    enter(list("CboSpZj"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("8.00"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("16.00"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("4.80"));
    EXPECT_EQ(label("LabXshj"), QStringLiteral("20.80"));
    EXPECT_EQ(focused(), QStringLiteral("CboJbXm"));

    // Another method: the member's own ratio for it, else the method's.
    db().exec(QStringLiteral("INSERT INTO 折价会员 (编码, 类型, 比例) VALUES ('10002', '0000', 1250)"));
    list("CboXfFs")->setFocus();
    list("CboXfFs")->setCurrentIndex(list("CboXfFs")->findText(QStringLiteral("现金")));
    enter(list("CboXfFs"));
    EXPECT_EQ(list("CboSpZj")->currentText(), QStringLiteral("13%"));  // 12.5 % shown as the nearest whole percent
    EXPECT_EQ(cell(1, 4), QStringLiteral("8.70"));
    EXPECT_EQ(label("LabXshj"), QStringLiteral("22.62"));  // 17.40 + 5.22
}

TEST_F(Till, TheMemberListAndTheSearchWithSeveralHits)
{
    w->CmdKhbm_Click();
    ASSERT_TRUE(find<QFrame>("Fram")->isVisible());
    EXPECT_EQ(w->listMode(), 1);
    EXPECT_FALSE(button("CmdSave")->isEnabled());
    auto* highlight = edit("TxtLbNr");
    EXPECT_EQ(highlight->text(), QStringLiteral("10001"));
    QTest::keyClick(highlight, Qt::Key_Up);  // not above the first row
    EXPECT_EQ(highlight->text(), QStringLiteral("10001"));
    QTest::keyClick(highlight, Qt::Key_Down);
    enter(highlight);
    EXPECT_FALSE(find<QFrame>("Fram")->isVisible());
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10002"));
    EXPECT_EQ(edit("TxtLxdh")->text(), QStringLiteral("13900002222"));
    EXPECT_EQ(label("LabHyxy"), QStringLiteral("B"));
    EXPECT_TRUE(button("CmdSave")->isEnabled());
    EXPECT_EQ(focused(), QStringLiteral("CboXfFs"));

    // "1000" is in three codes: the list over those three.
    edit("TxtKhbm")->clear();
    chooseMember("1000");
    ASSERT_TRUE(find<QFrame>("Fram")->isVisible());
    EXPECT_EQ(find<ui::FlexGrid>("MSFGrid1")->rows(), 4);
    QTest::keyClick(highlight, Qt::Key_Down);
    QTest::keyClick(highlight, Qt::Key_Down);
    QTest::keyClick(highlight, Qt::Key_Down);  // not below the last row
    enter(highlight);
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10003"));
    EXPECT_EQ(label("LabHyxy"), QString());

    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("输入内容错误"));
        chooseMember("999");
    }
    EXPECT_EQ(edit("TxtKhbm")->text(), QString());
    EXPECT_EQ(edit("TxtKhmc")->text(), QString());
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("你至少需要输入一位以上字符"));
        enter(edit("TxtKhbm"));
    }
}

// The amount received and the line's numbers are typed key by key: what
// is no part of a number is dropped without a word (an unexpected message
// box fails the test), and the amount is checked on Enter and on leaving.
TEST_F(Till, TheAmountReceivedIsTypedFreelyAndCheckedOnEnter)
{
    chooseMember("10002");
    startLines();
    QTest::keyClicks(box(), QStringLiteral("S0001"));  // the name cell takes letters
    enter(box());
    QTest::keyClicks(box(), QStringLiteral("1x"));
    EXPECT_EQ(box()->text(), QStringLiteral("1"));
    enter(box());
    QTest::keyClicks(box(), QStringLiteral("9,.5a0"));  // a price of his own
    EXPECT_EQ(box()->text(), QStringLiteral("9,.50"));
    enter(box());
    EXPECT_EQ(cell(1, 4), QStringLiteral("9.50"));
    endLines();
    ASSERT_EQ(label("LabYsje"), QStringLiteral("9.50"));

    struct Case {
        const char* typed;
        const char* whileTyping;
        const char* entered;
        const char* change;
    };
    const Case cases[] = {
        {".5", ".5", "0.50", "-9.00"},
        {"1,234.50", "1,234.50", "1,234.50", "1,225.00"},
        {"5x", "5", "5.00", "-4.50"},
        {"abc", "0.00", "0.00", "-9.50"},
    };
    QLineEdit* paid = edit("TxtZfje");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        paid->setText(QStringLiteral("0.00"));
        focusSelectAll(paid);
        QTest::keyClicks(paid, QString::fromLatin1(c.typed));
        EXPECT_EQ(paid->text(), QString::fromLatin1(c.whileTyping));
        enter(paid);
        EXPECT_EQ(paid->text(), QString::fromLatin1(c.entered));
        EXPECT_EQ(edit("TxtYfyk")->text(), QString::fromLatin1(c.change));
        EXPECT_EQ(focused(), QStringLiteral("CmdSave"));
    }

    // Not yet an amount: Enter refuses it and keeps the focus there ...
    focusSelectAll(paid);
    QTest::keyClicks(paid, QStringLiteral("-"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("收款金额输入错误"));
        enter(paid);
    }
    EXPECT_EQ(focused(), QStringLiteral("TxtZfje"));
    EXPECT_EQ(paid->selectedText(), QStringLiteral("-"));
    // ... and leaving the box puts back 0.00.
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("购货支付金额输入错误"));
        edit("TxtXssm")->setFocus();
    }
    EXPECT_EQ(paid->text(), QStringLiteral("0.00"));
    EXPECT_EQ(edit("TxtYfyk")->text(), QStringLiteral("-9.50"));

    // A number typed and left by Tab is taken as by Enter.
    focusSelectAll(paid);
    QTest::keyClicks(paid, QStringLiteral("20"));
    QTest::keyClick(paid, Qt::Key_Tab);
    EXPECT_EQ(paid->text(), QStringLiteral("20.00"));
    EXPECT_EQ(edit("TxtYfyk")->text(), QStringLiteral("10.50"));
}

TEST_F(Till, TabFollowsTheScreenAndPassesTheLockedBoxes)
{
    chooseMember("10001");
    edit("TxtKhbm")->setFocus();
    QStringList visited{focused()};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focused() == QStringLiteral("TxtKhbm"))
            break;
        // The date picker's sections take a Tab each before it is left.
        if (visited.last() != focused())
            visited << focused();
    }
    const QStringList screenOrder{
        QStringLiteral("TxtKhbm"), QStringLiteral("CmdKhbm"), QStringLiteral("TxtXssj"), QStringLiteral("TxtXshm"),
        QStringLiteral("CboJbXm"), QStringLiteral("CboXsBm"), QStringLiteral("CboXfFs"), QStringLiteral("CboSpZj"),
        QStringLiteral("TxtXssm"), QStringLiteral("TxtZfje"), QStringLiteral("CmdSave"), QStringLiteral("CmdPrin"),
        QStringLiteral("CmdFind"), QStringLiteral("CmdHwyd"), QStringLiteral("CmdHylx"), QStringLiteral("CmdLsqd"),
        QStringLiteral("CmdQcls"), QStringLiteral("CmdExit"), QStringLiteral("CmdDele")};
    EXPECT_EQ(visited, screenOrder);
    EXPECT_EQ(focused(), QStringLiteral("TxtKhbm"));
    QTest::keyClick(edit("TxtKhbm"), Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("CmdDele"));
    // The locked boxes still take a click.
    EXPECT_EQ(edit("TxtKhmc")->focusPolicy(), Qt::ClickFocus);
}

TEST_F(Till, EveryCommandHasAnAccessKeyOfItsOwn)
{
    QSet<QChar> keys;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->text().isEmpty() || b->text() == u"…")
            continue;
        const qsizetype amp = b->text().indexOf(u'&');
        ASSERT_GE(amp, 0) << b->objectName().toStdString();
        const QChar key = b->text().at(amp + 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << b->objectName().toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(button("CmdDele")->text(), QStringLiteral("销售清单删除一行&H"));
    EXPECT_EQ(button("CmdHwyd")->text(), QStringLiteral("会员预订商品信息登录&Y"));
    EXPECT_EQ(QKeySequence::mnemonic(button("CmdDele")->text()), QKeySequence(Qt::ALT | Qt::Key_H));
    EXPECT_EQ(QKeySequence::mnemonic(button("CmdHwyd")->text()), QKeySequence(Qt::ALT | Qt::Key_Y));
}

TEST_F(Till, EscLeavesAListForTheBoxItCameFrom)
{
    chooseMember("1000");  // three members
    ASSERT_TRUE(find<QFrame>("Fram")->isVisible());
    auto* highlight = edit("TxtLbNr");
    struct Step {
        Qt::Key key;
        const char* code;
    };
    const Step steps[] = {{Qt::Key_End, "10003"},  {Qt::Key_PageDown, "10003"}, {Qt::Key_Home, "10001"},
                          {Qt::Key_PageUp, "10001"}, {Qt::Key_PageDown, "10003"}, {Qt::Key_Up, "10002"}};
    for (const Step& s : steps) {
        QTest::keyClick(highlight, s.key);
        EXPECT_EQ(highlight->text(), QString::fromLatin1(s.code));
    }
    QTest::keyClick(highlight, Qt::Key_Escape);
    EXPECT_FALSE(find<QFrame>("Fram")->isVisible());
    EXPECT_TRUE(button("CmdSave")->isEnabled());
    EXPECT_TRUE(edit("TxtKhbm")->isEnabled());
    EXPECT_EQ(focused(), QStringLiteral("TxtKhbm"));
    EXPECT_EQ(edit("TxtKhmc")->text(), QString());  // nobody chosen

    // The goods list goes back to the line's name cell, the entry going on.
    edit("TxtKhbm")->clear();
    chooseMember("10001");
    startLines();
    QTest::keyClicks(box(), QStringLiteral("S000"));
    enter(box());
    ASSERT_TRUE(find<QFrame>("Fram")->isVisible());
    QTest::keyClick(highlight, Qt::Key_Escape);
    EXPECT_FALSE(find<QFrame>("Fram")->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("TxtSrnr"));
    EXPECT_EQ(w->currentColumn(), 0);
    EXPECT_FALSE(button("CmdSave")->isEnabled());
    line("S0002", "1");
    EXPECT_EQ(cell(1, 0), QStringLiteral("香蕉"));
}

TEST_F(Till, RefusalsBeforeAnythingIsWritten)
{
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请选择会员，输入会员名称"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(focused(), QStringLiteral("CmdKhbm"));

    // Member 10003 has no level: held to C, whose limit is 0.
    chooseMember("10003");
    startLines();
    line("S0001", "1");
    endLines();
    {
        MsgBoxScript script;
        script.expect(Icon::Question, QStringLiteral("商品销售说明没有输入，输入吗？"), Answer::Cancel);
        script.expectWarning(QStringLiteral("该客户的信用消费额度已经超过，此笔业务不能保存打印！"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(label("LabHyxy"), QStringLiteral("C"));
    EXPECT_EQ(focused(), QStringLiteral("TxtZfje"));

    // Emptying the amount received says nothing until the box is left;
    // then 0.00 is put back.
    edit("TxtZfje")->selectAll();
    QTest::keyClick(edit("TxtZfje"), Qt::Key_Backspace);
    EXPECT_EQ(edit("TxtZfje")->text(), QString());
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("购货支付金额输入错误"));
        edit("TxtXssm")->setFocus();
    }
    EXPECT_EQ(edit("TxtZfje")->text(), QStringLiteral("0.00"));

    // A bill number too short, and one the department has used already.
    edit("TxtXshm")->setText(QStringLiteral("XS12"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请输入五位以上商品销售票据号码"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(edit("TxtXshm")->selectedText(), QStringLiteral("XS12"));
    db().exec(QStringLiteral("INSERT INTO 销售单表 (销单, 部门) VALUES ('XS2026-12-13/00007', '0001')"));
    edit("TxtXshm")->setText(QStringLiteral("XS2026-12-13/00007"));
    edit("TxtXssm")->setText(QStringLiteral("x"));
    pay("9.50");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectInfo(QStringLiteral("商品销单重复，重新输入"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(focused(), QStringLiteral("TxtXshm"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 0);
    EXPECT_EQ(lines(), 1);  // the sale stays for correction
}

TEST_F(Till, AFailedPostingWritesNothingAndKeepsTheSale)
{
    owe("10001", "50");
    oneApple("10001");
    testing_support::refuseWrites(db(), QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT"), QStringLiteral("会员资金"));
    {
        MsgBoxScript script;
        script.expectQuestion(
            QStringLiteral("用户支付金额少于应收金额，所欠款项如不更正将自动转入客户帐户的消费支出中，确认吗？"), true);
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), true);
        script.expectPrefix(Icon::Warning, QStringLiteral("错误号码："));
        w->CmdSave_Click();
    }
    for (const char* table : {"销售单表", "商品销售", "联系情况"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))), 0) << table;
    EXPECT_EQ(account("10001"), money("-50"));
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10001"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("苹果"));

    testing_support::allowWrites(db(), QStringLiteral("refuse"), QStringLiteral("会员资金"));
    save(true);
    EXPECT_EQ(account("10001"), money("-59.50"));
}

TEST_F(Till, APostedBillShownAgainReadOnly)
{
    deposit("10002", "100");
    chooseMember("10002");
    startLines();
    line("S0001", "3");
    endLines();
    edit("TxtXssm")->setText(QStringLiteral("老客户"));
    save(false);
    ASSERT_EQ(account("10002"), money("71.50"));

    edit("TxtXshm")->setText(QStringLiteral("XS2026-12-13/00000"));
    w->CmdLsqd_Click();
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10002"));
    EXPECT_EQ(edit("TxtKhmc")->text(), QStringLiteral("李四"));
    EXPECT_EQ(edit("TxtXssm")->text(), QStringLiteral("老客户"));
    EXPECT_EQ(list("CboJbXm")->currentText(), QStringLiteral("赵六"));
    EXPECT_EQ(list("CboSpZj")->currentText(), QStringLiteral("5%"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("苹果"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("28.50"));
    EXPECT_EQ(label("LabXshj"), QStringLiteral("28.50"));
    EXPECT_EQ(label("LabZhjy"), QStringLiteral("100.00"));
    EXPECT_EQ(label("LabZhxy"), QStringLiteral("71.50"));
    EXPECT_EQ(label("LabYsje"), QStringLiteral("0.00"));
    EXPECT_EQ(edit("TxtZfje")->text(), QStringLiteral("0.00"));
    for (const char* c : {"CmdSave", "CmdKhbm", "CmdDele"})
        EXPECT_FALSE(button(c)->isEnabled()) << c;
    EXPECT_FALSE(edit("TxtKhbm")->isEnabled());
    EXPECT_FALSE(grid()->isEnabled());

    w->CmdQcls_Click();
    EXPECT_TRUE(button("CmdSave")->isEnabled());
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00001"));

    edit("TxtXshm")->setText(QStringLiteral("XS2026-12-13/00009"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有要查询销售内容"));
        w->CmdLsqd_Click();
    }
    edit("TxtXshm")->clear();
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("输入要查询的销售销售单据号码"));
        w->CmdLsqd_Click();
    }
}

// The sale goes to the member whose account is shown. A code typed over
// his without Enter is looked up as Enter would, and nothing is posted:
// an unknown code is refused, another member's loads his account.
TEST_F(Till, ACodeTypedOverTheChosenMembersIsLookedUpNotCharged)
{
    oneApple("10001");
    QTest::keyClicks(edit("TxtKhbm"), QStringLiteral("9"));  // 100019, no Enter
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("输入内容错误"));
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 会员资金")), 0);

    oneApple("10001");
    edit("TxtKhbm")->setText(QStringLiteral("10002"));
    w->CmdSave_Click();  // no question: the lookup only
    EXPECT_EQ(edit("TxtKhmc")->text(), QStringLiteral("李四"));
    EXPECT_EQ(label("LabHyxy"), QStringLiteral("B"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售")), 0);
    startLines();
    line("S0001", "1");
    endLines();
    save(true);
    EXPECT_EQ(account("10002"), money("-9.50"));
    EXPECT_EQ(account("10001"), Currency());
}

// A bill brought back shows its own member's level and points, and a
// reprint is the paper of the first print, whatever the account did since:
// a balance, arrears settled with change given, a refund.
TEST_F(Till, ALookedUpBillShowsItsMemberAndReprintsAsFirstPrinted)
{
    core::session().printToPdf = true;
    struct Case {
        const char* what;
        const char* member;
        const char* deposit;  // before the sale; negative: arrears
        const char* quantity;
        const char* paid;     // nullptr: nothing typed
    };
    const Case cases[] = {
        {"a balance that covers the sale", "10002", "100", "3", nullptr},
        {"arrears settled, change given", "10001", "-4.90", "10", "103.86"},
        {"arrears with goods returned", "10001", "-100", "-3", "70"},
    };
    int bill = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM 会员资金"));
        const QString member = QString::fromLatin1(c.member);
        if (c.deposit[0] == '-')
            owe(c.member, c.deposit + 1);
        else
            deposit(c.member, c.deposit);
        w->CmdQcls_Click();
        chooseMember(c.member);
        startLines();
        line("S0001", c.quantity);
        endLines();
        edit("TxtXssm")->setText(QStringLiteral("x"));
        if (c.paid)
            pay(c.paid);
        const QString number = QStringLiteral("XS2026-12-13/%1").arg(bill++, 5, 10, QLatin1Char('0'));
        const QString first =
            QDir(t.dir()).filePath(QStringLiteral("prints/%1_东店.pdf").arg(QString(number).replace(u'/', u'_')));
        saveAndPrintTo(first);
        ASSERT_TRUE(QFileInfo::exists(first));

        // Another member on screen, then the bill looked up.
        chooseMember(c.member == QLatin1String("10001") ? "10003" : "10001");
        edit("TxtXshm")->setText(number);
        w->CmdLsqd_Click();
        ASSERT_EQ(edit("TxtKhbm")->text(), member);
        EXPECT_EQ(label("LabHyxy"), c.member == QLatin1String("10001") ? QStringLiteral("A") : QStringLiteral("B"));
        if (c.member == QLatin1String("10002")) {
            EXPECT_EQ(label("LabHyjd"), QStringLiteral("2.85"));  // 28.50 spent, one point per 10 yuan
        }
        EXPECT_FALSE(list("CboSpZj")->isEnabled());
        {
            MsgBoxScript script;
            script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + QString(first).replace(".pdf", "-2.pdf"));
            w->CmdPrin_Click();
            EXPECT_TRUE(script.done());
        }
        EXPECT_EQ(pdfText(QString(first).replace(".pdf", "-2.pdf")), pdfText(first));
    }
}

// The messages of the lines and of posting: a quantity or price that is no
// number, a last line without goods, a line without its code (said, and
// the sale goes on), no remark (answered Cancel: posted with none), and no
// print setting (the bill stays on screen).
TEST_F(Till, TheMessagesOfTheLinesAndOfPosting)
{
    chooseMember("10002");
    startLines();
    QTest::keyClicks(box(), QStringLiteral("S0001"));
    enter(box());
    {
        // A letter does not go in; a point alone is no quantity.
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("商品数量输入错误"));
        QTest::keyClicks(box(), QStringLiteral("a."));
        EXPECT_EQ(box()->text(), QStringLiteral("."));
        enter(box());
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(w->currentColumn(), 3);
    box()->selectAll();
    QTest::keyClicks(box(), QStringLiteral("2"));
    enter(box());
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("商品价格输入错误"));
        box()->selectAll();
        QTest::keyClicks(box(), QStringLiteral("x-"));
        EXPECT_EQ(box()->text(), QStringLiteral("-"));
        enter(box());
        EXPECT_TRUE(script.done());
    }
    box()->selectAll();
    QTest::keyClicks(box(), QStringLiteral("10"));
    enter(box());
    endLines();
    ASSERT_EQ(lines(), 1);

    // A complete last line that has no goods code behind it.
    const Currency price = *Currency::parse(u"5.70");
    const sales::TillLine noCode{QString(), QStringLiteral("香蕉"), QStringLiteral("中"), QStringLiteral("斤"),
                                 Currency::fromInt(1), price, price};
    w->setLine(2, noCode);
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("商品错误，重新输入"));
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售单表")), 0);

    // An earlier line without its code: said once, and the sale goes on, to
    // the database's refusal of a sale line without goods: nothing written.
    w->setLine(3, {});
    w->setLine(2, noCode);
    clickCell(3, 0);
    line("S0002", "1");
    endLines();
    ASSERT_EQ(lines(), 3);
    edit("TxtXssm")->setText(QStringLiteral("x"));
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("商品编码发生错误,请与开发商联系."));
        script.expectQuestion(QStringLiteral("用户支付金额少于应收金额，所欠款项如不更正将自动转入客户帐户的消费支出中，确认吗？"), true);
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), false);
        script.expectPrefix(Icon::Warning, QStringLiteral("错误号码："));
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售单表")), 0);

    // No remark, answered Cancel: posted with none. No print setting: said,
    // and the posted bill stays on screen. (Paid in full: without the
    // settings there is no credit, as the posting finds.)
    w->CmdQcls_Click();
    chooseMember("10002");
    startLines();
    line("S0001", "1");
    endLines();
    pay(qPrintable(find<QLabel>("LabYsje")->text().remove(u',')));
    db().exec(QStringLiteral("DELETE FROM 用户设置"));
    {
        MsgBoxScript script;
        script.expect(Icon::Question, QStringLiteral("商品销售说明没有输入，输入吗？"), Answer::Cancel);
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), false);
        script.expectWarning(QStringLiteral("打印设置异常，不能打印"));
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(db().scalar<QString>(QStringLiteral("SELECT 摘要 FROM 销售单表")), QStringLiteral(" "));
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10002"));
}

TEST_F(Till, FiftyLinesAtMost)
{
    chooseMember("10002");
    startLines();
    for (int i = 0; i < 50; ++i)
        line("S0001", "1");
    EXPECT_EQ(lines(), 50);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("TxtXssm"));
    EXPECT_TRUE(button("CmdSave")->isEnabled());
    EXPECT_EQ(label("LabXshj"), QStringLiteral("475.00"));
}

// Another till posts while this one has the sale on screen: an account
// changed since it was shown is read again and nothing is written; a
// proposed bill number taken meanwhile gives way, and the window shows the
// number the sale is stored under.
TEST_F(Till, WhatAnotherTillDidMeanwhileIsShownBeforeAnythingIsPosted)
{
    db().exec(QStringLiteral("UPDATE 用户设置 SET 票据 = 80"));
    oneApple("10002");
    pay("9.50");
    deposit("10002", "20");  // at the other till
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), false);
        script.expectWarning(QStringLiteral("该会员的帐户刚被其他收款台改动，帐户金额已重新读取，请核对后再保存"));
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售单表")), 0);
    EXPECT_EQ(label("LabZhjy"), QStringLiteral("20.00"));
    EXPECT_EQ(label("LabYsje"), QStringLiteral("0.00"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("苹果"));

    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00000"));
    db().exec(QStringLiteral("INSERT INTO 销售单表 (销单, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) "
                             "VALUES ('XS2026-12-13/00000', '0001', 0, 0, 0, 0, 0, 0)"));
    pay("0");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), false);
        script.expectInfo(QStringLiteral("票据号码已被其他收款台使用，此笔销售保存为：XS2026-12-13/00001"));
        script.expectWarning(QStringLiteral("打印设置被异常改动，不能打印"));
        w->CmdSave_Click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00001"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 商品销售 WHERE 销单 = 'XS2026-12-13/00001'")), 1);
    EXPECT_EQ(account("10002"), money("10.50"));
}

TEST_F(Till, BillNumbersPerDepartmentAndThePrintSetting)
{
    // A bill width the program does not print: posted, not printed, and
    // the window keeps the bill.
    db().exec(QStringLiteral("UPDATE 用户设置 SET 票据 = 80"));
    oneApple("10002");
    pay("9.50");
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认要保存的内容准确吗"), true);
        script.expectQuestion(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"), false);
        script.expectWarning(QStringLiteral("打印设置被异常改动，不能打印"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 销售单表")), 1);
    EXPECT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10002"));
    EXPECT_EQ(account("10002"), Currency());  // paid in full

    w->CmdQcls_Click();
    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00001"));
    // Another department counts from 00000.
    list("CboXsBm")->setFocus();
    QTest::keyClick(list("CboXsBm"), Qt::Key_Down);
    EXPECT_EQ(list("CboXsBm")->currentText(), QStringLiteral("西店"));
    EXPECT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00000"));
}

// Each department counts its bills from 00000: the two bills 00000 of one
// day print to two files, named by department, each reading back its own.
TEST_F(Till, OneBillNumberInTwoDepartmentsPrintsToTwoPdfs)
{
    core::session().printToPdf = true;
    struct Case {
        const char* member;
        const char* name;
        const char* department;
        bool chooseDepartment;  // the second in the list
    };
    const Case cases[] = {{"10001", "张三", "东店", false}, {"10002", "李四", "西店", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.department);
        w->CmdQcls_Click();
        if (c.chooseDepartment) {
            list("CboXsBm")->setFocus();
            QTest::keyClick(list("CboXsBm"), Qt::Key_Down);
        }
        ASSERT_EQ(list("CboXsBm")->currentText(), QString::fromUtf8(c.department));
        ASSERT_EQ(edit("TxtXshm")->text(), QStringLiteral("XS2026-12-13/00000"));
        chooseMember(c.member);
        startLines();
        line("S0001", "1");
        endLines();
        edit("TxtXssm")->setText(QStringLiteral("x"));
        pay("9.50");
        const QString path =
            QDir(t.dir()).filePath(QStringLiteral("prints/XS2026-12-13_00000_%1.pdf").arg(QString::fromUtf8(c.department)));
        saveAndPrintTo(path);
    }
    const QDir prints(QDir(t.dir()).filePath(QStringLiteral("prints")));
    QStringList files = prints.entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("XS2026-12-13_00000_东店.pdf"), QStringLiteral("XS2026-12-13_00000_西店.pdf")}));
    for (const Case& c : cases) {
        const QString text =
            pdfText(prints.filePath(QStringLiteral("XS2026-12-13_00000_%1.pdf").arg(QString::fromUtf8(c.department))));
        for (const QString& expected : {QStringLiteral("票号：XS2026-12-13/00000"),
                                        QStringLiteral("姓名：") + QString::fromUtf8(c.name), QStringLiteral("9.50")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(Till, PostedBillsPrintInTheLayoutOfTheBillWidth)
{
    core::session().printToPdf = true;
    struct Case {
        int width;
        const char* bill;
        const char* title;
        const char* pageSize;  // pdfinfo, in points
        const char* number;    // the bill number as the layout prints it
        const char* member;
    };
    const Case cases[] = {
        {100, "XS2026-12-13_00000_东店", "商品销售清单", "283 x 164 pts",  // 100 × 58 mm
         "XS2026-12-13/00000", "客户姓名：李四"},
        {58, "XS2026-12-13_00001_东店", "销售清单", "164 x 411 pts",  // 58 × 145 mm
         "票号：XS2026-12-13/00001", "姓名：李四"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        db().execute(QStringLiteral("UPDATE 用户设置 SET 票据 = ?"), c.width);
        w->CmdQcls_Click();
        chooseMember("10002");
        startLines();
        line("S0001", "2");
        endLines();
        edit("TxtXssm")->setText(QStringLiteral("送货到家"));
        pay("19");
        const QString path = QDir(t.dir()).filePath(QStringLiteral("prints/%1.pdf").arg(QString::fromUtf8(c.bill)));
        saveAndPrintTo(path);
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(opened.value(opened.size() - 1), path);
        // Read back as a search of the saved file finds it: the number's
        // digits, the name, the amounts and 金 of 收款金额 as printed.
        const QString text = pdfText(path);
        for (const QString& expected :
             {QString::fromUtf8(c.title), QString::fromUtf8(c.number), QString::fromUtf8(c.member), QStringLiteral("苹果"),
              QStringLiteral("2.00"), QStringLiteral("19.00"), QStringLiteral("收款金额19.00"), QStringLiteral("送货到家"),
              QStringLiteral("澄霁小店")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        const QString info = pdfInfo(path);
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.pageSize))) << info.toStdString();
        EXPECT_EQ(edit("TxtKhbm")->text(), QString());  // a new sale
    }
}

TEST_F(Till, APostedBillReprinted)
{
    core::session().printToPdf = true;
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("用户消费的商品内容尚保存，不能打印"));
        w->CmdPrin_Click();
    }
    oneApple("10002");
    pay("9.50");
    save(false);

    const QString prints = QDir(t.dir()).filePath(QStringLiteral("prints"));
    auto lookUp = [this] {
        edit("TxtXshm")->setText(QStringLiteral("XS2026-12-13/00000"));
        w->CmdLsqd_Click();
        ASSERT_EQ(edit("TxtKhbm")->text(), QStringLiteral("10002"));
    };
    // A bill width the program does not print: the warning, no print.
    db().exec(QStringLiteral("UPDATE 用户设置 SET 票据 = 80"));
    lookUp();
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("打印设置被异常改动，不能打印"));
        w->CmdPrin_Click();
    }
    EXPECT_FALSE(QDir(prints).exists());

    db().exec(QStringLiteral("UPDATE 用户设置 SET 票据 = 58"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + QDir(prints).filePath(QStringLiteral("XS2026-12-13_00000_东店.pdf")));
        w->CmdPrin_Click();
    }
    EXPECT_TRUE(button("CmdPrin")->isEnabled());
    EXPECT_EQ(edit("TxtKhbm")->text(), QString());  // back to a new sale
    // A second reprint never overwrites the first.
    lookUp();
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + QDir(prints).filePath(QStringLiteral("XS2026-12-13_00000_东店-2.pdf")));
        w->CmdPrin_Click();
    }
    EXPECT_TRUE(pdfText(QDir(prints).filePath(QStringLiteral("XS2026-12-13_00000_东店-2.pdf")))
                    .contains(QStringLiteral("9.50")));
}

// The till inside the program: opened from the menu, its contact and
// pre-order buttons handing the member over, closed back to the menus.
class TillInProgram : public testing_support::ProgramTest {};

TEST_F(TillInProgram, OpensTheMembersWindowsAndClosesToTheMenus)
{
    seed(core::session().db());
    auto* till = qobject_cast<FrmSpxs*>(command("ZldlXs", "FrmSpxs"));
    ASSERT_NE(till, nullptr);
    EXPECT_FALSE(menusEnabled());

    struct Case {
        const char* window;
        void (FrmSpxs::*click)();
        const char16_t* refusal;
        const char* nameField;  // a line edit
        const char* codeField;  // a line edit or a label
    };
    const Case cases[] = {
        {"FrmHylx", &FrmSpxs::CmdHylx_Click, u"请选择要登录编辑内容的会员", "TxtHymc", "LabHybm"},
        {"FrmHwyd", &FrmSpxs::CmdHwyd_Click, u"请选择要预订商品的会员", "TxtHyxm", "TxtKhbm"},
    };
    auto* code = till->findChild<QLineEdit*>(QStringLiteral("TxtKhbm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const QString name = QString::fromLatin1(c.window);
        code->clear();
        {
            MsgBoxScript script;
            script.expectInfo(QString::fromUtf16(c.refusal));
            (till->*c.click)();
        }
        EXPECT_EQ(child(name), nullptr);
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("20001"));
        QTest::keyClick(code, Qt::Key_Return);
        (till->*c.click)();
        QWidget* other = child(name);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->findChild<QLineEdit*>(QString::fromLatin1(c.nameField))->text(), QStringLiteral("张三丰"));
        QWidget* codeField = other->findChild<QWidget*>(QString::fromLatin1(c.codeField));
        const QString shownCode = qobject_cast<QLabel*>(codeField) ? qobject_cast<QLabel*>(codeField)->text()
                                                                  : qobject_cast<QLineEdit*>(codeField)->text();
        EXPECT_EQ(shownCode, QStringLiteral("20001"));
        EXPECT_FALSE(till->isEnabled());
        ui::host().close(other);
        EXPECT_TRUE(till->isEnabled());
    }

    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("没有此会员近三个月的消费情况"));
        till->CmdFind_Click();
    }
    // With sales in the last three months the member's consumption opens,
    // handed his code.
    core::session().db().execute(
        QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 地址) VALUES ('B1', ?, '20001', 'S0001', '0001')"),
        core::clock::today());
    till->CmdFind_Click();
    auto* recent = qobject_cast<sales::FrmHyxf*>(child(QStringLiteral("FrmHyxf")));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->member(), QStringLiteral("20001"));
    auto* lines = recent->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"));
    ASSERT_EQ(lines->rows(), 2);
    EXPECT_EQ(lines->text(1, 1), QStringLiteral("苹果"));
    EXPECT_EQ(lines->text(1, 8), QStringLiteral("东店"));
    EXPECT_FALSE(till->isEnabled());
    exit(recent, "Command1");
    EXPECT_TRUE(till->isEnabled());
    exit(till);
    EXPECT_TRUE(menusEnabled());
}

}  // namespace
