/*
 * Parses a written .xlsx in more detail than readXlsx, to check formats, fonts, widths and merges.
 * The constructor reads every zip entry once. It then takes, in order, the sheet names, the shared
 * strings, and the style entries that join each cellXfs xf with its number format and font.
 * Finally it reads sheet1, giving each cell its style's format and font and its text. The expect
 * helpers assert text cells, date cells and column widths against that parsed state.
 */
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

#include "support/zip_entries.h"

#include <QXmlStreamReader>

#include <vector>

namespace testing_support {

namespace {

// Only ids 0 and 49 are spelled out; any other id becomes builtin:N so tests can still compare it.
QString builtinFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}

struct Font {
    QString name;
    double size = 0;
    bool bold = false;
};

struct Xf {
    QString numFormat;
    Font font;
};

}  // namespace

XlsxReader::XlsxReader(const QString& path)
{
    // Without sheet1, the constructor returns before m_ok is set.
    const QMap<QString, QByteArray> zip = readZip(path);
    if (!zip.contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return;
    // value returns an empty array for a missing entry, so an absent sharedStrings or styles part
    // yields nothing.
    auto entry = [](const QMap<QString, QByteArray>& z, const QString& name) { return z.value(name); };

    {
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet")
                m_sheets << x.attributes().value(QLatin1String("name")).toString();
        }
    }

    QStringList shared;
    {
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        // inSi keeps t elements outside an si from being added to a string.
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                shared << current;
                inSi = false;
            }
        }
    }

    std::vector<Xf> xfs;
    {
        QMap<int, QString> numFmts;
        std::vector<Font> fonts;
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/styles.xml")));
        // section records the enclosing list, because font, b, sz, name and xf count only inside
        // fonts or cellXfs. cellStyleXfs is tracked so its own xf elements are ignored.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == u"numFmt")
                    numFmts[x.attributes().value(QLatin1String("numFmtId")).toInt()] = x.attributes().value(QLatin1String("formatCode")).toString();
                else if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs")
                    section = n.toString();
                else if (n == u"font" && section == u"fonts")
                    fonts.push_back({});
                else if (section == u"fonts" && !fonts.empty() && n == u"b")
                    fonts.back().bold = true;
                else if (section == u"fonts" && !fonts.empty() && n == u"sz")
                    fonts.back().size = x.attributes().value(QLatin1String("val")).toDouble();
                else if (section == u"fonts" && !fonts.empty() && n == u"name")
                    fonts.back().name = x.attributes().value(QLatin1String("val")).toString();
                else if (n == u"xf" && section == u"cellXfs") {
                    // The xf's position in cellXfs is the style index that a cell's s attribute
                    // refers to.
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    const int font = x.attributes().value(QLatin1String("fontId")).toInt();
                    Xf xf;
                    // A numFmt declared in the styles takes precedence over the built-in name for
                    // the same id. For example, id 49 with no declared code gives @.
                    xf.numFormat = numFmts.contains(id) ? numFmts[id] : builtinFormat(id);
                    // A fontId outside the fonts read so far leaves the default font: no name,
                    // size 0, not bold.
                    if (font >= 0 && size_t(font) < fonts.size())
                        xf.font = fonts[size_t(font)];
                    xfs.push_back(xf);
                }
            } else if (x.isEndElement()) {
                const auto n = x.name();
                if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs")
                    section.clear();
            }
        }
    }

    QXmlStreamReader x(entry(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    int style = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        if (n == u"col") {
            const int min = x.attributes().value(QLatin1String("min")).toInt();
            const int max = x.attributes().value(QLatin1String("max")).toInt();
            const int s = x.attributes().value(QLatin1String("style")).toInt();
            // col ranges are 1-based and inclusive, while widths and formats are stored 0-based;
            // e.g. min=2 and max=3 fill indexes 1 and 2.
            for (int c = min; c <= max; ++c) {
                m_widths[c - 1] = x.attributes().value(QLatin1String("width")).toDouble();
                if (s >= 0 && size_t(s) < xfs.size())
                    m_colFormats[c - 1] = xfs[size_t(s)].numFormat;
            }
        } else if (n == u"row") {
            // The last row is the highest r seen, even for a row without cells.
            m_lastRow = std::max(m_lastRow, x.attributes().value(QLatin1String("r")).toInt());
        } else if (n == u"c") {
            // ref and type outlive the c start tag so that the following v or t element is stored
            // against this cell with the right type.
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
            style = x.attributes().value(QLatin1String("s")).toInt();
            XlsxCell c;
            if (style >= 0 && size_t(style) < xfs.size()) {
                c.numFormat = xfs[size_t(style)].numFormat;
                c.bold = xfs[size_t(style)].font.bold;
                c.fontSize = xfs[size_t(style)].font.size;
                c.fontName = xfs[size_t(style)].font.name;
            }
            // A missing t or t="n" marks a number; s, str and inlineStr do not.
            c.isNumber = type.isEmpty() || type == u"n";
            m_cells[ref] = c;
        } else if (n == u"t" && type == u"inlineStr") {
            m_cells[ref].value += x.readElementText();
        } else if (n == u"v") {
            const QString v = x.readElementText();
            XlsxCell& c = m_cells[ref];
            // For t="s", the text is the shared string at that index, or empty when the index is
            // out of range.
            c.value = type == u"s" ? shared.value(v.toInt()) : v;
        } else if (n == u"mergeCell") {
            m_merges << x.attributes().value(QLatin1String("ref")).toString();
        }
    }
    // Reached even when the workbook or styles were missing; ok means only that sheet1 was
    // present.
    m_ok = true;
}

QStringList XlsxReader::row(int row) const
{
    QStringList out;
    int last = -1;
    // 702 columns reach ZZ: c=701 gives n=702, which gives Z, then n=26 gives another Z.
    for (int c = 0; c < 702; ++c) {
        QString letter;
        for (int n = c + 1; n > 0; n = (n - 1) / 26)
            letter.prepend(QChar(u'A' + (n - 1) % 26));
        const QString ref = letter + QString::number(row);
        out << m_cells.value(ref).value;
        if (m_cells.contains(ref))
            last = c;
    }
    // Cut after the last column that has a cell in this row; with no cell, last is -1 and the list
    // is empty.
    return out.mid(0, last + 1);
}

void expectTextCells(const XlsxReader& x, std::initializer_list<std::pair<const char*, const char16_t*>> cells)
{
    for (const auto& [ref, value] : cells) {
        SCOPED_TRACE(ref);
        // A text cell must carry a string type and format @, the built-in text format.
        const XlsxCell cell = x.cell(QString::fromLatin1(ref));
        EXPECT_EQ(cell.value, QString::fromUtf16(value));
        EXPECT_FALSE(cell.isNumber);
        EXPECT_EQ(cell.numFormat, u"@");
    }
}

void expectDateCells(const XlsxReader& x, std::initializer_list<std::pair<const char*, QDate>> cells)
{
    for (const auto& [ref, date] : cells) {
        SCOPED_TRACE(ref);
        const XlsxCell cell = x.cell(QString::fromLatin1(ref));
        EXPECT_TRUE(cell.isNumber);
        // Dates are compared as day serials counted from the epoch day in the expression, in the
        // year-month-day pattern with 年, 月 and 日.
        EXPECT_EQ(cell.value.toDouble(), double(QDate(1899, 12, 30).daysTo(date)));
        EXPECT_EQ(cell.numFormat, u"yyyy\"年\"m\"月\"d\"日\"");
    }
}

void expectWidths(const XlsxReader& x, std::initializer_list<std::pair<int, double>> widths)
{
    // Each width must match to within 0.01; a failure reports the column index.
    for (const auto& [column, width] : widths)
        EXPECT_NEAR(x.columnWidth(column), width, 0.01) << column;
}

}  // namespace testing_support
