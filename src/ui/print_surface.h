#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Where a printed layout draws: a page in millimetres from the top left
// corner, text placed by its top left corner, lines in black. A printer
// (or a PDF) stands behind one implementation, a record of the calls
// behind the other.
namespace ui {

// Millimetres per point, and the height of a printed line as a share of
// the font's size: where the print position goes after a text.
inline constexpr double kMmPerPoint = 25.4 / 72.0;
inline constexpr double kLineHeight = 1.2;

struct PrintFont {
    double points = 8;
    bool bold = false;
    bool underline = false;
    bool operator==(const PrintFont&) const = default;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual void setFont(const PrintFont& font) = 0;
    // The printed width of the text in the current font, in millimetres.
    virtual double textWidth(const QString& text) = 0;
    // Text with its top left corner at (x, y); the print position moves to
    // just below it.
    virtual void text(double x, double y, const QString& text) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void newPage() = 0;
    // The document is complete: it goes to the printer.
    virtual void end() = 0;
    // The print position: the y just below the last text printed.
    virtual double currentY() const = 0;
};

// A sheet of paper in millimetres.
struct PageSize {
    double width;
    double height;
};

// Pages for n lines at k to a page: at least one.
int pageCount(int lines, int perPage);

// What every layout draws alike: a text right-aligned at x (it ends
// there), a text centred between a and b, and a title that carries its
// page number "(2)" when the document has more than one page.
void textRight(PrintSurface& s, double x, double y, const QString& text);
void textCentred(PrintSurface& s, double a, double b, double y, const QString& text);
QString numberedTitle(const QString& title, int page, int pages);

// The calls a layout made, for tests: texts with their place and font,
// lines, and the page each went on. Widths follow a fixed rule (a wide
// character is as wide as the font is high, any other half of that), so
// a test can compute where right-aligned and centred texts land.
class RecordingSurface : public PrintSurface {
public:
    struct Text {
        int page;
        double x, y;
        QString text;
        PrintFont font;
    };
    struct Line {
        int page;
        double x1, y1, x2, y2;
    };

    void setFont(const PrintFont& font) override { m_font = font; }
    double textWidth(const QString& text) override;
    void text(double x, double y, const QString& text) override;
    void line(double x1, double y1, double x2, double y2) override;
    void newPage() override { ++m_page; }
    void end() override { m_ended = true; }
    double currentY() const override { return m_currentY; }

    // Pages drawn so far (1 once drawing started).
    int pages() const { return m_page; }
    bool ended() const { return m_ended; }
    const std::vector<Text>& texts() const { return m_texts; }
    const std::vector<Line>& lines() const { return m_lines; }
    // The first text that reads exactly so (nullptr when none).
    const Text* find(const QString& text) const;
    // The texts of one page, in the order drawn.
    QStringList pageTexts(int page) const;
    double widthOf(const QString& text, double points) const;
    // Where a text drawn here ends: the place a right-aligned text was
    // aligned to.
    double rightEdge(const Text& t) const { return t.x + widthOf(t.text, t.font.points); }

private:
    PrintFont m_font;
    int m_page = 1;
    bool m_ended = false;
    double m_currentY = 0;
    std::vector<Text> m_texts;
    std::vector<Line> m_lines;
};

}  // namespace ui
