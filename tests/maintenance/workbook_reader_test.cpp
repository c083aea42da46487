/*
 * Tests maintenance::readWorksheet on .xlsx, .xls and .ods files from three sources: .xlsx written
 * by libxlsxwriter, committed fixtures under TEST_DATA_DIR, and zips of hand-written parts
 * (handXlsx, handOds) for XML a spreadsheet program would not write. describe() turns each cell
 * into one string marked "T", "N" or "D", so whole sheets compare as tables and print as text on
 * failure. Other tests cover formulas with and without stored results, .xls formula tokens, date
 * serials and number formats, the choice of the active sheet, and unreadable files, which must all
 * give a WorkbookError. The last tests cover the progress callback and the ReadLimits bounds, just
 * past and just inside them.
 */
#include "maintenance/workbook_reader.h"
#include "maintenance/xls_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

using maintenance::Cell;
using maintenance::readWorksheet;
using maintenance::Sheet;
using maintenance::WorkbookError;

namespace {

// The described cells of one row. A type of this file's own, so that a
// failure prints them as text: a PrintTo for QString itself would lose to
// the byte dump other test files instantiate for it.
struct Row : QStringList {
    using QStringList::QStringList;
    // Lets describe() results and QStringList slices such as mid() become a Row.
    Row(const QStringList& cells) : QStringList(cells) {}
};

// Declared beside Row so that gtest finds it by argument-dependent lookup when printing a failure.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << '[' << row.join(QStringLiteral(" | ")).toStdString() << ']';
}

// Files made once with LibreOffice from the same content as writeMembers().
QString dataFile(const char* name)
{
    // TEST_DATA_DIR is a string-literal macro, joined to "/" at compile time.
    return QStringLiteral(TEST_DATA_DIR "/") + QString::fromUtf8(name);
}

// "T 张三", "N 1001", "D 1985-03-12", "" for an empty cell.
Row describe(const std::vector<Cell>& row)
{
    // Rows are padded to the asked column count by the reader; each cell adds exactly one string
    // here.
    Row out;
    for (const Cell& c : row) {
        switch (c.kind) {
        case Cell::Kind::Empty:
            // An Empty cell should carry no text; if it does, "? " makes that show in a failure
            // instead of looking like "".
            out << (c.text.isEmpty() ? QString() : QStringLiteral("? ") + c.text);
            break;
        case Cell::Kind::Text:
            out << QStringLiteral("T ") + c.text;
            break;
        case Cell::Kind::Number:
            // A number shows its digits in the sheet's own form only when formatted: 126 under
            // 000000 gives "N 126 shown 000126", and " unsure" is added when the reader flagged
            // the value.
            out << QStringLiteral("N ") + c.text + (c.formatted ? QStringLiteral(" shown ") + c.shown : QString())
                    + (c.unsure ? QStringLiteral(" unsure") : QString());
            break;
        case Cell::Kind::Date:
            out << QStringLiteral("D ") + c.text;
            break;
        }
    }
    return out;
}

std::vector<Row> describe(const Sheet& sheet)
{
    std::vector<Row> rows;
    for (const auto& row : sheet.rows)
        rows.push_back(describe(row));
    return rows;
}

// Reads and fails the test (instead of crashing it) on a WorkbookError.
Sheet read(const QString& path, int columns)
{
    // On error the test fails but gets an empty Sheet, so the checks that follow compare against
    // no rows instead of crashing.
    try {
        return readWorksheet(path, columns);
    } catch (const WorkbookError& e) {
        ADD_FAILURE() << "WorkbookError: " << e.what();
        return {};
    }
}

// The member sheet of the committed fixtures: a header, three members,
// a date with a time, a built-in date format, a two-line address, gaps.
void writeMembers(const QString& path)
{
    // The stamp format holds a time, so reading it as a date shows the time dropped. Format index
    // 14 is the built-in date that the date-serial cases also use. Nothing is ever written in
    // column H.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* stamp = workbook_add_format(wb);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
    lxw_format* builtin = workbook_add_format(wb);
    format_set_num_format_index(builtin, 14);
    const char* header[] = {"编码", "姓名", "性别", "生日", "消费", "电话", "地址"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    lxw_datetime born1 = {1985, 3, 12, 8, 30, 0};
    lxw_datetime born2 = {1990, 1, 5, 0, 0, 0};
    worksheet_write_number(ws, 1, 0, 1001, nullptr);
    worksheet_write_string(ws, 1, 1, "张三", nullptr);
    worksheet_write_string(ws, 1, 2, "男", nullptr);
    worksheet_write_datetime(ws, 1, 3, &born1, stamp);
    worksheet_write_number(ws, 1, 4, 12.5, nullptr);
    worksheet_write_string(ws, 1, 6, "北京市\n海淀区", nullptr);
    worksheet_write_string(ws, 2, 0, "A002", nullptr);
    worksheet_write_string(ws, 2, 1, " 李四 ", nullptr);
    worksheet_write_string(ws, 2, 2, "女", nullptr);
    worksheet_write_datetime(ws, 2, 3, &born2, builtin);
    worksheet_write_number(ws, 2, 4, 0, nullptr);
    worksheet_write_number(ws, 2, 5, 13800138000.0, nullptr);
    worksheet_write_number(ws, 3, 0, 1003, nullptr);
    worksheet_write_string(ws, 3, 1, "王五", nullptr);
    worksheet_write_number(ws, 3, 4, 100.25, nullptr);
    worksheet_write_string(ws, 3, 5, "010-1234", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// An archive of hand-written parts, for what a spreadsheet program would
// never write but another producer might.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces an archive already at the path.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        // With freep 0, libzip neither copies nor frees the buffer and reads it at zip_close, so
        // `entries` must outlive that call, which it does as a parameter.
        zip_source_t* source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_OVERWRITE), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0);
}

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// `extra` goes before <sheets>; the date tests pass <workbookPr> through it.
QByteArray xlsxWorkbook(const QByteArray& extra = {})
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMain
        + "\" xmlns:r=\"" + kRels + "\">" + extra
        + "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// The styles target is absolute while the others are relative, so the reader must resolve both
// forms for these files to read.
QByteArray xlsxRels()
{
    return QByteArray("<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"")
        + kRels + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
        + kRels + "/styles\" Target=\"/xl/styles.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRels
        + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
}

// Wraps the row XML in a worksheet, with an empty mergeCells after sheetData.
QByteArray xlsxSheet(const QByteArray& sheetData)
{
    return QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"") + kMain + "\"><sheetData>"
        + sheetData + "</sheetData><mergeCells count=\"0\"/></worksheet>";
}

// Cell styles 0.. with the given number formats: a built-in id ("14") or a
// code ("000000", "0"); custom ones get ids from 164.
QByteArray xlsxStyles(const QStringList& formats)
{
    QByteArray numFmts;
    QByteArray xfs = "<xf numFmtId=\"0\"/>";
    int custom = 164;
    for (const QString& f : formats) {
        bool number = false;
        const int id = f.toInt(&number);
        if (number && !f.startsWith(u'0')) {
            xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\" applyNumberFormat=\"1\"/>";
        } else {
            QString code = f.toHtmlEscaped();
            numFmts += "<numFmt numFmtId=\"" + QByteArray::number(custom) + "\" formatCode=\""
                + code.toUtf8() + "\"/>";
            xfs += "<xf numFmtId=\"" + QByteArray::number(custom++) + "\"/>";
        }
    }
    // The cell style xfs come first and must not be taken for cell formats.
    return QByteArray("<?xml version=\"1.0\"?><styleSheet xmlns=\"") + kMain + "\"><numFmts>"
        + numFmts + "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" + xfs
        + "</cellXfs></styleSheet>";
}

QByteArray xlsxStrings(const QByteArray& items)
{
    return QByteArray("<?xml version=\"1.0\"?><sst xmlns=\"") + kMain + "\">" + items + "</sst>";
}

class WorkbookReader : public ::testing::Test {
protected:
    // A path inside this fixture's temporary folder, which is removed with the fixture.
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Writes raw bytes under the name; the QFile closes on return, so the content is on disk for
    // the caller.
    QString writeFile(const char* name, const QByteArray& content) const
    {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // An .xlsx of hand-written parts.
    QString handXlsx(const QByteArray& sheetData, const QStringList& formats = {},
                     const QByteArray& strings = {}, const QByteArray& workbookExtra = {})
    {
        // Each call numbers its file (hand1.xlsx, hand2.xlsx, ...), so files made in a loop never
        // overwrite one another.
        const QString path = file("hand.xlsx").replace(".xlsx", QString::number(++m_files) + ".xlsx");
        writeZip(path, {{"xl/workbook.xml", xlsxWorkbook(workbookExtra)},
                        {"xl/_rels/workbook.xml.rels", xlsxRels()},
                        {"xl/worksheets/sheet1.xml", xlsxSheet(sheetData)},
                        {"xl/styles.xml", xlsxStyles(formats)},
                        {"xl/sharedStrings.xml", xlsxStrings(strings)}});
        return path;
    }

    // An .ods of hand-written parts: the tables' XML, and the name of the
    // active one for settings.xml.
    QString handOds(const QByteArray& tables, const QByteArray& activeTable = {})
    {
        const QByteArray content =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.3\"><office:body>"
            "<office:spreadsheet>" + tables + "</office:spreadsheet></office:body></office:document-content>";
        // mimetype is added first, ahead of content.xml.
        std::vector<std::pair<const char*, QByteArray>> entries = {
            {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}};
        // With no active table no settings.xml is written at all, which is the case of the first
        // table being read.
        if (!activeTable.isEmpty())
            entries.push_back(
                {"settings.xml",
                 "<?xml version=\"1.0\"?><office:document-settings "
                 "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
                 "<config:config-item-set config:name=\"ooo:view-settings\">"
                 "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
                 "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
                 "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">"
                     + activeTable
                     + "</config:config-item></config:config-item-map-entry>"
                       "</config:config-item-map-indexed></config:config-item-set></office:settings>"
                       "</office:document-settings>"});
        const QString path = file("hand.ods").replace(".ods", QString::number(++m_files) + ".ods");
        writeZip(path, entries);
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

// Column H is always "" because 8 columns are asked for. The spaces around the second name are
// kept, and the date with a time reads as the day only.
const std::vector<Row> kMembers = {
    {"T 编码", "T 姓名", "T 性别", "T 生日", "T 消费", "T 电话", "T 地址", ""},
    {"N 1001", "T 张三", "T 男", "D 1985-03-12", "N 12.5", "", "T 北京市\n海淀区", ""},
    {"T A002", "T  李四 ", "T 女", "D 1990-01-05", "N 0", "N 13800138000", "", ""},
    {"N 1003", "T 王五", "", "", "N 100.25", "T 010-1234", "", ""},
};

// The same sheet saved by three programs reads the same, column H (never
// filled) included as an empty column.
TEST_F(WorkbookReader, SameCellsFromEveryFormat)
{
    // The .xlsx is written here on each run; the .xls and .ods are committed files of the same
    // content.
    writeMembers(file("members.xlsx"));
    for (const QString& path : {file("members.xlsx"), dataFile("members.xls"), dataFile("members.ods")}) {
        SCOPED_TRACE(path.toStdString());
        const Sheet sheet = read(path, 8);
        EXPECT_EQ(describe(sheet), kMembers);
        // Guards the indexing below when the row count differs; the comparison above already
        // reports that failure.
        if (sheet.rows.size() == kMembers.size()) {
            // Beyond the text, the numeric and date fields themselves must hold the values.
            EXPECT_EQ(sheet.rows[1][0].number, 1001);
            EXPECT_EQ(sheet.rows[1][3].date, QDate(1985, 3, 12));
            EXPECT_EQ(sheet.rows[3][4].number, 100.25);
        }
    }
}

// Made by LibreOffice from shown_members.fods (tests/data/make_shown_members.sh):
// formulas are read as their stored results, and a number under a format
// of digit places carries the digits the sheet shows, in every format.
TEST_F(WorkbookReader, FormulaResultsAndFormattedDigitsAsTheSheetShowsThem)
{
    // Each row is padded to 19 columns. A date stored as text stays "T", and a member with no code
    // has "" first.
    const std::vector<Row> expected = {
        {"T 编码", "T 姓名", "T 性别", "T 民族", "T 学历", "T 生日", "T 身份", "T 单位", "T 职业", "T 地址",
         "T 电话", "T 信箱", "T 入会", "T 邮编", "T 爱好", "T 补充", "T 消费", "T 时间", "T 等级"},
        {"N 126 shown 000126", "T 张三", "T 男", "", "", "D 1990-05-17", "", "", "", "",
         "N 13800138000 shown 138-0013-8000", "", "", "N 10010 shown 010010", "", "", "", "", ""},
        {"N 2002", "T 李四", "T 女", "", "", "T 1985/3/8", "", "", "", "", "N 13900139000", "", "", "", "", "",
         "N 125", "", ""},
        {"N 1003", "T 王五", "T 男", "", "", "D 2000-02-29", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"", "T 赵六", "T 男", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"N 1006", "T 钱七", "T 女", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"N 1007", "T 孙八", "T 男", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    for (const char* name : {"shown_members.xls", "shown_members.xlsx", "shown_members.ods"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(describe(read(dataFile(name), 19)), expected);
    }
}

// Formulas that give text. Excel stores the text with the formula, and so
// do .xlsx and .ods; LibreOffice's .xls holds 0 and leaves the computing to
// the program that opens it: that file is refused, naming the first such
// cell, never read as 0 or as empty.
TEST_F(WorkbookReader, FormulasGivingTextAreReadOrTheFileIsRefusedNamingTheCell)
{
    for (const char* name : {"formula_names.xlsx", "formula_names.ods", "formula_names_excel.xls"}) {
        SCOPED_TRACE(name);
        // Here the formula's stored text is read; column B of row 2 comes out as text.
        const Sheet sheet = read(dataFile(name), 4);
        ASSERT_EQ(sheet.rows.size(), 2u);
        EXPECT_EQ(describe(sheet.rows[1]), (Row{"N 2001", "T 李四", "T 女", ""}));
    }
    try {
        // LibreOffice's .xls stores no result for the text formula, so the read must throw, with a
        // 1-based row and column letter and the file's name.
        readWorksheet(dataFile("formula_names.xls"), 4);
        ADD_FAILURE() << "read";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("第 2 行 B 列是公式，文件中没有保存它的计算结果，无法读取：formula_names.xls\n"
                                              "请用电子表格程序打开此文件，另存为 .xlsx 或 .ods 文件后再导入。"));
    }
    // Only the asked columns count.
    EXPECT_EQ(describe(read(dataFile("formula_names.xls"), 1)), (std::vector<Row>{{"T 编码"}, {"N 2001"}}));
}

// What an .xls formula gives, from its tokens: only a formula that surely
// gives text is refused when LibreOffice stored 0 for it; one that may give
// anything marks its 0 as unsure.
TEST(XlsFormulaTokens, TheLastComputingTokenTellsWhatTheFormulaGives)
{
    using maintenance::xls::FormulaGives;
    struct Case {
        const char* what;
        QByteArray tokens;
        FormulaGives gives;
    };
    const QByteArray ref = QByteArray::fromHex("2401000000");          // B2
    const QByteArray area = QByteArray::fromHex("250100030000000000");  // A2:A4
    const QByteArray text = QByteArray::fromHex("17010078");           // "x"
    const QByteArray one = QByteArray::fromHex("1e0100");              // 1
    // Each case concatenates the labelled pieces above with further token bytes; only the last
    // computing token decides. A lone reference, an IF that may return a reference, a shared
    // formula's cell and a text cut short all give Anything.
    const Case cases[] = {
        {"a reference", ref, FormulaGives::Anything},
        {"1+1", one + one + "\x03", FormulaGives::Number},
        {"a text", text, FormulaGives::Text},
        {"B2&\"x\"", ref + text + "\x08", FormulaGives::Text},
        {"(B2&\"x\")", ref + text + "\x08\x15", FormulaGives::Text},
        {"LEFT(B2)", ref + QByteArray::fromHex("42017300"), FormulaGives::Text},
        {"IF(1,\"x\",B2)", one + text + ref + QByteArray::fromHex("42030100"), FormulaGives::Anything},
        {"SUM(A2:A4)", area + QByteArray::fromHex("19100000"), FormulaGives::Number},
        {"DATE(1,1,1)", one + one + one + QByteArray::fromHex("414100"), FormulaGives::Number},
        {"a shared formula's cell", QByteArray::fromHex("0101000000"), FormulaGives::Anything},
        {"a text cut short", QByteArray::fromHex("170500"), FormulaGives::Anything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(maintenance::xls::formulaGives(c.tokens), c.gives);
    }
}

TEST_F(WorkbookReader, ColumnsBeyondTheAskedOnesAreLeftOut)
{
    writeMembers(file("members.xlsx"));
    for (const QString& path : {file("members.xlsx"), dataFile("members.xls"), dataFile("members.ods")}) {
        SCOPED_TRACE(path.toStdString());
        // Asking for 2 columns gives exactly two cells per row, whatever the file holds further
        // right.
        const Sheet sheet = read(path, 2);
        const std::vector<Row> expected = {
            {"T 编码", "T 姓名"}, {"N 1001", "T 张三"}, {"T A002", "T  李四 "}, {"N 1003", "T 王五"}};
        EXPECT_EQ(describe(sheet), expected);
    }
}

// Calc writes the rest of a formatted sheet as rows and cells repeated a
// million and sixteen thousand times; none of them becomes a row.
TEST_F(WorkbookReader, RepeatedEmptyTailOfAnOdsSheetIsNoRows)
{
    // Only the header and one member count, although Calc stored repeated empty rows and cells
    // after them.
    const Sheet sheet = read(dataFile("members_tail.ods"), 19);
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(Row(describe(sheet.rows[1]).mid(0, 3)), (Row{"N 7", "T 赵六", ""}));
    // The one member row is still padded to the 19 asked columns.
    EXPECT_EQ(sheet.rows[1].size(), 19u);
}

// Shared strings (the default) and inline strings (libxlsxwriter's
// constant-memory mode) give the same cells.
TEST_F(WorkbookReader, XlsxCellsWithSharedOrInlineStrings)
{
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline" : "shared");
        const QString path = file(inlineStrings ? "inline.xlsx" : "shared.xlsx");
        lxw_workbook_options options = {};
        // constant_memory makes libxlsxwriter write inline strings instead of a shared-string
        // part.
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* iso = workbook_add_format(wb);
        format_set_num_format(iso, "yyyy-mm-dd");
        lxw_format* chinese = workbook_add_format(wb);
        format_set_num_format(chinese, "yyyy\"年\"m\"月\"d\"日\"");
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00 \"元\";[Red]-#,##0.00");
        lxw_datetime d = {2024, 2, 29, 23, 59, 0};
        worksheet_write_string(ws, 0, 0, "  会员 编码  ", nullptr);
        worksheet_write_number(ws, 0, 2, 1001, nullptr);  // B1 left empty
        // 0.1 + 0.2 is read as "0.3", not as the last-bit value of the double sum.
        worksheet_write_number(ws, 0, 3, 0.1 + 0.2, nullptr);
        worksheet_write_number(ws, 0, 4, -12.5, money);
        worksheet_write_datetime(ws, 1, 0, &d, iso);
        worksheet_write_datetime(ws, 1, 1, &d, chinese);
        // 1e15 comes back written out in digits, and -0.0 comes back as "0" (below).
        worksheet_write_number(ws, 1, 2, 1e15, nullptr);
        worksheet_write_number(ws, 1, 3, 123456789012345, nullptr);
        worksheet_write_number(ws, 1, 4, -0.0, nullptr);
        // With row index 2 left empty, the expected rows include an empty {} for it; column J lies
        // outside the five asked columns.
        worksheet_write_string(ws, 3, 1, "末行", nullptr);  // row 3 left empty
        worksheet_write_string(ws, 3, 9, "第十列", nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

        const std::vector<Row> expected = {
            {"T   会员 编码  ", "", "N 1001", "N 0.3", "N -12.5"},
            {"D 2024-02-29", "D 2024-02-29", "N 1000000000000000", "N 123456789012345", "N 0"},
            {},  // no cell in this row
            {"", "T 末行", "", "", ""},
        };
        EXPECT_EQ(describe(read(path, 5)), expected);
    }
}

TEST_F(WorkbookReader, XlsxWithOnlyAHeaderRowHasOneRow)
{
    const QString path = file("header.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "编码", nullptr);
    worksheet_write_string(ws, 0, 1, "名称", nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // A formatted empty row and a formatted blank cell add no rows, so only the header row is
    // read.
    worksheet_set_row(ws, 1, 20, bold);  // a formatted but empty row 2
    worksheet_write_blank(ws, 5, 0, bold);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const std::vector<Row> expected = {{"T 编码", "T 名称", ""}};
    EXPECT_EQ(describe(read(path, 3)), expected);
}

TEST_F(WorkbookReader, XlsxReadsTheActiveSheet)
{
    const QString path = file("active.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "说明");
    lxw_worksheet* second = workbook_add_worksheet(wb, "会员");
    worksheet_write_string(first, 0, 0, "说明页", nullptr);
    worksheet_write_string(second, 0, 0, "会员页", nullptr);
    // Makes the second sheet the active one; the reader must read it rather than the first.
    worksheet_activate(second);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    EXPECT_EQ(describe(read(path, 1)), std::vector<Row>{{"T 会员页"}});
}

// Which stored numbers are dates, and which day they are.
TEST_F(WorkbookReader, XlsxDateSerialsAndFormats)
{
    struct Case {
        const char* format;  // a built-in id or a format code
        const char* value;
        const char* expected;
        bool date1904 = false;
    };
    // In the 1904 system serials count 1462 days later, so 45351 gives a day 1462 days after the
    // 1900-system case. Formats with literal text, a colour or `_` padding stay plain numbers
    // unless their digit places show the value differently.
    const Case cases[] = {
        {"14", "1", "D 1900-01-01"},
        {"14", "59", "D 1900-02-28"},
        {"14", "61", "D 1900-03-01"},  // 60 is the 29 February 1900 that never was
        {"14", "0", "D 1899-12-31"},
        {"14", "45351.999", "D 2024-02-29"},  // the time of day is dropped
        {"14", "45351", "D 2028-03-01", true},
        {"14", "-1", "N -1"},
        {"22", "45351.5", "D 2024-02-29"},
        {"31", "45351", "D 2024-02-29"},  // a Chinese built-in date
        {"49", "45351", "N 45351"},       // text format
        {"2", "45351", "N 45351"},        // 0.00
        {"d/m/yy", "45351", "D 2024-02-29"},
        {"[$-804]yyyy\"年\"m\"月\"", "45351", "D 2024-02-29"},
        {"0.00\"days\"", "45351", "N 45351"},
        {"[Red]0.00", "45351", "N 45351"},
        {"0\\d", "45351", "N 45351 shown 45351d"},
        {"#,##0_m", "45351", "N 45351"},
        {"General", "45351.25", "N 45351.25"},
        // Digit places show a code as the sheet does: padded, with literal text.
        {"000000", "126", "N 126 shown 000126"},
        {"[Blue]000000", "126", "N 126 shown 000126"},
        {"000000", "12.5", "N 12.5 shown 000013"},
        {"000\\-0000\\-0000", "13800138000", "N 13800138000 shown 138-0013-8000"},
        {"000-0000-0000", "13800138000", "N 13800138000 shown 138-0013-8000"},
        {"\"No.\"0000;\"负\"0", "12", "N 12 shown No.0012"},
        {"[$¥-804]0", "12", "N 12 shown ¥12"},
        {"00", "12345", "N 12345"},  // more digits than places: all of them, as plain
        {"0", "126", "N 126"},
        {"0", "12.5", "N 12.5 shown 13"},
        {"1", "12.5", "N 12.5 shown 13"},  // the built-in "0"
        {"#", "0", "N 0 shown "},           // a place without a digit shows nothing
        {"0;-0;;@", "0", "N 0 shown "},     // zeros hidden
        {"000;-000;\"无\"", "0.3", "N 0.3 shown 000"},
        {"000;-000;\"无\"", "0", "N 0"},  // literal text alone: no digits to take
        {"000000", "-5", "N -5"},
        {"000000.00", "126", "N 126"},
        {"@", "126", "N 126"},
        {"[>100]000000", "126", "N 126"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.value);
        // One file per case, with A1 in style 1, which is the case's format; date1904 is switched
        // through workbookPr.
        const QString path =
            handXlsx(QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>") + c.value + "</v></c></row>",
                     {QString::fromUtf8(c.format)}, {},
                     c.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>");
        EXPECT_EQ(describe(read(path, 1)), std::vector<Row>{{QString::fromUtf8(c.expected)}});
    }
}

// A formula whose result the file does not hold (a generator that writes
// formulas without computing them) is refused, naming its cell; one of a
// column not asked for is of no concern.
TEST_F(WorkbookReader, XlsxFormulaWithoutItsResultIsRefusedNamingTheCell)
{
    // B3 holds a formula with no <v>. Asking for 2 columns reaches it, while asking for 1 reads
    // rows 1 and 2 as empty and A3 as 1.
    const QString path = handXlsx("<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"str\"><f>A3&amp;\"x\"</f></c></row>", {});
    try {
        readWorksheet(path, 2);
        ADD_FAILURE() << "read";
    } catch (const WorkbookError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("第 3 行 B 列是公式，文件中没有保存它的计算结果，无法读取：")))
            << e.what();
    }
    EXPECT_EQ(describe(read(path, 1)), (std::vector<Row>{{}, {}, {"N 1"}}));
}

// The forms a cell's value can take in the XML.
TEST_F(WorkbookReader, XlsxCellForms)
{
    // The second string's phonetic run (rPh) is not part of the text. In the third, _x000D_
    // becomes a carriage return while _x005F_ escapes the underscore, so _x0041_ stays literal.
    const QByteArray strings =
        "<si><t xml:space=\"preserve\"> 共享 </t></si>"
        "<si><r><rPr><b/></rPr><t>王</t></r><r><t>小明</t></r><rPh sb=\"0\" eb=\"1\"><t>wang</t></rPh></si>"
        "<si><t>一_x000D_二_x005F_x0041_</t></si>";
    // Row 5 holds only a cell beyond the fifth column, written out of order, and an empty string,
    // so the sheet ends at row 3.
    const QByteArray sheet =
        "<row r=\"2\">"
        "<c r=\"A2\" t=\"s\"><v>0</v></c>"
        "<c t=\"s\"><v>1</v></c>"  // no reference: the column after A
        "<c r=\"D2\" t=\"s\"><v>2</v></c>"
        "<c t=\"inlineStr\"><is><t>行内</t></is></c>"
        "</row>"
        "<row>"  // no number: the row after 2
        "<c r=\"A3\" t=\"str\"><f>A2&amp;\"x\"</f><v>公式&amp;结果</v></c>"
        "<c r=\"B3\" t=\"b\"><v>1</v></c>"
        "<c r=\"C3\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"D3\" t=\"d\"><v>2024-03-05T10:00:00</v></c>"
        "<c r=\"E3\" s=\"0\"/>"
        "</row>"
        "<row r=\"5\"><c r=\"F5\"><v>9</v></c><c r=\"B5\" t=\"str\"><v></v></c></row>";
    const std::vector<Row> expected = {
        {},  // no cell in this row
        {"T  共享 ", "T 王小明", "", "T 一\r二_x0041_", "T 行内"},
        {"T 公式&结果", "T TRUE", "T #N/A", "D 2024-03-05", ""},
    };
    EXPECT_EQ(describe(read(handXlsx(sheet, {}, strings), 5)), expected);
}

TEST_F(WorkbookReader, OdsCellForms)
{
    // Consecutive spaces collapse as ODF text does, and paragraphs join with a newline while the
    // annotation is dropped. The repeated row yields two rows. The 1000 empty rows count because a
    // filled row follows them: 1 + 1 + 2 + 1000 + 1 = 1005.
    const QByteArray table =
        "<table:table table:name=\"会员\">"
        "<table:table-column table:number-columns-repeated=\"4\"/>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>编码</text:p></table:table-cell>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p><text:s text:c=\"2\"/>张<text:span>  三</text:span>"
        "<text:tab/>丰 <text:s/></text:p><text:p>第二行</text:p>"
        "<office:annotation><dc:creator>店长</dc:creator><text:p>批注</text:p></office:annotation>"
        "</table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.125\"><text:p>12.5%</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"currency\" office:currency=\"CNY\" office:value=\"-3\"><text:p>¥-3.00</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"><text:p>FALSE</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2023-12-31T18:00:00\" "
        "table:number-columns-repeated=\"2\"><text:p>2023/12/31</text:p></table:table-cell>"
        "<table:covered-table-cell office:value-type=\"time\" office:time-value=\"PT10H\"><text:p>10:00</text:p></table:covered-table-cell>"
        "<table:table-cell office:value-type=\"string\" office:string-value=\"属性值\"><text:p>显示值</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row-group><table:table-row table:number-rows-repeated=\"1000\">"
        "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row></table:table-row-group>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"3\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1.5\"/></table:table-row>"
        "</table:table>";
    // A date with a time reads as the day, the covered time cell as its shown text, and a string
    // cell prefers office:string-value over its paragraph.
    const Row repeated = {"D 2023-12-31", "D 2023-12-31", "T 10:00", "T 属性值"};
    const Sheet sheet = read(handOds(table), 4);
    ASSERT_EQ(sheet.rows.size(), 1005u);
    EXPECT_EQ(describe(sheet.rows[0]), (Row{"T 编码", "", "", ""}));
    EXPECT_EQ(describe(sheet.rows[1]),
              (Row{"T   张 三\t丰  \n第二行", "N 0.125", "N -3", "T FALSE"}));
    EXPECT_EQ(describe(sheet.rows[2]), repeated);
    EXPECT_EQ(describe(sheet.rows[3]), repeated);
    EXPECT_TRUE(sheet.rows[4].empty());
    EXPECT_EQ(describe(sheet.rows[1004]), (Row{"", "", "", "N 1.5"}));
}

TEST_F(WorkbookReader, OdsReadsTheActiveTable)
{
    const QByteArray tables =
        "<table:table table:name=\"说明\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>说明页</text:p></table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"会员\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>会员页</text:p></table:table-cell></table:table-row></table:table>";
    struct Case {
        QByteArray active;
        const char* expected;
    };
    // The named table is read when it exists; with no settings, or a name matching no table, the
    // first table is read.
    for (const Case& c : {Case{"会员", "T 会员页"}, Case{"", "T 说明页"}, Case{"已删除", "T 说明页"}}) {
        SCOPED_TRACE(c.active.toStdString());
        EXPECT_EQ(describe(read(handOds(tables, c.active), 1)),
                  std::vector<Row>{{QString::fromUtf8(c.expected)}});
    }
}

// Whatever the file, the caller gets a WorkbookError with a message it can
// show, never another exception or a crash.
TEST_F(WorkbookReader, FilesThatCannotBeReadGiveAWorkbookError)
{
    writeMembers(file("good.xlsx"));
    QFile good(file("good.xlsx"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray xlsx = good.readAll();
    QFile ods(dataFile("members.ods"));
    ASSERT_TRUE(ods.open(QIODevice::ReadOnly));
    const QByteArray odsBytes = ods.readAll();
    QFile xls(dataFile("members.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();

    // A text file, an empty file, a PDF, a Word zip and an ODF text zip must all be called "not a
    // workbook", whatever their extension.
    const QString textFile = writeFile("名单.xlsx", "编码,姓名\n1001,张三\n");
    const QString empty = writeFile("empty.xlsx", "");
    const QString pdf = writeFile("report.xls", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Truncated copies of three real files, in each format, must be reported as damaged.
    const QString truncated = writeFile("truncated.xlsx", xlsx.left(200));
    const QString truncatedOds = writeFile("truncated.ods", odsBytes.left(odsBytes.size() / 2));
    const QString truncatedXls = writeFile("truncated.xls", xlsBytes.left(1024));
    const QString document = file("letter.docx");
    writeZip(document, {{"word/document.xml", "<w:document/>"}});
    const QString wrongMime = file("text.ods");
    writeZip(wrongMime, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                         {"content.xml", "<office:document-content/>"}});
    const QString badXml = handXlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></row>");
    // Refers to shared string 7 while the strings part has none.
    const QString badString = handXlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>");
    const QString withDtd = file("dtd.xlsx");
    // A workbook part with a DOCTYPE declaring an entity is refused as damaged, naming the part.
    writeZip(withDtd, {{"xl/workbook.xml", xlsxWorkbook().replace(
                                               "?><workbook", "?><!DOCTYPE workbook [<!ENTITY e \"x\">]><workbook")},
                       {"xl/_rels/workbook.xml.rels", xlsxRels()},
                       {"xl/worksheets/sheet1.xml", xlsxSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")}});
    const QString noSheet = file("no-sheet.xlsx");
    writeZip(noSheet, {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}});

    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {textFile, "所选文件不是工作簿文件（支持 .xlsx、.xls、.ods）：名单.xlsx"},
        {empty, "所选文件不是工作簿文件"},
        {pdf, "所选文件不是工作簿文件"},
        {document, "所选文件不是工作簿文件"},
        {wrongMime, "所选文件不是工作簿文件"},
        {truncated, "工作簿文件已损坏"},
        {truncatedOds, "工作簿文件已损坏"},
        {truncatedXls, "工作簿文件已损坏"},
        {badXml, "工作簿文件已损坏"},
        {badString, "工作簿文件已损坏"},
        {withDtd, "工作簿文件已损坏：xl/workbook.xml 含有文档类型声明"},
        {noSheet, "工作簿中没有工作表"},
        {file("missing.xlsx"), "无法打开文件："},
        {m_dir.path(), "无法打开文件："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            readWorksheet(c.path, 5);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.what();
            // what() carries the same text as message().
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
        }
    }
}

TEST_F(WorkbookReader, ProgressRisesFromZeroToHundred)
{
    // 5000 rows make the .xlsx long enough for many progress steps.
    const QString path = file("large.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (lxw_row_t r = 0; r < 5000; ++r) {
        worksheet_write_number(ws, r, 0, r, nullptr);
        worksheet_write_string(ws, r, 1, QByteArray::number(r).prepend("会员").constData(), nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    for (const QString& p : {path, dataFile("members.xls"), dataFile("members.ods")}) {
        SCOPED_TRACE(p.toStdString());
        std::vector<int> seen;
        readWorksheet(p, 2, [&](int percent) { seen.push_back(percent); });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // Together with is_sorted this means the percentages strictly rise from 0 to 100.
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());  // no repeats
    }
    // A caller that stops the read by throwing gets its own exception back.
    EXPECT_THROW(readWorksheet(path, 2, [](int percent) {
                     if (percent > 50)
                         throw std::logic_error("cancelled");
                 }),
                 std::logic_error);
}

}  // namespace

// An .ods table whose one cell holds "深" inside `depth` nested spans.
QByteArray deepSpansTable(int depth)
{
    // 300 levels exceed the 256 bound, while 200 read.
    return "<table:table><table:table-row><table:table-cell><text:p>" + QByteArray("<text:span>").repeated(depth)
        + "深" + QByteArray("</text:span>").repeated(depth)
        + "</text:p></table:table-cell></table:table-row></table:table>";
}

// A workbook is outside input: past any bound of the reader the file is
// refused whole, with a message that names it and what was too large. The
// bounds of a real reading are used where a small file reaches them; the
// others are lowered so that a small file shows the check.
TEST_F(WorkbookReader, FilesPastTheReadersBoundsAreRefusedWithWhatWasTooLarge)
{
    const QByteArray deepSpans = deepSpansTable(300);
    QByteArray deepXlsx = "<row r=\"1\"><c r=\"A1\"><v>1</v>";
    for (int i = 0; i < 300; ++i)
        deepXlsx += "<x:ext xmlns:x=\"urn:x\">";
    for (int i = 0; i < 300; ++i)
        deepXlsx += "</x:ext>";
    deepXlsx += "</c></row>";
    // 33 markers of 1024 spaces give 33,792 spaces, past the 32,767 characters allowed in one
    // cell.
    QByteArray spaces = "<text:s text:c=\"1024\"/>";
    spaces = spaces.repeated(33);
    const QByteArray longText = QByteArray(40000, 'x');
    const QByteArray fourRows =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row><row r=\"4\"><c r=\"A4\"><v>4</v></c></row>";

    maintenance::ReadLimits small;
    small.maxCells = 9;
    maintenance::ReadLimits fewStrings;
    fewStrings.maxSharedStrings = 3;
    maintenance::ReadLimits littleText;
    littleText.maxTextChars = 10;
    maintenance::ReadLimits smallEntries;
    smallEntries.maxEntryBytes = 1000;  // the other parts are smaller
    maintenance::ReadLimits smallDescriptions;
    smallDescriptions.maxDescriptionBytes = 200;
    maintenance::ReadLimits fewListed;
    fewListed.maxListed = 3;
    // 5 << 20 bytes is 5 MB, past the 4 MB bound on one continuous stretch of content.
    const QByteArray bigAttribute = QByteArray(5 << 20, 'z');

    struct Case {
        const char* name;
        QString path;
        maintenance::ReadLimits limits;
        const char* what;
    };
    // The cell bound counts rows times asked columns. Four rows of six columns give 24 cells
    // against 9, and a filled row repeated 1,048,576 times over six columns gives 6,291,456 cells
    // against 5,000,000. Four listed formats plus the default style make five definitions against
    // 3.
    const Case cases[] = {
        {"spans nested 300 deep", handOds(deepSpans), {}, "XML 元素嵌套超过 256 层"},
        {"elements of a cell nested 300 deep", handXlsx(deepXlsx), {}, "XML 元素嵌套超过 256 层"},
        {"a filled row repeated down the whole sheet",
         handOds("<table:table><table:table-row table:number-rows-repeated=\"1048576\">"
                 "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                 "</table:table-row></table:table>"),
         {}, "单元格超过 5,000,000 个"},
        {"33,792 spaces in one .ods cell",
         handOds("<table:table><table:table-row><table:table-cell><text:p>" + spaces
                 + "</text:p></table:table-cell></table:table-row></table:table>"),
         {}, "一个单元格的文字超过 32,767 个字符"},
        {"40,000 characters in one inline string",
         handXlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longText + "</t></is></c></row>"), {},
         "一个单元格的文字超过 32,767 个字符"},
        {"40,000 characters in one shared string",
         handXlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {}, "<si><t>" + longText + "</t></si>"),
         {}, "一个单元格的文字超过 32,767 个字符"},
        {"four rows of six columns", handXlsx(fourRows), small, "单元格超过 9 个"},
        {"four shared strings",
         handXlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {},
                  "<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si><si><t>d</t></si>"),
         fewStrings, "共享字符串超过 3 个"},
        {"eleven characters of text",
         handXlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>12345678901</t></is></c></row>"), littleText,
         "文字超过 10 个字符"},
        {"a sheet part over the size bound", handXlsx(fourRows.repeated(10)), smallEntries,
         "xl/worksheets/sheet1.xml 解压后超过 1,000 字节"},
        {"an .xls past the cell bound (read in its own process)", dataFile("members.xls"), small,
         "单元格超过 9 个"},
        {"a workbook part over the bound of a description", handXlsx(fourRows), smallDescriptions,
         "xl/workbook.xml 解压后超过 200 字节"},
        {"five cell styles", handXlsx(fourRows, {"14", "15", "16", "17"}), fewListed,
         "工作表、关系或格式的定义超过 3 个"},
        {"an attribute of 5 MB",
         handOds("<table:table><table:table-row><table:table-cell office:value-type=\"string\" "
                 "office:string-value=\"" + bigAttribute + "\"/></table:table-row></table:table>"),
         {}, "content.xml 中一段连续的内容超过 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Six columns and no progress callback; each case's limits replace the defaults.
            readWorksheet(c.path, 6, {}, c.limits);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& e) {
            // The message names the file, then what was too large, in parentheses.
            const QString expected = QStringLiteral("工作簿太大，无法读取：%1（%2）")
                                         .arg(QFileInfo(c.path).fileName(), QString::fromUtf8(c.what));
            EXPECT_EQ(e.message(), expected);
        }
    }
}

// The same files a little inside the bounds read whole.
TEST_F(WorkbookReader, FilesJustInsideTheBoundsRead)
{
    const QByteArray deepSpans = deepSpansTable(200);
    EXPECT_EQ(describe(read(handOds(deepSpans), 1)), std::vector<Row>{{"T 深"}});

    // 100,000 rows of 20 columns are 2,000,000 cells, inside the 5,000,000 bound, so all rows are
    // read.
    const Sheet repeated =
        read(handOds("<table:table><table:table-row table:number-rows-repeated=\"100000\">"
                     "<table:table-cell office:value-type=\"float\" office:value=\"7\"/>"
                     "</table:table-row></table:table>"),
             20);
    ASSERT_EQ(repeated.rows.size(), 100000u);
    EXPECT_EQ(repeated.rows.back()[0].text, QStringLiteral("7"));

    // Exactly 32,767 characters is the largest text a cell may hold.
    const QByteArray text = QByteArray(32767, 'y');
    const Sheet full = read(handXlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>"), 1);
    ASSERT_EQ(full.rows.size(), 1u);
    EXPECT_EQ(full.rows[0][0].text.size(), 32767);
}
