/*
 * Writes workbooks through ui::writeWorkbook and reads them back with XlsxReader to check the
 * title, the criteria row, the header styling, typed cells, column widths and column formats, then
 * checks ui::exportPath and ui::columnLetter. memberLayout supplies the layout, with or without a
 * criteria row. Each test writes into its own QTemporaryDir.
 */
#include "ui/export.h"
#include "support/xlsx_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::XlsxReader;

namespace {

// Builds a four-column layout, where lastColumn 3 is the zero-based column D. With criteria the
// sheet runs title row 1, criteria row 2 and header row 3. Without it the header moves up to row
// 2, so data starts at row 4 or row 3.
ui::ExportLayout memberLayout(bool criteria)
{
    ui::ExportLayout l;
    l.lastColumn = 3;
    l.title = QStringLiteral("会员资料");
    l.titleSize = 12;
    if (criteria)
        l.criteria = {{{0, 1}, false, QStringLiteral("查询时间：2026-1-1 至 2026-12-31")}};
    l.headerRow = criteria ? 3 : 2;
    l.headerSize = 10;
    l.headerAlign = {0, 3};
    l.headerFont = {0, 2};
    l.captions = {QStringLiteral("会员编码"), QStringLiteral("会员姓名"), QStringLiteral("生日"), QStringLiteral("消费")};
    // Column spans are zero-based and inclusive: columns 0 and 1 are text, 2 a date and 3 money.
    // The width entry for column 1 follows the one for 0..3, and the checks expect column B at 20
    // and column A at 12.
    l.formats = {
        {{0, 1}, ui::ExportLayout::Property::Text, 0},
        {{2, 2}, ui::ExportLayout::Property::Date, 0},
        {{3, 3}, ui::ExportLayout::Property::Money, 0},
        {{0, 3}, ui::ExportLayout::Property::Width, 12},
        {{1, 1}, ui::ExportLayout::Property::Width, 20},
    };
    l.gridColumns = 4;
    return l;
}

TEST(ExportWorkbook, KeepsTheLayoutAndTypesTheCells)
{
    // Runs the whole check once per layout shape; the header row h shifts every address built
    // through at().
    for (bool criteria : {false, true}) {
        SCOPED_TRACE(criteria);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        const std::vector<QStringList> rows = {
            {QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("2003-05-07"), QStringLiteral("1,234.50")},
            {QStringLiteral("0002"), QStringLiteral("O'Brien"), QString(), QStringLiteral("-0.5")},
        };
        ASSERT_TRUE(ui::writeWorkbook(path, memberLayout(criteria), rows));

        XlsxReader x(path);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.cell(QStringLiteral("A1")).value, u"会员资料");
        EXPECT_TRUE(x.cell(QStringLiteral("A1")).bold);
        EXPECT_EQ(x.cell(QStringLiteral("A1")).fontSize, 12);
        EXPECT_EQ(x.cell(QStringLiteral("A1")).fontName, u"宋体");
        // lastColumn 3 makes the title merge run from A to D, and the criteria span {0, 1} gives
        // the A2:B2 merge checked below.
        EXPECT_TRUE(x.merges().contains(QStringLiteral("A1:D1")));

        const int h = criteria ? 3 : 2;
        auto at = [h](const char* col, int offset) { return QString::fromLatin1(col) + QString::number(h + offset); };
        if (criteria) {
            EXPECT_EQ(x.cell(QStringLiteral("A2")).value, u"查询时间：2026-1-1 至 2026-12-31");
            EXPECT_TRUE(x.merges().contains(QStringLiteral("A2:B2")));
        }
        EXPECT_EQ(x.cell(at("A", 0)).value, u"会员编码");
        EXPECT_EQ(x.cell(at("D", 0)).value, u"消费");
        EXPECT_TRUE(x.cell(at("A", 0)).bold);
        EXPECT_EQ(x.cell(at("A", 0)).fontSize, 10);
        EXPECT_FALSE(x.cell(at("D", 0)).bold);  // outside the header font span

        // A code stays text, leading zeros and all.
        EXPECT_EQ(x.cell(at("A", 1)).value, u"0001");
        EXPECT_FALSE(x.cell(at("A", 1)).isNumber);
        EXPECT_EQ(x.cell(at("A", 1)).numFormat, u"@");
        EXPECT_EQ(x.cell(at("B", 2)).value, u"O'Brien");
        // 2003-05-07 is Excel day 37748.
        EXPECT_TRUE(x.cell(at("C", 1)).isNumber);
        EXPECT_EQ(x.cell(at("C", 1)).value.toDouble(), 37748);
        EXPECT_EQ(x.cell(at("C", 1)).numFormat, u"yyyy\"年\"m\"月\"d\"日\"");
        EXPECT_TRUE(x.cell(at("D", 1)).isNumber);
        EXPECT_EQ(x.cell(at("D", 1)).value.toDouble(), 1234.5);
        EXPECT_EQ(x.cell(at("D", 1)).numFormat, u"#,##0.00_ ");
        EXPECT_EQ(x.cell(at("D", 2)).value.toDouble(), -0.5);
        // Two data rows follow header row h, so lastRow is h + 2: 5 with criteria, 4 without.
        EXPECT_EQ(x.lastRow(), h + 2);

        // The file holds the width plus Excel's cell padding; Excel shows 12 and 20.
        EXPECT_NEAR(x.columnWidth(0), 12.71, 0.01);
        EXPECT_NEAR(x.columnWidth(1), 20.71, 0.01);
        EXPECT_EQ(x.columnFormat(2), u"yyyy\"年\"m\"月\"d\"日\"");
    }
}

TEST(ExportWorkbook, FileNamesStayInTheExportFolder)
{
    QTemporaryDir dir;
    const QString a = ui::exportPath(dir.path(), QStringLiteral("../会员/资料"));
    EXPECT_TRUE(a.startsWith(dir.path() + QStringLiteral("/exports/")));
    // "/exports/" is nine characters, so mid() leaves only the file name; neither the ".." nor the
    // slashes of the requested name may survive into it.
    EXPECT_FALSE(a.mid(dir.path().size() + 9).contains(u'/'));
    EXPECT_EQ(ui::columnLetter(0), u"A");
    EXPECT_EQ(ui::columnLetter(25), u"Z");
    // Indexes are zero-based: 25 is the last single letter and 26 would be AA, so 27 is AB.
    EXPECT_EQ(ui::columnLetter(27), u"AB");
}

TEST(ExportWorkbook, BlanksAreEmptyCellsAndTheSavingIsAnnounced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    const std::vector<QStringList> rows = {
        {QStringLiteral("0001"), QStringLiteral(" "), QStringLiteral("    "), QStringLiteral("1.00")},
    };
    std::vector<int> told;
    // The callback records each progress value handed back during the write.
    ASSERT_TRUE(ui::writeWorkbook(path, memberLayout(false), rows, [&](int done) { told.push_back(done); }));
    XlsxReader x(path);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.cell(QStringLiteral("A3")).value, u"0001");
    EXPECT_TRUE(x.cell(QStringLiteral("B3")).value.isEmpty());
    EXPECT_TRUE(x.cell(QStringLiteral("C3")).value.isEmpty());
    // With one row the callback hears 1 after that row, then -1, which this test takes as the
    // announcement that the file is saved.
    EXPECT_EQ(told, (std::vector<int>{1, -1}));
}

}  // namespace
