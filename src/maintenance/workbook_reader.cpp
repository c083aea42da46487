/*
 * Entry point and shared helpers of the workbook reader. readWorksheet looks at the first eight
 * bytes to choose the zip or the .xls path, and the zip path picks the format by the entries the
 * archive holds. Signals raised inside a format reader (TooLarge, NoFormulaResult, CallbackFailed)
 * are turned into messages here. SheetBuilder grows the sheet row by row and charges each cell and
 * character to the Budget. The cell helpers give each Text, Number and Date cell its `text` form.
 */
#include "maintenance/workbook_reader.h"
#include "maintenance/workbook_reader_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>

// The public entry points, what the readers of every format share, and
// telling the kind of file by its content. The formats themselves are read
// in workbook_reader_xlsx.cpp, _ods.cpp and _xls.cpp.
namespace maintenance {

WorkbookError::WorkbookError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace detail {

[[noreturn]] void tooLarge(const QString& what)
{
    // TooLarge carries only what was exceeded; readWorksheet adds the file name through
    // tooLargeError.
    throw TooLarge{what};
}

WorkbookError noFormulaResultError(const QString& path, const NoFormulaResult& cell)
{
    // The row is shown 1-based and the column as letters: row 4, column 2 reads 第 5 行 C 列.
    return WorkbookError(QStringLiteral("第 %1 行 %2 列是公式，文件中没有保存它的计算结果，无法读取：%3\n"
                                        "请用电子表格程序打开此文件，另存为 .xlsx 或 .ods 文件后再导入。")
                             .arg(cell.row + 1)
                             .arg(columnLetter(int(cell.column)), QFileInfo(path).fileName()));
}

WorkbookError tooLargeError(const QString& path, const QString& what)
{
    return WorkbookError(QStringLiteral("工作簿太大，无法读取：%1（%2）").arg(QFileInfo(path).fileName(), what));
}

QString count(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

QString bytes(qint64 n)
{
    // Whole megabytes read as MB and anything else as bytes: 512<<20 gives "512 MB", while 1000000
    // gives "1,000,000 字节".
    if (n >= (1 << 20) && n % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(n >> 20);
    return QStringLiteral("%1 字节").arg(count(n));
}

[[noreturn]] void damaged(const QString& detail)
{
    throw WorkbookError(QStringLiteral("工作簿文件已损坏：") + detail);
}

[[noreturn]] void notAWorkbook(const QString& path)
{
    throw WorkbookError(QStringLiteral("所选文件不是工作簿文件（支持 .xlsx、.xls、.ods）：")
                        + QFileInfo(path).fileName());
}

[[noreturn]] void noWorksheet(const QString& path)
{
    throw WorkbookError(QStringLiteral("工作簿中没有工作表：") + QFileInfo(path).fileName());
}

void SheetBuilder::set(qint64 row, qint64 column, Cell&& cell, bool textCounted)
{
    // Empty cells, and cells that accepts() refuses, return before the budget is charged, so they
    // cost nothing.
    if (cell.isEmpty() || !accepts(row, column))
        return;
    m_budget.cellText(cell.text.size());
    m_budget.cellText(cell.shown.size());
    // With textCounted, the caller has already counted the text, so only `shown` is added to the
    // total; the per-cell check still sees both.
    m_budget.text((textCounted ? 0 : cell.text.size()) + cell.shown.size());
    rowAt(row)[size_t(column)] = std::move(cell);
}

void SheetBuilder::setRow(qint64 row, const std::vector<Cell>& cells)
{
    if (row < 0 || row >= kMaxRows)
        return;
    qint64 chars = 0;
    for (const Cell& c : cells)
        chars += c.text.size() + c.shown.size();
    m_budget.text(chars);
    rowAt(row) = cells;
}

Cell* SheetBuilder::find(qint64 row, qint64 column)
{
    if (row < 0 || row >= qint64(m_sheet.rows.size()) || !accepts(row, column))
        return nullptr;
    std::vector<Cell>& r = m_sheet.rows[size_t(row)];
    // An empty vector is a row without cells; find never creates one, so a lookup does not charge
    // the budget.
    return r.empty() ? nullptr : &r[size_t(column)];
}

Sheet SheetBuilder::finish()
{
    auto& rows = m_sheet.rows;
    // Trailing rows are trimmed when all their cells are empty, and an empty vector counts too,
    // since all_of holds on no elements. Empty rows in the middle stay, which keeps the row
    // numbers.
    while (!rows.empty()
           && std::all_of(rows.back().begin(), rows.back().end(),
                          [](const Cell& c) { return c.isEmpty(); }))
        rows.pop_back();
    return std::move(m_sheet);
}

std::vector<Cell>& SheetBuilder::rowAt(qint64 row)
{
    // Growing only adds empty vectors; a row is filled from m_blank and charged m_columns cells on
    // its first use only.
    if (qint64(m_sheet.rows.size()) <= row)
        m_sheet.rows.resize(size_t(row) + 1);
    std::vector<Cell>& r = m_sheet.rows[size_t(row)];
    if (r.empty()) {
        m_budget.cells(m_columns);
        r = m_blank;
    }
    return r;
}

// ---- cell values ------------------------------------------------------------

QString numberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");  // also -0
    // Whole values under 10^15 print as integers: 1001.0 gives "1001".
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(qint64(v));
    // 15 significant digits, as Excel shows them: 0.1 + 0.2 reads "0.3";
    // written out in full, never "1e-05" or "1.1e+17", which no amount or
    // code column could take.
    const QString shown = QString::number(v, 'g', 15);
    if (!shown.contains(u'e'))
        return shown;
    // An exponent form from 'g' is parsed again and written in fixed notation with the shortest
    // digits: 1.1e+17 comes out as 110000000000000000.
    return QString::number(shown.toDouble(), 'f', QLocale::FloatingPointShortest);
}

Cell textCell(QString text)
{
    Cell c;
    if (!text.isEmpty()) {
        c.kind = Cell::Kind::Text;
        c.text = std::move(text);
    }
    return c;
}

Cell numberCell(double v)
{
    Cell c;
    // Infinity and NaN become text cells, so a Number cell always holds a finite value.
    if (!std::isfinite(v))
        return textCell(QString::number(v));
    c.kind = Cell::Kind::Number;
    c.number = v;
    c.text = numberText(v);
    return c;
}

Cell dateCell(const QDate& d)
{
    Cell c;
    c.kind = Cell::Kind::Date;
    c.date = d;
    c.text = d.toString(QStringLiteral("yyyy-MM-dd"));
    return c;
}

std::optional<QDate> isoDate(QStringView text)
{
    // The first ten characters must be an ISO date, and anything after them must begin with T or a
    // space: "yyyy-MM-ddThh:mm" gives the date and drops the time, while a date followed by a
    // letter gives nothing.
    const QDate d = QDate::fromString(text.left(10).toString(), Qt::ISODate);
    if (!d.isValid() || (text.size() > 10 && text[10] != u'T' && text[10] != u' '))
        return std::nullopt;
    return d;
}

Cell dateOrText(QStringView text)
{
    if (auto d = isoDate(text))
        return dateCell(*d);
    return textCell(text.toString());
}

// ---- the kind of file -------------------------------------------------------

namespace {

Sheet readZipWorkbook(const QString& path, int columns, Progress& progress, Budget& budget)
{
    int code = 0;
    zip_t* handle = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!handle) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), detail));
    }
    // xlsx is checked first. An ods needs both content.xml and the right mimetype entry, of which
    // at most 64 bytes are read.
    const ZipArchive zip(handle);
    if (zip.has(QStringLiteral("xl/workbook.xml")))
        return readXlsx(zip, path, columns, progress, budget);
    if (zip.has(QStringLiteral("content.xml"))
        && zip.readSmall(QStringLiteral("mimetype"), 64).trimmed()
               == "application/vnd.oasis.opendocument.spreadsheet")
        return readOds(zip, columns, progress, budget);
    notAWorkbook(path);
}

Sheet readAnyWorkbook(const QString& path, int columns, Progress& progress, Budget& budget)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path));
    const QByteArray head = file.read(8);
    file.close();
    progress.report(0);

    Sheet sheet;
    // The first eight bytes choose the reader; a file that matches no signature is refused before
    // any parser runs.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        sheet = readZipWorkbook(path, columns, progress, budget);
    else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        sheet = readXlsApart(path, columns, progress, budget);
    else
        notAWorkbook(path);
    // 100 is reported only after a sheet was read; a throw skips it.
    progress.report(100);
    return sheet;
}

}  // namespace

}  // namespace detail

QString columnLetter(int column)
{
    QString letters;
    // Bijective base 26: column 0 gives A and 25 gives Z; 26 starts at n = 27, which gives 'A',
    // then n = 1 gives another 'A', so "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

Sheet readWorksheet(const QString& path, int columns, const ReadProgress& progress,
                    const ReadLimits& limits)
{
    using namespace detail;
    Progress reporter(progress);
    Budget budget(limits);
    // WorkbookError is caught first so that it passes unchanged instead of reaching the
    // std::exception catch, which would wrap it as damaged. A CallbackFailed rethrows the
    // exception the callback raised, as it was.
    try {
        return readAnyWorkbook(path, columns, reporter, budget);
    } catch (const WorkbookError&) {
        throw;
    } catch (const TooLarge& e) {
        throw tooLargeError(path, e.what);
    } catch (const NoFormulaResult& e) {
        throw noFormulaResultError(path, e);
    } catch (const CallbackFailed& failed) {
        std::rethrow_exception(failed.error);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it has to be caught before it to get its own
        // message.
        throw WorkbookError(QStringLiteral("工作簿太大，内存不足，无法读取：")
                            + QFileInfo(path).fileName());
    } catch (const std::exception& e) {
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(e.what())));
    }
}

}  // namespace maintenance
