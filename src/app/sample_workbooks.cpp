#include "app/sample_workbooks.h"

#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace app {

namespace {

QString tableOf(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Goods: return QStringLiteral("商品资料");
    case SampleKind::Employees: return QStringLiteral("员工资料");
    case SampleKind::Members: return QStringLiteral("会员资料");
    }
    return {};
}

}  // namespace

QString sampleFileName(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Goods: return QStringLiteral("商品情况明细表.xlsx");
    case SampleKind::Employees: return QStringLiteral("员工情况明细表.xlsx");
    case SampleKind::Members: return QStringLiteral("会员情况明细表.xlsx");
    }
    return {};
}

QString samplePath(const QString& dataDir, SampleKind kind)
{
    return QDir(dataDir).filePath(QStringLiteral("samples/") + sampleFileName(kind));
}

QStringList sampleHeaders(SampleKind kind)
{
    // The import reads one column per field in the table's own order, so
    // the schema is the one source of the layout.
    QStringList headers;
    for (const db::schema::Column& c : db::schema::table(tableOf(kind)).columns)
        headers << c.name;
    return headers;
}

bool writeSampleWorkbook(const QString& path, SampleKind kind)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;

    // Written beside the target first: a failed write leaves the old copy.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook* book = workbook_new(partialName.constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    const QStringList headers = sampleHeaders(kind);
    bool ok = sheet != nullptr && !headers.isEmpty();
    for (int col = 0; ok && col < headers.size(); ++col) {
        const QByteArray text = headers.at(col).toUtf8();
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(col), text.constData(), bold) == LXW_NO_ERROR;
    }
    if (ok)
        worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(headers.size() - 1), 12, nullptr);
    // Closing writes the file and frees the workbook, whatever happened above.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;

    if (!ok) {
        QFile::remove(partial);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

}  // namespace app
