#include "core/log.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::log {

namespace {

const QString kFileName = QStringLiteral("chengji.log");

// Raw descriptors rather than QFile: the terminate handler and Qt's fatal
// messages write here while the program is going down, and every line must
// be on disk before the next statement may crash.
struct State {
    // Recursive: a Qt warning raised while a line is being written comes
    // back here on the same thread.
    std::recursive_mutex mutex;
    int fd = -1;
    QByteArray path;  // the current file, encoded for the file system
    qint64 size = 0;
    Limits limits;
    std::thread::id owner;  // the thread that may read the session
    QString lastOperator;   // what other threads use as the operator
};

// Never destroyed: the terminate handler may run after static destructors.
State& state()
{
    static State* s = new State;
    return *s;
}

// The jobs under way on this thread, innermost last.
thread_local std::vector<QString> t_activities;

QtMessageHandler g_previousQtHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

QString levelName(Level level)
{
    switch (level) {
    case Level::Info: return QStringLiteral("信息");
    case Level::Warning: return QStringLiteral("警告");
    case Level::Error: return QStringLiteral("错误");
    case Level::Fatal: return QStringLiteral("致命");
    }
    return {};
}

// One field on one line: no tabs, no line breaks, no control characters.
QString field(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            c = u' ';
    }
    out = out.simplified();
    return out.isEmpty() ? QStringLiteral("-") : out;
}

void chmodPath(const QByteArray& path, mode_t mode)
{
    ::chmod(path.constData(), mode);
}

QByteArray rotatedPath(const QByteArray& path, int n)
{
    return path + '.' + QByteArray::number(n);
}

int openFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A file left by an earlier run, or made under a loose umask, is tightened.
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

void writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;  // a full disk loses the line; the program goes on
        }
        p += n;
        left -= n;
    }
}

// chengji.log → .1 → .2 …; the oldest goes.
void rotate(State& s)
{
    ::close(s.fd);
    s.fd = -1;
    if (s.limits.keep > 0) {
        ::unlink(rotatedPath(s.path, s.limits.keep).constData());
        for (int i = s.limits.keep - 1; i >= 1; --i)
            ::rename(rotatedPath(s.path, i).constData(), rotatedPath(s.path, i + 1).constData());
        ::rename(s.path.constData(), rotatedPath(s.path, 1).constData());
    } else {
        ::unlink(s.path.constData());
    }
    s.fd = openFile(s.path);
    s.size = 0;
}

QString currentOperator(State& s)
{
    // The session belongs to the thread that runs the windows; others take
    // the name as that thread last saw it.
    if (std::this_thread::get_id() == s.owner)
        s.lastOperator = core::session().UserName;
    return s.lastOperator;
}

void writeLine(Level level, const QString& window, const QString& what, std::optional<int> code)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fd < 0)
        return;
    const QByteArray line =
        formatLine(core::clock::now(), level, currentOperator(s), window, code, what).toUtf8() + '\n';
    if (s.size > 0 && s.size + line.size() > s.limits.maxBytes) {
        rotate(s);
        if (s.fd < 0)
            return;
    }
    writeAll(s.fd, line);
    s.size += line.size();
}

QString withActivity(Level level, const QString& what)
{
    if (t_activities.empty())
        return what;
    const QString& name = t_activities.back();
    return name + (level >= Level::Error ? QStringLiteral("失败：") : QStringLiteral("：")) + what;
}

// The text and code of whatever `e` holds.
QString describe(std::exception_ptr e, std::optional<int>& code)
{
    if (!e)
        return QStringLiteral("没有异常对象");
    try {
        std::rethrow_exception(e);
    } catch (const db::Error& error) {
        code = error.code();
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("未知类型的异常");
    }
}

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message raised while this one is being written goes only to stderr.
    thread_local bool inside = false;
    if (!inside && type != QtDebugMsg && type != QtInfoMsg) {
        inside = true;
        const Level level = type == QtWarningMsg ? Level::Warning : type == QtCriticalMsg ? Level::Error : Level::Fatal;
        QString text = QStringLiteral("Qt：") + message;
        if (context.category && qstrcmp(context.category, "default") != 0)
            text = QStringLiteral("Qt（%1）：%2").arg(QString::fromLatin1(context.category), message);
        write(level, {}, text);
        inside = false;
    }
    if (g_previousQtHandler)
        g_previousQtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

void onTerminate()
{
    std::optional<int> code;
    const std::exception_ptr current = std::current_exception();
    const QString what = current ? QStringLiteral("未处理的异常，程序终止：") + describe(current, code)
                                 : QStringLiteral("程序异常终止（std::terminate）");
    write(Level::Fatal, {}, what, code);
    // The library's own handler says it on standard error and aborts.
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

}  // namespace

QString folderOf(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("logs"));
}

QString fileOf(const QString& dataDir)
{
    return QDir(folderOf(dataDir)).filePath(kFileName);
}

bool open(const QString& dataDir, Limits limits, const QString& fileName)
{
    close();
    const QString folder = folderOf(dataDir);
    if (!QDir().mkpath(folder))
        return false;
    chmodPath(QFile::encodeName(folder), 0700);

    State& s = state();
    std::lock_guard lock(s.mutex);
    s.path = QFile::encodeName(fileName.isEmpty() ? fileOf(dataDir) : QDir(folder).filePath(fileName));
    s.limits = limits;
    s.limits.maxBytes = std::max<qint64>(limits.maxBytes, 1);
    s.limits.keep = std::max(limits.keep, 0);
    for (int i = 1; i <= s.limits.keep; ++i)
        chmodPath(rotatedPath(s.path, i), 0600);
    s.fd = openFile(s.path);
    if (s.fd < 0)
        return false;
    struct stat st {};
    s.size = ::fstat(s.fd, &st) == 0 ? qint64(st.st_size) : 0;
    s.owner = std::this_thread::get_id();
    s.lastOperator.clear();
    return true;
}

void close()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.size = 0;
}

bool isOpen()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.fd >= 0;
}

void write(Level level, const QString& window, const QString& what, std::optional<int> code)
{
    writeLine(level, window, withActivity(level, what), code);
}

void info(const QString& window, const QString& what)
{
    write(Level::Info, window, what);
}

void warning(const QString& window, const QString& what, std::optional<int> code)
{
    write(Level::Warning, window, what, code);
}

void error(const QString& window, const QString& what, std::optional<int> code)
{
    write(Level::Error, window, what, code);
}

void error(const QString& window, const QString& what, const db::Error& e)
{
    write(Level::Error, window, what.isEmpty() ? e.message() : what + u'：' + e.message(), e.code());
}

QString formatLine(const QDateTime& when, Level level, const QString& operatorName, const QString& window,
                   std::optional<int> code, const QString& what)
{
    const QStringList fields{when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             levelName(level),
                             field(operatorName),
                             field(window),
                             code ? QString::number(*code) : QStringLiteral("-"),
                             field(what)};
    return fields.join(u'\t');
}

Activity::Activity(const QString& window, const QString& name) : m_window(window), m_name(name)
{
    t_activities.push_back(name);
}

Activity::~Activity()
{
    if (!t_activities.empty())
        t_activities.pop_back();
}

void Activity::succeeded(const QString& detail)
{
    writeLine(Level::Info, m_window, m_name + QStringLiteral("完成") + (detail.isEmpty() ? QString() : u'：' + detail),
              std::nullopt);
}

void Activity::failed(const QString& why, std::optional<int> code)
{
    writeLine(Level::Error, m_window, m_name + QStringLiteral("失败：") + why, code);
}

void installQtMessageHandler()
{
    const QtMessageHandler previous = qInstallMessageHandler(qtMessage);
    // Installing twice must not make the handler call itself.
    if (previous != qtMessage)
        g_previousQtHandler = previous;
}

void installTerminateHandler()
{
    const std::terminate_handler previous = std::set_terminate(onTerminate);
    if (previous != onTerminate)
        g_previousTerminate = previous;
}

void uncaught(const QString& window, std::exception_ptr e)
{
    std::optional<int> code;
    const QString text = QStringLiteral("未处理的异常，程序终止：") + describe(e, code);
    write(Level::Fatal, window, text, code);
    std::fprintf(stderr, "chengji: %s\n", qUtf8Printable(text));
}

QString withoutQuoted(const QString& text)
{
    // From the first opening mark to the last closing one: a quoted value
    // may itself hold the marks.
    static const QRegularExpression quoted(QStringLiteral("“.*”"), QRegularExpression::DotMatchesEverythingOption);
    QString out = text;
    return out.replace(quoted, QStringLiteral("“…”"));
}

QString withoutMailAddresses(const QString& text)
{
    static const QRegularExpression address(QStringLiteral("<?[^\\s<>@]+@[^\\s<>]+>?"));
    QString out = text;
    return out.replace(address, QStringLiteral("<信箱>"));
}

}  // namespace core::log
