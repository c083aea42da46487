#include "maintenance/workbook_reader.h"
#include "maintenance/workbook_reader_parts.h"
#include "maintenance/number_format.h"
#include "maintenance/xls_records.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// .xls workbooks (Excel 97-2003): the cells through freexl, formula results
// and formatted digits from the file's own records (xls_records), all in a
// child process.
namespace maintenance {

namespace detail {

namespace {

bool xlsInProcess = false;

// Formula results and formatted digits, which freexl does not give, from
// the file's own records, laid over freexl's cells.
void addXlsExtras(const QString& path, const QString& sheetName, SheetBuilder& out)
{
    xls::Extras extras;
    try {
        extras = xls::readExtras(path, sheetName, out.columns(), out.budget().limits);
    } catch (const xls::RecordError& e) {
        switch (e.kind) {
        case xls::RecordError::Kind::TooLarge:
            tooLarge(e.text);
        case xls::RecordError::Kind::NoResult:
            throw NoFormulaResult{e.row, e.column};
        case xls::RecordError::Kind::Damaged:
            break;
        }
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), e.text));
    }
    for (xls::ExtraCell& e : extras.cells) {
        switch (e.kind) {
        case xls::ExtraCell::Kind::Formatted:
            if (Cell* cell = out.find(e.row, e.column); cell && cell->kind == Cell::Kind::Number) {
                out.budget().text(e.shown.size());
                cell->formatted = true;
                cell->shown = std::move(e.shown);
            }
            break;
        case xls::ExtraCell::Kind::Number: {
            std::optional<QDate> date;
            if (e.dateFormat && !e.unsure)
                date = serialDate(e.number, extras.date1904);
            Cell cell = date ? dateCell(*date) : numberCell(e.number);
            if (cell.kind == Cell::Kind::Number) {
                cell.formatted = e.formatted;
                cell.shown = std::move(e.shown);
                cell.unsure = e.unsure;
            }
            out.set(e.row, e.column, std::move(cell));
            break;
        }
        case xls::ExtraCell::Kind::Text:
            out.set(e.row, e.column, textCell(std::move(e.text)));
            break;
        case xls::ExtraCell::Kind::Empty:
            break;
        }
    }
}

Sheet readXls(const QString& path, int columns, Progress& progress, Budget& budget)
{
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Closer {
        const void* handle;
        ~Closer()
        {
            if (handle)
                freexl_close(handle);
        }
    } closer{handle};
    if (rc == FREEXL_INSUFFICIENT_MEMORY)
        tooLarge(QStringLiteral("读取需要的内存超过 %1").arg(bytes(budget.limits.maxXlsMemory)));
    if (rc != FREEXL_OK) {
        // An OLE file without a workbook stream is a Word document or the
        // like; everything else is a workbook freexl cannot make sense of.
        if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            notAWorkbook(path);
        damaged(QStringLiteral("%1（错误码 %2）").arg(QFileInfo(path).fileName()).arg(rc));
    }
    progress.report(10);

    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        throw WorkbookError(QStringLiteral("工作簿设有密码，无法读取：") + QFileInfo(path).fileName());
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        noWorksheet(path);
    // freexl does not tell which sheet was active: the first one.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        noWorksheet(path);
    unsigned int rows = 0;
    unsigned short fileColumns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &fileColumns) != FREEXL_OK)
        damaged(QFileInfo(path).fileName());

    SheetBuilder out(columns, budget);
    out.reserve(rows);
    const int readColumns = std::min<int>(fileColumns, out.columns());
    for (unsigned int r = 0; r < rows && r < kMaxRows; ++r) {
        for (int c = 0; c < readColumns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, unsigned(c), &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                out.set(r, c, numberCell(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                out.set(r, c, numberCell(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.set(r, c, textCell(QString::fromUtf8(v.value.text_value)));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                out.set(r, c, dateOrText(QString::fromUtf8(v.value.text_value)));
                break;
            case FREEXL_CELL_TIME: {
                // Only the time of day: day zero, as the other formats give
                // for a time-formatted serial below 1.
                unsigned int mode = FREEXL_BIFF_DATEMODE_1900;
                freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &mode);
                out.set(r, c, dateCell(*serialDate(0, mode == FREEXL_BIFF_DATEMODE_1904)));
                break;
            }
            default:
                break;
            }
        }
        progress.report(10 + qint64(r) * 90 / std::max(rows, 1u));
    }
    // freexl's memory is given back first: the child's is bounded.
    const char* name = nullptr;
    QString sheetName;
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        sheetName = QString::fromUtf8(name);
    freexl_close(handle);
    closer.handle = nullptr;
    addXlsExtras(path, sheetName, out);
    return out.finish();
}

// freexl trusts the lengths a file states: a damaged or crafted .xls makes
// it read past its own buffers. So it reads in a child process, and
// whatever the file does to freexl, the program gets a WorkbookError. The
// child sends progress ('P'), the sheet ('S') or the error's text ('E').

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool readAll(int fd, char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

void sendMessage(int fd, char kind, const QByteArray& payload)
{
    const quint32 size = quint32(payload.size());
    if (!writeAll(fd, &kind, 1) || !writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size)
        || !writeAll(fd, payload.constData(), payload.size()))
        ::_exit(1);
}

// The child's memory: what it shares with the program at the fork, plus the
// bound. freexl allocates what a file's header states (up to 4 GB) before
// it reads a byte of it; past the bound an allocation fails and freexl
// gives up, which is said as a file too large.
void limitChildMemory(const ReadLimits& limits)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong();
    const qint64 now = pages * ::sysconf(_SC_PAGESIZE);
    if (now <= 0)
        return;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(now + limits.maxXlsMemory);
    ::setrlimit(RLIMIT_AS, &limit);
}

[[noreturn]] void readXlsInChild(int fd, const QString& path, int columns, const ReadLimits& limits)
{
    limitChildMemory(limits);
    const ReadProgress report = [fd](int percent) { sendMessage(fd, 'P', QByteArray(1, char(percent))); };
    Progress progress(report);
    int code = 0;
    try {
        Budget budget(limits);
        const Sheet sheet = readXls(path, columns, progress, budget);
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << quint64(sheet.rows.size());
        for (const std::vector<Cell>& row : sheet.rows) {
            out << quint32(row.size());
            for (const Cell& c : row)
                out << qint8(c.kind) << c.formatted << c.unsure << c.text << c.number << c.date << c.shown;
        }
        sendMessage(fd, 'S', data);
    } catch (const WorkbookError& e) {
        sendMessage(fd, 'E', e.message().toUtf8());
    } catch (const TooLarge& e) {
        sendMessage(fd, 'E', tooLargeError(path, e.what).message().toUtf8());
    } catch (const NoFormulaResult& e) {
        sendMessage(fd, 'E', noFormulaResultError(path, e).message().toUtf8());
    } catch (const std::bad_alloc&) {
        const QString what = QStringLiteral("读取需要的内存超过 %1").arg(bytes(limits.maxXlsMemory));
        sendMessage(fd, 'E', tooLargeError(path, what).message().toUtf8());
    } catch (...) {
        code = 1;
    }
    ::_exit(code);  // no destructors, no atexit: they belong to the parent
}

}  // namespace

Sheet readXlsApart(const QString& path, int columns, Progress& progress, Budget& budget)
{
    if (xlsInProcess)
        return readXls(path, columns, progress, budget);
    int fds[2];
    if (::pipe(fds) != 0)
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(errno))));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        readXlsInChild(fds[1], path, columns, budget.limits);
    }
    ::close(fds[1]);
    // Reaped on every way out; killed first when the caller's progress
    // callback throws half way.
    struct Child {
        pid_t pid;
        int fd;
        int status = -1;
        ~Child()
        {
            ::close(fd);
            if (pid > 0 && status == -1) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } child{pid, fds[0]};
    if (pid < 0)
        damaged(QStringLiteral("%1（%2）").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(errno))));

    std::optional<Sheet> sheet;
    std::optional<QString> error;
    char kind = 0;
    quint32 size = 0;
    while (readAll(child.fd, &kind, 1) && readAll(child.fd, reinterpret_cast<char*>(&size), sizeof size)) {
        // The child's sheet is within the bounds; a larger message is a
        // child that freexl's damage has derailed.
        if (size > (1u << 30)) {
            ::kill(child.pid, SIGKILL);  // it would wait on the pipe for ever
            break;
        }
        QByteArray payload(qsizetype(size), '\0');
        if (!readAll(child.fd, payload.data(), size))
            break;
        if (kind == 'P' && size == 1) {
            progress.report(int(static_cast<unsigned char>(payload[0])));
        } else if (kind == 'E') {
            error = QString::fromUtf8(payload);
        } else if (kind == 'S') {
            QDataStream in(payload);
            quint64 rows = 0;
            in >> rows;
            Sheet read;
            read.rows.resize(size_t(std::min<quint64>(rows, quint64(kMaxRows))));
            for (std::vector<Cell>& row : read.rows) {
                quint32 cells = 0;
                in >> cells;
                row.resize(std::min<quint32>(cells, quint32(std::max(columns, 0))));
                for (Cell& c : row) {
                    qint8 cellKind = 0;
                    in >> cellKind >> c.formatted >> c.unsure >> c.text >> c.number >> c.date >> c.shown;
                    c.kind = Cell::Kind(cellKind);
                }
            }
            if (in.status() == QDataStream::Ok)
                sheet = std::move(read);
        }
    }
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.status = status;
    if (error)
        throw WorkbookError(*error);
    if (!sheet || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        damaged(QFileInfo(path).fileName());
    return std::move(*sheet);
}

}  // namespace detail

void setXlsInProcess(bool inProcess)
{
    detail::xlsInProcess = inProcess;
}

}  // namespace maintenance
