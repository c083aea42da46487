/*
 * Writes a query's rows to an .xlsx workbook with libxlsxwriter: a bold merged title in row 1, the
 * criteria parts in row 2, the captions in the header row, then one sheet row per data row. The
 * layout's formats are first folded into one style per column, which sets both the column's
 * default format and how each cell's text is written: dates and amounts as real Excel values when
 * they parse, other text as strings, blanks left empty. Rows come from a callback so the caller
 * need not hold them all.
 */
#include "ui/export.h"

#include "db/currency.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <functional>
#include <optional>

namespace ui {

// Header alignment and bold font span every caption column; three captions give lastColumn 2,
// spans {0, 2} and gridColumns 3, other fields keeping ExportLayout's defaults.
ExportLayout simpleLayout(const QString& title, const QStringList& captions,
                          std::vector<ExportLayout::ColumnFormat> formats)
{
    const int last = int(captions.size()) - 1;
    ExportLayout l;
    l.lastColumn = last;
    l.title = title;
    l.headerAlign = {0, last};
    l.headerFont = {0, last};
    l.captions = captions;
    l.formats = std::move(formats);
    l.gridColumns = int(captions.size());
    return l;
}

// Bijective base 26 from a zero-based index: 0 is "A", 25 is "Z"; for 27, n = 28 gives r = 1
// ("B"), then n = 1 gives "A", so "AB".
QString columnLetter(int column)
{
    QString s;
    int n = column + 1;
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

QString exportPath(const QString& dataDir, const QString& title)
{
    QDir dir(dataDir);
    dir.mkpath(QStringLiteral("exports"));
    QString name = title.trimmed();
    // Keep the title readable in the file name but never a path.
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    // Path separators, characters some file systems refuse, whitespace and control characters each
    // become "_": "a/b c" becomes "a_b_c".
    for (QChar& c : name)
        if (bad.contains(c) || c.isSpace() || c.unicode() < 32)
            c = u'_';
    if (name.isEmpty())
        name = QStringLiteral("导出");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(QStringLiteral("exports/%1-%2.xlsx").arg(name, stamp));
    for (int i = 2; QFile::exists(path); ++i)
        path = dir.filePath(QStringLiteral("exports/%1-%2-%3.xlsx").arg(name, stamp).arg(i));
    return path;
}

namespace {

// hasKind tells an explicit Text apart from the default; a negative width means the library's
// default width.
struct ColumnStyle {
    ExportLayout::Property kind = ExportLayout::Property::Text;
    bool hasKind = false;
    double width = -1;
};

// Returns nothing for blank or unreadable text, which the caller then writes as text; anything
// after the first space, such as a time, is dropped before the other formats are tried.
std::optional<QDate> readDate(const QString& text)
{
    // Stored dates are ISO: the quick way first.
    if (text.size() == 10) {
        const QDate iso = QDate::fromString(text, Qt::ISODate);
        if (iso.isValid())
            return iso;
    }
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString day = t.left(t.indexOf(u' ') < 0 ? t.size() : t.indexOf(u' '));
    static const QString formats[] = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                      QStringLiteral("yyyy年M月d日"), QStringLiteral("yyyy.M.d")};
    for (const QString& f : formats) {
        const QDate d = QDate::fromString(day, f);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

lxw_format* plainFont(lxw_workbook* wb, int size)
{
    lxw_format* f = workbook_add_format(wb);
    format_set_font_name(f, "宋体");
    format_set_font_size(f, size);
    return f;
}

}  // namespace

bool writeWorkbook(const QString& path, const ExportLayout& layout, const std::vector<QStringList>& rows,
                   const std::function<void(int)>& progress)
{
    return writeWorkbook(path, layout, int(rows.size()), [&rows](int i) { return rows[size_t(i)]; }, progress);
}

bool writeWorkbook(const QString& path, const ExportLayout& layout, int rowCount,
                   const std::function<QStringList(int)>& rowAt, const std::function<void(int)>& progress)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);

    const int columns = layout.lastColumn + 1;
    // At least one style so the vector is never empty; spans are clipped to [0, columns), a Width
    // entry sets only the width and any other sets the kind, later entries overriding earlier ones
    // on a column.
    std::vector<ColumnStyle> styles(size_t(std::max(columns, 1)));
    for (const auto& f : layout.formats) {
        for (int c = f.span.first; c <= f.span.last && c < columns; ++c) {
            if (c < 0)
                continue;
            if (f.property == ExportLayout::Property::Width) {
                styles[size_t(c)].width = f.width;
            } else {
                styles[size_t(c)].kind = f.property;
                styles[size_t(c)].hasKind = true;
            }
        }
    }

    // One cell format per column kind, all in 宋体 9.
    lxw_format* generalFmt = plainFont(wb, 9);
    lxw_format* textFmt = plainFont(wb, 9);
    format_set_num_format(textFmt, "@");
    lxw_format* dateFmt = plainFont(wb, 9);
    format_set_num_format(dateFmt, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* moneyFmt = plainFont(wb, 9);
    format_set_num_format(moneyFmt, "#,##0.00_ ");

    // Columns with no explicit kind, and any outside the layout, use the general format.
    auto cellFormat = [&](int c) -> lxw_format* {
        if (c < 0 || c >= columns || !styles[size_t(c)].hasKind)
            return generalFmt;
        switch (styles[size_t(c)].kind) {
        case ExportLayout::Property::Text: return textFmt;
        case ExportLayout::Property::Date: return dateFmt;
        case ExportLayout::Property::Money: return moneyFmt;
        case ExportLayout::Property::Width: break;
        }
        return generalFmt;
    };

    for (int c = 0; c < columns; ++c) {
        const double width = styles[size_t(c)].width >= 0 ? styles[size_t(c)].width : LXW_DEF_COL_WIDTH;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, cellFormat(c));
    }

    // Row 1: the title, merged over the used columns, bold.
    lxw_format* titleFmt = plainFont(wb, layout.titleSize);
    format_set_bold(titleFmt);
    format_set_align(titleFmt, LXW_ALIGN_CENTER);
    format_set_align(titleFmt, LXW_ALIGN_VERTICAL_BOTTOM);
    const QByteArray title = layout.title.toUtf8();
    // A merge needs at least two cells, so a single column gets a plain title cell.
    if (columns > 1)
        worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(columns - 1), title.constData(), titleFmt);
    else
        worksheet_write_string(ws, 0, 0, title.constData(), titleFmt);

    // Row 2: the criteria line.
    for (const auto& part : layout.criteria) {
        lxw_format* f = plainFont(wb, 9);
        format_set_align(f, part.alignRight ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        const QByteArray text = part.text.toUtf8();
        if (part.span.last > part.span.first)
            worksheet_merge_range(ws, 1, lxw_col_t(part.span.first), 1, lxw_col_t(part.span.last), text.constData(), f);
        else
            worksheet_write_string(ws, 1, lxw_col_t(part.span.first), text.constData(), f);
    }

    // The header row: alignment over one span, the bold header font over another.
    const lxw_row_t headerRow = lxw_row_t(layout.headerRow - 1);
    // Every caption gets a cell, even past lastColumn; alignment and bold apply only inside their
    // own spans.
    for (int c = 0; c < layout.captions.size(); ++c) {
        const bool aligned = c >= layout.headerAlign.first && c <= layout.headerAlign.last;
        const bool bold = c >= layout.headerFont.first && c <= layout.headerFont.last;
        lxw_format* f = plainFont(wb, bold ? layout.headerSize : 9);
        if (bold)
            format_set_bold(f);
        if (aligned) {
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        }
        const QByteArray caption = layout.captions[c].toUtf8();
        worksheet_write_string(ws, headerRow, lxw_col_t(c), caption.constData(), f);
    }

    // The data rows, typed by their column's format.
    const int copied = layout.gridColumns > 0 ? layout.gridColumns : columns;
    lxw_row_t r = headerRow + 1;
    int written = 0;
    for (int i = 0; i < rowCount; ++i) {
        const QStringList row = rowAt(i);
        for (int c = 0; c < copied && c < row.size(); ++c) {
            const QString& text = row[c];
            lxw_format* fmt = cellFormat(c);
            // Width stands for no kind here, so such a cell, like a date or amount that fails to
            // parse, falls through to be written as text.
            const auto kind = (c < columns && styles[size_t(c)].hasKind) ? styles[size_t(c)].kind
                                                                         : ExportLayout::Property::Width;
            if (kind == ExportLayout::Property::Date) {
                if (auto d = readDate(text)) {
                    lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
                    worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, fmt);
                    continue;
                }
            } else if (kind == ExportLayout::Property::Money) {
                // Units divided by kScale give the amount in whole units for the sheet.
                if (auto v = Currency::parse(text)) {
                    // Excel keeps numbers as doubles; this is the file's format, not arithmetic.
                    worksheet_write_number(ws, r, lxw_col_t(c), double(v->units()) / Currency::kScale, fmt);
                    continue;
                }
            }
            // A stored blank is no content.
            if (text.trimmed().isEmpty())
                continue;
            const QByteArray utf8 = text.toUtf8();
            worksheet_write_string(ws, r, lxw_col_t(c), utf8.constData(), fmt);
        }
        ++r;
        ++written;
        // Progress comes every 1000 rows, then once with the final count and once with -1 to say
        // writing has ended.
        if (progress && written % 1000 == 0)
            progress(written);
    }
    if (progress) {
        progress(written);
        progress(-1);
    }
    // The file is assembled at close, so its result decides success.
    return workbook_close(wb) == LXW_NO_ERROR;
}

}  // namespace ui
