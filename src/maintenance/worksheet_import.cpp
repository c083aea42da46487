#include "maintenance/worksheet_import.h"

#include "db/database.h"
#include "db/schema.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace maintenance {

namespace {

// Optional text fields hold a single blank, as everywhere in the database.
const QString kBlank = QStringLiteral(" ");

const db::schema::Table& tableOf(WorksheetKind kind)
{
    return db::schema::table(worksheetTable(kind));
}

QString cellError(int sheetRow, int column, const QString& field, const QString& what)
{
    return QStringLiteral("第 %1 行 %2 列（%3）%4").arg(sheetRow).arg(columnLetter(column), field, what);
}

// Day 1 is 1 January 1900; the sheet programs count a 29 February 1900
// that never was, so from day 61 on the count is one ahead.
std::optional<QDate> fromSerial(const QString& number)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || value < 1 || value >= 2958466)
        return std::nullopt;
    const qint64 day = qint64(value);
    if (day == 60)
        return std::nullopt;
    return QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
}

// Dates typed as text: 2001-5-3, 2001/05/03, 2001.5.3, 2001年5月3日,
// 20010503; a time after the date is ignored.
std::optional<QDate> fromText(const QString& text)
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T].*)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = separated.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDate> dateOf(const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::Date:
        return cell.date.isValid() ? std::optional<QDate>(cell.date) : std::nullopt;
    case Cell::Kind::Number:
        if (const auto d = fromText(cell.text))  // 20010503 typed as a number
            return d;
        return fromSerial(cell.text);
    case Cell::Kind::Text:
        return fromText(cell.text.trimmed());
    case Cell::Kind::Empty:
        break;
    }
    return std::nullopt;
}

// The text of a cell as the sheet shows it, trimmed: a code under a
// format of digit places with its zeros ("000126").
QString textOf(const Cell& cell)
{
    if (cell.kind == Cell::Kind::Date)
        return cell.date.toString(QStringLiteral("yyyy-MM-dd"));
    if (cell.kind == Cell::Kind::Number && cell.formatted)
        return cell.shown.trimmed();
    return cell.text.trimmed();
}

bool rowHasContent(const std::vector<Cell>& row)
{
    return std::any_of(row.begin(), row.end(), [](const Cell& c) { return !textOf(c).isEmpty(); });
}

// The default of an empty date field.
QDate dateDefault(const QString& field, const QDate& today)
{
    if (field == u"生日")
        return today.addYears(-20);
    if (field == u"入会" || field == u"加盟")
        return today.addYears(-2);
    return today;
}

}  // namespace

std::optional<WorksheetKind> worksheetKind(const QString& linkKind)
{
    if (linkKind == u"Hyzl")
        return WorksheetKind::Members;
    if (linkKind == u"Ygzl")
        return WorksheetKind::Employees;
    if (linkKind == u"Spzl")
        return WorksheetKind::Goods;
    return std::nullopt;
}

QString worksheetTable(WorksheetKind kind)
{
    switch (kind) {
    case WorksheetKind::Members: return QStringLiteral("会员资料");
    case WorksheetKind::Employees: return QStringLiteral("员工资料");
    case WorksheetKind::Goods: return QStringLiteral("商品资料");
    }
    return {};
}

int worksheetColumns(WorksheetKind kind)
{
    return int(tableOf(kind).columns.size());
}

int worksheetKeyColumns(WorksheetKind kind)
{
    return kind == WorksheetKind::Goods ? 2 : 3;
}

std::vector<FieldValue> worksheetRowValues(WorksheetKind kind, const std::vector<Cell>& cells, int sheetRow,
                                           const QDate& today)
{
    using db::schema::Type;
    const db::schema::Table& table = tableOf(kind);
    const bool members = kind == WorksheetKind::Members;
    std::vector<FieldValue> values;
    values.reserve(table.columns.size());
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const db::schema::Column& column = table.columns[size_t(i)];
        const Cell empty;
        const Cell& cell = i < int(cells.size()) ? cells[size_t(i)] : empty;
        const QString text = textOf(cell);
        const auto refuse = [&](const QString& what) {
            throw WorkbookError(cellError(sheetRow, i, column.name, what));
        };
        // A formula's 0 that may stand for a text the file did not keep
        // serves an amount, but no text or date.
        if (cell.kind == Cell::Kind::Number && cell.unsure && column.type != Type::Currency)
            refuse(QStringLiteral("是公式，文件中没有保存它的计算结果。请用电子表格程序打开此文件，另存为 .xlsx 或 .ods "
                                  "文件后再导入"));

        switch (column.type) {
        case Type::Text:
        case Type::Memo:
            if (members && column.name == u"等级") {
                // Only exactly "A" or "B" keeps its level.
                values.emplace_back(text == u"A" || text == u"B" ? text : QStringLiteral("C"));
            } else if (text.isEmpty()) {
                // A goods row must say its kind: the column takes no blank default.
                if (kind == WorksheetKind::Goods && column.name == u"类别")
                    refuse(QStringLiteral("不能为空"));
                values.emplace_back(kBlank);
            } else {
                // Beyond 2^53 a number typed into the sheet has lost its last digits
                // (an identity card number, say): the text would be wrong.
                if (cell.kind == Cell::Kind::Number && std::fabs(cell.number) >= 9007199254740992.0)
                    refuse(QStringLiteral("的数字“%1”位数太多，已失去精度，请将此列设为文本格式后重新输入").arg(text.left(40)));
                if (column.type == Type::Text && text.size() > column.size)
                    refuse(QStringLiteral("的内容“%1”超过 %2 个字符").arg(text.left(40)).arg(column.size));
                values.emplace_back(text);
            }
            break;
        case Type::Date:
            if (cell.isEmpty() || text.isEmpty()) {
                values.emplace_back(dateDefault(column.name, today));
            } else if (const auto d = dateOf(cell)) {
                values.emplace_back(*d);
            } else if (members && column.name == u"时间") {
                values.emplace_back(today);  // the last visit: today when the cell says nothing usable
            } else {
                refuse(QStringLiteral("的内容“%1”不是日期").arg(text.left(40)));
            }
            break;
        case Type::Currency: {
            // An amount is the number itself, whatever digits its format shows.
            const QString number = cell.kind == Cell::Kind::Number ? cell.text : text;
            const std::optional<Currency> amount = number.isEmpty() ? std::optional<Currency>(Currency()) : Currency::parse(number);
            if (amount)
                values.emplace_back(*amount);
            else if (members && column.name == u"消费")
                values.emplace_back(Currency());  // spending so far: nothing when it is no number
            else
                refuse(QStringLiteral("的内容“%1”不是数字").arg(number.left(40)));
            break;
        }
        case Type::Integer:
        case Type::Long:
        case Type::Binary:
            values.emplace_back(text);
            break;
        }
    }
    return values;
}

WorksheetData worksheetData(WorksheetKind kind, const Sheet& sheet)
{
    const db::schema::Table& table = tableOf(kind);
    const int keys = worksheetKeyColumns(kind);
    WorksheetData data;
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        const std::vector<Cell>& row = sheet.rows[r];
        for (int c = 0; c < keys && data.endRow == 0; ++c) {
            if (c >= int(row.size()) || textOf(row[size_t(c)]).isEmpty()) {
                data.endRow = int(r) + 1;
                if (rowHasContent(row))
                    data.endField = table.columns[size_t(c)].name;
            }
        }
        if (data.endRow == 0)
            ++data.rows;
        else if (rowHasContent(row))
            ++data.rowsLeft;
    }
    if (data.rowsLeft == 0)
        data.endRow = 0;  // nothing after the data: the sheet simply ends
    return data;
}

WorksheetImportCount importWorksheet(db::Database& db, WorksheetKind kind, const Sheet& sheet, const QDate& today,
                                     const std::function<void(int)>& progress)
{
    const db::schema::Table& table = tableOf(kind);
    QStringList columns;
    QStringList marks;
    for (const db::schema::Column& c : table.columns) {
        columns << db::schema::quoted(c.name);
        marks << QStringLiteral("?");
    }
    WorksheetImportCount count;
    count.data = worksheetData(kind, sheet);
    const int rows = count.data.rows;
    db::Transaction tx(db);
    // A code the table holds already (or an earlier row gave) is left out;
    // any other refusal of the table fails the import.
    db::Statement present = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE 编码 = ?").arg(db::schema::quoted(table.name)));
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(db::schema::quoted(table.name), columns.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", "))));
    int reported = -1;
    for (int r = 0; r < rows; ++r) {
        const int sheetRow = r + 2;
        const std::vector<FieldValue> values = worksheetRowValues(kind, sheet.rows[size_t(r) + 1], sheetRow, today);
        try {
            present.reset();
            present.bind(1, std::get<QString>(values.front()));
            if (present.step()) {
                ++count.skipped;
            } else {
                insert.reset();
                for (size_t i = 0; i < values.size(); ++i)
                    std::visit([&](const auto& v) { insert.bind(int(i) + 1, v); }, values[i]);
                insert.exec();
                ++count.added;
            }
        } catch (const db::Error& e) {
            // A full or read-only disk is no fault of the row: said as it is.
            if (e.diskFault() != db::DiskFault::None)
                throw;
            throw db::Error(e.code(), QStringLiteral("第 %1 行写入数据库时发生错误：").arg(sheetRow) + e.message());
        }
        const int percent = (r + 1) * 100 / rows;
        if (progress && percent != reported) {
            reported = percent;
            progress(percent);
        }
    }
    tx.commit();
    if (progress)
        progress(100);
    return count;
}

WorksheetImportCount importWorkbook(db::Database& db, WorksheetKind kind, const QString& path, const QDate& today,
                                    const std::function<void(int)>& progress)
{
    const Sheet sheet = readWorksheet(path, worksheetColumns(kind), [&](int percent) {
        if (progress)
            progress(percent / 2);
    });
    return importWorksheet(db, kind, sheet, today, [&](int percent) {
        if (progress)
            progress(50 + percent / 2);
    });
}

QString worksheetImportSummary(const WorksheetImportCount& count)
{
    QString text = QStringLiteral("%1 条记录成功导入！").arg(count.added);
    if (count.skipped > 0)
        text += QStringLiteral("\n%1 条记录的编码在系统中已经存在，没有导入。").arg(count.skipped);
    const WorksheetData& data = count.data;
    if (data.endRow > 0) {
        if (data.endField.isEmpty())
            text += QStringLiteral("\n第 %1 行是空行，其后的 %2 行没有导入。").arg(data.endRow).arg(data.rowsLeft);
        else if (data.rowsLeft == 1)
            text += QStringLiteral("\n第 %1 行的%2为空，该行没有导入。").arg(data.endRow).arg(data.endField);
        else
            text += QStringLiteral("\n第 %1 行的%2为空，该行及其后的 %3 行没有导入。")
                        .arg(data.endRow)
                        .arg(data.endField)
                        .arg(data.rowsLeft - 1);
    }
    return text;
}

}  // namespace maintenance
