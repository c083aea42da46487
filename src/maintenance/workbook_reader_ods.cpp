#include "maintenance/workbook_reader.h"
#include "maintenance/workbook_reader_parts.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// .ods workbooks (LibreOffice / OpenDocument): the active table of
// content.xml, streamed from the zip.
namespace maintenance::detail {

namespace {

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

}  // namespace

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

}  // namespace maintenance::detail
