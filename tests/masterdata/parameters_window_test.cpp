/*
 * Drives the parameters window FrmHwds through its widgets: each test stores the rows it needs,
 * opens the window, fills the amount boxes and presses 保存退出 through CmdExit_Click. MsgBoxScript
 * queues the message boxes each step expects and the answers to give. row() reads the stored
 * settings row back column by column, in schema order, so saves are compared across every column.
 * The recompute fixture adds members, goods and sales, so that saving asks whether to recompute
 * points.
 */
#include "masterdata/parameters_data.h"
#include "masterdata/parameters_window.h"
#include "db/schema.h"
#include "support/money.h"
#include "support/window_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testing_support::MsgBoxScript;

namespace {

// The question asked on save when there are members; the scripts match this text exactly.
const QString kRecompute = QStringLiteral("是否根据会员历史消费情况，重新计算会员的点数？");

using testing_support::money;

// The window opens in each test, after what it is to show is stored.
class ParametersWindow : public testing_support::WindowTest {
protected:
    // w is a QPointer, so it turns null once the window is destroyed, which is how the tests tell
    // that a save closed it.
    void open() { w = WindowTest::open<masterdata::FrmHwds>(); }

    template <typename T>
    T* child(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    // Looks up a child widget by its object name, for example TxtHwxs.
    QLineEdit* box(const char* name) { return child<QLineEdit>(name); }

    void setAmounts(const char* hwxs, const char* hwzj, const char* a, const char* b, const char* c)
    {
        box("TxtHwxs")->setText(QString::fromUtf8(hwxs));
        box("TxtHwzj")->setText(QString::fromUtf8(hwzj));
        box("TxtAkje")->setText(QString::fromUtf8(a));
        box("TxtBkje")->setText(QString::fromUtf8(b));
        box("TxtCkje")->setText(QString::fromUtf8(c));
    }

    // Every column of the stored row, in table order.
    QStringList row()
    {
        QStringList out;
        // The stored columns: a server adds its own row number.
        QStringList columns;
        // Naming the quoted columns in schema order keeps the result in the order the expected
        // lists below use.
        for (const db::schema::Column& c : db::schema::table(QStringLiteral("用户设置")).columns)
            columns << db::schema::quoted(c.name);
        auto st = db().prepare(QStringLiteral("SELECT %1 FROM 用户设置").arg(columns.join(u", ")));
        // Only the first row is read, and an empty table gives an empty list, which the refusal
        // test uses to show nothing was saved; NULL columns come back as the text NULL.
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c)
                out << (st.isNull(c) ? QStringLiteral("NULL") : st.text(c));
        return out;
    }

    void saveAnswering(bool recompute)
    {
        // The script lives only for the click, and it answers the recompute question yes or no as
        // asked.
        MsgBoxScript script;
        script.expectQuestion(kRecompute, recompute);
        w->CmdExit_Click();
    }
    // With no members there is nothing to recompute: no question at all.
    void saveWithoutQuestion()
    {
        // No message box is queued, so the save runs with nothing scripted.
        MsgBoxScript script;
        w->CmdExit_Click();
    }

    QPointer<masterdata::FrmHwds> w;
};

TEST_F(ParametersWindow, EmptyTableShowsTheDefaultsAndSavingCreatesTheRow)
{
    open();
    // With the table empty, all six amount boxes show 0.00, even the hidden TxtZjxe.
    for (const char* name : {"TxtHwxs", "TxtHwzj", "TxtZjxe", "TxtAkje", "TxtBkje", "TxtCkje"})
        EXPECT_EQ(box(name)->text(), u"0.00") << name;
    EXPECT_FALSE(box("TxtZjxe")->isVisible());
    // Both day combos offer 90 entries and the birthday combo 30, and each starts at 1.
    for (const auto& [name, count] : {std::pair{"CboYhlx", 90}, std::pair{"CboYhyd", 90}, std::pair{"CboYhsr", 30}}) {
        EXPECT_EQ(child<QComboBox>(name)->count(), count) << name;
        EXPECT_EQ(child<QComboBox>(name)->currentText(), u"1") << name;
    }
    // The bill width combo offers two choices and starts at 58.
    EXPECT_EQ(child<QComboBox>("CboPjkd")->currentText(), u"58");
    EXPECT_EQ(child<QComboBox>("CboPjkd")->count(), 2);
    EXPECT_TRUE(child<QRadioButton>("OptXfje")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("ChkSpzj")->isChecked());

    // Whatever the hidden box showed, 限额 is saved as 0.2.
    box("TxtHwxs")->setText(QStringLiteral("10"));
    box("TxtHwzj")->setText(QStringLiteral("100"));
    box("TxtZjxe")->setText(QStringLiteral("75.00"));
    saveWithoutQuestion();
    // Columns in order: the three day counts 1, 1 and 1; the three limits 0; 10 and 100 stored as
    // 100000 and 1000000 units; 2000 for 限额, whatever 75.00 was typed; 0 for by goods, since
    // OptXfje is checked; 58; and 1 because ChkSpzj is checked.
    EXPECT_EQ(row(), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"100000"_s, u"1000000"_s,
                                  u"2000"_s, u"0"_s, u"58"_s, u"1"_s}));
    // A successful save closes the window.
    EXPECT_FALSE(w->isVisible());  // the window has gone
}

TEST_F(ParametersWindow, UnchangedSaveKeepsEveryValue)
{
    // The values go in column order: 12345000 units shows as 1,234.50, 3000000 as 300.00, and 5000
    // in the ninth column shows as 50.00 in TxtZjxe; by goods 1 checks OptSpjs and the last 0
    // unchecks ChkSpzj.
    db().exec(QStringLiteral("INSERT INTO 用户设置 VALUES (7, 30, 15, 12345000, 5000, 0, 25000, 3000000, 5000, 1, 100, 0)"));
    open();
    EXPECT_EQ(box("TxtAkje")->text(), u"1,234.50");
    EXPECT_EQ(box("TxtHwzj")->text(), u"300.00");
    EXPECT_EQ(box("TxtZjxe")->text(), u"50.00");
    EXPECT_TRUE(child<QRadioButton>("OptSpjs")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("ChkSpzj")->isChecked());
    EXPECT_EQ(child<QComboBox>("CboYhsr")->currentText(), u"15");
    EXPECT_EQ(child<QComboBox>("CboPjkd")->currentText(), u"100");
    saveWithoutQuestion();
    // Only 限额 goes back to 0.2.
    EXPECT_EQ(row(), (QStringList{u"7"_s, u"30"_s, u"15"_s, u"12345000"_s, u"5000"_s, u"0"_s, u"25000"_s,
                                  u"3000000"_s, u"2000"_s, u"1"_s, u"100"_s, u"0"_s}));
    // Saving over an existing row still leaves exactly one row.
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 用户设置")), 1);
}

TEST_F(ParametersWindow, SaveRefusesInOrderAndFocusesTheBox)
{
    // Cases follow the order of the save checks, and in each one only the named box is wrong, so
    // the message and the focus identify the box.
    const struct {
        const char* hwxs;
        const char* hwzj;
        const char* a;
        const char* b;
        const char* c;
        const char* focus;
        const char16_t* message;
    } cases[] = {
        {"元", "100", "0", "0", "0", "TxtHwxs", u"商品销售金额输入错误"},
        {"0", "100", "0", "0", "0", "TxtHwxs", u"商品销售金额不能输入小于或等于零的数字"},
        {"10", "", "0", "0", "0", "TxtHwzj", u"用户积点数量输入错误"},
        {"10", "-3", "0", "0", "0", "TxtHwzj", u"用户积点数量不能输入小于或等于零的数字"},
        {"10", "100", "x", "0", "0", "TxtAkje", u"用户信用等级输入错误"},
        {"10", "100", "-1", "0", "0", "TxtAkje", u"用户信用等级限额不能输入小于零的数字"},
        {"10", "100", "0", "-1", "0", "TxtBkje", u"用户信用等级限额不能输入小于零的数字"},
        {"10", "100", "0", "0", "-0.01", "TxtCkje", u"用户信用等级限额不能输入小于零的数字"},
    };
    // A refusal keeps the window open, so one window serves every case.
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.message).toStdString());
        setAmounts(c.hwxs, c.hwzj, c.a, c.b, c.c);
        {
            MsgBoxScript script;
            script.expectWarning(QString::fromUtf16(c.message));
            // The click runs while the script is in scope, so the expected warning is matched
            // against the box the save raises.
            w->CmdExit_Click();
        }
        // The refused save must not close the window.
        ASSERT_TRUE(w);
        QLineEdit* refused = box(c.focus);
        EXPECT_EQ(w->focusWidget(), refused);
        // The refused box gets the focus with all its text selected, ready to be typed over.
        EXPECT_EQ(refused->selectedText(), refused->text());
        // The table started empty and stays empty, so nothing was written.
        EXPECT_TRUE(row().isEmpty());
    }
}

TEST_F(ParametersWindow, EnterChecksReformatsAndMovesOn)
{
    open();
    QLineEdit* hwxs = box("TxtHwxs");
    hwxs->setFocus();
    // A blank box: Enter does nothing.
    hwxs->clear();
    // No warning is queued for a blank box, and the focus stays where it was.
    QTest::keyClick(hwxs, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), hwxs);

    const struct {
        const char* box;
        const char16_t* text;
        const char16_t* message;
    } refusals[] = {
        {"TxtHwxs", u"0", u"销售金额不能小于或等于零"},
        {"TxtHwxs", u"abc", u"内容输入错误"},
        {"TxtHwzj", u"0.00", u"会员消费积点累计不能小于或等于零"},
        {"TxtBkje", u"-5", u"会员信用消费限额不能小于零"},
    };
    // The Enter check words its messages differently from the save check, but it also keeps the
    // focus on the box and selects its text.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.box);
        QLineEdit* e = box(r.box);
        e->setText(QString::fromUtf16(r.text));
        MsgBoxScript script;
        script.expectWarning(QString::fromUtf16(r.message));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), e);
        EXPECT_EQ(e->selectedText(), e->text());
    }

    // Valid amounts are reformatted; the chain runs through to 保存退出.
    const char* amounts[] = {"TxtHwxs", "TxtHwzj", "TxtAkje", "TxtBkje", "TxtCkje"};
    // Each valid amount is rewritten with thousands grouping and two decimals, and Enter then
    // moves the focus on.
    for (const char* name : amounts) {
        box(name)->setText(QStringLiteral("1234.5"));
        QTest::keyClick(box(name), Qt::Key_Return);
        EXPECT_EQ(box(name)->text(), u"1,234.50") << name;
    }
    QWidget* at = w->focusWidget();
    QStringList visited;
    // Walks the focus chain by pressing Enter at most eight times, and stops at CmdExit without
    // pressing it, since that would save and close the window.
    for (int i = 0; i < 8 && at; ++i) {
        visited << at->objectName();
        if (at->objectName() == u"CmdExit")
            break;  // the next Enter presses it
        QTest::keyClick(at, Qt::Key_Return);
        at = w->focusWidget();
    }
    EXPECT_EQ(visited, (QStringList{u"OptSpjs"_s, u"OptXfje"_s, u"ChkSpzj"_s, u"CboYhlx"_s, u"CboYhyd"_s,
                                    u"CboPjkd"_s, u"CboYhsr"_s, u"CmdExit"_s}));
}

class ParametersRecompute : public ParametersWindow {
protected:
    void SetUp() override
    {
        ParametersWindow::SetUp();
        // M1 starts at 7 points and M2 at 3, since the stored units are ten-thousandths; G1 is
        // worth 2.5 points.
        db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('M1', '张三', 70000), ('M2', '李四', 30000)"));
        db().exec(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 点数) VALUES ('G1', '茶叶', 25000)"));
        // M1 bought 3 × G1 for 100.05 in all.
        db().exec(QStringLiteral("INSERT INTO 商品销售 (销单, 会员, 商品, 销量, 金额, 地址) VALUES "
                                 "('XS1', 'M1', 'G1', 20000, 1000000, '0000'), ('XS2', 'M1', 'G1', 10000, 500, '0000')"));
    }
    Currency points(const char* member)
    {
        return db().scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料 WHERE 编码 = ?"), QString::fromLatin1(member));
    }
};

TEST_F(ParametersRecompute, NoLeavesThePointsYesRecomputesByTheChosenBasis)
{
    open();
    setAmounts("10", "100", "0", "0", "0");
    // Answering no saves the settings but leaves every member's points as they were.
    saveAnswering(false);
    EXPECT_EQ(points("M1"), money("7"));

    // Each save closes the window, so every round opens it again.
    open();
    // With OptXfje checked the recompute uses the amount spent: 100.05 ÷ 10 = 10.005, which rounds
    // to 10.01.
    child<QRadioButton>("OptXfje")->setChecked(true);
    saveAnswering(true);
    EXPECT_EQ(points("M1"), money("10.01"));  // 100.05 ÷ 10
    EXPECT_EQ(points("M2"), money("3"));      // no sales: unchanged

    open();
    child<QRadioButton>("OptSpjs")->setChecked(true);
    // With OptSpjs checked the recompute uses the goods' points instead, and M2, with no sales,
    // keeps 3 both times.
    saveAnswering(true);
    EXPECT_EQ(points("M1"), money("7.5"));  // 3 × 2.5
    EXPECT_EQ(points("M2"), money("3"));
}

}  // namespace
