/*
 * Reads one worksheet of an .xlsx zip into a Sheet. readXlsx first has locateXlsxParts parse
 * xl/workbook.xml and its relationships to find the sheet, shared-strings and styles entries and
 * the 1904 date flag. It then loads the cell styles and shared strings into memory and streams the
 * sheet's rows and cells into a SheetBuilder. readXlsxCell decodes each cell from the lookups
 * bundled in XlsxCellContext. Progress runs over the combined uncompressed size of the shared
 * strings and the sheet, strings first.
 */
#include "maintenance/workbook_reader.h"
#include "maintenance/workbook_reader_parts.h"
#include "maintenance/number_format.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

// .xlsx workbooks (Excel 2007 and later): the workbook's description, its
// shared strings and cell styles, then the sheet, streamed from the zip.
namespace maintenance::detail {

namespace {

// Attribute names used on <c> and <row>: r is the cell or row reference, t the cell type, s the
// style index.
const QLatin1StringView kR("r");
const QLatin1StringView kT("t");
const QLatin1StringView kS("s");

// Excel writes characters XML cannot carry as _xHHHH_ ("_x000D_" for a
// carriage return, "_x005F_" for a literal underscore).
QString unescapeXlsx(QString text)
{
    // Without "_x" nothing can be escaped, so the string is returned as it came.
    if (!text.contains(QLatin1StringView("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, i to i+6, so index i+6 must exist and hold the closing
        // underscore.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            // The four characters must be hex. Otherwise the underscore is copied as ordinary
            // text, and scanning goes on from the next character.
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                // "_x000D_" gives code 13, a carriage return.
                out += QChar(char16_t(code));
                // Together with the loop's ++i, this steps past all seven characters of the
                // escape.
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
    // Called just after the <si> or <is> start tag, and reads until that element ends.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"t") {
                text += xml.readElementText();
                // The budget sees the running total of the joined text, not just this run.
                xml.budget().cellText(text.size());
            }
            else if (name != u"r")
                xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement && xml.name() != u"r") {
            break;
        }
    }
    // Runs are joined first and then unescaped, which also resolves an escape split across two
    // runs.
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
    // With no styles part the vector is empty, so readXlsxCell treats every number as an unstyled
    // plain number.
    if (entry.isEmpty() || !zip.has(entry))
        return styles;
    XmlEntry in(zip, entry, budget, XmlEntry::Part::Description);
    XmlReader& xml = in.xml;
    // Custom formats, keyed by numFmtId, come before cellXfs in the part; an id not found here is
    // taken as built-in.
    QHash<int, QString> customFormats;
    // <xf> also appears in cellStyleXfs. Only those inside cellXfs are cell styles, and their
    // position in the vector is the cell's s index.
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
            // The list is complete once cellXfs ends, so the rest of the part is not read.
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
    // At most three letters are read (the widest column is XFD); a fourth stays in the row text,
    // which then fails to parse.
    for (; i < ref.size() && i < 3; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else
            break;
    }
    // B=2, then C gives 2*26+3=55, so "BC" is column 54. With no letters the result is -1.
    column = c - 1;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // Row text that is not a number, or is below 1, gives -1.
    row = ok && r >= 1 ? r - 1 : -1;
}

// Zip entry paths of the parts to read, plus whether serial dates count from 1904.
struct XlsxSources {
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool date1904 = false;
};

// Relationship targets are relative to xl/ unless absolute.
QString resolveTarget(const QString& target)
{
    // A leading slash means the package root: "/xl/worksheets/sheet1.xml" →
    // "xl/worksheets/sheet1.xml". "worksheets/sheet1.xml" gets the same result by prefixing, and
    // cleanPath folds any "../".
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
    // With no workbookView, the first sheet counts as the active one.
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
                // Only a namespaced id is taken, so a plain id attribute is never mistaken for the
                // relationship id.
                for (const auto& a : xml.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        relId = a.value().toString();
                // A sheet is kept even with an empty relId, so vector positions stay equal to tab
                // indexes.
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
                // Both boolean spellings are accepted.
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
    // Without the relationships part no sheet can resolve, which ends in noWorksheet.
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

    // Gives a path only for a relationship of worksheet type; otherwise an empty string, which
    // means "try another".
    auto worksheetPath = [&](int index) -> QString {
        if (index < 0 || index >= int(sheets.size()))
            return {};
        const auto rel = relations.constFind(sheets[size_t(index)].relId);
        if (rel == relations.constEnd() || !rel->type.endsWith(QLatin1StringView("/worksheet")))
            return {};  // a chart sheet, or a broken link
        return rel->target;
    };
    // The active tab is tried first, then each sheet in order. If activeTab 1 is a chart sheet,
    // index 0 is tried next, then 1, 2 and so on.
    sources.sheet = worksheetPath(activeTab);
    for (int i = 0; sources.sheet.isEmpty() && i < int(sheets.size()); ++i)
        sources.sheet = worksheetPath(i);
    if (sources.sheet.isEmpty())
        noWorksheet(path);
    // A relationship can name an entry the zip lacks.
    if (!zip.has(sources.sheet))
        damaged(QStringLiteral("缺少工作表 ") + sources.sheet);

    for (const auto& rel : std::as_const(relations)) {
        if (rel.type.endsWith(QLatin1StringView("/sharedStrings")))
            sources.sharedStrings = rel.target;
        else if (rel.type.endsWith(QLatin1StringView("/styles")))
            sources.styles = rel.target;
    }
    // Fallback names for workbooks whose relationships do not list these parts.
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
    // With no shared strings the list is empty, and any cell of type s then fails its index check
    // as damaged.
    if (!zip.has(entry))
        return strings;
    XmlEntry in(zip, entry, budget);
    XmlReader& xml = in.xml;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"sst") {
            // uniqueCount is only a hint: reserving is clamped to 0–1,000,000, so a wrong count
            // cannot force a huge allocation.
            const qsizetype count = xml.attributes().value(QLatin1StringView("uniqueCount")).toInt();
            strings.reserve(std::clamp<qsizetype>(count, 0, 1000000));
        } else if (name == u"si") {
            // The limit is checked before appending, so the list never grows past
            // maxSharedStrings.
            if (strings.size() >= budget.limits.maxSharedStrings)
                tooLarge(QStringLiteral("共享字符串超过 %1 个").arg(count(budget.limits.maxSharedStrings)));
            // readRichText consumes the whole <si>, including its end tag.
            strings.append(readRichText(xml));
            budget.text(strings.constLast().size());
            progress.report(in.device.bytesRead(), total);
        } else {
            // <sst> itself is not skipped, so its <si> children are reached; anything else is
            // skipped with its children.
            xml.skipCurrentElement();
        }
    }
    in.check();
    return strings;
}

// Holds references to readXlsx's locals, which live through the whole sheet read.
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
    // Children are consumed whole, so the first end tag met is </c>.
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
                // A <f> child marks a formula. A formula cached with no <v> has no result to show.
                formula = formula || name == u"f";
                xml.skipCurrentElement();  // the formula, extensions
            }
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }

    // The caller turns this into NoFormulaResult.
    if (formula && !hasValue)
        return std::nullopt;
    if (type == u"s") {
        // A shared-string cell without <v> is empty.
        if (!hasValue)
            return Cell{};
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        // The index must be a whole number within the loaded list; anything else stops the read as
        // damaged.
        if (!ok || index < 0 || index >= ctx.sharedStrings.size())
            damaged(QStringLiteral("单元格引用了不存在的共享字符串 ") + value);
        return textCell(ctx.sharedStrings.at(index));
    }
    // Inline text comes from <is> when present, otherwise from <v>.
    if (type == u"inlineStr")
        return textCell(hasInline ? inlineText : unescapeXlsx(value));
    if (!hasValue)
        return Cell{};
    // Formula string results (str) and error values (e) are kept as text.
    if (type == u"str" || type == u"e")
        return textCell(unescapeXlsx(value));
    // Only "1" is TRUE; any other value reads as FALSE.
    if (type == u"b")
        return textCell(value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (type == u"d")
        return dateOrText(value);

    // What is left is the numeric type (n or no t); a value that does not parse as a number is
    // kept as text.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return textCell(value);
    // A cell without s uses style 0. A non-numeric s also parses to 0.
    const qsizetype styleIndex = style.isEmpty() ? 0 : style.toLongLong();
    // A style index outside the loaded list gives a plain number without format.
    if (styleIndex < 0 || styleIndex >= qsizetype(ctx.styles.size()))
        return numberCell(number);
    const CellStyle& cellStyle = ctx.styles[size_t(styleIndex)];
    if (cellStyle.date) {
        // When serialDate declines the value, the cell falls through to a number.
        if (auto d = serialDate(number, ctx.date1904))
            return dateCell(*d);
    }
    Cell cell = numberCell(number);
    // The format's display text is kept beside the number, e.g. under code "0".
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
    // The current row and column carry across cells, so cells without a reference are placed after
    // the one before them.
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
            // Cells the builder does not take are skipped unread.
            if (!out.accepts(cellRow, column)) {
                xml.skipCurrentElement();
                continue;
            }
            const QStringView type = a.value(kT);
            std::optional<Cell> cell = readXlsxCell(xml, type, a.value(kS), ctx);
            // A formula with no stored result stops the whole import.
            if (!cell)
                throw NoFormulaResult{cellRow, column};
            // The last argument tells the builder the text came from the shared strings.
            out.set(cellRow, column, std::move(*cell), type == u"s");
        } else if (name == u"row") {
            bool ok = false;
            const qint64 r = xml.attributes().value(kR).toLongLong(&ok);
            // Held below the sheet's last row: rows without a number count on.
            row = std::min(ok && r >= 1 ? r - 1 : row + 1, kMaxRows);
            column = -1;
            // Shared strings were read first, so their byte count is added as the starting point.
            progress.report(doneBefore + in.device.bytesRead(), total);
        } else if (name == u"dimension") {
            // "A1:C20" → "C20" → lastRow 19 → 20 rows reserved. With no colon, indexOf gives -1,
            // so the whole ref is parsed.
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

}  // namespace

Sheet readXlsx(const ZipArchive& zip, const QString& path, int columns, Progress& progress,
               Budget& budget)
{
    // Each step needs the one before: locating the parts gives the styles and strings paths, and
    // both lists must be complete before the sheet's cells are decoded.
    const XlsxSources sources = locateXlsxParts(zip, path, budget);
    const std::vector<CellStyle> styles = readCellStyles(zip, sources.styles, budget);
    // size gives 0 for a missing entry, so an absent shared-strings part adds nothing to the
    // total.
    const qint64 stringsSize = zip.size(sources.sharedStrings);
    const qint64 total = stringsSize + zip.size(sources.sheet);
    const QStringList strings = readSharedStrings(zip, sources.sharedStrings, progress, total, budget);
    SheetBuilder out(columns, budget);
    readXlsxSheet(zip, sources, {strings, styles, sources.date1904}, out, progress,
                  stringsSize, total);
    return out.finish();
}

}  // namespace maintenance::detail
