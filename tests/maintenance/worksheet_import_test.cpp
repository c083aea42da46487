#include "db/database.h"
#include "db/schema.h"
#include "maintenance/worksheet_import.h"
#include "support/temp_database.h"
#include "support/workbook_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace maintenance;
using testing_support::SheetCell;
using testing_support::SheetRows;

namespace {

const QDate kToday(2026, 12, 13);

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class WorksheetImport : public ::testing::Test {
protected:
    QString sheet(const SheetRows& rows)
    {
        const QString path = QDir(t.dir()).filePath(QStringLiteral("sheet%1.xlsx").arg(++m_files));
        EXPECT_TRUE(testing_support::writeXlsx(path, rows));
        return path;
    }

    WorksheetImportCount import(WorksheetKind kind, const SheetRows& rows)
    {
        return importWorkbook(db(), kind, sheet(rows), kToday);
    }

    // The stored row of that code, its fields joined by "|".
    QString stored(const char* table, const QString& code)
    {
        // The stored columns by name: a server adds its own row number.
        QStringList columns;
        for (const db::schema::Column& c : db::schema::table(s(table)).columns)
            columns << db::schema::quoted(c.name);
        db::Statement st =
            db().prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE 编码 = ?").arg(columns.join(u", "), s(table)));
        st.bindAll(code);
        if (!st.step())
            return QStringLiteral("(none)");
        QStringList fields;
        for (int i = 0; i < st.columnCount(); ++i)
            fields << (st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
        return fields.join(u'|');
    }

    int count(const char* table)
    {
        return db().scalar<int>(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(s(table)));
    }

    db::Database& db() { return t.db(); }
    testing_support::TempDatabase t;
    int m_files = 0;
};

std::vector<SheetCell> header(int columns)
{
    std::vector<SheetCell> row;
    for (int i = 0; i < columns; ++i)
        row.emplace_back(QStringLiteral("列%1").arg(i + 1));
    return row;
}

TEST_F(WorksheetImport, MemberRowsTakeTheirCellsAndTheDefaultsOfEmptyOnes)
{
    const SheetRows rows = {
        header(19),
        // Every field given: codes typed as numbers, dates as date cells and as text.
        {1001.0, s(" 张三 "), s("男"), s("汉"), s("大学"), QDate(1980, 5, 3), s("110101198005030011"), s("澄霁公司"),
         s("会计"), s("北京路1号"), 13800001111.0, s("zs@example.com"), s("2020年3月1日"), s("100001"), s("书法"),
         s("老顾客"), 1234.5, s("2026/12/1"), s("A")},
        // Only the three key cells: everything else from the defaults.
        {s("1002"), s("李四"), s("女")},
        // Levels are exact; spending and last visit that are not usable fall back.
        {s("1003"), s("王五"), s("男"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, s("很多"), s("昨天"), s("b")},
        {s("1004"), s("赵六"), s("男"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, s("B")},
        {s("1005"), s("钱七"), s("男"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, s("AB")},
    };
    const WorksheetImportCount c = import(WorksheetKind::Members, rows);
    EXPECT_EQ(c.added, 5);
    EXPECT_EQ(c.skipped, 0);
    EXPECT_EQ(stored("会员资料", s("1001")),
              s("1001|张三|男|汉|大学|1980-05-03|110101198005030011|澄霁公司|会计|北京路1号|13800001111|zs@example.com|"
                "2020-03-01|100001|书法|老顾客|12345000|2026-12-01|A"));
    EXPECT_EQ(stored("会员资料", s("1002")), s("1002|李四|女| | |2006-12-13| | | | | | |2024-12-13| | | |0|2026-12-13|C"));
    EXPECT_TRUE(stored("会员资料", s("1003")).endsWith(s("|0|2026-12-13|C")));
    EXPECT_TRUE(stored("会员资料", s("1004")).endsWith(s("|B")));
    EXPECT_TRUE(stored("会员资料", s("1005")).endsWith(s("|C")));
}

TEST_F(WorksheetImport, GoodsAndEmployeesTakeTheirColumnsAndDefaults)
{
    EXPECT_EQ(import(WorksheetKind::Goods, {header(9), {s("S1"), s("毛巾"), s("日用"), {}, {}, {}, {}, {}, {}},
                                            {s("S2"), s("香皂"), s("日用"), s("100g"), s("上海"), s("块"), 12.5, s("洗手"), s("1.5")}})
                  .added,
              2);
    EXPECT_EQ(stored("商品资料", s("S1")), s("S1|毛巾|日用| | | |0| |0"));
    EXPECT_EQ(stored("商品资料", s("S2")), s("S2|香皂|日用|100g|上海|块|125000|洗手|15000"));
    // Numbers far from 1 are read in full, not as "1e-05" that no amount takes.
    EXPECT_EQ(import(WorksheetKind::Goods, {header(9), {s("S3"), s("针"), s("日用"), {}, {}, {}, 0.00005, {}, 1e12}}).added, 1);
    EXPECT_EQ(stored("商品资料", s("S3")), s("S3|针|日用| | | |1| |10000000000000000"));

    EXPECT_EQ(import(WorksheetKind::Employees, {header(14), {s("E1"), s("赵六"), s("男")}}).added, 1);
    EXPECT_EQ(stored("员工资料", s("E1")), s("E1|赵六|男| | |2006-12-13| | | | |2024-12-13| | | "));
}

// The data ends at the first row with an empty key cell; the closing
// message says so when rows with cells follow, so none is lost unseen.
TEST_F(WorksheetImport, TheDataEndsAtTheFirstRowWithAnEmptyKeyCell)
{
    struct Case {
        const char* what;
        SheetRows rows;
        int added;
        const char* summary;
    };
    const Case cases[] = {
        {"only the header", {header(19)}, 0, "0 条记录成功导入！"},
        {"row 2 without its code",
         {header(19), {{}, s("李四"), s("女")}, {s("1003"), s("王五"), s("男")}},
         0,
         "0 条记录成功导入！\n第 2 行的编码为空，该行及其后的 1 行没有导入。"},
        {"a blank row in the middle",
         {header(19), {s("1001"), s("张三"), s("男")}, {}, {s("1003"), s("王五"), s("男")}, {}, {s("1005")}},
         1,
         "1 条记录成功导入！\n第 3 行是空行，其后的 2 行没有导入。"},
        {"a last row without its sex",
         {header(19), {s("1001"), s("张三"), s("男")}, {s("1002"), s("李四"), s("  ")}},
         1,
         "1 条记录成功导入！\n第 3 行的性别为空，该行没有导入。"},
        {"blank rows at the end", {header(19), {s("1001"), s("张三"), s("男")}, {}, {}}, 1, "1 条记录成功导入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM 会员资料"));
        const WorksheetImportCount count = import(WorksheetKind::Members, c.rows);
        EXPECT_EQ(count.added, c.added);
        EXPECT_EQ(worksheetImportSummary(count), s(c.summary));
        EXPECT_EQ(this->count("会员资料"), c.added);
    }
}

// A number under a format of digit places goes into a text column as the
// sheet shows it and into an amount as the number; a formula's unsure 0
// serves an amount but refuses a text; digits the format hides are empty.
TEST_F(WorksheetImport, FormattedAndUnsureNumbersByColumn)
{
    const auto number = [](double v, const char* shown, bool unsure = false) {
        Cell c;
        c.kind = Cell::Kind::Number;
        c.number = v;
        c.text = QString::number(v);
        c.formatted = shown != nullptr;
        c.shown = shown ? s(shown) : QString();
        c.unsure = unsure;
        return c;
    };
    const auto text = [](const char* value) {
        Cell c;
        c.kind = Cell::Kind::Text;
        c.text = s(value);
        return c;
    };
    std::vector<Cell> row(19);
    row[0] = number(126, "000126");
    row[1] = text("张三");
    row[2] = text("男");
    row[10] = number(13800138000.0, "138-0013-8000");
    row[16] = number(126, "000126");  // 消费
    const std::vector<FieldValue> values = worksheetRowValues(WorksheetKind::Members, row, 2, kToday);
    EXPECT_EQ(std::get<QString>(values[0]), s("000126"));
    EXPECT_EQ(std::get<QString>(values[10]), s("138-0013-8000"));
    EXPECT_EQ(std::get<Currency>(values[16]), Currency::fromUnits(1260000));

    row[16] = number(0, nullptr, true);
    EXPECT_EQ(std::get<Currency>(worksheetRowValues(WorksheetKind::Members, row, 2, kToday)[16]), Currency());
    row[1] = number(0, nullptr, true);
    try {
        worksheetRowValues(WorksheetKind::Members, row, 7, kToday);
        ADD_FAILURE() << "taken";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.message(), s("第 7 行 B 列（姓名）是公式，文件中没有保存它的计算结果。请用电子表格程序打开此文件，"
                                 "另存为 .xlsx 或 .ods 文件后再导入"));
    }

    // A code whose format shows nothing for it ends the data.
    Sheet sheet;
    sheet.rows = {std::vector<Cell>(19), {number(0, ""), text("李四"), text("女")}};
    EXPECT_EQ(worksheetData(WorksheetKind::Members, sheet).rows, 0);
}

// Sheets saved by LibreOffice: formula results, codes whose format pads
// them with zeros and a missing code mid-sheet import as the sheet shows
// them, whichever format the sheet was saved in.
TEST_F(WorksheetImport, SheetsOfASpreadsheetProgramImportAsTheyShow)
{
    for (const char* name : {"shown_members.xls", "shown_members.xlsx", "shown_members.ods"}) {
        SCOPED_TRACE(name);
        db().exec(QStringLiteral("DELETE FROM 会员资料"));
        const WorksheetImportCount count =
            importWorkbook(db(), WorksheetKind::Members, s(TEST_DATA_DIR "/") + s(name), kToday);
        EXPECT_EQ(worksheetImportSummary(count), s("3 条记录成功导入！\n第 5 行的编码为空，该行及其后的 2 行没有导入。"));
        EXPECT_EQ(stored("会员资料", s("000126")),
                  s("000126|张三|男| | |1990-05-17| | | | |138-0013-8000| |2024-12-13|010010| | |0|2026-12-13|C"));
        EXPECT_EQ(stored("会员资料", s("2002")),
                  s("2002|李四|女| | |1985-03-08| | | | |13900139000| |2024-12-13| | | |1250000|2026-12-13|C"));
        EXPECT_EQ(stored("会员资料", s("1003")), s("1003|王五|男| | |2000-02-29| | | | | | |2024-12-13| | | |0|2026-12-13|C"));
    }
    for (const char* name : {"formula_names.xlsx", "formula_names.ods", "formula_names_excel.xls"}) {
        SCOPED_TRACE(name);
        db().exec(QStringLiteral("DELETE FROM 会员资料"));
        importWorkbook(db(), WorksheetKind::Members, s(TEST_DATA_DIR "/") + s(name), kToday);
        EXPECT_TRUE(stored("会员资料", s("2001")).startsWith(s("2001|李四|女|"))) << stored("会员资料", s("2001")).toStdString();
    }
}

TEST_F(WorksheetImport, CodesAlreadyStoredOrRepeatedAreCountedAsSkippedNotAsImported)
{
    db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 性别) VALUES ('1001', '旧名', '男')"));
    const WorksheetImportCount c = import(WorksheetKind::Members, {header(19),
                                                                    {s("1001"), s("张三"), s("男")},
                                                                    {s("1002"), s("李四"), s("女")},
                                                                    {s("1002"), s("李四二"), s("女")}});
    EXPECT_EQ(c.added, 1);
    EXPECT_EQ(c.skipped, 2);
    EXPECT_TRUE(stored("会员资料", s("1001")).startsWith(s("1001|旧名|")));
    EXPECT_EQ(worksheetImportSummary(c), s("1 条记录成功导入！\n2 条记录的编码在系统中已经存在，没有导入。"));
    EXPECT_EQ(worksheetImportSummary({3, 0, {}}), s("3 条记录成功导入！"));
}

TEST_F(WorksheetImport, ACellItsColumnCannotHoldStopsTheImportWithNothingWritten)
{
    struct Case {
        WorksheetKind kind;
        std::vector<SheetCell> bad;  // the sheet's row 4, after two good rows
        const char* says;
    };
    const Case cases[] = {
        {WorksheetKind::Members, {s("1009"), s("坏行"), s("男"), {}, {}, s("不知道")}, "第 4 行 F 列（生日）"},
        {WorksheetKind::Members, {s("1009"), s("坏行"), s("男"), s("维吾尔族")}, "第 4 行 D 列（民族）"},
        {WorksheetKind::Members, {s("1009"), s("坏行"), s("男"), {}, {}, {}, {}, {}, {}, {}, {}, {}, s("2026-2-30")},
         "第 4 行 M 列（入会）"},
        {WorksheetKind::Goods, {s("S9"), s("坏货"), s("日用"), {}, {}, {}, s("十元")}, "第 4 行 G 列（售价）"},
        {WorksheetKind::Goods, {s("S9"), s("坏货"), {}}, "第 4 行 C 列（类别）"},
        {WorksheetKind::Employees, {s("E9"), QString(21, u'名'), s("男")}, "第 4 行 B 列（姓名）"},
        // An identity card number typed as a number has lost its last digits.
        {WorksheetKind::Members, {s("1009"), s("坏行"), s("男"), {}, {}, {}, 110101198005030011.0}, "第 4 行 G 列（身份）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const bool goods = c.kind == WorksheetKind::Goods;
        SheetRows rows = {header(19)};
        for (const char* code : {"G1", "G2"})
            rows.push_back({s(code), s("好行"), goods ? s("日用") : s("男")});
        rows.push_back(c.bad);
        rows.push_back({s("G5"), s("好行"), goods ? s("日用") : s("男")});
        try {
            import(c.kind, rows);
            ADD_FAILURE() << "imported";
        } catch (const WorkbookError& e) {
            EXPECT_TRUE(e.message().contains(s(c.says))) << e.message().toStdString();
        }
        EXPECT_EQ(count(worksheetTable(c.kind).toUtf8().constData()), 0);
    }
}

// A database that cannot grow fails the import for the disk, not for a
// row of the sheet, and keeps none of the rows.
TEST_F(WorksheetImport, AFullDiskIsToldAsOneNotAsABadRow)
{
    SheetRows rows = {header(19)};
    for (int i = 0; i < 500; ++i)
        rows.push_back({QStringLiteral("2%1").arg(i, 4, 10, QChar(u'0')), s("某某某某某某某某"), s("男")});
    const QString path = sheet(rows);
    db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(db().scalar<int>(QStringLiteral("PRAGMA page_count"))));
    try {
        importWorkbook(db(), WorksheetKind::Members, path, kToday);
        ADD_FAILURE() << "imported";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.diskFault(), db::DiskFault::Full);
        EXPECT_EQ(e.message(), s("磁盘已满，数据无法写入数据库文件，请腾出磁盘空间后再试"));
    }
    EXPECT_EQ(count("会员资料"), 0);
}

TEST_F(WorksheetImport, AFileThatIsNoWorkbookWritesNothing)
{
    const QString path = QDir(t.dir()).filePath(QStringLiteral("members.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("编码,姓名,性别\n1001,张三,男\n");
    f.close();
    EXPECT_THROW(importWorkbook(db(), WorksheetKind::Members, path, kToday), WorkbookError);
    EXPECT_EQ(count("会员资料"), 0);
}

// A sheet past a bound of the reader is refused before anything is written,
// though its first rows would have gone in.
TEST_F(WorksheetImport, ASheetPastTheReadersBoundsWritesNothing)
{
    // An .ods (a spreadsheet program refuses to write such a cell to .xlsx)
    // whose third row has 33,792 spaces in one cell.
    const QByteArray cell = "<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>";
    auto row = [&](const QByteArray& a, const QByteArray& b) {
        return "<table:table-row>" + QByteArray(cell).replace("%1", a) + QByteArray(cell).replace("%1", b)
            + "</table:table-row>";
    };
    const QString path = QDir(t.dir()).filePath(QStringLiteral("members.ods"));
    ASSERT_TRUE(testing_support::writeOds(
        path, "<table:table>" + row("编码", "姓名") + row("1001", "张三")
                  + row("1002", QByteArray("<text:s text:c=\"1024\"/>").repeated(33)) + "</table:table>"));
    try {
        importWorkbook(db(), WorksheetKind::Members, path, kToday);
        ADD_FAILURE() << "imported";
    } catch (const WorkbookError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("工作簿太大，无法读取：") + QFileInfo(path).fileName()))
            << e.what();
    }
    EXPECT_EQ(count("会员资料"), 0);
}

TEST_F(WorksheetImport, KindsAndColumnLetters)
{
    EXPECT_EQ(worksheetKind(s("Hyzl")), WorksheetKind::Members);
    EXPECT_EQ(worksheetKind(s("Ygzl")), WorksheetKind::Employees);
    EXPECT_EQ(worksheetKind(s("Spzl")), WorksheetKind::Goods);
    EXPECT_FALSE(worksheetKind(s("hyzl")).has_value());
    EXPECT_EQ(worksheetColumns(WorksheetKind::Members), 19);
    EXPECT_EQ(worksheetColumns(WorksheetKind::Employees), 14);
    EXPECT_EQ(worksheetColumns(WorksheetKind::Goods), 9);
    EXPECT_EQ(columnLetter(0), s("A"));
    EXPECT_EQ(columnLetter(18), s("S"));
    EXPECT_EQ(columnLetter(26), s("AA"));
}

}  // namespace
