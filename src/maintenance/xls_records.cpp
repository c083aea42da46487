#include "maintenance/xls_records.h"

#include "maintenance/number_format.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace maintenance::xls {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

[[noreturn]] void damaged(const QString& text)
{
    throw RecordError{RecordError::Kind::Damaged, text};
}

[[noreturn]] void tooLarge(const QString& text)
{
    throw RecordError{RecordError::Kind::TooLarge, text};
}

QString count(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

// Little-endian values at offsets of a block of the file, each checked
// against the block's end.
class Bytes {
public:
    Bytes() = default;
    Bytes(const char* data, qint64 size) : m_data(data), m_size(size) {}

    qint64 size() const { return m_size; }
    const char* data() const { return m_data; }

    Bytes mid(qint64 at, qint64 length) const
    {
        need(at, length);
        return {m_data + at, length};
    }
    quint8 u8(qint64 at) const { return quint8(mid(at, 1).m_data[0]); }
    quint16 u16(qint64 at) const { return quint16(u8(at) | u8(at + 1) << 8); }
    quint32 u32(qint64 at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
    quint64 u64(qint64 at) const { return quint64(u32(at)) | quint64(u32(at + 4)) << 32; }
    double f64(qint64 at) const
    {
        const quint64 bits = u64(at);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    void need(qint64 at, qint64 length) const
    {
        if (at < 0 || length < 0 || at > m_size - length)
            damaged(QStringLiteral("记录的长度超出了文件"));
    }

    const char* m_data = nullptr;
    qint64 m_size = 0;
};

// UTF-16LE characters as they are: no byte-order mark is taken from them.
QString utf16(const char* data, qint64 count)
{
    QString text(qsizetype(count), Qt::Uninitialized);
    QChar* out = text.data();
    for (qint64 i = 0; i < count; ++i)
        out[i] = QChar(char16_t(quint8(data[2 * i]) | quint8(data[2 * i + 1]) << 8));
    return text;
}

// ---- the compound file around the workbook stream ---------------------------

class CompoundFile {
public:
    CompoundFile(Bytes file, const ReadLimits& limits) : m_file(file), m_limits(limits)
    {
        const Bytes header = file.mid(0, 512);
        const quint16 shift = header.u16(0x1E);
        if (shift != 9 && shift != 12)
            damaged(QStringLiteral("复合文档的扇区大小无效"));
        m_sectorSize = qint64(1) << shift;
        if (header.u16(0x20) != 6)
            damaged(QStringLiteral("复合文档的小扇区大小无效"));
        m_version = header.u16(0x1A);
        m_miniCutoff = header.u32(0x38);
        m_sectors = (file.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize;

        // The sectors of the allocation table: 109 listed in the header,
        // the rest in a chain of list sectors.
        const quint32 fatSectors = header.u32(0x2C);
        if (fatSectors > quint32(m_sectors))
            damaged(QStringLiteral("复合文档的分配表大于文件"));
        std::vector<quint32> fatIds;
        for (int i = 0; i < 109 && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(header.u32(0x4C + 4 * i));
        quint32 next = header.u32(0x44);
        for (qint64 steps = 0; fatIds.size() < fatSectors && next != kEndOfChain && next != kFreeSector; ++steps) {
            if (steps > m_sectors)
                damaged(QStringLiteral("复合文档的分配表链成环"));
            const Bytes list = sector(next);
            const qint64 entries = m_sectorSize / 4 - 1;
            for (qint64 j = 0; j < entries && fatIds.size() < fatSectors; ++j)
                fatIds.push_back(list.u32(4 * j));
            next = list.u32(m_sectorSize - 4);
        }
        m_fat.reserve(fatIds.size() * size_t(m_sectorSize / 4));
        for (const quint32 id : fatIds) {
            const Bytes s = sector(id);
            for (qint64 j = 0; j + 4 <= s.size(); j += 4)
                m_fat.push_back(s.u32(j));
        }

        const QByteArray directory = read(header.u32(0x30), -1, m_fat, m_sectorSize, {});
        struct Node {
            quint8 type;
            quint32 left, right, child;
            Entry entry;
        };
        std::vector<Node> nodes;
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const Bytes e(directory.constData() + at, 128);
            Node n{e.u8(0x42), e.u32(0x44), e.u32(0x48), e.u32(0x4C), {}};
            const quint16 nameBytes = e.u16(0x40);
            if (nameBytes >= 2 && nameBytes <= 64)
                n.entry.name = utf16(e.data(), nameBytes / 2 - 1);
            n.entry.start = e.u32(0x74);
            n.entry.size = m_version == 3 ? e.u32(0x78) : e.u64(0x78);
            nodes.push_back(std::move(n));
        }
        if (nodes.empty() || nodes[0].type != 5)
            damaged(QStringLiteral("复合文档没有根目录"));
        m_root = nodes[0].entry;
        // The streams directly in the root: its child and that one's
        // siblings, a tree by left and right. Streams inside a storage (an
        // embedded object's own "Workbook") are not the workbook's.
        std::vector<bool> seen(nodes.size());
        std::vector<quint32> toVisit{nodes[0].child};
        while (!toVisit.empty()) {
            const quint32 id = toVisit.back();
            toVisit.pop_back();
            if (id >= nodes.size() || seen[id])
                continue;
            seen[id] = true;
            const Node& n = nodes[id];
            if (n.type == 2)
                m_streams.push_back(n.entry);
            toVisit.push_back(n.left);
            toVisit.push_back(n.right);
        }
    }

    // The stream of that name (any case); nullopt when there is none.
    std::optional<QByteArray> stream(const QString& name) const
    {
        for (const Entry& e : m_streams) {
            if (e.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (e.size > quint64(m_limits.maxEntryBytes))
                tooLarge(QStringLiteral("%1 超过 %2 MB").arg(name).arg(m_limits.maxEntryBytes >> 20));
            if (e.size >= m_miniCutoff)
                return read(e.start, qint64(e.size), m_fat, m_sectorSize, {});
            // A small stream lives in 64-byte pieces of the root's stream.
            if (!m_root)
                damaged(QStringLiteral("复合文档没有根目录"));
            const QByteArray miniFatBytes = read(header().u32(0x3C), -1, m_fat, m_sectorSize, {});
            std::vector<quint32> miniFat(size_t(miniFatBytes.size() / 4));
            for (size_t i = 0; i < miniFat.size(); ++i)
                miniFat[i] = Bytes(miniFatBytes.constData(), miniFatBytes.size()).u32(qint64(i) * 4);
            const quint64 rootSize = std::min<quint64>(m_root->size, quint64(m_file.size()));
            const QByteArray miniStream = read(m_root->start, qint64(rootSize), m_fat, m_sectorSize, {});
            return read(e.start, qint64(e.size), miniFat, 64, Bytes(miniStream.constData(), miniStream.size()));
        }
        return std::nullopt;
    }

private:
    struct Entry {
        QString name;
        quint32 start = 0;
        quint64 size = 0;
    };

    Bytes header() const { return m_file.mid(0, 512); }

    Bytes sector(quint32 id) const
    {
        if (qint64(id) >= m_sectors)
            damaged(QStringLiteral("复合文档的扇区 %1 超出了文件").arg(id));
        const qint64 at = (qint64(id) + 1) * m_sectorSize;
        return m_file.mid(at, std::min(m_sectorSize, m_file.size() - at));
    }

    // A 64-byte piece of the mini stream; the last may be shorter.
    static Bytes miniBlock(Bytes miniStream, quint32 block)
    {
        const qint64 at = qint64(block) * 64;
        if (at >= miniStream.size())
            damaged(QStringLiteral("复合文档的小扇区 %1 超出了根目录流").arg(block));
        return miniStream.mid(at, std::min<qint64>(64, miniStream.size() - at));
    }

    // The blocks of a chain, joined, cut to `size` (-1: the whole chain).
    // `from` empty: the blocks are sectors of the file.
    QByteArray read(quint32 start, qint64 size, const std::vector<quint32>& table, qint64 blockSize, Bytes from) const
    {
        QByteArray out;
        // A chain visits each block once: one longer than the blocks there
        // are has a loop (and would fill the memory).
        const qint64 blocks = from.data() ? (from.size() + blockSize - 1) / blockSize : m_sectors;
        for (quint32 block = start; block != kEndOfChain && (size < 0 || out.size() < size);) {
            if (block >= table.size() || qint64(out.size()) / blockSize >= blocks)
                damaged(QStringLiteral("复合文档的扇区链断开或成环"));
            const Bytes piece = from.data() ? miniBlock(from, block) : sector(block);
            out.append(piece.data(), qsizetype(piece.size()));
            block = table[block];
        }
        if (size >= 0 && out.size() > size)
            out.truncate(qsizetype(size));
        return out;
    }

    Bytes m_file;
    const ReadLimits& m_limits;
    qint64 m_sectorSize = 512;
    qint64 m_sectors = 0;
    quint16 m_version = 3;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::optional<Entry> m_root;
    std::vector<Entry> m_streams;
};

// ---- records of the workbook stream -----------------------------------------

enum Record : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kXf = 0x00E0,
    kNumber = 0x0203,
    kString = 0x0207,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kFormat = 0x041E,
    kSharedFormula = 0x04BC,
    kBof = 0x0809,
};

class Records {
public:
    explicit Records(const QByteArray& stream) : m_stream(stream.constData(), stream.size()) {}

    void seek(qint64 at) { m_next = at; }
    // The next record; false at the end of the stream.
    bool next()
    {
        if (m_next + 4 > m_stream.size())
            return false;
        type = m_stream.u16(m_next);
        body = m_stream.mid(m_next + 4, m_stream.u16(m_next + 2));
        m_next += 4 + body.size();
        return true;
    }
    // The type of the record after this one, 0 at the end.
    quint16 peek() const { return m_next + 4 <= m_stream.size() ? m_stream.u16(m_next) : 0; }

    quint16 type = 0;
    Bytes body;

private:
    Bytes m_stream;
    qint64 m_next = 0;
};

// 8-bit text of a BIFF5 file in the code page the workbook names.
QString decode(const QByteArray& bytes, quint16 codePage)
{
    QByteArray name;
    switch (codePage) {
    case 367: return QString::fromLatin1(bytes);
    case 65001: return QString::fromUtf8(bytes);
    case 10000:
    case 32768: name = "MACINTOSH"; break;
    case 0:
    case 32769: name = "CP1252"; break;
    default: name = "CP" + QByteArray::number(codePage); break;
    }
    const iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        return QString::fromLatin1(bytes);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), qsizetype(out.size() - qsizetype(outLeft)) / 2);
}

// `count` characters at `at`: two bytes each when `wide`, else one.
QString characters(const Bytes& body, qint64 at, qint64 count, bool wide)
{
    const Bytes chars = body.mid(at, wide ? count * 2 : count);
    if (wide)
        return utf16(chars.data(), count);
    return QString::fromLatin1(chars.data(), qsizetype(count));
}

struct Workbook {
    bool biff8 = true;
    quint16 codePage = 1252;

    // A BIFF8 string with a 16- or 8-bit length at `at`, or a BIFF5 one
    // with a length of that size.
    QString string(const Bytes& body, qint64 at, bool longLength) const
    {
        const qint64 n = longLength ? body.u16(at) : body.u8(at);
        at += longLength ? 2 : 1;
        if (biff8)
            return characters(body, at + 1, n, body.u8(at) & 1);
        const Bytes chars = body.mid(at, n);
        return decode(QByteArray(chars.data(), qsizetype(n)), codePage);
    }
};

double rkNumber(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 1 ? v / 100 : v;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

FormulaGives functionGives(quint16 id)
{
    switch (id) {
    // CONCATENATE, LEFT, RIGHT, MID, TEXT, TRIM, UPPER, LOWER, PROPER, REPT,
    // SUBSTITUTE, REPLACE, CHAR, T, DOLLAR, FIXED, CLEAN, the byte variants,
    // ASC, DBCS, USDOLLAR, ADDRESS, ROMAN, PHONETIC
    case 336: case 115: case 116: case 31: case 48: case 118: case 113: case 112: case 114: case 30:
    case 120: case 119: case 111: case 130: case 13: case 14: case 162: case 207: case 208: case 209:
    case 210: case 214: case 215: case 204: case 219: case 354: case 360: case 352: case 353: case 368:
        return FormulaGives::Text;
    // IF, CHOOSE, INDEX, LOOKUP, HLOOKUP, VLOOKUP, OFFSET, INDIRECT, CELL,
    // INFO, HYPERLINK, GETPIVOTDATA, add-in and macro functions
    case 1: case 100: case 29: case 28: case 101: case 102: case 78: case 148: case 125: case 244:
    case 359: case 358: case 255:
        return FormulaGives::Anything;
    default:
        return id > 368 ? FormulaGives::Anything : FormulaGives::Number;
    }
}

FormulaGives tokensGive(const Bytes& tokens)
{
    try {
        FormulaGives gives = FormulaGives::Anything;
        qint64 at = 0;
        while (at < tokens.size()) {
            const quint8 token = tokens.u8(at++);
            if (token >= 0x20) {
                switch (token & 0x1F) {
                case 0x01:  // a function of fixed arguments
                    gives = functionGives(tokens.u16(at));
                    at += 2;
                    break;
                case 0x02:  // a function of variable arguments
                    gives = functionGives(tokens.u16(at + 1) & 0x7FFF);
                    at += 3;
                    break;
                case 0x06: case 0x07: case 0x08:  // the start of a sub-expression
                    at += 6;
                    break;
                case 0x09:
                    at += 2;
                    break;
                case 0x03: case 0x04: case 0x0A: case 0x0C:  // names and references
                    gives = FormulaGives::Anything;
                    at += 4;
                    break;
                case 0x05: case 0x0B: case 0x0D:
                    gives = FormulaGives::Anything;
                    at += 8;
                    break;
                case 0x19: case 0x1A: case 0x1C:
                    gives = FormulaGives::Anything;
                    at += 6;
                    break;
                case 0x1B: case 0x1D:
                    gives = FormulaGives::Anything;
                    at += 10;
                    break;
                default:
                    return FormulaGives::Anything;
                }
                continue;
            }
            switch (token) {
            case 0x03: case 0x04: case 0x05: case 0x06: case 0x07:  // arithmetic
            case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E:  // comparisons
            case 0x12: case 0x13: case 0x14:
                gives = FormulaGives::Number;
                break;
            case 0x08:  // &
                gives = FormulaGives::Text;
                break;
            case 0x15:  // parentheses, only for display
                break;
            case 0x17: {  // a text constant
                const quint8 chars = tokens.u8(at);
                at += 2 + ((tokens.u8(at + 1) & 1) ? 2 * chars : chars);
                gives = FormulaGives::Text;
                break;
            }
            case 0x19: {  // attributes: spaces, jumps of IF and CHOOSE, and SUM of one argument
                const quint8 kind = tokens.u8(at);
                const quint16 w = tokens.u16(at + 1);
                at += 3;
                if (kind & 0x04)
                    at += (qint64(w) + 1) * 2;
                if (kind & 0x10)
                    gives = FormulaGives::Number;
                break;
            }
            case 0x1D:
                gives = FormulaGives::Number;
                at += 1;
                break;
            case 0x1E:
                gives = FormulaGives::Number;
                at += 2;
                break;
            case 0x1F:
                gives = FormulaGives::Number;
                at += 8;
                break;
            default:  // shared and array formulas, errors, references, extensions
                return FormulaGives::Anything;
            }
        }
        return at == tokens.size() ? gives : FormulaGives::Anything;  // a token cut short
    } catch (const RecordError&) {
        return FormulaGives::Anything;
    }
}

// The tokens of a record at `at`, after their 16-bit count at `at` - 2.
Bytes tokensAt(const Bytes& body, qint64 at)
{
    return body.mid(at, std::min<qint64>(body.u16(at - 2), body.size() - at));
}

class SheetReader {
public:
    SheetReader(const Workbook& book, const std::vector<quint16>& xfFormats, const QHash<int, QString>& formats,
                int columns, const ReadLimits& limits, Extras& out)
        : m_book(book), m_xfFormats(xfFormats), m_formats(formats), m_columns(columns), m_limits(limits), m_out(out)
    {
    }

    void number(quint16 row, quint16 column, quint16 xf, double value)
    {
        if (!asked(column) || formatId(xf) == 0)
            return;  // General, the format of most cells
        const std::optional<QString> shown = shownByFormat(value, formatCode(xf));
        if (!shown)
            return;
        ExtraCell& c = add(row, column, ExtraCell::Kind::Formatted);
        c.number = value;
        c.formatted = true;
        c.shown = *shown;
    }

    void formula(Records& records)
    {
        const Bytes b = records.body;  // gives() may move the records on
        const quint16 row = b.u16(0);
        const quint16 column = b.u16(2);
        const quint16 xf = b.u16(4);
        const FormulaGives gives = m_book.biff8 ? this->gives(records) : FormulaGives::Anything;
        if (!asked(column))
            return;
        if (b.u16(12) != 0xFFFF) {
            const double value = b.f64(6);
            // LibreOffice stores 0 for every text a formula gives and leaves
            // the computing to the program that opens the file: a text
            // formula with a number is no result this reader can show, and
            // a 0 of one that may give text is marked as unsure.
            if (gives == FormulaGives::Text)
                throw RecordError{RecordError::Kind::NoResult, {}, row, column};
            ExtraCell& c = add(row, column, ExtraCell::Kind::Number);
            c.number = value;
            c.unsure = gives == FormulaGives::Anything && value == 0;
            c.dateFormat = isDateFormat(xf);
            if (!c.dateFormat) {
                if (const std::optional<QString> shown = shownByFormat(value, formatCode(xf))) {
                    c.formatted = true;
                    c.shown = *shown;
                }
            }
            return;
        }
        switch (b.u8(6)) {
        case 0:
            stringResult(records, row, column);
            break;
        case 1:
            add(row, column, ExtraCell::Kind::Text).text = b.u8(8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            break;
        case 2:
            add(row, column, ExtraCell::Kind::Text).text = errorText(b.u8(8));
            break;
        default:
            add(row, column, ExtraCell::Kind::Empty);
            break;
        }
    }

private:
    bool asked(quint16 column) const { return column < m_columns; }

    ExtraCell& add(quint16 row, quint16 column, ExtraCell::Kind kind)
    {
        if (qint64(m_out.cells.size()) >= m_limits.maxCells)
            tooLarge(QStringLiteral("单元格超过 %1 个").arg(count(m_limits.maxCells)));
        ExtraCell c;
        c.row = row;
        c.column = column;
        c.kind = kind;
        m_out.cells.push_back(std::move(c));
        return m_out.cells.back();
    }

    int formatId(quint16 xf) const { return xf < m_xfFormats.size() ? m_xfFormats[xf] : 0; }

    QString formatCode(quint16 xf) const
    {
        const int id = formatId(xf);
        const auto custom = m_formats.constFind(id);
        return custom != m_formats.constEnd() ? *custom : builtinFormatCode(id);
    }

    // What the formula at the current record gives. A filled-down (shared)
    // or array formula holds only the cell its tokens are kept with; they
    // follow that cell's formula, in a record of their own.
    FormulaGives gives(Records& records)
    {
        const Bytes tokens = tokensAt(records.body, 22);
        if (tokens.size() != 5 || tokens.u8(0) != 0x01)
            return tokensGive(tokens);
        const quint32 anchor = quint32(tokens.u16(1)) << 16 | tokens.u16(3);
        if (records.peek() == kSharedFormula || records.peek() == kArray) {
            records.next();
            const Bytes& shared = records.body;
            const FormulaGives given = tokensGive(tokensAt(shared, records.type == kSharedFormula ? 10 : 14));
            if (m_shared.size() >= m_limits.maxListed)
                tooLarge(QStringLiteral("共享公式超过 %1 个").arg(count(m_limits.maxListed)));
            m_shared.insert(anchor, given);
        }
        return m_shared.value(anchor, FormulaGives::Anything);
    }

    bool isDateFormat(quint16 xf) const
    {
        const int id = formatId(xf);
        const auto custom = m_formats.constFind(id);
        return custom != m_formats.constEnd() ? isDateFormatCode(*custom) : isBuiltinDateFormat(id);
    }

    // A text result is in the STRING record after the formula (shared and
    // array formulas may stand between); its characters may go on in
    // CONTINUE records, each starting with its own width flag.
    void stringResult(Records& records, quint16 row, quint16 column)
    {
        while (records.peek() == kSharedFormula || records.peek() == kArray || records.peek() == kTable)
            records.next();
        if (records.peek() != kString || !records.next())
            throw RecordError{RecordError::Kind::NoResult, {}, row, column};
        const Bytes& b = records.body;
        QString text;
        if (!m_book.biff8) {
            text = m_book.string(b, 0, true);
        } else {
            qint64 left = b.u16(0);  // the reader checks the cell's length against its bound
            bool wide = b.u8(2) & 1;
            Bytes part = b;
            qint64 at = 3;
            for (;;) {
                const qint64 here = std::min(left, (part.size() - at) / (wide ? 2 : 1));
                text += characters(part, at, here, wide);
                left -= here;
                if (left == 0)
                    break;
                if (records.peek() != kContinue || !records.next())
                    damaged(QStringLiteral("公式的文字结果不完整"));
                part = records.body;
                wide = part.u8(0) & 1;
                at = 1;
            }
        }
        if (text.isEmpty())
            add(row, column, ExtraCell::Kind::Empty);
        else
            add(row, column, ExtraCell::Kind::Text).text = text;
    }

    const Workbook& m_book;
    const std::vector<quint16>& m_xfFormats;
    const QHash<int, QString>& m_formats;
    int m_columns;
    const ReadLimits& m_limits;
    Extras& m_out;
    QHash<quint32, FormulaGives> m_shared;  // by the row and column of the cell they are kept with
};

Extras readStream(const QByteArray& stream, const QString& sheetName, int columns, const ReadLimits& limits)
{
    Extras extras;
    Records records(stream);
    if (!records.next() || records.type != kBof)
        return extras;  // older than BIFF5: freexl reads what it can
    Workbook book;
    const quint16 version = records.body.u16(0);
    if (version != 0x0600 && version != 0x0500)
        return extras;
    book.biff8 = version == 0x0600;

    struct Sheet {
        quint32 offset;
        bool worksheet;
        QString name;
    };
    std::vector<Sheet> sheets;
    std::vector<quint16> xfFormats;
    QHash<int, QString> formats;
    while (records.next() && records.type != kEof) {
        const Bytes& b = records.body;
        switch (records.type) {
        case kFilePass:
            return {};  // encrypted: freexl has refused it already
        case kCodePage:
            book.codePage = b.u16(0);
            break;
        case kDateMode:
            extras.date1904 = b.u16(0) == 1;
            break;
        case kFormat:
            formats.insert(b.u16(0), book.string(b, 2, book.biff8));
            if (formats.size() > limits.maxListed)
                tooLarge(QStringLiteral("格式的定义超过 %1 个").arg(count(limits.maxListed)));
            break;
        case kXf:
            xfFormats.push_back(b.u16(2));
            if (qint64(xfFormats.size()) > limits.maxListed)
                tooLarge(QStringLiteral("格式的定义超过 %1 个").arg(count(limits.maxListed)));
            break;
        case kBoundSheet:
            sheets.push_back({b.u32(0), (b.u8(5) & 0x0F) == 0, book.string(b, 6, false)});
            if (qint64(sheets.size()) > limits.maxListed)
                tooLarge(QStringLiteral("工作表超过 %1 个").arg(count(limits.maxListed)));
            break;
        default:
            break;
        }
    }

    const Sheet* sheet = nullptr;
    for (const Sheet& s : sheets)
        if (!sheet && s.name == sheetName)
            sheet = &s;
    for (const Sheet& s : sheets)
        if (!sheet && s.worksheet)
            sheet = &s;
    if (!sheet)
        return extras;

    records.seek(sheet->offset);
    if (!records.next() || records.type != kBof)
        damaged(QStringLiteral("工作表“%1”的起始记录不在所记的位置").arg(sheet->name));
    SheetReader reader(book, xfFormats, formats, columns, limits, extras);
    // Charts inside the sheet are streams of their own, BOF to EOF.
    for (int depth = 1; depth > 0 && records.next();) {
        const Bytes& b = records.body;
        if (records.type == kBof) {
            ++depth;
        } else if (records.type == kEof) {
            --depth;
        } else if (depth == 1) {
            switch (records.type) {
            case kNumber:
                reader.number(b.u16(0), b.u16(2), b.u16(4), b.f64(6));
                break;
            case kRk:
                reader.number(b.u16(0), b.u16(2), b.u16(4), rkNumber(b.u32(6)));
                break;
            case kMulRk:
                for (qint64 at = 4, column = b.u16(2); at + 6 <= b.size() - 2 && column <= 0xFF; at += 6, ++column)
                    reader.number(b.u16(0), quint16(column), b.u16(at), rkNumber(b.u32(at + 2)));
                break;
            case kFormula:
                reader.formula(records);
                break;
            default:
                break;
            }
        }
    }
    return extras;
}

}  // namespace

FormulaGives formulaGives(const QByteArray& tokens)
{
    return tokensGive(Bytes(tokens.constData(), tokens.size()));
}

Extras readExtras(const QString& path, const QString& sheetName, int columns, const ReadLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        damaged(file.errorString());
    // Mapped, not read: only the sectors of the workbook stream are touched.
    const qint64 size = file.size();
    QByteArray whole;
    Bytes bytes;
    if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
        bytes = Bytes(reinterpret_cast<const char*>(mapped), size);
    } else {
        whole = file.readAll();
        bytes = Bytes(whole.constData(), whole.size());
    }
    const CompoundFile compound(bytes, limits);
    std::optional<QByteArray> stream = compound.stream(QStringLiteral("Workbook"));
    if (!stream)
        stream = compound.stream(QStringLiteral("Book"));
    if (!stream)
        return {};
    return readStream(*stream, sheetName, columns, limits);
}

}  // namespace maintenance::xls
