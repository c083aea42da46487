/*
 * Tests the search-and-pick flow a field uses to look up members or goods. A search with no hit
 * warns and puts focus back on the field, one hit fills the caller directly, and several hits open
 * a picker that disables the caller until a choice is made. The fixture seeds the members and
 * goods tables and builds a caller with the searched field, a second field and an exit button,
 * with focus on the second field so that a return of focus can be seen. call() sets the field's
 * text and builds the SearchCall, which tests may alter; pickFromList, which lists a whole table,
 * is covered last.
 */
#include "support/window_test.h"
#include "ui/flex_grid.h"
#include "ui/picker_window.h"
#include "ui/search_pick.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// A caller with a typed field, on a session whose database holds a few
// members and goods.
class SearchPick : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // 张 matches two members, 王 one and 赵 none; 苹果 matches both goods, and S0002's price and
        // points are left NULL.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 电话, 地址, 消费) VALUES "
            "('H1001', '张三', '5551001', '东街1号', 30000), "
            "('H2002', '张四', '5552002', '西街2号', NULL), "
            "('H3003', '王五', '5553003', NULL, NULL);"
            "INSERT INTO 商品资料 (编码, 名称, 售价, 点数) VALUES ('S0001', '苹果', 120000, NULL), ('S0002', '苹果汁', NULL, NULL);"));

        auto* layout = new QVBoxLayout(&caller);
        field = new QLineEdit(&caller);
        other = new QLineEdit(&caller);
        exitButton = new QPushButton(QStringLiteral("退出"), &caller);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(exitButton);
        caller.show();
        // The caller is made the active window so that focus set on its fields takes effect and
        // can be read through QApplication::focusWidget.
        QApplication::setActiveWindow(&caller);
        // Focus starts away from the searched field, so a test can see a search move it back.
        other->setFocus();
    }

    ui::SearchCall call(const QString& text)
    {
        field->setText(text);
        // The tag is handed on to the picker, where the picking test reads it back.
        return {text, field, &caller, QStringLiteral("FHybm"), ui::memberSearchLayout()};
    }

    QWidget caller;
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* exitButton = nullptr;
};

TEST_F(SearchPick, NoHitWarnsAndReturnsToTheField)
{
    MsgBoxScript script;
    script.expectWarning(QStringLiteral("输入内容错误"));
    int filled = 0;
    // 赵 matches no member, so the fill callback must never run.
    EXPECT_EQ(ui::searchMembers(call(QStringLiteral("赵")), [&](const db::MemberHit&) { ++filled; }),
              ui::SearchResult::NoHit);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(openPicker(), nullptr);
}

TEST_F(SearchPick, OneHitFillsWithoutThePicker)
{
    std::vector<db::MemberHit> filled;
    // 王 matches only H3003, so it is filled straight away.
    EXPECT_EQ(ui::searchMembers(call(QStringLiteral("王")), [&](const db::MemberHit& h) { filled.push_back(h); }),
              ui::SearchResult::OneHit);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].code, u"H3003");
    EXPECT_EQ(openPicker(), nullptr);
    EXPECT_TRUE(caller.isEnabled());
}

TEST_F(SearchPick, SeveralHitsOpenThePickerAndTheChoiceIsFilled)
{
    std::vector<db::MemberHit> filled;
    // 张 matches two members; the long form brings extra columns such as the address.
    EXPECT_EQ(ui::searchMembers(
                  call(QStringLiteral("张")), [&](const db::MemberHit& h) { filled.push_back(h); }, db::MemberForm::Long),
              ui::SearchResult::Picking);
    ui::FrmDlck* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), u"选择会员");
    // The caller stays disabled while the picker is open.
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_EQ(picker->tag(), u"FHybm");
    ui::FlexGrid* grid = picker->grid();
    // Row 0 holds the headers, so the two hits take rows 1 and 2, with H2002 in the last.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->text(0, 2), u"联系电话");
    EXPECT_EQ(grid->colWidth(1), 1500);
    EXPECT_EQ(grid->text(2, 0), u"H2002");
    EXPECT_EQ(grid->text(2, 2), u"5552002");
    EXPECT_TRUE(filled.empty());

    // Down moves the highlight from the first hit to the second, and Return takes it.
    QTest::keyClick(picker->highlight(), Qt::Key_Down);
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].code, u"H2002");
    EXPECT_EQ(filled[0].address, u"西街2号");  // the long form's columns come along
    EXPECT_TRUE(caller.isEnabled());
}

TEST_F(SearchPick, GoodsPriceFormThroughThePicker)
{
    std::vector<db::GoodsHit> filled;
    ui::SearchCall c = call(QStringLiteral("苹果"));
    // The tag and column widths set here override the ones from the goods layout.
    c.tag = QStringLiteral("5555");
    c.picker = ui::goodsSearchLayout();
    c.picker.colWidths = {3800, 2200};
    EXPECT_EQ(ui::searchGoods(c, [&](const db::GoodsHit& h) { filled.push_back(h); }, db::GoodsForm::Price),
              ui::SearchResult::Picking);
    ui::FrmDlck* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->grid()->cols(), 2);
    EXPECT_EQ(picker->grid()->colWidth(0), 3800);
    // Row 1 of the model holds S0002, and a single click on it is enough to choose.
    const QPoint second = picker->grid()->visualRect(picker->grid()->model()->index(1, 0)).center();
    QTest::mouseClick(picker->grid()->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].code, u"S0002");
    // Its NULL price and points come back as zero.
    EXPECT_TRUE(filled[0].price.isZero());
    EXPECT_TRUE(filled[0].points.isZero());
}

TEST_F(SearchPick, DatabaseErrorShowsTheErrorBox)
{
    // Closing the database makes the goods query fail, which must show the error box with code
    // 90001 instead of filling.
    core::session().database->close();
    MsgBoxScript script;
    script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("错误号码：90001"));
    EXPECT_EQ(ui::searchGoods(call(QStringLiteral("苹果")), [](const db::GoodsHit&) { ADD_FAILURE(); }),
              ui::SearchResult::Failed);
    // No busy cursor is left behind after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SearchPick, ListButtonOpensOnTheListOrShowsTheEmptyListMessage)
{
    const ui::PickerLayout layout{QStringLiteral("请选择会员和姓名"), QStringLiteral("<会员编码|<会员名称"), {3000, 2200}};
    std::vector<ui::Choice> chosen;
    ui::FrmDlck* picker = ui::pickFromList(&caller, QStringLiteral("Hybm"), layout, db::memberList,
                                             QStringLiteral("会员资料尚未登录,不能使用"), exitButton,
                                             [&](const ui::Choice& c) { chosen.push_back(c); });
    ASSERT_NE(picker, nullptr);
    // One row more than the three seeded members.
    EXPECT_EQ(picker->grid()->rows(), 4);
    EXPECT_FALSE(caller.isEnabled());
    // Return on the first highlighted row chooses H1001, delivered as the two listed cells.
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].cells, (QStringList{QStringLiteral("H1001"), QStringLiteral("张三")}));

    // With the table empty the picker is not opened: the message is shown, the caller stays
    // enabled and focus goes to the exit button passed in.
    core::session().db().exec(QStringLiteral("DELETE FROM 会员资料"));
    MsgBoxScript script;
    script.expectInfo(QStringLiteral("会员资料尚未登录,不能使用"));
    EXPECT_EQ(ui::pickFromList(&caller, QStringLiteral("Hybm"), layout, db::memberList,
                                QStringLiteral("会员资料尚未登录,不能使用"), exitButton,
                                [](const ui::Choice&) { ADD_FAILURE(); }),
              nullptr);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), exitButton);
}

}  // namespace
