#include "maintenance/workbook_reader.h"

#include "maintenance/number_format.h"
#include "maintenance/xls_records.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <QLocale>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace maintenance {

WorkbookError::WorkbookError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

// The most rows Excel and Calc hold; anything a file claims beyond is ignored.
constexpr qint64 kMaxRows = 1048576;

bool xlsInProcess = false;

// The caller's progress callback may throw; its exception must reach the
// caller unchanged rather than be reported as a damaged file.
struct CallbackFailed {
    std::exception_ptr error;
};

class Progress {
public:
    explicit Progress(const ReadProgress& callback) : m_callback(callback) {}

    void report(int percent)
    {
        percent = std::clamp(percent, 0, 100);
        if (!m_callback || percent <= m_last)
            return;
        m_last = percent;
        try {
            m_callback(percent);
        } catch (...) {
            throw CallbackFailed{std::current_exception()};
        }
    }

    void report(qint64 done, qint64 total)
    {
        // Cheap enough to call per row: the callback fires only on a new percent.
        if (total > 0)
            report(int(std::min<qint64>(done, total) * 100 / total));
    }

private:
    const ReadProgress& m_callback;
    int m_last = -1;
};

// A file past one of the reader's bounds; readWorksheet names the file.
struct TooLarge {
    QString what;
};

[[noreturn]] void tooLarge(const QString& what)
{
    throw TooLarge{what};
}

// A formula cell whose result the file does not hold (0-based): the file
// is refused rather than the cell read as empty.
struct NoFormulaResult {
    qint64 row;
    qint64 column;
};

WorkbookError noFormulaResultError(const QString& path, const NoFormulaResult& cell)
{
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
    if (n >= (1 << 20) && n % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(n >> 20);
    return QStringLiteral("%1 字节").arg(count(n));
}

// What the file has made the reader keep so far, against the bounds.
class Budget {
public:
    explicit Budget(const ReadLimits& readLimits) : limits(readLimits) {}

    const ReadLimits& limits;

    void cells(qint64 n)
    {
        m_cells += n;
        if (m_cells > limits.maxCells)
            tooLarge(QStringLiteral("单元格超过 %1 个").arg(count(limits.maxCells)));
    }
    void text(qint64 chars)
    {
        m_chars += chars;
        if (m_chars > limits.maxTextChars)
            tooLarge(QStringLiteral("文字超过 %1 个字符").arg(count(limits.maxTextChars)));
    }
    // One cell's text (or one shared string) growing.
    void cellText(qint64 chars) const
    {
        if (chars > limits.maxCellChars)
            tooLarge(QStringLiteral("一个单元格的文字超过 %1 个字符").arg(count(limits.maxCellChars)));
    }
    // A list the workbook's description keeps (sheets, relations, number
    // formats, cell styles) reaching `n` items.
    void listed(qint64 n) const
    {
        if (n > limits.maxListed)
            tooLarge(QStringLiteral("工作表、关系或格式的定义超过 %1 个").arg(count(limits.maxListed)));
    }
    qint64 keptCells() const { return m_cells; }

private:
    qint64 m_cells = 0;
    qint64 m_chars = 0;
};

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

// Collects the cells of the asked columns. Rows are created only when a
// cell with content arrives, so a file that declares a million empty
// (formatted) rows costs nothing.
class SheetBuilder {
public:
    SheetBuilder(int columns, Budget& budget)
        : m_columns(std::max(columns, 0)), m_blank(size_t(std::max(columns, 0))), m_budget(budget)
    {
    }

    int columns() const { return m_columns; }
    Budget& budget() const { return m_budget; }

    // Before a row is repeated `rows` times: refused at once when the
    // copies alone would pass the bound.
    void expectRows(qint64 rows) const
    {
        if (m_budget.keptCells() + rows * m_columns > m_budget.limits.maxCells)
            m_budget.cells(rows * m_columns);
    }

    void reserve(qint64 rows) { m_sheet.rows.reserve(size_t(std::clamp<qint64>(rows, 0, 200000))); }

    bool accepts(qint64 row, qint64 column) const
    {
        return row >= 0 && row < kMaxRows && column >= 0 && column < m_columns;
    }

    // `textCounted`: the text is a shared string's, already counted when
    // the strings were read (the cell shares it, it is not held twice).
    void set(qint64 row, qint64 column, Cell&& cell, bool textCounted = false)
    {
        if (cell.isEmpty() || !accepts(row, column))
            return;
        m_budget.cellText(cell.text.size());
        m_budget.cellText(cell.shown.size());
        m_budget.text((textCounted ? 0 : cell.text.size()) + cell.shown.size());
        rowAt(row)[size_t(column)] = std::move(cell);
    }

    void setRow(qint64 row, const std::vector<Cell>& cells)
    {
        if (row < 0 || row >= kMaxRows)
            return;
        qint64 chars = 0;
        for (const Cell& c : cells)
            chars += c.text.size() + c.shown.size();
        m_budget.text(chars);
        rowAt(row) = cells;
    }

    // The cell set at row and column; null where none was.
    Cell* find(qint64 row, qint64 column)
    {
        if (row < 0 || row >= qint64(m_sheet.rows.size()) || !accepts(row, column))
            return nullptr;
        std::vector<Cell>& r = m_sheet.rows[size_t(row)];
        return r.empty() ? nullptr : &r[size_t(column)];
    }

    Sheet finish()
    {
        auto& rows = m_sheet.rows;
        while (!rows.empty()
               && std::all_of(rows.back().begin(), rows.back().end(),
                              [](const Cell& c) { return c.isEmpty(); }))
            rows.pop_back();
        return std::move(m_sheet);
    }

private:
    // Rows skipped on the way stay empty vectors: a lone cell far down the
    // sheet must not cost a full row of cells for every row above it.
    std::vector<Cell>& rowAt(qint64 row)
    {
        if (qint64(m_sheet.rows.size()) <= row)
            m_sheet.rows.resize(size_t(row) + 1);
        std::vector<Cell>& r = m_sheet.rows[size_t(row)];
        if (r.empty()) {
            m_budget.cells(m_columns);
            r = m_blank;
        }
        return r;
    }

    int m_columns;
    std::vector<Cell> m_blank;
    Budget& m_budget;
    Sheet m_sheet;
};

// ---- cell values ------------------------------------------------------------

QString numberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");  // also -0
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(qint64(v));
    // 15 significant digits, as Excel shows them: 0.1 + 0.2 reads "0.3";
    // written out in full, never "1e-05" or "1.1e+17", which no amount or
    // code column could take.
    const QString shown = QString::number(v, 'g', 15);
    if (!shown.contains(u'e'))
        return shown;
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

// "2024-03-05", "2024-03-05T10:00:00" or "2024-03-05 10:00:00".
std::optional<QDate> isoDate(QStringView text)
{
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

// ---- zip entries ------------------------------------------------------------

class ZipArchive {
public:
    explicit ZipArchive(zip_t* zip) : m_zip(zip) {}
    ~ZipArchive() { zip_discard(m_zip); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    zip_t* handle() const { return m_zip; }

    zip_int64_t locate(const QString& name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    }

    bool has(const QString& name) const { return locate(name) >= 0; }

    qint64 size(const QString& name) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(st.size);
    }

    // A small entry whole (the mimetype); empty when missing or unreadable.
    QByteArray readSmall(const QString& name, qint64 limit) const
    {
        zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!f)
            return {};
        QByteArray data(limit, '\0');
        const zip_int64_t n = zip_fread(f, data.data(), zip_uint64_t(limit));
        zip_fclose(f);
        data.resize(n < 0 ? 0 : qsizetype(n));
        return data;
    }

private:
    zip_t* m_zip;
};

// One entry of the archive as a sequential device, inflated as the XML
// reader asks for it, so a large sheet is never held in memory whole.
// It never gives more than the size the archive states for the entry, and
// an entry that states more than the bound is refused before it is read.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(const ZipArchive& zip, const QString& name, qint64 maxBytes, const ReadLimits& limits)
        : m_name(name), m_maxTokenBytes(limits.maxTokenBytes)
    {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip.handle(), utf8.constData(), 0, &st) != 0)
            damaged(QStringLiteral("缺少 %1（%2）").arg(name, QString::fromUtf8(zip_strerror(zip.handle()))));
        if (!(st.valid & ZIP_STAT_SIZE))
            damaged(QStringLiteral("%1 没有记录大小").arg(name));
        if (st.size > zip_uint64_t(maxBytes))
            tooLarge(QStringLiteral("%1 解压后超过 %2").arg(name, bytes(maxBytes)));
        m_size = qint64(st.size);
        m_file = zip_fopen(zip.handle(), utf8.constData(), 0);
        if (!m_file)
            damaged(QStringLiteral("缺少 %1（%2）").arg(name, QString::fromUtf8(zip_strerror(zip.handle()))));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~ZipEntryDevice() override
    {
        close();
        zip_fclose(m_file);
    }

    bool isSequential() const override { return true; }
    qint64 bytesRead() const { return m_read; }
    // The XML reader holds a whole token (an attribute, a run of text) in
    // memory before it returns it: the bytes one token may take are bounded
    // by giving no more than that since the last token.
    void tokenReturned() { m_tokenStart = m_read; }
    bool tokenTooLarge() const { return m_tokenTooLarge; }
    bool failed() const { return !m_failure.isEmpty(); }
    const QString& failure() const { return m_failure; }
    const QString& name() const { return m_name; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_read - m_tokenStart > m_maxTokenBytes) {
            m_tokenTooLarge = true;
            return -1;
        }
        // One byte past the stated size, to see whether the entry goes on.
        maxSize = std::min(maxSize, m_size - m_read + 1);
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_failure = QString::fromUtf8(zip_file_strerror(m_file));
            return -1;
        }
        if (m_read + n > m_size) {
            m_failure = QStringLiteral("解压后的内容比记录的 %1 字节多").arg(m_size);
            return -1;
        }
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString m_name;
    zip_file_t* m_file = nullptr;
    qint64 m_size = 0;
    qint64 m_read = 0;
    qint64 m_maxTokenBytes;
    qint64 m_tokenStart = 0;
    bool m_tokenTooLarge = false;
    QString m_failure;
};

// QXmlStreamReader with the depth of elements counted: a file may nest
// elements hundreds of thousands deep, and the reader's own stack of open
// elements would grow with it. Only the calls this file uses; skipping and
// reading an element's text are done here so that they count too.
class XmlReader {
public:
    XmlReader(ZipEntryDevice* device, const Budget& budget) : m_xml(device), m_device(device), m_budget(budget) {}

    QXmlStreamReader::TokenType readNext()
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (m_device->tokenTooLarge())
            tooLarge(QStringLiteral("%1 中一段连续的内容超过 %2").arg(m_device->name(), bytes(m_budget.limits.maxTokenBytes)));
        m_device->tokenReturned();
        // Neither format declares a document type; one here could only
        // define entities, which are of no use to a sheet.
        if (token == QXmlStreamReader::DTD)
            damaged(QStringLiteral("%1 含有文档类型声明").arg(m_device->name()));
        if (token == QXmlStreamReader::StartElement) {
            if (++m_depth > m_budget.limits.maxDepth)
                tooLarge(QStringLiteral("XML 元素嵌套超过 %1 层").arg(m_budget.limits.maxDepth));
        } else if (token == QXmlStreamReader::EndElement) {
            --m_depth;
        }
        return token;
    }

    // At a start element: to just past its end.
    void skipCurrentElement()
    {
        for (int depth = 1; depth > 0 && !atEnd();) {
            const auto token = readNext();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
    }

    // At a start element: the text inside it, to just past its end.
    QString readElementText()
    {
        QString text;
        for (int depth = 1; depth > 0 && !atEnd();) {
            const auto token = readNext();
            if (token == QXmlStreamReader::Characters) {
                text += m_xml.text();
                m_budget.cellText(text.size());
            } else if (token == QXmlStreamReader::StartElement) {
                ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        return text;
    }

    bool atEnd() const { return m_xml.atEnd(); }
    bool hasError() const { return m_xml.hasError(); }
    QString errorString() const { return m_xml.errorString(); }
    qint64 lineNumber() const { return m_xml.lineNumber(); }
    QStringView name() const { return m_xml.name(); }
    QStringView namespaceUri() const { return m_xml.namespaceUri(); }
    QStringView text() const { return m_xml.text(); }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    const Budget& budget() const { return m_budget; }

private:
    QXmlStreamReader m_xml;
    ZipEntryDevice* m_device;
    const Budget& m_budget;
    int m_depth = 0;
};

// An XML entry being streamed; check() turns a read or syntax error into
// the damaged-file message.
struct XmlEntry {
    ZipEntryDevice device;
    XmlReader xml;

    // The sheet and its strings may be as large as the bound for data;
    // the parts that only describe them (workbook, relations, styles,
    // settings) are held to a smaller one.
    enum class Part { Data, Description };

    XmlEntry(const ZipArchive& zip, const QString& name, const Budget& budget, Part part = Part::Data)
        : device(zip, name,
                 part == Part::Data ? budget.limits.maxEntryBytes : budget.limits.maxDescriptionBytes,
                 budget.limits),
          xml(&device, budget)
    {
    }

    void check() const
    {
        if (device.failed())
            damaged(QStringLiteral("%1：%2").arg(device.name(), device.failure()));
        if (xml.hasError())
            damaged(QStringLiteral("%1 第 %2 行：%3")
                        .arg(device.name())
                        .arg(xml.lineNumber())
                        .arg(xml.errorString()));
    }
};

// ---- .xlsx ------------------------------------------------------------------

const QLatin1StringView kR("r");
const QLatin1StringView kT("t");
const QLatin1StringView kS("s");

// Excel writes characters XML cannot carry as _xHHHH_ ("_x000D_" for a
// carriage return, "_x005F_" for a literal underscore).
QString unescapeXlsx(QString text)
{
    if (!text.contains(QLatin1StringView("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a shared string <si> or inline string <is>: its <t>, or the
// <t> of each rich-text run <r>. Phonetic runs <rPh> are not part of it.
QString readRichText(XmlReader& xml)
{
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"t") {
                text += xml.readElementText();
                xml.budget().cellText(text.size());
            }
            else if (name != u"r")
                xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement && xml.name() != u"r") {
            break;
        }
    }
    return unescapeXlsx(std::move(text));
}

// The number format of a cell style: whether it shows a date, and its
// code (of the built-in ones only "0", which rounds to whole digits).
struct CellStyle {
    bool date = false;
    QString code;
};

// For each cell style (the s attribute of a cell): its number format.
std::vector<CellStyle> readCellStyles(const ZipArchive& zip, const QString& entry, const Budget& budget)
{
    std::vector<CellStyle> styles;
    if (entry.isEmpty() || !zip.has(entry))
        return styles;
    XmlEntry in(zip, entry, budget, XmlEntry::Part::Description);
    XmlReader& xml = in.xml;
    QHash<int, QString> customFormats;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"numFmt") {
                const auto a = xml.attributes();
                customFormats.insert(a.value(QLatin1StringView("numFmtId")).toInt(),
                                     a.value(QLatin1StringView("formatCode")).toString());
                budget.listed(customFormats.size());
                xml.skipCurrentElement();
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                if (custom != customFormats.constEnd())
                    styles.push_back({isDateFormatCode(*custom), *custom});
                else
                    styles.push_back({isBuiltinDateFormat(id), builtinFormatCode(id)});
                budget.listed(qint64(styles.size()));
                xml.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            break;
        }
    }
    in.check();
    return styles;
}

// "BC12" → column 54 (0-based) and row 11 (0-based); -1 where absent.
void parseCellRef(QStringView ref, qint64& column, qint64& row)
{
    qint64 c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && i < 3; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else
            break;
    }
    column = c - 1;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    row = ok && r >= 1 ? r - 1 : -1;
}

struct XlsxSources {
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool date1904 = false;
};

// Relationship targets are relative to xl/ unless absolute.
QString resolveTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

XlsxSources locateXlsxParts(const ZipArchive& zip, const QString& path, const Budget& budget)
{
    struct SheetEntry {
        QString relId;
    };
    std::vector<SheetEntry> sheets;
    int activeTab = 0;
    XlsxSources sources;
    {
        XmlEntry in(zip, QStringLiteral("xl/workbook.xml"), budget, XmlEntry::Part::Description);
        XmlReader& xml = in.xml;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"sheet") {
                // r:id, whatever the prefix (strict files use another namespace).
                QString relId;
                for (const auto& a : xml.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        relId = a.value().toString();
                sheets.push_back({relId});
                budget.listed(qint64(sheets.size()));
                xml.skipCurrentElement();
            } else if (name == u"workbookView") {
                const QStringView tab = xml.attributes().value(QLatin1StringView("activeTab"));
                if (!tab.isEmpty())
                    activeTab = tab.toInt();
                xml.skipCurrentElement();
            } else if (name == u"workbookPr") {
                const QStringView v = xml.attributes().value(QLatin1StringView("date1904"));
                sources.date1904 = v == u"1" || v == u"true";
                xml.skipCurrentElement();
            }
        }
        in.check();
    }

    struct Relation {
        QString type;
        QString target;
    };
    QHash<QString, Relation> relations;
    if (zip.has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        XmlEntry in(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), budget, XmlEntry::Part::Description);
        XmlReader& xml = in.xml;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
                const auto a = xml.attributes();
                relations.insert(a.value(QLatin1StringView("Id")).toString(),
                                 {a.value(QLatin1StringView("Type")).toString(),
                                  resolveTarget(a.value(QLatin1StringView("Target")).toString())});
                budget.listed(relations.size());
                xml.skipCurrentElement();
            }
        }
        in.check();
    }

    auto worksheetPath = [&](int index) -> QString {
        if (index < 0 || index >= int(sheets.size()))
            return {};
        const auto rel = relations.constFind(sheets[size_t(index)].relId);
        if (rel == relations.constEnd() || !rel->type.endsWith(QLatin1StringView("/worksheet")))
            return {};  // a chart sheet, or a broken link
        return rel->target;
    };
    sources.sheet = worksheetPath(activeTab);
    for (int i = 0; sources.sheet.isEmpty() && i < int(sheets.size()); ++i)
        sources.sheet = worksheetPath(i);
    if (sources.sheet.isEmpty())
        noWorksheet(path);
    if (!zip.has(sources.sheet))
        damaged(QStringLiteral("缺少工作表 ") + sources.sheet);

    for (const auto& rel : std::as_const(relations)) {
        if (rel.type.endsWith(QLatin1StringView("/sharedStrings")))
            sources.sharedStrings = rel.target;
        else if (rel.type.endsWith(QLatin1StringView("/styles")))
            sources.styles = rel.target;
    }
    if (sources.sharedStrings.isEmpty())
        sources.sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    if (sources.styles.isEmpty())
        sources.styles = QStringLiteral("xl/styles.xml");
    return sources;
}

QStringList readSharedStrings(const ZipArchive& zip, const QString& entry, Progress& progress,
                              qint64 total, Budget& budget)
{
    QStringList strings;
    if (!zip.has(entry))
        return strings;
    XmlEntry in(zip, entry, budget);
    XmlReader& xml = in.xml;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"sst") {
            const qsizetype count = xml.attributes().value(QLatin1StringView("uniqueCount")).toInt();
            strings.reserve(std::clamp<qsizetype>(count, 0, 1000000));
        } else if (name == u"si") {
            if (strings.size() >= budget.limits.maxSharedStrings)
                tooLarge(QStringLiteral("共享字符串超过 %1 个").arg(count(budget.limits.maxSharedStrings)));
            strings.append(readRichText(xml));
            budget.text(strings.constLast().size());
            progress.report(in.device.bytesRead(), total);
        } else {
            xml.skipCurrentElement();
        }
    }
    in.check();
    return strings;
}

struct XlsxCellContext {
    const QStringList& sharedStrings;
    const std::vector<CellStyle>& styles;
    bool date1904;
};

// At <c>; consumes it. Nothing for a formula without its stored result.
std::optional<Cell> readXlsxCell(XmlReader& xml, QStringView type, QStringView style,
                  const XlsxCellContext& ctx)
{
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    bool formula = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"v") {
                value = xml.readElementText();
                hasValue = true;
            } else if (name == u"is") {
                inlineText = readRichText(xml);
                hasInline = true;
            } else {
                formula = formula || name == u"f";
                xml.skipCurrentElement();  // the formula, extensions
            }
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }

    if (formula && !hasValue)
        return std::nullopt;
    if (type == u"s") {
        if (!hasValue)
            return Cell{};
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        if (!ok || index < 0 || index >= ctx.sharedStrings.size())
            damaged(QStringLiteral("单元格引用了不存在的共享字符串 ") + value);
        return textCell(ctx.sharedStrings.at(index));
    }
    if (type == u"inlineStr")
        return textCell(hasInline ? inlineText : unescapeXlsx(value));
    if (!hasValue)
        return Cell{};
    if (type == u"str" || type == u"e")
        return textCell(unescapeXlsx(value));
    if (type == u"b")
        return textCell(value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (type == u"d")
        return dateOrText(value);

    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return textCell(value);
    const qsizetype styleIndex = style.isEmpty() ? 0 : style.toLongLong();
    if (styleIndex < 0 || styleIndex >= qsizetype(ctx.styles.size()))
        return numberCell(number);
    const CellStyle& cellStyle = ctx.styles[size_t(styleIndex)];
    if (cellStyle.date) {
        if (auto d = serialDate(number, ctx.date1904))
            return dateCell(*d);
    }
    Cell cell = numberCell(number);
    if (const std::optional<QString> shown = shownByFormat(number, cellStyle.code)) {
        cell.formatted = true;
        cell.shown = *shown;
    }
    return cell;
}

void readXlsxSheet(const ZipArchive& zip, const XlsxSources& sources, const XlsxCellContext& ctx,
                   SheetBuilder& out, Progress& progress, qint64 doneBefore, qint64 total)
{
    XmlEntry in(zip, sources.sheet, out.budget());
    XmlReader& xml = in.xml;
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"sheetData")
                return;  // what follows (merges, page setup) is of no interest
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"c") {
            const auto a = xml.attributes();
            const QStringView ref = a.value(kR);
            qint64 refColumn = -1;
            qint64 refRow = -1;
            if (!ref.isEmpty())
                parseCellRef(ref, refColumn, refRow);
            // A cell without a reference follows the one before it.
            column = refColumn >= 0 ? refColumn : column + 1;
            const qint64 cellRow = refRow >= 0 ? refRow : row;
            if (!out.accepts(cellRow, column)) {
                xml.skipCurrentElement();
                continue;
            }
            const QStringView type = a.value(kT);
            std::optional<Cell> cell = readXlsxCell(xml, type, a.value(kS), ctx);
            if (!cell)
                throw NoFormulaResult{cellRow, column};
            out.set(cellRow, column, std::move(*cell), type == u"s");
        } else if (name == u"row") {
            bool ok = false;
            const qint64 r = xml.attributes().value(kR).toLongLong(&ok);
            // Held below the sheet's last row: rows without a number count on.
            row = std::min(ok && r >= 1 ? r - 1 : row + 1, kMaxRows);
            column = -1;
            progress.report(doneBefore + in.device.bytesRead(), total);
        } else if (name == u"dimension") {
            qint64 c = 0;
            qint64 lastRow = -1;
            const QStringView ref = xml.attributes().value(QLatin1StringView("ref"));
            parseCellRef(ref.mid(ref.indexOf(u':') + 1), c, lastRow);
            out.reserve(lastRow + 1);
            xml.skipCurrentElement();
        } else if (name != u"worksheet" && name != u"sheetData") {
            xml.skipCurrentElement();
        }
    }
    in.check();
}

Sheet readXlsx(const ZipArchive& zip, const QString& path, int columns, Progress& progress,
               Budget& budget)
{
    const XlsxSources sources = locateXlsxParts(zip, path, budget);
    const std::vector<CellStyle> styles = readCellStyles(zip, sources.styles, budget);
    const qint64 stringsSize = zip.size(sources.sharedStrings);
    const qint64 total = stringsSize + zip.size(sources.sheet);
    const QStringList strings = readSharedStrings(zip, sources.sharedStrings, progress, total, budget);
    SheetBuilder out(columns, budget);
    readXlsxSheet(zip, sources, {strings, styles, sources.date1904}, out, progress,
                  stringsSize, total);
    return out.finish();
}

// ---- .ods -------------------------------------------------------------------

const QLatin1StringView kOfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QLatin1StringView kTableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1StringView kTextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1StringView kConfigNs("urn:oasis:names:tc:opendocument:xmlns:config:1.0");

// The sheet shown when the file was saved, from settings.xml; empty when
// the file does not say. A broken settings.xml only loses that choice.
QString odsActiveTable(const ZipArchive& zip, const Budget& budget)
{
    if (!zip.has(QStringLiteral("settings.xml")))
        return {};
    XmlEntry in(zip, QStringLiteral("settings.xml"), budget, XmlEntry::Part::Description);
    XmlReader& xml = in.xml;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"config-item"
            && xml.attributes().value(kConfigNs, QLatin1StringView("name")) == u"ActiveTable")
            return xml.readElementText();
    }
    return {};
}

// Paragraph text as Calc reads it: runs of spaces, tabs and line feeds in
// the XML are one space and none at the paragraph's start (Calc writes a
// leading space as <text:s/> but a trailing one literally, so that stays);
// <text:s>, <text:tab> and <text:line-break> give real characters.
struct OdsText {
    QString text;
    bool afterSpace = true;  // a literal space here would be dropped

    void characters(QStringView chars)
    {
        for (const QChar ch : chars) {
            if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') {
                if (afterSpace)
                    continue;
                text += u' ';
                afterSpace = true;
            } else {
                text += ch;
                afterSpace = false;
            }
        }
    }
    void literal(QStringView chars)
    {
        text += chars;
        afterSpace = false;
    }
    void startParagraph() { afterSpace = true; }
};

// At a text element (<text:p>, <text:span>, <text:a>…); consumes it.
// Nested elements are followed by depth, not recursion: a file may nest
// spans deeper than the stack.
void readOdsInline(XmlReader& xml, OdsText& out)
{
    qint64 depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            out.characters(xml.text());
            xml.budget().cellText(out.text.size());
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"s") {
                const QStringView c = xml.attributes().value(kTextNs, QLatin1StringView("c"));
                const int count = c.isEmpty() ? 1 : std::clamp(c.toInt(), 1, 1024);
                out.literal(QString(count, u' '));
                xml.budget().cellText(out.text.size());
                xml.skipCurrentElement();
            } else if (name == u"tab") {
                out.literal(u"\t");
                xml.budget().cellText(out.text.size());
                xml.skipCurrentElement();
            } else if (name == u"line-break") {
                out.literal(u"\n");
                xml.budget().cellText(out.text.size());
                xml.skipCurrentElement();
            } else if (name == u"note" || name == u"annotation" || name == u"ruby-text") {
                xml.skipCurrentElement();
            } else {
                ++depth;  // spans, links, fields: their text counts
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

// At a cell; consumes it. Paragraphs are joined by line feeds; anything
// else in the cell (comments, drawings) is not its text.
QString readOdsCellText(XmlReader& xml)
{
    OdsText out;
    bool first = true;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if ((name == u"p" || name == u"h") && xml.namespaceUri() == kTextNs) {
                if (!first) {
                    out.literal(u"\n");
                    xml.budget().cellText(out.text.size());
                }
                first = false;
                out.startParagraph();
                readOdsInline(xml, out);
            } else {
                xml.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    return out.text;
}

// What Calc shows for a whole number under a format of digit places
// ("000126" for 126, "138-0013-8000", nothing for 0 under "#"): the cell's
// own text, taken when it holds the number's digits (leading zeros aside)
// and no decimals, thousands or exponent, as the other formats'
// shownByFormat(). Nothing where it is the plain number.
std::optional<QString> odsShownDigits(double v, const QString& text)
{
    if (!std::isfinite(v) || v < 0 || v >= 1e15)
        return std::nullopt;
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (c == u'.' || c == u',' || c == u'%' || c == u'/' || c == u':' || c == u'E' || c == u'e')
            return std::nullopt;
    }
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    const qint64 whole = std::llround(v);
    if (digits != (whole == 0 ? QString() : QString::number(whole)) || text == numberText(v))
        return std::nullopt;
    return text;
}

// At <table:table-cell> or <table:covered-table-cell>; consumes it.
Cell readOdsCell(XmlReader& xml)
{
    const auto a = xml.attributes();
    const QStringView type = a.value(kOfficeNs, QLatin1StringView("value-type"));
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        bool ok = false;
        const double v = a.value(kOfficeNs, QLatin1StringView("value")).toDouble(&ok);
        if (ok) {
            Cell cell = numberCell(v);
            if (const std::optional<QString> shown = odsShownDigits(v, readOdsCellText(xml))) {
                cell.formatted = true;
                cell.shown = *shown;
            }
            return cell;
        }
    } else if (type == u"date") {
        if (auto d = isoDate(a.value(kOfficeNs, QLatin1StringView("date-value")))) {
            xml.skipCurrentElement();
            return dateCell(*d);
        }
    } else if (type == u"boolean") {
        const QStringView v = a.value(kOfficeNs, QLatin1StringView("boolean-value"));
        xml.skipCurrentElement();
        return textCell(v == u"true" || v == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    } else if (type == u"string") {
        const QStringView v = a.value(kOfficeNs, QLatin1StringView("string-value"));
        xml.budget().cellText(v.size());
        if (!v.isNull()) {
            QString text = v.toString();
            xml.skipCurrentElement();
            return textCell(std::move(text));
        }
    }
    // Strings, times, and cells whose value did not parse: the shown text.
    return textCell(readOdsCellText(xml));
}

qint64 repeatCount(const QXmlStreamAttributes& a, QLatin1StringView name)
{
    const QStringView v = a.value(kTableNs, name);
    if (v.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n >= 1 ? std::min(n, kMaxRows * 16) : 1;
}

// At <table:table>; consumes it.
void readOdsTable(XmlReader& xml, SheetBuilder& out, const ZipEntryDevice& device,
                  Progress& progress, qint64 total)
{
    const int columns = out.columns();
    std::vector<Cell> cells(static_cast<size_t>(columns));
    qint64 row = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"table")
                return;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"table-row-group" || name == u"table-rows" || name == u"table-header-rows")
            continue;  // containers of rows
        if (name != u"table-row") {
            xml.skipCurrentElement();  // columns, shapes, named ranges
            continue;
        }

        const qint64 rowRepeat = repeatCount(xml.attributes(), QLatin1StringView("number-rows-repeated"));
        std::fill(cells.begin(), cells.end(), Cell{});
        bool any = false;
        qint64 column = 0;
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::EndElement)
                break;  // the row's end
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QStringView cellName = xml.name();
            if (cellName != u"table-cell" && cellName != u"covered-table-cell") {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 repeat =
                repeatCount(xml.attributes(), QLatin1StringView("number-columns-repeated"));
            if (column >= columns) {
                // Past the asked columns, often a run of thousands of empty cells.
                xml.skipCurrentElement();
            } else {
                const Cell cell = readOdsCell(xml);
                if (!cell.isEmpty()) {
                    any = true;
                    const qint64 end = std::min<qint64>(column + repeat, columns);
                    for (qint64 c = column; c < end; ++c)
                        cells[size_t(c)] = cell;
                }
            }
            column = std::min(column + repeat, kMaxRows * 16);
        }
        if (any) {
            // Calc writes equal rows filled down as one repeated row; each
            // copy is a row of the sheet, counted against the bound first.
            const qint64 end = std::min(row + rowRepeat, kMaxRows);
            out.expectRows(end - row);
            for (qint64 r = row; r < end; ++r)
                out.setRow(r, cells);
        }
        // Empty rows, however many repeat, only move the row on.
        row = std::min(row + rowRepeat, kMaxRows);
        progress.report(device.bytesRead(), total);
    }
}

Sheet readOds(const ZipArchive& zip, int columns, Progress& progress, Budget& budget)
{
    QString wanted = odsActiveTable(zip, budget);
    const qint64 total = zip.size(QStringLiteral("content.xml"));
    // Twice at most: when the named sheet is not there, the first one.
    for (;;) {
        XmlEntry in(zip, QStringLiteral("content.xml"), budget);
        XmlReader& xml = in.xml;
        Budget attempt(budget.limits);  // the first try's cells are dropped
        SheetBuilder out(columns, attempt);
        bool found = false;
        while (!found && !xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"table"
                || xml.namespaceUri() != kTableNs)
                continue;
            if (!wanted.isEmpty()
                && xml.attributes().value(kTableNs, QLatin1StringView("name")) != wanted) {
                xml.skipCurrentElement();
                continue;
            }
            found = true;
            readOdsTable(xml, out, in.device, progress, total);
        }
        in.check();
        if (found)
            return out.finish();
        if (wanted.isEmpty())
            return Sheet{};  // a spreadsheet without sheets has no cells
        wanted.clear();
    }
}

// ---- .xls -------------------------------------------------------------------

// Formula results and formatted digits, which freexl does not give, from
// the file's own records, laid over freexl's cells.
void addXlsExtras(const QString& path, const QString& sheetName, SheetBuilder& out)
{
    xls::Extras extras;
    try {
        extras = xls::readExtras(path, sheetName, out.columns(), out.budget().limits);
    } catch (const xls::RecordError& e) {
        switch (e.kind) {
        case xls::RecordError::Kind::TooLarge:
            tooLarge(e.text);
        case xls::RecordError::Kind::NoResult:
            throw NoFormulaResult{e.row, e.column};
        case xls::RecordError::Kind::Damaged:
            break;
        }
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), e.text));
    }
    for (xls::ExtraCell& e : extras.cells) {
        switch (e.kind) {
        case xls::ExtraCell::Kind::Formatted:
            if (Cell* cell = out.find(e.row, e.column); cell && cell->kind == Cell::Kind::Number) {
                out.budget().text(e.shown.size());
                cell->formatted = true;
                cell->shown = std::move(e.shown);
            }
            break;
        case xls::ExtraCell::Kind::Number: {
            std::optional<QDate> date;
            if (e.dateFormat && !e.unsure)
                date = serialDate(e.number, extras.date1904);
            Cell cell = date ? dateCell(*date) : numberCell(e.number);
            if (cell.kind == Cell::Kind::Number) {
                cell.formatted = e.formatted;
                cell.shown = std::move(e.shown);
                cell.unsure = e.unsure;
            }
            out.set(e.row, e.column, std::move(cell));
            break;
        }
        case xls::ExtraCell::Kind::Text:
            out.set(e.row, e.column, textCell(std::move(e.text)));
            break;
        case xls::ExtraCell::Kind::Empty:
            break;
        }
    }
}

Sheet readXls(const QString& path, int columns, Progress& progress, Budget& budget)
{
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Closer {
        const void* handle;
        ~Closer()
        {
            if (handle)
                freexl_close(handle);
        }
    } closer{handle};
    if (rc == FREEXL_INSUFFICIENT_MEMORY)
        tooLarge(QStringLiteral("读取需要的内存超过 %1").arg(bytes(budget.limits.maxXlsMemory)));
    if (rc != FREEXL_OK) {
        // An OLE file without a workbook stream is a Word document or the
        // like; everything else is a workbook freexl cannot make sense of.
        if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            notAWorkbook(path);
        damaged(QStringLiteral("%1（错误码 %2）").arg(QFileInfo(path).fileName()).arg(rc));
    }
    progress.report(10);

    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        throw WorkbookError(QStringLiteral("工作簿设有密码，无法读取：") + QFileInfo(path).fileName());
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        noWorksheet(path);
    // freexl does not tell which sheet was active: the first one.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        noWorksheet(path);
    unsigned int rows = 0;
    unsigned short fileColumns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &fileColumns) != FREEXL_OK)
        damaged(QFileInfo(path).fileName());

    SheetBuilder out(columns, budget);
    out.reserve(rows);
    const int readColumns = std::min<int>(fileColumns, out.columns());
    for (unsigned int r = 0; r < rows && r < kMaxRows; ++r) {
        for (int c = 0; c < readColumns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, unsigned(c), &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                out.set(r, c, numberCell(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                out.set(r, c, numberCell(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.set(r, c, textCell(QString::fromUtf8(v.value.text_value)));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                out.set(r, c, dateOrText(QString::fromUtf8(v.value.text_value)));
                break;
            case FREEXL_CELL_TIME: {
                // Only the time of day: day zero, as the other formats give
                // for a time-formatted serial below 1.
                unsigned int mode = FREEXL_BIFF_DATEMODE_1900;
                freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &mode);
                out.set(r, c, dateCell(*serialDate(0, mode == FREEXL_BIFF_DATEMODE_1904)));
                break;
            }
            default:
                break;
            }
        }
        progress.report(10 + qint64(r) * 90 / std::max(rows, 1u));
    }
    // freexl's memory is given back first: the child's is bounded.
    const char* name = nullptr;
    QString sheetName;
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        sheetName = QString::fromUtf8(name);
    freexl_close(handle);
    closer.handle = nullptr;
    addXlsExtras(path, sheetName, out);
    return out.finish();
}

// freexl trusts the lengths a file states: a damaged or crafted .xls makes
// it read past its own buffers. So it reads in a child process, and
// whatever the file does to freexl, the program gets a WorkbookError. The
// child sends progress ('P'), the sheet ('S') or the error's text ('E').

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool readAll(int fd, char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

void sendMessage(int fd, char kind, const QByteArray& payload)
{
    const quint32 size = quint32(payload.size());
    if (!writeAll(fd, &kind, 1) || !writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size)
        || !writeAll(fd, payload.constData(), payload.size()))
        ::_exit(1);
}

// The child's memory: what it shares with the program at the fork, plus the
// bound. freexl allocates what a file's header states (up to 4 GB) before
// it reads a byte of it; past the bound an allocation fails and freexl
// gives up, which is said as a file too large.
void limitChildMemory(const ReadLimits& limits)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong();
    const qint64 now = pages * ::sysconf(_SC_PAGESIZE);
    if (now <= 0)
        return;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(now + limits.maxXlsMemory);
    ::setrlimit(RLIMIT_AS, &limit);
}

[[noreturn]] void readXlsInChild(int fd, const QString& path, int columns, const ReadLimits& limits)
{
    limitChildMemory(limits);
    const ReadProgress report = [fd](int percent) { sendMessage(fd, 'P', QByteArray(1, char(percent))); };
    Progress progress(report);
    int code = 0;
    try {
        Budget budget(limits);
        const Sheet sheet = readXls(path, columns, progress, budget);
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << quint64(sheet.rows.size());
        for (const std::vector<Cell>& row : sheet.rows) {
            out << quint32(row.size());
            for (const Cell& c : row)
                out << qint8(c.kind) << c.formatted << c.unsure << c.text << c.number << c.date << c.shown;
        }
        sendMessage(fd, 'S', data);
    } catch (const WorkbookError& e) {
        sendMessage(fd, 'E', e.message().toUtf8());
    } catch (const TooLarge& e) {
        sendMessage(fd, 'E', tooLargeError(path, e.what).message().toUtf8());
    } catch (const NoFormulaResult& e) {
        sendMessage(fd, 'E', noFormulaResultError(path, e).message().toUtf8());
    } catch (const std::bad_alloc&) {
        const QString what = QStringLiteral("读取需要的内存超过 %1").arg(bytes(limits.maxXlsMemory));
        sendMessage(fd, 'E', tooLargeError(path, what).message().toUtf8());
    } catch (...) {
        code = 1;
    }
    ::_exit(code);  // no destructors, no atexit: they belong to the parent
}

Sheet readXlsApart(const QString& path, int columns, Progress& progress, Budget& budget)
{
    if (xlsInProcess)
        return readXls(path, columns, progress, budget);
    int fds[2];
    if (::pipe(fds) != 0)
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(errno))));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        readXlsInChild(fds[1], path, columns, budget.limits);
    }
    ::close(fds[1]);
    // Reaped on every way out; killed first when the caller's progress
    // callback throws half way.
    struct Child {
        pid_t pid;
        int fd;
        int status = -1;
        ~Child()
        {
            ::close(fd);
            if (pid > 0 && status == -1) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } child{pid, fds[0]};
    if (pid < 0)
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(errno))));

    std::optional<Sheet> sheet;
    std::optional<QString> error;
    char kind = 0;
    quint32 size = 0;
    while (readAll(child.fd, &kind, 1) && readAll(child.fd, reinterpret_cast<char*>(&size), sizeof size)) {
        // The child's sheet is within the bounds; a larger message is a
        // child that freexl's damage has derailed.
        if (size > (1u << 30)) {
            ::kill(child.pid, SIGKILL);  // it would wait on the pipe for ever
            break;
        }
        QByteArray payload(qsizetype(size), '\0');
        if (!readAll(child.fd, payload.data(), size))
            break;
        if (kind == 'P' && size == 1) {
            progress.report(int(static_cast<unsigned char>(payload[0])));
        } else if (kind == 'E') {
            error = QString::fromUtf8(payload);
        } else if (kind == 'S') {
            QDataStream in(payload);
            quint64 rows = 0;
            in >> rows;
            Sheet read;
            read.rows.resize(size_t(std::min<quint64>(rows, quint64(kMaxRows))));
            for (std::vector<Cell>& row : read.rows) {
                quint32 cells = 0;
                in >> cells;
                row.resize(std::min<quint32>(cells, quint32(std::max(columns, 0))));
                for (Cell& c : row) {
                    qint8 cellKind = 0;
                    in >> cellKind >> c.formatted >> c.unsure >> c.text >> c.number >> c.date >> c.shown;
                    c.kind = Cell::Kind(cellKind);
                }
            }
            if (in.status() == QDataStream::Ok)
                sheet = std::move(read);
        }
    }
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.status = status;
    if (error)
        throw WorkbookError(*error);
    if (!sheet || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        damaged(QFileInfo(path).fileName());
    return std::move(*sheet);
}

// ---- the kind of file -------------------------------------------------------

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
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        sheet = readZipWorkbook(path, columns, progress, budget);
    else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        sheet = readXlsApart(path, columns, progress, budget);
    else
        notAWorkbook(path);
    progress.report(100);
    return sheet;
}

}  // namespace

QString columnLetter(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

void setXlsInProcess(bool inProcess)
{
    xlsInProcess = inProcess;
}

Sheet readWorksheet(const QString& path, int columns, const ReadProgress& progress,
                    const ReadLimits& limits)
{
    Progress reporter(progress);
    Budget budget(limits);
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
        throw WorkbookError(QStringLiteral("工作簿太大，内存不足，无法读取：")
                            + QFileInfo(path).fileName());
    } catch (const std::exception& e) {
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(e.what())));
    }
}

}  // namespace maintenance
