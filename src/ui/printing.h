#pragma once

#include "ui/print_surface.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

#include <QPointF>

class QPainter;
class QPrinter;
class QPushButton;

namespace ui {

// The face every printed document uses; the layouts set only sizes.
// Qt writes a PDF's text layer from the font's own character map, glyph by
// glyph: Noto CJK maps the Kangxi radicals onto the glyphs of the common
// ideographs (金 read back as ⾦) and shapes digits after Latin letters into
// glyphs of no code point (a bill number read back without its digits).
// WenQuanYi Micro Hei has one code point to a glyph, so a saved bill can be
// searched for what it says.
inline const QString kPrintFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// A print surface over a painter on a printer (or a PDF writer): millimetres
// from `origin` (mm from the paper's top left corner: the printable area's
// corner on a printer, the paper's own on a PDF).
class PainterSurface : public PrintSurface {
public:
    // Paints on the printer from here on; false from active() when the
    // printer cannot be opened.
    explicit PainterSurface(QPrinter& printer, QPointF origin = {});
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    bool active() const;

    void setFont(const PrintFont& font) override;
    double textWidth(const QString& text) override;
    void text(double x, double y, const QString& text) override;
    void line(double x1, double y1, double x2, double y2) override;
    void newPage() override;
    void end() override;
    double currentY() const override { return m_currentY; }
    // After end(): whether the painter finished the document without error.
    bool finished() const { return m_finished; }

private:
    double toDevice(double mm) const;
    double toMm(double device) const;

    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    double m_currentY = 0;
    bool m_finished = false;
};

// One document to print: its paper, and the name its PDF gets.
struct PrintJob {
    QString name;  // the file name's stem: a bill and its department, a member and a date
    PageSize paper;
};

// The name a bill prints under: its number and its sales department, as
// each department counts its bills from 00000 every day.
QString billJobName(const QString& billNumber, const QString& department);

// Prints the document on the session's printer (the system's default
// unless one is named), handed to CUPS by the program: a printer that is
// stopped or refuses the job is said, naming it and why, logged, and the
// operator may keep the document as a PDF instead. Without a printer, or
// when printing goes to PDF, the document is written under
// <data dir>/prints/ (never over an earlier file) and counts as saved only
// when it reads back whole; the operator is told where, and the desktop
// opens it. False when nothing was printed or written (the operator has
// been told).
bool printDocument(const PrintJob& job, const std::function<void(PrintSurface&)>& draw);

// The path a PDF of that name gets: under <data dir>/prints/, the name's
// "/" and other characters a file name cannot hold replaced, a number
// added when the file exists already.
QString pdfPath(const QString& name);

// Keeps the print button disabled for a while (ten seconds) after a
// statement, the window staying live meanwhile.
void PrintPause(QPushButton* button, std::chrono::milliseconds pause = std::chrono::seconds(10));

}  // namespace ui
