/*
 * Reads back a written .xlsx for tests. ZipArchive loads the whole file, finds entries through the
 * zip central directory and inflates deflated ones with zlib. readXlsx takes the workbook, sheet1
 * and the optional shared strings, and collects the sheet names. It then maps each c element of
 * sheet1 from its reference to its text, with shared-string indexes resolved. XlsxContent::row
 * turns that map back into a list for one row.
 */
#include "support/xlsx_read.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace testing_support {

namespace {

// A zip archive read straight from its central directory. QuaZip would do,
// but it exports minizip symbols of its own that collide with the minizip
// libxlsxwriter uses, so the two cannot live in one process.
class ZipArchive {
public:
    // An unreadable file leaves m_data empty, so every entry lookup returns nothing.
    explicit ZipArchive(const QString& path)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            m_data = f.readAll();
    }

    std::optional<QByteArray> entry(const QString& name) const
    {
        // The end-of-central-directory record is searched from the end of the file. Its 22 fixed
        // bytes must all lie inside the data.
        const qsizetype end = m_data.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (end < 0 || end + 22 > m_data.size())
            return std::nullopt;
        // Offset 10 of that record holds the entry count and offset 16 the start of the central
        // directory.
        const int count = u16(end + 10);
        qsizetype pos = u32(end + 16);
        for (int i = 0; i < count; ++i) {
            // Each central header has 46 fixed bytes and must begin with its signature; a short or
            // mismatched header ends the search with no result.
            if (pos + 46 > m_data.size() || u32(pos) != 0x02014b50)
                return std::nullopt;
            const int method = u16(pos + 10);
            const quint32 packed = u32(pos + 20);
            const quint32 size = u32(pos + 24);
            const int nameLength = u16(pos + 28);
            const int extraLength = u16(pos + 30);
            const int commentLength = u16(pos + 32);
            const qsizetype local = u32(pos + 42);
            const QByteArray entryName = m_data.mid(pos + 46, nameLength);
            // Steps past the variable name, extra and comment fields before the name check, so
            // skipped entries still advance the position.
            pos += 46 + nameLength + extraLength + commentLength;
            if (QString::fromUtf8(entryName) != name)
                continue;
            if (local + 30 > m_data.size())
                return std::nullopt;
            // Data starts after the 30-byte local header and its own name and extra fields. Their
            // lengths sit at offsets 26 and 28 and may differ from the central ones, so they are
            // read again here.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            return unpack(m_data.mid(data, packed), method, size);
        }
        return std::nullopt;
    }

private:
    quint32 u16(qsizetype at) const
    {
        // Zip fields are little-endian: the low byte comes first.
        return quint8(m_data.at(at)) | quint8(m_data.at(at + 1)) << 8;
    }
    quint32 u32(qsizetype at) const { return u16(at) | u16(at + 2) << 16; }

    static std::optional<QByteArray> unpack(QByteArray packed, int method, quint32 size)
    {
        // Method 0 is stored data and method 8 is deflate; any other method yields no entry.
        if (method == 0)
            return packed;
        if (method != 8)
            return std::nullopt;
        QByteArray out(size, Qt::Uninitialized);
        z_stream z{};
        // Negative window bits select raw deflate with no zlib header, which is how zip stores
        // entries.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        z.next_in = reinterpret_cast<Bytef*>(packed.data());
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = size;
        // A single Z_FINISH call is enough because the output buffer has exactly the recorded
        // uncompressed size. Any other length counts as failure.
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc != Z_STREAM_END || z.total_out != size)
            return std::nullopt;
        return out;
    }

    QByteArray m_data;
};

// Each si element yields one string that joins all its t pieces, so rich-text runs merge. A
// string's place in the list is its shared-string index.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            current.clear();
        else if (r.isStartElement() && r.name() == QLatin1String("t"))
            current += r.readElementText();
        else if (r.isEndElement() && r.name() == QLatin1String("si"))
            out << current;
    }
    return out;
}

// "AB12" → column 28 (1-based) and row 12.
std::pair<int, int> splitRef(const QString& ref)
{
    int col = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        col = col * 26 + (ref.at(i).toLatin1() - 'A' + 1);
    return {col, ref.mid(i).toInt()};
}

QString columnName(int col)
{
    QString name;
    // Inverse of splitRef's column part. For 28: (27%26)=1 gives B, then col=27/26=1 gives A, so
    // the name is AB.
    for (; col > 0; col = (col - 1) / 26)
        name.prepend(QChar('A' + (col - 1) % 26));
    return name;
}

}  // namespace

QStringList XlsxContent::row(int row) const
{
    // First finds the highest filled column in the row, so trailing gaps are dropped and inner
    // gaps become empty strings.
    int last = 0;
    for (const auto& [ref, text] : cells) {
        auto [c, r] = splitRef(ref);
        if (r == row)
            last = std::max(last, c);
    }
    QStringList out;
    for (int c = 1; c <= last; ++c) {
        auto it = cells.find(columnName(c) + QString::number(row));
        out << (it == cells.end() ? QString() : it->second);
    }
    return out;
}

XlsxContent readXlsx(const QString& path)
{
    XlsxContent content;
    const ZipArchive zip(path);
    auto workbook = zip.entry(QStringLiteral("xl/workbook.xml"));
    auto sheet = zip.entry(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Without a workbook or sheet1, ok stays false and the content is empty.
    if (!workbook || !sheet)
        return content;
    QStringList strings;
    if (auto shared = zip.entry(QStringLiteral("xl/sharedStrings.xml")))
        strings = sharedStrings(*shared);

    QXmlStreamReader wb(*workbook);
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QLatin1String("sheet"))
            content.sheetNames << wb.attributes().value(QLatin1String("name")).toString();
    }

    QXmlStreamReader ws(*sheet);
    while (!ws.atEnd()) {
        ws.readNext();
        if (!ws.isStartElement() || ws.name() != QLatin1String("c"))
            continue;
        const QString ref = ws.attributes().value(QLatin1String("r")).toString();
        const QString type = ws.attributes().value(QLatin1String("t")).toString();
        QString value;
        // Reads up to the cell's end tag and joins v and t text, so plain values and inline
        // strings both land in value.
        while (!(ws.isEndElement() && ws.name() == QLatin1String("c")) && !ws.atEnd()) {
            ws.readNext();
            if (ws.isStartElement() && (ws.name() == QLatin1String("v") || ws.name() == QLatin1String("t")))
                value += ws.readElementText();
        }
        // With t="s", the value is an index into the shared strings; an index out of range gives
        // an empty string.
        if (type == QLatin1String("s"))
            value = strings.value(value.toInt());
        content.cells[ref] = value;
    }
    // ok reflects parsing errors in sheet1 only.
    content.ok = !ws.hasError();
    return content;
}

}  // namespace testing_support
