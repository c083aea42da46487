/*
 * Drives the two method windows through their handlers and controls. FrmZjLx edits the list of
 * methods stored in 折价类型: the MethodsWindow fixture fills its controls, answers the confirmation
 * and compares every stored row as one string. FrmHyKl edits one member's methods and is reached
 * only through the host: the MemberMethods fixture opens the main MDI window, opens FrmHyzl from
 * it, types a member code and presses Command1, then finds FrmHyKl among the MDI subwindows. Its
 * tests walk the grid editors row by row and check what a save writes, what a counter operator may
 * do and how the member window is released on exit.
 */
#include "app/main_window.h"
#include "app/window_registry.h"
#include "masterdata/member_methods_window.h"
#include "masterdata/member_window.h"
#include "masterdata/methods_data.h"
#include "masterdata/methods_window.h"
#include "support/window_test.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// --- FrmZjLx ------------------------------------------------------------------

class MethodsWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Every MethodsWindow test starts on a window opened over an empty method table.
        w = open<masterdata::FrmZjLx>();
    }

    template <typename T>
    T* child(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* name() { return child<QLineEdit>("TxtZjFs"); }
    QComboBox* ratio() { return child<QComboBox>("CboZjBl"); }
    QListWidget* list() { return child<QListWidget>("ListZjFs"); }

    void enter(const QString& method, const QString& percent, bool topUp = false, const QString& description = {})
    {
        name()->setText(method);
        // The ratio combo's entries are bare whole percents such as "95", so the percent is looked
        // up by its text.
        ratio()->setCurrentIndex(ratio()->findText(percent));
        child<QPlainTextEdit>("TxtZjSm")->setPlainText(description);
        // The checked use decides the stored value: OptYtCz stores 0 and OptYtXf stores 1, as the
        // rows in the save test show.
        child<QRadioButton>(topUp ? "OptYtCz" : "OptYtXf")->setChecked(true);
    }

    void save()
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入保存的内容准确吗？"), true);
        w->CmdSave_Click();
    }

    void choose(const QString& method)
    {
        const auto found = list()->findItems(method, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list()->setCurrentItem(found.first());
        // The list's click handler is called directly after the item is made current.
        w->ListZjFs_Click();
    }

    // "code|name|ratio units|description|use" of every method.
    QStringList rows()
    {
        QStringList out;
        // Ordered by code, so the first row is always the method with code 0000.
        auto st = db().prepare(QStringLiteral("SELECT 编码, 类型, 比例, 说明, 用途 FROM 折价类型 ORDER BY 编码"));
        while (st.step())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(st.text(0), st.text(1))
                       .arg(st.currency(2).units())
                       .arg(st.text(3))
                       .arg(st.integer(4));
        return out;
    }

    QPointer<masterdata::FrmZjLx> w;
};

TEST_F(MethodsWindow, SaveGivesCodesAndTheDefaultRatioIsElevenPercent)
{
    // The ratio combo holds 100 entries, starts on 11 and the list is empty.
    EXPECT_EQ(ratio()->count(), 100);
    EXPECT_EQ(ratio()->currentText(), u"11");
    EXPECT_EQ(list()->count(), 0);

    // Only a name is given, so the default ratio 11 and the default use 1 are stored, with the
    // blank description stored as one space.
    name()->setText(QStringLiteral(" 贵宾卡 "));
    save();
    enter(QStringLiteral("充值卡"), QStringLiteral("95"), true, QStringLiteral(" 先存后用 "));
    save();
    // The second method is stored with 95 as 9500, its description trimmed and use 0 from OptYtCz.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0000|贵宾卡|1100| |1"), QStringLiteral("0001|充值卡|9500|先存后用|0")}));
    EXPECT_EQ(list()->count(), 2);
    EXPECT_TRUE(name()->text().isEmpty());
    EXPECT_EQ(ratio()->currentText(), u"11");

    // No to the question writes nothing; a name already present is refused.
    {
        // One script serves three clicks, with each click's expected boxes queued just before it.
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("确认输入保存的内容准确吗？"), false);
        name()->setText(QStringLiteral("优惠卡"));
        w->CmdSave_Click();

        script.expectQuestion(QStringLiteral("确认输入保存的内容准确吗？"), true)
            .expectInfo(QStringLiteral("商品折价类型重负，不能保存"));
        name()->setText(QStringLiteral("贵宾卡"));
        w->CmdSave_Click();
        // After a duplicate name is refused the focus goes to CmdEdit.
        EXPECT_EQ(w->focusWidget(), child<QPushButton>("CmdEdit"));

        script.expectQuestion(QStringLiteral("确认输入保存的内容准确吗？"), true)
            .expectWarning(QStringLiteral("折价方式内容至少需要输入二位字符"));
        name()->setText(QStringLiteral(" 卡 "));
        w->CmdSave_Click();
        // After a too-short name the trimmed name is left selected for retyping.
        EXPECT_EQ(name()->selectedText(), u"卡");
    }
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(MethodsWindow, ChosenMethodCanBeChangedButNotRenamedAndItsCodeIsReused)
{
    enter(QStringLiteral("贵宾卡"), QStringLiteral("20"));
    save();
    enter(QStringLiteral("现金卡"), QStringLiteral("5"));
    save();

    MsgBoxScript script;
    // Change and delete with nothing chosen each show a hint instead of a question.
    script.expectInfo(QStringLiteral("用鼠标点击右侧列表框中的内容，然后进行修改"));
    w->CmdEdit_Click();
    script.expectInfo(QStringLiteral("用鼠标点击选择右侧列表框中的内容，然后进行删除"));
    w->CmdDele_Click();

    choose(QStringLiteral("贵宾卡"));
    // Choosing fills the controls from the stored method and remembers its code.
    EXPECT_EQ(w->chosenCode(), u"0000");
    EXPECT_EQ(name()->text(), u"贵宾卡");
    EXPECT_EQ(ratio()->currentText(), u"20");
    EXPECT_TRUE(child<QRadioButton>("OptYtXf")->isChecked());

    // Ratio, description and use change.
    enter(QStringLiteral("贵宾卡"), QStringLiteral("30"), true, QStringLiteral("七折"));
    script.expectQuestion(QStringLiteral("确认输入修改的内容准确吗？"), true);
    w->CmdEdit_Click();
    EXPECT_EQ(rows().first(), u"0000|贵宾卡|3000|七折|0");
    // A successful change forgets the chosen method.
    EXPECT_TRUE(w->chosenCode().isEmpty());

    // The name does not.
    choose(QStringLiteral("贵宾卡"));
    name()->setText(QStringLiteral("金卡"));
    script.expectQuestion(QStringLiteral("确认输入修改的内容准确吗？"), true)
        .expectWarning(QStringLiteral("折价类型不存在，不能修改"));
    w->CmdEdit_Click();
    // After a refused rename the focus goes to CmdSave, since a new name is saved rather than
    // changed.
    EXPECT_EQ(w->focusWidget(), child<QPushButton>("CmdSave"));

    choose(QStringLiteral("贵宾卡"));
    script.expectQuestion(QStringLiteral("确认删除吗？"), true);
    w->CmdDele_Click();
    // Deleting 0000 leaves one method, and the next save reuses 0000.
    EXPECT_EQ(list()->count(), 1);
    name()->setText(QStringLiteral("储值卡"));
    script.expectQuestion(QStringLiteral("确认输入保存的内容准确吗？"), true);
    w->CmdSave_Click();
    // A clear keeps the use last chosen (充值 from the change above).
    EXPECT_EQ(rows().first(), u"0000|储值卡|1100| |0");
}

TEST_F(MethodsWindow, EnterMovesAlongTheChainAndBlanksAreSwallowed)
{
    name()->setFocus();
    // A space is swallowed, leaving the name empty.
    QTest::keyClick(name(), Qt::Key_Space);
    EXPECT_TRUE(name()->text().isEmpty());
    {
        MsgBoxScript script;
        script.expectWarning(QStringLiteral("商品折价方式至少需要输入2位字符"));
        name()->setText(QStringLiteral("卡"));
        // Enter on a one-character name warns and does not move on.
        QTest::keyClick(name(), Qt::Key_Return);
    }
    name()->setText(QStringLiteral("贵宾卡"));
    QTest::keyClick(name(), Qt::Key_Return);
    // Enter walks name, ratio, description, the use button and then CmdSave.
    EXPECT_EQ(w->focusWidget(), ratio());
    QTest::keyClick(ratio(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), child<QPlainTextEdit>("TxtZjSm"));
    QTest::keyClick(child<QPlainTextEdit>("TxtZjSm"), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), child<QRadioButton>("OptYtXf"));
    QTest::keyClick(child<QRadioButton>("OptYtXf"), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), child<QPushButton>("CmdSave"));
    // Enter in the description moves on without adding a line to it.
    EXPECT_TRUE(child<QPlainTextEdit>("TxtZjSm")->toPlainText().isEmpty());
}

// --- FrmHyKl, opened from the member window --------------------------------------

// The main window stands as the window under test: it is the host that
// opens the member window and, from there, the methods window.
class MemberMethods : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Windows are registered so the main window can open FrmHyzl by name.
        app::registerWindows();
        main = WindowTest::open<app::MdiFcjhy>();
        // Two members are stored without any method rows; the three methods added below get codes
        // 0000 to 0002.
        db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 性别, 等级) VALUES ('10001', '张三', '男', 'A'), "
                                 "('10002', '李四', '女', 'B')"));
        for (const auto& [method, percent] : {std::pair{u"贵宾卡", 11}, std::pair{u"现金卡", 5}, std::pair{u"优惠卡", 20}})
            masterdata::addMethod(db(), {QString(), QString::fromUtf16(method), masterdata::ratioFromPercent(percent),
                                         QStringLiteral(" "), 1});
    }

    template <typename T>
    T* window(const char* name)
    {
        // A subwindow is found by its content widget's object name; nullptr when none is open.
        for (QMdiSubWindow* sub : main->area()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(name))
                return qobject_cast<T*>(sub->widget());
        return nullptr;
    }

    // The member window's 消费方式 for the member with this code.
    masterdata::FrmHyKl* open(const QString& member)
    {
        main->open(QStringLiteral("FrmHyzl"));
        members = window<masterdata::FrmHyzl>("FrmHyzl");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void; callers check the returned pointer themselves.
        EXPECT_NE(members, nullptr);
        members->findChild<QLineEdit*>(QStringLiteral("TxtKhbm"))->setText(member);
        // With a stored member and stored methods, Command1 opens FrmHyKl as another MDI
        // subwindow.
        members->Command1_Click();
        kl = window<masterdata::FrmHyKl>("FrmHyKl");
        EXPECT_NE(kl, nullptr);
        return kl;
    }

    QComboBox* combo(const char* name) { return kl->findChild<QComboBox*>(QString::fromLatin1(name)); }
    QLineEdit* note() { return kl->findChild<QLineEdit*>(QStringLiteral("TxtXfSm")); }
    QString cell(int r, int c) { return kl->grid()->text(r, c); }

    QStringList stored(const QString& member)
    {
        QStringList out;
        for (const auto& row : masterdata::memberMethodRows(db(), member))
            out << row.method + u'|' + row.ratio + u'|' + row.note;
        return out;
    }

    void saveAnswering(bool yes)
    {
        MsgBoxScript script;
        script.expectQuestion(QStringLiteral("除说明附注栏中可以不输入外，每行内容应输入完整，否则数据不能保存\n\n"
                                             "保存上表中的内容吗?"),
                              yes);
        // A yes also raises the completion notice; a no raises nothing more.
        if (yes)
            script.expectInfo(QStringLiteral("数据保存完毕"));
        kl->CmdSave_Click();
    }

    QPointer<app::MdiFcjhy> main;
    QPointer<masterdata::FrmHyzl> members;
    QPointer<masterdata::FrmHyKl> kl;
};

TEST_F(MemberMethods, EditorsWalkTheRowAndSaveReplacesTheMembersRows)
{
    open(QStringLiteral("10001"));
    ASSERT_TRUE(kl);
    EXPECT_EQ(kl->member(), u"10001");
    // The member window waits, and cannot come in front, until this one closes.
    EXPECT_FALSE(members->isEnabled());
    // The member window's MDI frame is disabled too, not just the form inside it.
    EXPECT_FALSE(members->parentWidget()->isEnabled());

    // One row per method; a member without rows: an empty grid, the method
    // editor on row 1 with the empty entry first in its sorted list.
    EXPECT_EQ(kl->grid()->rows(), 4);
    EXPECT_EQ(kl->grid()->formatString(), u"^消费方式|^折价比例|<附注说明");
    QComboBox* methods = combo("CboXfFs");
    EXPECT_TRUE(methods->isVisible());
    // The empty entry plus the three methods.
    EXPECT_EQ(methods->count(), 4);
    EXPECT_EQ(methods->itemText(0), QString());
    EXPECT_EQ(methods->currentIndex(), 0);
    // This ratio combo's entries carry the percent sign, unlike FrmZjLx's, with entry 99 being
    // "99%".
    EXPECT_EQ(combo("CboZjBl")->itemText(99), u"99%");

    // Method, Enter: the ratio editor offers the method's own ratio.
    methods->setCurrentIndex(methods->findText(QStringLiteral("现金卡")));
    QTest::keyClick(methods, Qt::Key_Return);
    EXPECT_EQ(cell(1, 0), u"现金卡");
    EXPECT_FALSE(methods->isVisible());
    ASSERT_TRUE(combo("CboZjBl")->isVisible());
    // The ratio editor opens on the chosen method's stored ratio, 5%.
    EXPECT_EQ(combo("CboZjBl")->currentText(), u"5%");
    // Ratio, Enter: his own ratio goes into the cell, the note editor opens.
    combo("CboZjBl")->setCurrentIndex(combo("CboZjBl")->findText(QStringLiteral("95%")));
    QTest::keyClick(combo("CboZjBl"), Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), u"95%");
    ASSERT_TRUE(note()->isVisible());
    QTest::keyClick(note(), Qt::Key_Space);
    note()->setText(QStringLiteral(" 老顾客 "));
    QTest::keyClick(note(), Qt::Key_Return);
    // The note is trimmed before it goes into the cell.
    EXPECT_EQ(cell(1, 2), u"老顾客");
    // On to row 2.
    EXPECT_TRUE(methods->isVisible());
    // After the note the method editor moves to row 2.
    EXPECT_EQ(kl->grid()->row(), 2);
    methods->setCurrentIndex(methods->findText(QStringLiteral("贵宾卡")));
    QTest::keyClick(methods, Qt::Key_Return);
    // Enter without changing the ratio keeps the method's own 11% for row 2.
    QTest::keyClick(combo("CboZjBl"), Qt::Key_Return);
    // Escape from the note editor keeps its text and goes to 保存修改.
    note()->setText(QStringLiteral("  "));
    QTest::keyClick(note(), Qt::Key_Escape);
    EXPECT_FALSE(note()->isVisible());
    EXPECT_EQ(kl->focusWidget(), kl->findChild<QPushButton*>(QStringLiteral("CmdSave")));

    // No to the question leaves the member without stored rows.
    saveAnswering(false);
    EXPECT_TRUE(stored(QStringLiteral("10001")).isEmpty());
    saveAnswering(true);
    // The blank note of row 2 is stored as a single space.
    EXPECT_EQ(stored(QStringLiteral("10001")),
              (QStringList{QStringLiteral("现金卡|95%|老顾客"), QStringLiteral("贵宾卡|11%| ")}));
    EXPECT_EQ(cell(1, 0), u"现金卡");  // the grid keeps what it showed

    // Leaving gives the member window back, which starts afresh.
    kl->CmdExit_Click();
    EXPECT_TRUE(members->isEnabled());
    EXPECT_TRUE(members->parentWidget()->isEnabled());
    EXPECT_TRUE(members->findChild<QLineEdit*>(QStringLiteral("TxtKhbm"))->text().isEmpty());
}

TEST_F(MemberMethods, StoredRowsShowTheirOwnRatioAndCellClicksFollowTheRules)
{
    masterdata::saveMemberMethods(db(), QStringLiteral("10002"),
                                  {{QStringLiteral("优惠卡"), QStringLiteral("95%"), QStringLiteral("店员")}});
    open(QStringLiteral("10002"));
    ASSERT_TRUE(kl);
    EXPECT_EQ(cell(1, 0), u"优惠卡");
    EXPECT_EQ(cell(1, 1), u"95%");
    EXPECT_EQ(cell(1, 2), u"店员");
    EXPECT_EQ(combo("CboXfFs")->currentText(), u"优惠卡");

    // Row 3 cannot be started while row 2 has no method.
    kl->MSFGrid_Click(3, 0);
    EXPECT_FALSE(combo("CboXfFs")->isVisible());
    // Row 2 has no method: no ratio, no note.
    kl->MSFGrid_Click(2, 1);
    EXPECT_FALSE(combo("CboZjBl")->isVisible());
    // The ratio editor shows the member's own ratio, not the method's 20%.
    kl->MSFGrid_Click(1, 1);
    ASSERT_TRUE(combo("CboZjBl")->isVisible());
    EXPECT_EQ(combo("CboZjBl")->currentText(), u"95%");
    // A real click on a cell reaches the same handler.
    const QRect noteCell = kl->grid()->visualRect(kl->grid()->model()->index(0, 2));
    QTest::mouseClick(kl->grid()->viewport(), Qt::LeftButton, {}, noteCell.center());
    EXPECT_FALSE(combo("CboZjBl")->isVisible());
    ASSERT_TRUE(note()->isVisible());
    // Opening the note editor on a filled cell selects its text.
    EXPECT_EQ(note()->selectedText(), u"店员");

    // Choosing the empty method in row 1 and saving removes all his rows.
    kl->MSFGrid_Click(1, 0);
    // Entry 0 is the empty method; with row 1 empty, the save writes no rows and removes the
    // stored one.
    combo("CboXfFs")->setCurrentIndex(0);
    QTest::keyClick(combo("CboXfFs"), Qt::Key_Return);
    saveAnswering(true);
    EXPECT_TRUE(stored(QStringLiteral("10002")).isEmpty());
}

TEST_F(MemberMethods, ANoteStillBeingTypedIsSavedAndALongStoredNoteIsNotCut)
{
    // 80 characters, to check that neither the cell nor the editor cuts a stored note.
    const QString longNote = QString(80, QChar(u'备'));
    masterdata::saveMemberMethods(db(), QStringLiteral("10001"),
                                  {{QStringLiteral("贵宾卡"), QStringLiteral("50%"), longNote},
                                   {QStringLiteral("现金卡"), QStringLiteral("5%"), QString()}});
    open(QStringLiteral("10001"));
    ASSERT_TRUE(kl);
    // Opening the long note in its editor keeps it whole.
    kl->MSFGrid_Click(1, 2);
    ASSERT_TRUE(note()->isVisible());
    EXPECT_EQ(note()->text(), longNote);
    QTest::keyClick(note(), Qt::Key_Return);
    // The second note is typed, and 保存修改 pressed without Enter or Escape.
    kl->MSFGrid_Click(2, 2);
    ASSERT_TRUE(note()->isVisible());
    note()->setText(QStringLiteral("新会员"));
    saveAnswering(true);
    EXPECT_EQ(stored(QStringLiteral("10001")),
              (QStringList{QStringLiteral("贵宾卡|50%|") + longNote, QStringLiteral("现金卡|5%|新会员")}));
}

TEST_F(MemberMethods, TheGridFitsTheWindowWhileANoteIsTyped)
{
    open(QStringLiteral("10001"));
    ASSERT_TRUE(kl);
    QComboBox* methods = combo("CboXfFs");
    methods->setCurrentIndex(methods->findText(QStringLiteral("现金卡")));
    QTest::keyClick(methods, Qt::Key_Return);
    QTest::keyClick(combo("CboZjBl"), Qt::Key_Return);
    ASSERT_TRUE(note()->isVisible());
    // A 60-character note, long enough to push a grid that grew with its text past the window.
    note()->setText(QString(60, u'注'));
    // Lets pending layout and resize events run before the widths are measured.
    QCoreApplication::processEvents();
    ui::FlexGrid* grid = kl->grid();
    int width = 0;
    for (int c = 0; c < grid->cols(); ++c)
        width += grid->columnWidth(c);
    // The columns together fit the viewport, so no horizontal scrolling is needed or done.
    EXPECT_LE(width, grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    // The note's editor lies over the note column, inside the window.
    EXPECT_GE(note()->geometry().left(), grid->columnWidth(0) + grid->columnWidth(1));
    EXPECT_LE(note()->geometry().right(), kl->width());
}

TEST_F(MemberMethods, ACounterOperatorMayLookButNotSave)
{
    masterdata::saveMemberMethods(db(), QStringLiteral("10001"),
                                  {{QStringLiteral("贵宾卡"), QStringLiteral("50%"), QString()}});
    open(QStringLiteral("10001"));
    ASSERT_TRUE(kl);
    // Level 2 is set after opening, so the window opens normally and only the save is refused.
    core::session().UserLevel = 2;
    kl->MSFGrid_Click(1, 0);
    combo("CboXfFs")->setCurrentIndex(0);
    QTest::keyClick(combo("CboXfFs"), Qt::Key_Return);
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("你非本系统的管理人员，你无权进行此操作"));
        kl->CmdSave_Click();
    }
    // The stored row is unchanged, its empty note still a single space.
    EXPECT_EQ(stored(QStringLiteral("10001")), QStringList{QStringLiteral("贵宾卡|50%| ")});
}

TEST_F(MethodsWindow, TheArrowKeysShowEachMethodAndKeepTheFocusInTheList)
{
    for (const auto& [method, percent] : {std::pair{u"贵宾卡", 11}, std::pair{u"现金卡", 5}})
        masterdata::addMethod(db(), {QString(), QString::fromUtf16(method), masterdata::ratioFromPercent(percent),
                                     QStringLiteral(" "), 1});
    // The methods were added straight to the database, so the list is read after Qpcls has run.
    w->Qpcls();
    list()->setFocus();
    list()->setCurrentRow(0);
    EXPECT_EQ(name()->text(), u"贵宾卡");
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(name()->text(), u"现金卡");
    EXPECT_EQ(ratio()->currentText(), u"5");
    // Moving through the list with the arrow keys fills the controls while the focus stays in the
    // list, and a method counts as chosen.
    EXPECT_EQ(QApplication::focusWidget(), list());
    EXPECT_FALSE(w->chosenCode().isEmpty());
}

}  // namespace
