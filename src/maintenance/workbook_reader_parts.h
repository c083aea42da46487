#pragma once

// What the readers of the several formats share: the bounds kept while
// reading, the sheet being built, cell values, and the zip entries the
// .xlsx and .ods readers stream their XML from. Only the workbook_reader*
// files include it.

#include "maintenance/workbook_reader.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace maintenance::detail {

// The most rows Excel and Calc hold; anything a file claims beyond is ignored.
constexpr qint64 kMaxRows = 1048576;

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

[[noreturn]] void tooLarge(const QString& what);

// A formula cell whose result the file does not hold (0-based): the file
// is refused rather than the cell read as empty.
struct NoFormulaResult {
    qint64 row;
    qint64 column;
};

WorkbookError noFormulaResultError(const QString& path, const NoFormulaResult& cell);
WorkbookError tooLargeError(const QString& path, const QString& what);

QString count(qint64 n);
QString bytes(qint64 n);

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

[[noreturn]] void damaged(const QString& detail);
[[noreturn]] void notAWorkbook(const QString& path);
[[noreturn]] void noWorksheet(const QString& path);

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
    void set(qint64 row, qint64 column, Cell&& cell, bool textCounted = false);

    void setRow(qint64 row, const std::vector<Cell>& cells);

    // The cell set at row and column; null where none was.
    Cell* find(qint64 row, qint64 column);

    Sheet finish();

private:
    // Rows skipped on the way stay empty vectors: a lone cell far down the
    // sheet must not cost a full row of cells for every row above it.
    std::vector<Cell>& rowAt(qint64 row);

    int m_columns;
    std::vector<Cell> m_blank;
    Budget& m_budget;
    Sheet m_sheet;
};

// ---- cell values ------------------------------------------------------------

QString numberText(double v);
Cell textCell(QString text);
Cell numberCell(double v);
Cell dateCell(const QDate& d);
// "2024-03-05", "2024-03-05T10:00:00" or "2024-03-05 10:00:00".
std::optional<QDate> isoDate(QStringView text);
Cell dateOrText(QStringView text);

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

    qint64 size(const QString& name) const;

    // A small entry whole (the mimetype); empty when missing or unreadable.
    QByteArray readSmall(const QString& name, qint64 limit) const;

private:
    zip_t* m_zip;
};

// One entry of the archive as a sequential device, inflated as the XML
// reader asks for it, so a large sheet is never held in memory whole.
// It never gives more than the size the archive states for the entry, and
// an entry that states more than the bound is refused before it is read.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(const ZipArchive& zip, const QString& name, qint64 maxBytes, const ReadLimits& limits);
    ~ZipEntryDevice() override;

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
    qint64 readData(char* data, qint64 maxSize) override;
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
// elements would grow with it. Only the calls the readers use; skipping and
// reading an element's text are done here so that they count too.
class XmlReader {
public:
    XmlReader(ZipEntryDevice* device, const Budget& budget) : m_xml(device), m_device(device), m_budget(budget) {}

    QXmlStreamReader::TokenType readNext();

    // At a start element: to just past its end.
    void skipCurrentElement();

    // At a start element: the text inside it, to just past its end.
    QString readElementText();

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

    void check() const;
};

// ---- the formats ------------------------------------------------------------

// workbook_reader_xlsx.cpp
Sheet readXlsx(const ZipArchive& zip, const QString& path, int columns, Progress& progress,
               Budget& budget);

// workbook_reader_ods.cpp
Sheet readOds(const ZipArchive& zip, int columns, Progress& progress, Budget& budget);

// workbook_reader_xls.cpp: in a child process, unless setXlsInProcess().
Sheet readXlsApart(const QString& path, int columns, Progress& progress, Budget& budget);

}  // namespace maintenance::detail
