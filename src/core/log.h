#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

namespace db {
class Error;
}

// The record a support person reads: <data dir>/logs/chengji.log, one line
// per event, rotated by size. Widget-free: windows pass their own name.
//
// What goes in is the caller's choice and the caller's responsibility:
// never a password, the database key, a mail secret, or anything of a
// member's but his code. Texts that quote what a file or the operator typed
// go through withoutQuoted(), mail replies through withoutMailAddresses().
namespace core::log {

enum class Level { Info, Warning, Error, Fatal };

struct Limits {
    qint64 maxBytes = 1024 * 1024;  // a file is rotated before it grows past this
    int keep = 4;                   // rotated files kept: chengji.log.1 … .keep
};

// <dataDir>/logs and the current file in it.
QString folderOf(const QString& dataDir);
QString fileOf(const QString& dataDir);

// Starts writing under the data folder: the folder is made owner-only
// (0700), every log file 0600. False when the file cannot be opened; the
// program goes on without a log then. Opening again closes the earlier one.
// `fileName` instead of chengji.log: a second till on a server sharing the
// folder writes its own.
bool open(const QString& dataDir, Limits limits = {}, const QString& fileName = {});
void close();
bool isOpen();

// One line, written through at once (a crash right after loses nothing).
// The operator is the session's logged-in name; `code` is the engine's (or
// our own) error number where there is one. Does nothing while closed.
void write(Level level, const QString& window, const QString& what, std::optional<int> code = std::nullopt);
void info(const QString& window, const QString& what);
void warning(const QString& window, const QString& what, std::optional<int> code = std::nullopt);
void error(const QString& window, const QString& what, std::optional<int> code = std::nullopt);
// "what：" and the error's text, with its code.
void error(const QString& window, const QString& what, const db::Error& e);

// The line as it is written, without its newline: time, level, operator,
// window, code, what happened — separated by tabs, "-" for an empty field,
// line breaks and tabs inside a field turned into spaces.
QString formatLine(const QDateTime& when, Level level, const QString& operatorName, const QString& window,
                   std::optional<int> code, const QString& what);

// A job the operator started (a backup, an import): while it is alive, the
// lines this thread writes say what they belong to ("数据备份失败：…" for an
// error box that ends it), and it records its own outcome.
class Activity {
public:
    Activity(const QString& window, const QString& name);
    ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    // "<name>完成" and the detail.
    void succeeded(const QString& detail = {});
    // "<name>失败：" and why, for a refusal that shows no error box.
    void failed(const QString& why, std::optional<int> code = std::nullopt);

private:
    QString m_window;
    QString m_name;
};

// Qt's own warnings and errors go into the log too; everything still goes
// on to standard error as before.
void installQtMessageHandler();
// An exception nobody caught (std::terminate) is written, with its text,
// before the program ends.
void installTerminateHandler();
// For an exception that escaped an event handler: the fatal line, naming
// the window it escaped from. The caller ends the program after it.
void uncaught(const QString& window, std::exception_ptr e);

// A message with everything from the first “ to the last ” left out (the
// marks quote cell contents or typed text, which may hold the marks
// themselves): "第 3 行 B 列（姓名）的内容“…”超过 20 个字符".
QString withoutQuoted(const QString& text);
// Mail addresses, with or without angle brackets, replaced by "<信箱>".
QString withoutMailAddresses(const QString& text);

}  // namespace core::log
