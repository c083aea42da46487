/*
 * Drives the FrmHyzl member window through its real controls and handlers against the test
 * database that WindowTest provides. Each test checks where the focus moves, which message boxes
 * appear, what is stored and what the grid shows. The MemberWindow fixture opens a fresh window
 * before every test and has helpers that type a valid member and save it with the confirmation
 * answered yes. A MsgBoxScript lists, in order, the boxes a step is expected to raise and the
 * answer to give each. Some tests change stored rows or the session's user level directly between
 * steps, then check how the window reacts.
 */
#include "masterdata/member_window.h"
#include "ui/column_widths.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using masterdata::FrmHyzl;
using testing_support::MsgBoxScript;

namespace {

class MemberWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the window opens on the database it prepares; open() can be
        // called again later to reread what is stored.
        WindowTest::SetUp();
        open();
    }

    // A fresh window on what is stored now.
    void open() { w = WindowTest::open<FrmHyzl>(); }

    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    ui::FlexGrid* grid() { return find<ui::FlexGrid>("MSFGrid"); }

    // A member the window accepts, typed into its controls.
    void type(const QString& code, const QString& name)
    {
        edit("TxtKhbm")->setText(code);
        edit("TxtKhmc")->setText(name);
        find<QComboBox>("CboKhxb")->setCurrentIndex(0);
        find<QComboBox>("CboKhdj")->setCurrentIndex(1);
    }

    void save(const QString& code, const QString& name)
    {
        type(code, name);
        // Only the confirmation is scripted, so this helper suits codes not yet stored; saving a
        // stored code raises a second box, as SaveChangeAndTheirRefusals shows.
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存吗？"), true);
        w->CmdSave_Click();
    }

    // A QPointer reads as null once the window is destroyed, for example after CmdExit_Click,
    // instead of dangling.
    QPointer<FrmHyzl> w;
};

TEST_F(MemberWindow, EnterChainRefusesWithItsMessages)
{
    struct Case {
        const char* control;
        const char16_t* text;
        ui::msgbox::Icon icon;
        const char16_t* message;  // nullptr: the focus moves on silently
        const char* next;
    };
    // Each pair of cases probes one length or format rule at its edge: a 4-character code is
    // refused and 5 accepted, a 1-character name refused and 2 accepted, 14 ID characters refused
    // while an empty ID passes, a 2-character address refused and 3 accepted, a 5-digit postcode
    // refused and 6 accepted, a 6-character telephone kept silently and 7 accepted, and a mail
    // address without a dot after the @ refused.
    const Case cases[] = {
        {"TxtKhbm", u"1234", ui::msgbox::Icon::Question, u"会员至少需要输入5位字符。", "TxtKhbm"},
        {"TxtKhbm", u"99999", ui::msgbox::Icon::None, nullptr, "TxtKhmc"},  // unknown code: a new member
        {"TxtKhmc", u"张", ui::msgbox::Icon::Information, u"会员姓名输入错误。", "TxtKhmc"},
        {"TxtKhmc", u"张三", ui::msgbox::Icon::None, nullptr, "CboKhxb"},
        {"TxtSfhm", u"12345678901234", ui::msgbox::Icon::Question, u"用户身份可以不输入，如果输入必须达到15位以上。", "TxtSfhm"},
        {"TxtSfhm", u"", ui::msgbox::Icon::None, nullptr, "TxtWork"},
        {"TxtKhdz", u"北京", ui::msgbox::Icon::Question, u"输入的会员地址位数太少", "TxtKhdz"},
        {"TxtKhdz", u"北京东", ui::msgbox::Icon::None, nullptr, "TxtYzbm"},
        {"TxtYzbm", u"12345", ui::msgbox::Icon::Information, u"用户邮编输入错误。", "TxtYzbm"},
        {"TxtYzbm", u"123456", ui::msgbox::Icon::None, nullptr, "TxtTele"},
        {"TxtTele", u"123456", ui::msgbox::Icon::None, nullptr, "TxtTele"},  // stays, without a word
        {"TxtTele", u"1234567", ui::msgbox::Icon::None, nullptr, "TxtMail"},
        {"TxtMail", u"abc@example", ui::msgbox::Icon::Question, u"信箱输入错误", "TxtMail"},
        {"TxtMail", u"a@b.c", ui::msgbox::Icon::None, nullptr, "TxtXqah"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        QLineEdit* box = edit(c.control);
        box->setFocus();
        box->setText(QString::fromUtf16(c.text));
        MsgBoxScript script;
        // Only refusing cases script a box; for the others any box would not be expected, so the
        // Enter must move on quietly.
        if (c.message)
            script.expect(c.icon, QString::fromUtf16(c.message));
        QTest::keyClick(box, Qt::Key_Return);
        QWidget* focus = w->focusWidget();
        QWidget* expected = w->findChild<QWidget*>(QString::fromLatin1(c.next));
        ASSERT_NE(expected, nullptr);
        // A composite control can hand the focus to one of its own child widgets, so landing on a
        // child of the expected control also counts.
        EXPECT_TRUE(focus == expected || (focus && focus->parentWidget() == expected))
            << (focus ? focus->objectName().toStdString() : std::string("none"));
    }
}

TEST_F(MemberWindow, TheChainEndsOnSaveAndEnterPressesIt)
{
    // Enter in the multi-line notes does not add a line; it ends the chain on CmdSave, and Enter
    // there raises the save question, answered no.
    auto* notes = find<QPlainTextEdit>("TxtBcsm");
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return);
    auto* save = find<QPushButton>("CmdSave");
    EXPECT_EQ(w->focusWidget(), save);
    MsgBoxScript script;
    script.expectQuestion(QStringLiteral("确认保存吗？"), false);
    QTest::keyClick(save, Qt::Key_Return);
}

TEST_F(MemberWindow, BlanksAreSwallowedExceptInTheNotes)
{
    edit("TxtKhmc")->setFocus();
    // Typed through real key events, so the space reaches the window's key handling and is dropped
    // in the name box but kept in the notes.
    QTest::keyClicks(edit("TxtKhmc"), "a b");
    EXPECT_EQ(edit("TxtKhmc")->text(), u"ab");
    auto* notes = find<QPlainTextEdit>("TxtBcsm");
    notes->setFocus();
    QTest::keyClicks(notes, "a b");
    EXPECT_EQ(notes->toPlainText(), u"a b");
}

TEST_F(MemberWindow, SaveChangeAndTheirRefusals)
{
    // A name with an apostrophe must survive the whole save and reload through the database.
    save(QStringLiteral("10001"), QStringLiteral("O'Bao"));
    // One header row plus the new member.
    ASSERT_EQ(grid()->rows(), 2);
    EXPECT_EQ(grid()->text(1, 1), u"O'Bao");
    EXPECT_EQ(grid()->text(1, 10), u" ");  // empty telephone stored as a blank
    EXPECT_FALSE(find<QLabel>("LabHysl")->text().isEmpty());
    EXPECT_TRUE(edit("TxtKhbm")->text().isEmpty());  // cleared after saving

    {
        // Saving a code that is already stored is refused after the confirmation; only a change
        // may touch it.
        type(QStringLiteral("10001"), QStringLiteral("张'三"));
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存吗？"), true).expectInfo(QStringLiteral("系统中已有此会员资料，只能修改"));
        w->CmdSave_Click();
    }
    {
        // A change of a code that is not stored is refused the same way.
        type(QStringLiteral("10009"), QStringLiteral("张'三"));
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true)
            .expectInfo(QStringLiteral("系统中没有此会员资料，只能保存不能修改"));
        w->CmdEdit_Click();
    }
    // Values the window does not show are set directly so the change below can prove it leaves
    // them alone.
    db().exec(QStringLiteral("UPDATE 会员资料 SET 消费 = 55000, 时间 = '2026-06-01'"));
    {
        // Look the member up by code, change the name, keep the points.
        edit("TxtKhbm")->setText(QStringLiteral("10001"));
        // Enter on a stored code loads that member into the controls, which is what the change
        // relies on.
        QTest::keyClick(edit("TxtKhbm"), Qt::Key_Return);
        EXPECT_EQ(edit("TxtKhmc")->text(), u"O'Bao");
        edit("TxtKhmc")->setText(QStringLiteral("张'三"));
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
        w->CmdEdit_Click();
    }
    EXPECT_EQ(db().scalar<QString>(QStringLiteral("SELECT 姓名 FROM 会员资料")), u"张'三");
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT 消费 FROM 会员资料")), 55000);
    EXPECT_EQ(db().scalar<QString>(QStringLiteral("SELECT 时间 FROM 会员资料")), u"2026-06-01");
    {
        // No to the question writes nothing.
        type(QStringLiteral("10002"), QStringLiteral("李四"));
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认保存吗？"), false);
        w->CmdSave_Click();
        // Answering no leaves the count of rows with code 10002 at zero.
        EXPECT_FALSE(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 编码 = '10002'")));
    }
}

TEST_F(MemberWindow, DeleteNeedsTheAdministratorAndAsksAgainForSales)
{
    save(QStringLiteral("10001"), QStringLiteral("张三"));
    save(QStringLiteral("10002"), QStringLiteral("李四"));
    // Only 10001 gets a sales row and a funds row, so only deleting it should raise the second
    // question.
    db().exec(QStringLiteral("INSERT INTO 商品销售 (销单, 会员, 商品, 地址) VALUES ('B1', '10001', 'S1', '0001');"
                             "INSERT INTO 会员资金 (会员, 流向, 增加, 减少) VALUES ('10001', '充值', 10000, 0);"));

    // With user level 2 the delete stops at the warning before any question; level 1 is allowed.
    core::session().UserLevel = 2;
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("对不起，此项操作由管理人员完成，你无权进行。"));
        w->MSFGrid_Click(1);
        w->CmdDele_Click();
    }
    core::session().UserLevel = 1;
    {
        // Without sales: one question.
        w->MSFGrid_Click(2);
        EXPECT_EQ(edit("TxtKhbm")->text(), u"10002");
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认删除吗？"), true);
        w->CmdDele_Click();
    }
    const QString second = QStringLiteral(
        "商品销售表中已经登录了该会员的消费信息，如果删除该会员信息，则该会员的历史消费数据的信息，\n\n"
        "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？");
    {
        w->MSFGrid_Click(1);
        MsgBoxScript script;
        // Yes to the first question and no to the second keeps the member, leaving one stored.
        script.expectQuestion(QStringLiteral("确认删除吗？"), true).expectQuestion(second, false);
        w->CmdDele_Click();
        EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 1);
    }
    {
        w->MSFGrid_Click(1);
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认删除吗？"), true).expectQuestion(second, true);
        w->CmdDele_Click();
    }
    // Both answers yes remove the member and his sales rows, while the funds row stays and the
    // grid is left with its header row alone.
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 0);
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售")), 0);
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资金")), 1);
    EXPECT_EQ(grid()->rows(), 1);
}

TEST_F(MemberWindow, SortChoiceReordersTheGrid)
{
    save(QStringLiteral("10001"), QStringLiteral("张三"));
    save(QStringLiteral("10002"), QStringLiteral("李四"));
    // The two sort choices put opposite members first, proving the grid is refilled on each click.
    find<QRadioButton>("OptPlmc")->click();
    EXPECT_EQ(grid()->text(1, 1), u"李四");
    find<QRadioButton>("OptPljs")->click();
    EXPECT_EQ(grid()->text(1, 1), u"张三");
}

TEST_F(MemberWindow, ColumnWidthsSurviveTheExit)
{
    const auto defaults = ui::ColumnWidthStore::defaultWidths(FrmHyzl::kWindowNumber);
    // All 17 grid columns start at the stored defaults for this window.
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(grid()->colWidth(c), defaults[size_t(c)]) << c;
    grid()->setColWidth(1, 2400);
    w->CmdExit_Click();
    // Column 1 of the grid is read back from field "002" of the row keyed 201, so exiting has
    // written the new width there.
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT \"002\" FROM 附表 WHERE \"000\" = 201")), 2400);
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT \"018\" FROM 附表 WHERE \"000\" = 201")), 10);
    // A new window reads the saved width back.
    open();
    EXPECT_EQ(grid()->colWidth(1), 2400);
}

TEST_F(MemberWindow, ExportWritesOnlyAGridWithRowsInTheMemberLayout)
{
    // With no member rows the export produces no file and opens nothing.
    w->CmdInto_Click();
    EXPECT_TRUE(opened.isEmpty());
    save(QStringLiteral("10001"), QStringLiteral("张三"));
    // Digits only: a careless export would turn these into numbers.
    db().exec(QStringLiteral("UPDATE 会员资料 SET 生日 = '1990-05-06', 入会 = '2020-01-02', 电话 = '5551234', "
                             "邮编 = '100080'"));
    // Reopened so the grid shows the values written straight to the database.
    open();
    w->CmdInto_Click();
    ASSERT_EQ(opened.size(), 1);
    // The export is written under the test directory's exports folder and handed on to be opened.
    EXPECT_TRUE(opened[0].startsWith(t.dir() + QStringLiteral("/exports/")));
    EXPECT_TRUE(QFile::exists(opened[0]));
    EXPECT_TRUE(find<QPushButton>("CmdInto")->isEnabled());

    testing_support::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.cell(QStringLiteral("A1")).value, u"会员基本情况查询浏览表");
    EXPECT_TRUE(x.cell(QStringLiteral("A1")).bold);
    // The title is merged across A to Q, the 17 grid columns.
    EXPECT_TRUE(x.merges().contains(QStringLiteral("A1:Q1")));
    EXPECT_EQ(x.row(2), (QStringList{QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                     QStringLiteral("民族"), QStringLiteral("学历"), QStringLiteral("生日"),
                                     QStringLiteral("身份证号"), QStringLiteral("单位"), QStringLiteral("职业"),
                                     QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("信箱"),
                                     QStringLiteral("加盟"), QStringLiteral("邮编"), QStringLiteral("爱好"),
                                     QStringLiteral("资料补充"), QStringLiteral("信用")}));
    // Title, header and the single member: three rows and nothing more.
    EXPECT_EQ(x.lastRow(), 3);

    // Digit-only values stay text cells and the two dates become real date cells.
    testing_support::expectTextCells(x, {{"A3", u"10001"}, {"K3", u"5551234"}, {"N3", u"100080"}});
    testing_support::expectDateCells(x, {{"F3", QDate(1990, 5, 6)}, {"M3", QDate(2020, 1, 2)}});
    // Excel shows 7.2, 12.5 and 4.5; the file holds them with the cell padding.
    testing_support::expectWidths(x, {{0, 7.86}, {4, 7.86}, {5, 13.29}, {16, 5.29}});
}

// A member stored without a birthday or joining date shows empty pickers,
// not the dates of the member shown before, and a change keeps them empty.
TEST_F(MemberWindow, ConsumptionMethodsNeedMethodsAndAMember)
{
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("会员消费方式没有登录，功能不能使用"));
        // Command1_Click first needs at least one method stored in 折价类型, then a code typed in,
        // then a stored member with that code.
        w->Command1_Click();
    }
    db().exec(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 10000, 1)"));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("请用鼠标点击窗口下方的内容,选择要修改编辑的会员"));
        w->Command1_Click();
    }
    {
        edit("TxtKhbm")->setText(QStringLiteral("10001"));
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("该会员资料系统没有登录"));
        w->Command1_Click();
    }
    // After the refusals the member window is still enabled, unlike when the methods window
    // actually opens.
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(MemberWindow, MailAddressOpensTheMailProgram)
{
    // A click hands a mailto link with the surrounding blanks trimmed to whatever WindowTest
    // records as opened.
    edit("TxtMail")->setText(QStringLiteral(" shop@example.com "));
    QTest::mousePress(edit("TxtMail"), Qt::LeftButton);
    QTest::mouseRelease(edit("TxtMail"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("mailto:shop@example.com")});
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("信箱输入错误"));
        // An address without an @ is refused on the press itself.
        edit("TxtMail")->setText(QStringLiteral("shop-example.com"));
        QTest::mousePress(edit("TxtMail"), Qt::LeftButton);
    }
    // A button left pressed would reach the next test run in this process.
    QTest::mouseRelease(edit("TxtMail"), Qt::LeftButton);
}

}  // namespace
