/*
 * Drives the goods price window FrmSpsj: a code typed in TxtSpbm is searched on Enter, TxtSpsj and
 * TxtSpds hold the price and points, CmdEdit_Click writes them to that one goods, and
 * CmdPdit_Click writes them to every goods ticked in LstSpbm. A search that matches several goods
 * opens an FrmDlck picker and disables the window until a choice is made. SetUp seeds five goods,
 * and stored() reads a goods' values back through the session database. MsgBoxScript expects each
 * warning in turn.
 */
#include "masterdata/price_window.h"
#include "support/window_test.h"
#include "ui/flex_grid.h"
#include "ui/picker_window.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

using Stored = std::pair<qint64, qint64>;
// Price 0 with NULL points, the state S0003 and AB are seeded in and S0003 is reset to.
const Stored kUntouched{0, -1};

class PriceWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        db().exec(QStringLiteral(
            "INSERT INTO 商品资料 (编码, 名称, 规格, 产地, 售价, 点数) VALUES "
            "('S0001', '苹果', '500克', '烟台', 10000, NULL), "
            "('S0002', '苹果汁', '1升', '烟台', 50000, 10000), "
            "('S0003', '梨', '1斤', '莱阳', 0, NULL), "
            "('AB', '香蕉', '把', '海南', 0, NULL), "
            "('AB 01', '香蕉干', '袋', '海南', 0, NULL)"));
        w = open<masterdata::FrmSpsj>();
    }

    QLineEdit* box(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QListWidget* list() { return w->findChild<QListWidget*>(QStringLiteral("LstSpbm")); }
    // 售价 and 点数 in ten-thousandths; -1 for NULL points.
    Stored stored(const char* code)
    {
        // coalesce turns NULL points into -1, so an unset value can be compared with kUntouched.
        auto st = core::session().db().prepare(
            QStringLiteral("SELECT 售价, coalesce(点数, -1) FROM 商品资料 WHERE 编码 = ?"));
        st.bind(1, QString::fromUtf8(code));
        // A missing code fails the test here but still returns whatever the statement reads.
        EXPECT_TRUE(st.step());
        return {st.int64(0), st.int64(1)};
    }
    void type(const char* name, const QString& text) { box(name)->setText(text); }

    QPointer<masterdata::FrmSpsj> w;
};

TEST_F(PriceWindow, PriceAndPointsAreCheckedBeforeTheDatabaseIsTouched)
{
    struct Case {
        const char* text;
        const char16_t* asPrice;      // 修改's message with this price; nullptr: written
        const char16_t* asPoints;     // 修改's message with these points
        const char16_t* enterPrice;   // Enter in the price box; nullptr: reformatted
        const char16_t* enterPoints;  // Enter in the points box
    };
    // Every text is tried four ways; the save and Enter messages for points differ in wording
    // (单位商品点数 against 商品点数).
    const Case cases[] = {
        {"0", u"商品售价不能小于或等于零", u"单位商品点数不能小于或等于零", u"商品售价不能小于或等于零", u"商品点数不能小于或等于零"},
        {"-3", u"商品售价不能小于或等于零", u"单位商品点数不能小于或等于零", u"商品售价不能小于或等于零", u"商品点数不能小于或等于零"},
        {"abc", u"商品售价输入错误", u"单位商品点数输入错误", u"商品售价输入错误", u"商品点数输入错误"},
        {"1234.5", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // One script covers the whole case, and a warning is queued only where a refusal is
        // expected.
        MsgBoxScript script;

        type("TxtSpbm", QStringLiteral("S0003"));
        type("TxtSpsj", text);
        type("TxtSpds", QStringLiteral("2"));
        if (c.asPrice)
            script.expectWarning(QString::fromUtf16(c.asPrice));
        w->CmdEdit_Click();
        // An accepted save writes 1234.5 as 12345000 units and 2 as 20000.
        EXPECT_EQ(stored("S0003"), c.asPrice ? kUntouched : Stored(12345000, 20000));

        // S0003 is reset so the points half starts from kUntouched again.
        core::session().db().exec(QStringLiteral("UPDATE 商品资料 SET 售价 = 0, 点数 = NULL WHERE 编码 = 'S0003'"));
        type("TxtSpbm", QStringLiteral("S0003"));
        type("TxtSpsj", QStringLiteral("2"));
        type("TxtSpds", text);
        if (c.asPoints)
            script.expectWarning(QString::fromUtf16(c.asPoints));
        w->CmdEdit_Click();
        EXPECT_EQ(stored("S0003"), c.asPoints ? kUntouched : Stored(20000, 12345000));
        core::session().db().exec(QStringLiteral("UPDATE 商品资料 SET 售价 = 0, 点数 = NULL WHERE 编码 = 'S0003'"));

        type("TxtSpsj", text);
        if (c.enterPrice)
            script.expectWarning(QString::fromUtf16(c.enterPrice));
        QTest::keyClick(box("TxtSpsj"), Qt::Key_Return);
        // A refused Enter leaves the typed text as it was; an accepted one rewrites it as
        // 1,234.50.
        EXPECT_EQ(box("TxtSpsj")->text(), c.enterPrice ? text : QStringLiteral("1,234.50"));

        type("TxtSpds", text);
        if (c.enterPoints)
            script.expectWarning(QString::fromUtf16(c.enterPoints));
        QTest::keyClick(box("TxtSpds"), Qt::Key_Return);
        EXPECT_EQ(box("TxtSpds")->text(), c.enterPoints ? text : QStringLiteral("1,234.50"));
    }

    MsgBoxScript script;
    type("TxtSpbm", QString());
    script.expectWarning(QStringLiteral("登录输入商品"));
    // With no code, 修改 warns before anything else is done.
    w->CmdEdit_Click();
}

TEST_F(PriceWindow, BatchUpdateGivesTheTickedGoodsTheSameValues)
{
    MsgBoxScript script;
    type("TxtSpsj", QStringLiteral("12.5"));
    type("TxtSpds", QStringLiteral("3"));
    // With nothing ticked, the batch command only warns.
    script.expectWarning(QStringLiteral("请选择点击批量修改的商品内容"));
    w->CmdPdit_Click();

    ASSERT_EQ(list()->count(), 5);
    // The second list entry is AB 01, shown as its code, name, 规格 and 产地.
    EXPECT_EQ(list()->item(1)->text(), u"AB 01 香蕉干 袋 海南");
    // The code with a blank in it is ticked; "AB" is not.
    for (const char* code : {"S0001", "S0003", "AB 01"})
        for (int r = 0; r < list()->count(); ++r)
            if (list()->item(r)->data(Qt::UserRole).toString() == QLatin1String(code))
                list()->item(r)->setCheckState(Qt::Checked);
    w->CmdPdit_Click();

    for (const char* code : {"S0001", "S0003", "AB 01"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(stored(code), Stored(125000, 30000));
    }
    EXPECT_EQ(stored("AB"), kUntouched);
    EXPECT_EQ(stored("S0002"), Stored(50000, 10000));
    // After the batch, every tick is cleared, no row is current, and both amount boxes are back to
    // 0.00.
    for (int r = 0; r < list()->count(); ++r)
        EXPECT_EQ(list()->item(r)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list()->currentRow(), -1);
    EXPECT_EQ(box("TxtSpsj")->text(), u"0.00");
    EXPECT_EQ(box("TxtSpds")->text(), u"0.00");
}

TEST_F(PriceWindow, SearchWithNoneOneAndManyHits)
{
    MsgBoxScript script;
    type("TxtSpbm", QStringLiteral("桃"));
    script.expectWarning(QStringLiteral("输入内容错误"));
    QTest::keyClick(box("TxtSpbm"), Qt::Key_Return);
    // A name that matches no goods raises the warning and empties the code box.
    EXPECT_TRUE(box("TxtSpbm")->text().isEmpty());

    // One hit, whose points were never set.
    type("TxtSpbm", QStringLiteral("梨"));
    QTest::keyClick(box("TxtSpbm"), Qt::Key_Return);
    // A single hit fills the boxes directly without a picker, and the unset points show as 0.00.
    EXPECT_EQ(openPicker(), nullptr);
    const char* names[] = {"TxtSpbm", "TxtSpmc", "TxtSpgg", "TxtSpcd", "TxtSpsj", "TxtSpds"};
    QStringList shown;
    for (const char* n : names)
        shown << box(n)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("S0003"), QStringLiteral("梨"), QStringLiteral("1斤"),
                                  QStringLiteral("莱阳"), QStringLiteral("0.00"), QStringLiteral("0.00")}));

    // Several: the picker over them; the chosen one fills the six boxes.
    type("TxtSpbm", QStringLiteral("苹果"));
    QTest::keyClick(box("TxtSpbm"), Qt::Key_Return);
    ui::FrmDlck* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), u"选择商品");
    EXPECT_EQ(picker->grid()->colWidth(0), 3800);
    EXPECT_EQ(picker->grid()->colWidth(1), 2200);
    EXPECT_EQ(picker->grid()->rows(), 3);
    // While the picker is open the price window is disabled, and the picker carries the tag 5555.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(picker->tag(), u"5555");
    // Down and then Return choose the row below the highlighted one, which fills the boxes with
    // S0002.
    QTest::keyClick(picker->highlight(), Qt::Key_Down);
    QTest::keyClick(picker->highlight(), Qt::Key_Return);
    shown.clear();
    for (const char* n : names)
        shown << box(n)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("S0002"), QStringLiteral("苹果汁"), QStringLiteral("1升"),
                                  QStringLiteral("烟台"), QStringLiteral("5.00"), QStringLiteral("1.00")}));
    EXPECT_TRUE(w->isEnabled());

    // Any change of the code empties what was shown for the old one.
    type("TxtSpbm", QStringLiteral("S000"));
    // Editing the code clears the name shown and resets the price to 0.00.
    EXPECT_TRUE(box("TxtSpmc")->text().isEmpty());
    EXPECT_EQ(box("TxtSpsj")->text(), u"0.00");

    // A search that fails in the database shows the error box with the warning icon.
    core::session().database->close();
    type("TxtSpbm", QStringLiteral("苹果"));
    script.expectPrefix(ui::msgbox::Icon::Warning, QStringLiteral("错误号码：90001"));
    QTest::keyClick(box("TxtSpbm"), Qt::Key_Return);
}

TEST_F(PriceWindow, OpenedFromTheGoodsQueryItGivesTheQueryBackOnClosing)
{
    QWidget query;
    query.show();
    // What the host does for a window opened from another one.
    ui::lockOpener(w, &query);
    // showGoods fills the code, name and price passed in from the query.
    w->showGoods(QStringLiteral("S0002"), QStringLiteral("苹果汁"), QStringLiteral("5.00"));
    EXPECT_FALSE(query.isEnabled());
    EXPECT_EQ(box("TxtSpbm")->text(), u"S0002");
    EXPECT_EQ(box("TxtSpmc")->text(), u"苹果汁");
    EXPECT_EQ(box("TxtSpsj")->text(), u"5.00");

    // A pick in between has an opener of its own ...
    type("TxtSpbm", QStringLiteral("苹果"));
    QTest::keyClick(box("TxtSpbm"), Qt::Key_Return);
    ASSERT_NE(openPicker(), nullptr);
    QTest::keyClick(openPicker()->highlight(), Qt::Key_Return);
    // Picking a goods in between leaves the query disabled.
    EXPECT_FALSE(query.isEnabled());

    // ... and still the query, not the main menus, is given back.
    w->CmdExit_Click();
    // Closing the price window enables the query again.
    EXPECT_TRUE(query.isEnabled());
}

}  // namespace
