/*
 * Shared drawing helpers for printed layouts, built only on a surface's textWidth and text calls,
 * and the recording surface that keeps every text and line with its page and font. Tests can then
 * read back where each one landed.
 */
#include "ui/print_surface.h"

#include <algorithm>

namespace ui {

int pageCount(int lines, int perPage)
{
    // Ceiling division clamped to one. At 30 lines a page, 0 lines give 1 page and 31 lines give
    // (31 + 29) / 30 = 2. perPage must be above zero.
    return std::max(1, (lines + perPage - 1) / perPage);
}

void textRight(PrintSurface& s, double x, double y, const QString& text)
{
    s.text(x - s.textWidth(text), y, text);
}

void textCentred(PrintSurface& s, double a, double b, double y, const QString& text)
{
    s.text(a + (b - a - s.textWidth(text)) / 2, y, text);
}

QString numberedTitle(const QString& title, int page, int pages)
{
    return pages > 1 ? title + u'(' + QString::number(page) + u')' : title;
}

double RecordingSurface::widthOf(const QString& text, double points) const
{
    const double em = points * kMmPerPoint;
    double width = 0;
    for (QChar c : text)
        width += c.unicode() >= 0x2E80 ? em : em / 2;
    return width;
}

double RecordingSurface::textWidth(const QString& text)
{
    return widthOf(text, m_font.points);
}

void RecordingSurface::text(double x, double y, const QString& text)
{
    m_texts.push_back({m_page, x, y, text, m_font});
    m_currentY = y + m_font.points * kMmPerPoint * kLineHeight;
}

void RecordingSurface::line(double x1, double y1, double x2, double y2)
{
    m_lines.push_back({m_page, x1, y1, x2, y2});
}

const RecordingSurface::Text* RecordingSurface::find(const QString& text) const
{
    for (const Text& t : m_texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

QStringList RecordingSurface::pageTexts(int page) const
{
    QStringList out;
    for (const Text& t : m_texts)
        if (t.page == page)
            out << t.text;
    return out;
}

}  // namespace ui
