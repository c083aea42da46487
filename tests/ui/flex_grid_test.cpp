#include "ui/flex_grid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ui::FlexGrid;

TEST(FlexGrid, FormatStringSetsColumnsCaptionsAndAlignment)
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("^行号|<会员姓名|>消费金额|备注;|ignored"));
    ASSERT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.rows(), 1);

    struct Expect {
        const char16_t* caption;
        Qt::Alignment align;
    };
    const Expect expect[] = {
        {u"行号", Qt::AlignHCenter}, {u"会员姓名", Qt::AlignLeft}, {u"消费金额", Qt::AlignRight}, {u"备注", Qt::AlignLeft}};
    grid.setRows(2);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid.text(0, c), QString::fromUtf16(expect[c].caption));
        EXPECT_EQ(grid.colAlignment(c), expect[c].align);
        // Header and cells of a column share its alignment.
        const auto header = grid.model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        const auto cell = grid.model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(header & Qt::AlignHorizontal_Mask, expect[c].align);
        EXPECT_EQ(cell & Qt::AlignHorizontal_Mask, expect[c].align);
        EXPECT_EQ(grid.model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf16(expect[c].caption));
    }
    EXPECT_EQ(grid.formatString(), QStringLiteral("^行号|<会员姓名|>消费金额|<备注"));

    // A narrower format string drops the extra columns.
    grid.setFormatString(QStringLiteral(">商品编码"));
    EXPECT_EQ(grid.cols(), 1);
    EXPECT_EQ(grid.colAlignment(0), Qt::AlignRight);
}

TEST(FlexGrid, SizesAreTwips)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setColWidth(0, 3000);
    grid.setColWidth(1, 1250);  // not a whole number of pixels
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), 200);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 83);
    EXPECT_EQ(grid.colWidth(0), 3000);
    // A width read back unchanged is the width stored, not a drifted one.
    EXPECT_EQ(grid.colWidth(1), 1250);

    // The operator drags a border: the width follows the column.
    grid.horizontalHeader()->resizeSection(1, 100);
    EXPECT_EQ(grid.colWidth(1), 1500);

    grid.setRowHeight(300);
    grid.setHeaderHeight(450);
    grid.setRows(3);
    EXPECT_EQ(grid.rowHeight(), 300);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(1), 20);
    EXPECT_EQ(grid.headerHeight(), 450);
    EXPECT_EQ(grid.horizontalHeader()->height(), 30);
}

TEST(FlexGrid, CellsByGridRowAndColumn)
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("<编码|<名称"));
    grid.setRows(3);
    grid.setText(1, 0, QStringLiteral("A001"));
    grid.setText(2, 1, QStringLiteral("苹果"));
    grid.setText(0, 1, QStringLiteral("商品名称"));
    EXPECT_EQ(grid.text(1, 0), u"A001");
    EXPECT_EQ(grid.text(1, 1), u"");
    EXPECT_EQ(grid.text(2, 1), u"苹果");
    EXPECT_EQ(grid.text(0, 1), u"商品名称");
    EXPECT_EQ(grid.model()->rowCount(), 2);  // the header is not a data row

    // Outside the grid: empty text, writes ignored.
    grid.setText(3, 0, QStringLiteral("x"));
    grid.setText(1, 2, QStringLiteral("x"));
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 2);
    EXPECT_EQ(grid.text(3, 0), u"");
    EXPECT_EQ(grid.text(-1, 0), u"");

    // Shrinking drops rows and columns for good.
    grid.setCols(1);
    grid.setCols(2);
    EXPECT_EQ(grid.text(2, 1), u"");
    grid.setRows(2);
    grid.setRows(3);
    EXPECT_EQ(grid.text(1, 0), u"A001");
    EXPECT_EQ(grid.text(2, 0), u"");
    grid.setRows(0);
    EXPECT_EQ(grid.rows(), 1);
}

TEST(FlexGrid, OneMergedColumnOfEqualNeighbours)
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("^行号|<姓名|<方式"));
    grid.setData({{"1", "李四", "现金"}, {"2", "李四", "现金"}, {"3", "张三", "现金"}, {"4", "张三", "卡"}, {"5", "李四", "卡"},
                  {"", "合计", ""}});
    auto spans = [&](int c) {
        QList<int> out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.rowSpan(r, c);
        return out;
    };
    // Runs of equal neighbours become one cell (each of its rows reports the
    // run); equal texts apart do not.
    grid.setMergedColumn(1);
    EXPECT_EQ(spans(1), (QList<int>{2, 2, 2, 2, 1, 1}));
    EXPECT_EQ(spans(2), (QList<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(grid.text(2, 1), u"李四");  // the merged cells keep their texts
    // Another column undoes the first; none undoes all.
    grid.setMergedColumn(2);
    EXPECT_EQ(spans(1), (QList<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(spans(2), (QList<int>{3, 3, 3, 2, 2, 1}));
    grid.setMergedColumn(-1);
    EXPECT_EQ(spans(2), (QList<int>{1, 1, 1, 1, 1, 1}));
    grid.setMergedColumn(3);
    EXPECT_EQ(spans(2), (QList<int>{1, 1, 1, 1, 1, 1}));
}

TEST(FlexGrid, BulkFillOfAHundredThousandRows)
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("^行号|<编码|>金额"));
    grid.resize(400, 300);
    grid.show();
    constexpr int n = 100000;
    std::vector<QStringList> rows;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows.push_back({QString::number(i), QStringLiteral("C%1").arg(i)});  // shorter than the columns
    grid.setData(std::move(rows));
    EXPECT_EQ(grid.rows(), n + 1);
    EXPECT_EQ(grid.text(n, 0), u"100000");
    EXPECT_EQ(grid.text(n, 1), u"C100000");
    EXPECT_EQ(grid.text(n, 2), u"");

    // The last row can be reached and is scrolled into view.
    grid.setRow(n);
    EXPECT_EQ(grid.row(), n);
    EXPECT_TRUE(grid.viewport()->geometry().contains(grid.cellRect().center()));

    std::vector<QStringList> more{{QStringLiteral("100001"), QStringLiteral("D"), QStringLiteral("1.00")}};
    grid.appendRows(std::move(more));
    EXPECT_EQ(grid.rows(), n + 2);
    EXPECT_EQ(grid.text(n + 1, 2), u"1.00");

    // A new fill replaces, it does not add.
    grid.setData({{QStringLiteral("1")}});
    EXPECT_EQ(grid.rows(), 2);
    grid.clearRows();
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.text(0, 1), u"编码");
}

TEST(FlexGrid, ClicksReportDataRowsOnly)
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("<编码|<名称"));
    grid.setData({{QStringLiteral("A"), QStringLiteral("甲")},
                  {QStringLiteral("B"), QStringLiteral("乙")},
                  {QStringLiteral("C"), QStringLiteral("丙")}});
    grid.resize(300, 300);
    grid.show();
    QSignalSpy clicked(&grid, &FlexGrid::rowClicked);

    const QPoint second = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);

    // The header row and the empty space below the last row.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    const QRect last = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, last.bottom() + 30));
    EXPECT_EQ(clicked.count(), 0);

    // The keyboard reaches a row too: the arrows move, Enter chooses.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(clicked.count(), 0);
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 3);
}

TEST(FlexGrid, CurrentCellStaysInsideTheGrid)
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("<编码|<名称"));
    EXPECT_EQ(grid.row(), 0);
    grid.setRow(1);  // no data rows yet
    EXPECT_EQ(grid.row(), 0);
    grid.setRows(4);
    grid.setRow(3);
    grid.setCol(1);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 1);
    for (int r : {0, 4, -1}) {
        grid.setRow(r);
        EXPECT_EQ(grid.row(), 3) << r;
    }
    grid.setCol(2);
    EXPECT_EQ(grid.col(), 1);
}

}  // namespace
