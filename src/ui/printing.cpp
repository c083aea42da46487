#include "ui/printing.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/session.h"
#include "ui/desktop.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"
#include "ui/window_name.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>

#include <algorithm>

namespace ui {

PainterSurface::PainterSurface(QPrinter& printer, QPointF origin)
    : m_printer(printer), m_painter(std::make_unique<QPainter>())
{
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        return;
    }
    m_painter->translate(toDevice(origin.x()), toDevice(origin.y()));
    setFont({});
}

PainterSurface::~PainterSurface()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PainterSurface::active() const
{
    return m_painter && m_painter->isActive();
}

double PainterSurface::toDevice(double mm) const
{
    return mm * m_printer.resolution() / 25.4;
}

double PainterSurface::toMm(double device) const
{
    return device * 25.4 / m_printer.resolution();
}

void PainterSurface::setFont(const PrintFont& f)
{
    if (!active())
        return;
    QFont font(kPrintFontFamily);
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    m_painter->setFont(font);
}

double PainterSurface::textWidth(const QString& text)
{
    if (!active())
        return 0;
    return toMm(QFontMetricsF(m_painter->font(), &m_printer).horizontalAdvance(text));
}

void PainterSurface::text(double x, double y, const QString& text)
{
    if (!active())
        return;
    // The layouts place a text by the top of its characters, the painter by
    // the baseline: an ideograph fills the em square down to 0.88 em, so
    // the text sits in its 4 mm row between the rules, whatever room the
    // font's own ascent leaves above.
    const double em = m_painter->font().pointSizeF() * kMmPerPoint;
    m_painter->drawText(QPointF(toDevice(x), toDevice(y + 0.88 * em)), text);
    m_currentY = y + em * kLineHeight;
}

void PainterSurface::line(double x1, double y1, double x2, double y2)
{
    if (!active())
        return;
    m_painter->setPen(QPen(Qt::black, 0));
    m_painter->drawLine(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2)));
}

void PainterSurface::newPage()
{
    if (active())
        m_printer.newPage();
    m_currentY = 0;
}

void PainterSurface::end()
{
    if (active())
        m_finished = m_painter->end();
}

QString billJobName(const QString& billNumber, const QString& department)
{
    const QString dept = department.trimmed();
    return dept.isEmpty() ? billNumber : billNumber + u'_' + dept;
}

QString pdfPath(const QString& name)
{
    const QString dir = QDir(core::session().dataDir).filePath(QStringLiteral("prints"));
    QString stem = name;
    stem.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\s]")), QStringLiteral("_"));
    if (stem.isEmpty())
        stem = QStringLiteral("print");
    QString path = QDir(dir).filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(stem + QStringLiteral("-%1.pdf").arg(n));
    return path;
}

namespace {

void setPaper(QPrinter& printer, const PageSize& paper)
{
    // A custom size in the layout's own orientation, no margins: the
    // layout's millimetres start at the paper's corner.
    // QPageSize keeps a size upright; a paper wider than long is that
    // size turned.
    const bool wide = paper.width > paper.height;
    const QPageSize size(QSizeF(std::min(paper.width, paper.height), std::max(paper.width, paper.height)),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

bool draw(QPrinter& printer, const std::function<void(PrintSurface&)>& layout, QPointF origin = {})
{
    PainterSurface surface(printer, origin);
    if (!surface.active())
        return false;
    layout(surface);
    surface.end();
    return surface.finished();
}

// A PDF counts as written when it reads back whole: its header, and the end
// mark in its last kilobyte (a full disk leaves a file cut short, or none).
bool pdfWrittenWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || f.read(5) != "%PDF-")
        return false;
    f.seek(std::max<qint64>(0, f.size() - 1024));
    return f.readAll().contains("%%EOF");
}

// Draws the document into a PDF of the paper's size, its positions measured
// from the printable area the printer's driver reports, and hands it to
// CUPS. False with what went wrong, in the print system's words.
bool printOn(const QString& printerName, const PrintJob& job,
             const std::function<void(PrintSurface&)>& layout, QString& failure)
{
    const QByteArray printer = printerName.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.constData(), nullptr);
    if (!dest) {
        failure = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    const QString state = QString::fromUtf8(cupsGetOption("printer-state", dest->num_options, dest->options));
    const QString accepting =
        QString::fromUtf8(cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options));
    const QString reason = QString::fromUtf8(cupsGetOption("printer-state-reasons", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    if (accepting == u"false") {
        failure = QStringLiteral("打印机不接受打印任务") + (reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason));
        return false;
    }
    if (state == u"5") {
        failure = QStringLiteral("打印机已停止") + (reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason));
        return false;
    }

    QPointF origin;
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        if (!info.isNull()) {
            QPrinter native(info, QPrinter::HighResolution);
            setPaper(native, job.paper);
            // In millimetres, the units setPaper() gives the layout.
            const QMarginsF m = native.pageLayout().minimumMargins();
            origin = QPointF(m.left(), m.top());
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setDocName(job.name);
        setPaper(pdf, job.paper);
        if (!dir.isValid() || !draw(pdf, layout, origin) || !pdfWrittenWhole(path)) {
            failure = QStringLiteral("打印内容无法生成");
            return false;
        }
    }
    // The paper the layout is made for, as the driver names a custom size.
    const QByteArray media = QStringLiteral("Custom.%1x%2mm")
                                 .arg(std::min(job.paper.width, job.paper.height))
                                 .arg(std::max(job.paper.width, job.paper.height))
                                 .toLatin1();
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("media", media.constData(), 0, &options);
    // Millimetres as laid out: a driver that shrinks the page to fit would
    // move every line of a receipt.
    optionCount = cupsAddOption("print-scaling", "none", optionCount, &options);
    const int id = cupsPrintFile(printer.constData(), QFile::encodeName(path).constData(), job.name.toUtf8().constData(),
                                 optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (id == 0) {
        failure = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    return true;
}

// Which document, for the log: its paper. The job's name is not said, as a
// statement's carries the member's name.
QString paperOf(const PrintJob& job)
{
    return QStringLiteral("%1×%2 毫米").arg(job.paper.width).arg(job.paper.height);
}

}  // namespace

bool printDocument(const PrintJob& job, const std::function<void(PrintSurface&)>& layout)
{
    const core::Session& session = core::session();
    const QString printer =
        session.printerName.isEmpty() ? QPrinterInfo::defaultPrinter().printerName() : session.printerName;
    if (!session.printToPdf && !printer.isEmpty()) {
        QString failure;
        {
            WaitCursor wait;
            if (printOn(printer, job, layout, failure))
                return true;
        }
        core::log::error(activeWindowName(), QStringLiteral("打印机“%1”无法打印（纸张 %2）：%3")
                                                 .arg(printer, paperOf(job), failure));
        if (!msgbox::question(QStringLiteral("打印机“%1”无法打印：%2\n\n将打印内容保存为PDF文件吗？").arg(printer, failure)))
            return false;
    }
    const QString path = pdfPath(job.name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool written = false;
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setDocName(job.name);
        setPaper(pdf, job.paper);
        written = draw(pdf, layout);
    }
    if (!written || !pdfWrittenWhole(path)) {
        // A file cut short is no copy of the bill: it goes.
        QFile::remove(path);
        core::log::error(activeWindowName(), QStringLiteral("打印失败：PDF 文件无法写入（纸张 %1），文件夹 %2")
                                                 .arg(paperOf(job), QFileInfo(path).absolutePath()));
        msgbox::warning(QStringLiteral("打印文件无法写入：") + path);
        return false;
    }
    msgbox::info(QStringLiteral("打印内容已保存为PDF文件：") + path);
    openWithDefaultProgram(path);
    return true;
}

void PrintPause(QPushButton* button, std::chrono::milliseconds pause)
{
    if (!button)
        return;
    button->setEnabled(false);
    QTimer::singleShot(pause, button, [b = QPointer<QPushButton>(button)] {
        if (b)
            b->setEnabled(true);
    });
}

}  // namespace ui
