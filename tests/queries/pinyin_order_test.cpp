// Every window that sorts a Chinese column sorts it the same way, in
// pinyin: 李 (li), 王 (wang), 张 (zhang), though their code points run
// 张 < 李 < 王. Members, employees, goods, departments and consumption
// methods are named so, each by one of the three surnames.
#include "queries/credit_query_window.h"
#include "queries/employee_query_window.h"
#include "queries/goods_query_window.h"
#include "queries/member_consumption_window.h"
#include "queries/member_query_window.h"
#include "queries/period_query_windows.h"
#include "queries/sales_query_windows.h"
#include "sales/preorder_query_window.h"
#include "sales/recent_sales_window.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

using testing_support::MsgBoxScript;

namespace {

// Every table's codes run in the order 张, 李, 王, so a window that sorts by code fails the check
// just as a plain text comparison would.
class PinyinOrder : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        // Besides sales, the fixture fills 会员资金 and open 销售订单 rows, one per member, and gives
        // bills 合计, 应收 and 实收, so that the credit, pre-order and bills windows each have rows to
        // list.
        WindowTest::SetUp();
        // 张三 buys all three goods, on three bills with three methods at
        // three departments from three employees; 李四 and 王五 one each.
        db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, 补充, 消费, 等级) VALUES "
            "('10001', '张三', '男', '汉', '大学', '1980-01-01', ' ', ' ', ' ', ' ', ' ', ' ', '2024-01-01', ' ', ' ', ' ', 0, 'A'), "
            "('10002', '李四', '男', '汉', '大学', '1980-01-01', ' ', ' ', ' ', ' ', ' ', ' ', '2024-01-01', ' ', ' ', ' ', 0, 'A'), "
            "('10003', '王五', '男', '汉', '大学', '1980-01-01', ' ', ' ', ' ', ' ', ' ', ' ', '2024-01-01', ' ', ' ', ' ', 0, 'A');"
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充) VALUES "
            "('Y1', '张六', '男', '汉', '大学', '1980-01-01', ' ', ' ', ' ', ' ', '2026-02-01', ' ', ' ', ' '), "
            "('Y2', '李七', '男', '汉', '大学', '1980-01-01', ' ', ' ', ' ', ' ', '2026-02-01', ' ', ' ', ' '), "
            "('Y3', '王八', '男', '汉', '大学', '1980-01-01', ' ', ' ', ' ', ' ', '2026-02-01', ' ', ' ', ' ');"
            "INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途) VALUES "
            "('S1', '张记酱', '杂货', '小', '本地', '瓶', 100000, ' '), ('S2', '李记醋', '杂货', '小', '本地', '瓶', 100000, ' '), "
            "('S3', '王记油', '杂货', '小', '本地', '瓶', 100000, ' ');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '张店'), ('0002', '李店'), ('0003', '王店');"
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '张卡', 0, 1), ('0001', '李卡', 0, 1), ('0002', '王卡', 0, 1);"
            "INSERT INTO 销售单表 (销单, 方式, 部门, 合计, 应收, 实收) VALUES "
            "('B1', '0000', '0001', 100000, 100000, 100000), ('B2', '0001', '0002', 100000, 100000, 100000), "
            "('B3', '0002', '0003', 100000, 100000, 100000), ('B4', '0001', '0002', 100000, 100000, 100000), "
            "('B5', '0002', '0003', 100000, 100000, 100000);"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('B1', '2026-12-01', '10001', 'Y1', 'S1', 10000, 100000, 100000, '0001'), "
            "('B2', '2026-12-02', '10002', 'Y2', 'S2', 10000, 100000, 100000, '0002'), "
            "('B3', '2026-12-03', '10003', 'Y3', 'S3', 10000, 100000, 100000, '0003'), "
            "('B4', '2026-12-04', '10001', 'Y2', 'S2', 10000, 100000, 100000, '0002'), "
            "('B5', '2026-12-05', '10001', 'Y3', 'S3', 10000, 100000, 100000, '0003');"
            "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES "
            "('10001', '2026-12-01', '购物', 0, 100000), ('10002', '2026-12-02', '购物', 0, 200000), "
            "('10003', '2026-12-03', '购物', 0, 300000);"
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
            "('XSDD0001', '0001', '2026-12-01', '2026-12-20', '10001', 'S1', 10000, 'Y1', 0), "
            "('XSDD0002', '0002', '2026-12-02', '2026-12-21', '10002', 'S2', 10000, 'Y2', 0), "
            "('XSDD0003', '0003', '2026-12-03', '2026-12-22', '10003', 'S3', 10000, 'Y3', 0)"));
    }

    // The column's surnames in grid order, each run told once; empty cells
    // and total rows left out.
    static QString surnames(const ui::FlexGrid* g, int c)
    {
        QString out;
        // Reading starts at row 1 under the header; a cell holding 合 is taken for a total label
        // and skipped.
        for (int r = 1; r < g->rows(); ++r) {
            const QString text = g->text(r, c).trimmed();
            if (text.isEmpty() || text.contains(u'合'))
                continue;
            // A letter is added only when it differs from the last one kept, so runs count once:
            // 李, 王, 张, 张, 张 gives 李王张.
            if (out.isEmpty() || out.back() != text.front())
                out += text.front();
        }
        return out;
    }
    void choose(const char* combo, const QString& text)
    {
        auto* box = find<QComboBox>(combo);
        // A fatal assertion in a void helper ends only the helper; the failure is still recorded
        // against the test.
        ASSERT_NE(box, nullptr) << combo;
        ui::setComboText(box, text);
        // Confirms that the caption was found, with the combo name in the failure message.
        ASSERT_EQ(box->currentText(), text) << combo;
    }
    // A window of the frame sorted ascending by the caption in its sort
    // lists, or by its option button, then queried.
    template <typename W>
    ui::FlexGrid* sortedBy(const QString& caption, const char* keyList = "CboPxNr", const char* orderList = "CboPxFs")
    {
        // The order is set before the key. The default combo names fit every window passed here
        // except the credit window, which passes its own.
        auto* w = open<W>();
        choose(orderList, QStringLiteral("升序"));
        choose(keyList, caption);
        w->CmdFind_Click();
        return w->grid();
    }
    template <typename W>
    ui::FlexGrid* sortedByOption(const char* option)
    {
        auto* w = open<W>();
        // Checking the radio button picks the sort, and the search then lists by it.
        find<QRadioButton>(option)->setChecked(true);
        w->CmdFind_Click();
        return w->grid();
    }
};

TEST_F(PinyinOrder, EveryWindowSortsChineseNamesAlike)
{
    using Run = std::function<ui::FlexGrid*()>;
    struct Case {
        const char* what;
        Run run;
        int column;
    };
    // The member search shows its count message, since all three members pass the default date
    // bounds, so that case runs inside a script expecting the message.
    const QString members = QStringLiteral("搜索到3条会员内容");
    // Each column is the window's own index for the named column; for example, 11 is the member
    // name among a bill's columns.
    const Case cases[] = {
        {"member query by name",
         [&] {
             MsgBoxScript script;
             script.expectInfo(members);
             return sortedByOption<queries::FrmFdhy>("OptPlmc");
         },
         1},
        {"employee query by name", [this] { return sortedByOption<queries::FrmFdyg>("OptPlmc"); }, 1},
        {"goods query by name", [this] { return sortedByOption<queries::FrmFdsp>("OptPlmc"); }, 1},
        {"credit by name",
         [this] { return sortedBy<queries::FrmFdxy>(QStringLiteral("姓名"), "CboPxnr", "CboPxfs"); }, 2},
        {"sales per goods", [this] { return sortedBy<queries::FrmFdsx>(QStringLiteral("商品名称")); }, 0},
        {"bills by member", [this] { return sortedBy<queries::FrmXsSk>(QStringLiteral("会员姓名")); }, 11},
        {"bills by employee", [this] { return sortedBy<queries::FrmXsSk>(QStringLiteral("经办人")); }, 12},
        {"bills by department", [this] { return sortedBy<queries::FrmXsSk>(QStringLiteral("销售门点")); }, 3},
        {"bills by method", [this] { return sortedBy<queries::FrmXsSk>(QStringLiteral("消费方式")); }, 4},
        {"employee performance", [this] { return sortedBy<queries::FrmYgyj>(QStringLiteral("员工姓名")); }, 1},
        {"amounts by member", [this] { return sortedBy<queries::FrmXfJe>(QStringLiteral("会员姓名")); }, 1},
        {"detail by member", [this] { return sortedBy<queries::FrmXfMx>(QStringLiteral("会员姓名")); }, 10},
        {"detail by goods", [this] { return sortedBy<queries::FrmXfMx>(QStringLiteral("商品名称")); }, 5},
        {"detail by employee", [this] { return sortedBy<queries::FrmXfMx>(QStringLiteral("经办人")); }, 11},
        {"detail by department", [this] { return sortedBy<queries::FrmXfMx>(QStringLiteral("销售门点")); }, 3},
        {"detail by method", [this] { return sortedBy<queries::FrmXfMx>(QStringLiteral("消费方式")); }, 4},
        {"pre-orders by member", [this] { return sortedByOption<sales::FrmFddd>("OptHymc"); }, 2},
        {"pre-orders by goods", [this] { return sortedByOption<sales::FrmFddd>("OptSpmc"); }, 3},
        {"pre-orders by employee", [this] { return sortedByOption<sales::FrmFddd>("OptJbmc"); }, 7},
        {"one member's lines by goods",
         [this] {
             auto* w = open<queries::FrmFdxf>();
             // Index 0 of the department list stands for every department, so all three of 张三's
             // departments are searched.
             find<QComboBox>("CboXsMd")->setCurrentIndex(0);  // every department
             choose("CboPxFs", QStringLiteral("升序"));
             choose("CboPxNr", QStringLiteral("商品名称"));
             w->CmdFind_Click();
             EXPECT_EQ(find<ui::FlexGrid>("MSFGrid1")->text(1, 1), QStringLiteral("张三"));
             // 张三 has one line each of 张记酱, 李记醋 and 王记油.
             w->MSFGrid1_Click(1);
             return find<ui::FlexGrid>("MSFGrid2");
         },
         3},
        {"one member's lines by method",
         [this] {
             // His three bills used 张卡, 李卡 and 王卡.
             auto* w = open<queries::FrmFdxf>();
             find<QComboBox>("CboXsMd")->setCurrentIndex(0);
             choose("CboPxFs", QStringLiteral("升序"));
             choose("CboPxNr", QStringLiteral("消费方式"));
             w->CmdFind_Click();
             w->MSFGrid1_Click(1);
             return find<ui::FlexGrid>("MSFGrid2");
         },
         10},
        {"the till's recent lines by goods",
         [this] {
             // The till window is built by a factory, so that setMember for 10001 runs before the
             // fixture opens it; list then fills its grid.
             auto* w = open<sales::FrmHyxf>([] {
                 auto* recent = new sales::FrmHyxf;
                 recent->setMember(QStringLiteral("10001"), {});
                 return recent;
             });
             choose("CboPxfs", QStringLiteral("升序"));
             choose("CboPxnr", QStringLiteral("商品名称"));
             w->list();
             return w->grid();
         },
         1},
    };
    // Each case builds its own window and returns its grid; a null grid stops the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::FlexGrid* grid = c.run();
        ASSERT_NE(grid, nullptr);
        // Comparing std::string values prints both texts readably on failure.
        EXPECT_EQ(surnames(grid, c.column).toStdString(), QStringLiteral("李王张").toStdString());
    }
}

}  // namespace
