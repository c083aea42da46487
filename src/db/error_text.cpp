/*
 * Turns failures from the embedded file engine and from a PostgreSQL server into text for the
 * operator. Each path first asks whether the failure is a disk fault: diskFault reads the extended
 * result code and errno, and serverDiskFault reads the SQLSTATE. A disk fault is answered with
 * that alone. Otherwise constraint failures are named by their fields, and anything unrecognised
 * passes through as the engine's own text. CHECK failures are resolved through the schema to the
 * column's type and size, which works because checkName gave each check the name
 * "<table>.<column>".
 */
#include "db/error_text.h"

#include "db/schema.h"

#include <sqlcipher/sqlite3.h>

#include <QStringList>

#include <cerrno>

namespace db {

namespace {

// Searches the schema in order and returns a pointer into the static vector that tables() keeps,
// so the pointer stays valid. nullptr means the pair is not a stored column.
const schema::Column* findColumn(const QString& table, const QString& column)
{
    for (const schema::Table& t : schema::tables()) {
        if (t.name != table)
            continue;
        for (const schema::Column& c : t.columns)
            if (c.name == column)
                return &c;
    }
    return nullptr;
}

// "会员资料.编码, 会员资料.流向" → "编码、流向"
QString columnsOf(const QString& list)
{
    QStringList names;
    for (const QString& part : list.split(u',')) {
        const QString p = part.trimmed();
        // A server quotes names that are not plain ASCII: "编码".
        names << p.mid(p.lastIndexOf(u'.') + 1).remove(u'"');
    }
    return names.join(u'、');
}

// Returns the trimmed text after the first colon, or empty when there is no colon, which sends
// checkText to its last fallback.
QString afterColon(const QString& engine)
{
    const int colon = engine.indexOf(u':');
    return colon < 0 ? QString() : engine.mid(colon + 1).trimmed();
}

// From "CHECK constraint failed: 会员资料.编码" it takes 会员资料 and 编码, finds a text column of size 20,
// and reports both the empty rule and the 20-character limit. A name with no known column is
// reported by name, and no name at all returns the engine's text unchanged.
QString checkText(const QString& engine)
{
    const QString name = afterColon(engine);
    const int dot = name.indexOf(u'.');
    if (dot > 0) {
        const QString table = name.left(dot);
        const QString column = name.mid(dot + 1);
        if (const schema::Column* c = findColumn(table, column)) {
            if (c->type == schema::Type::Text)
                return QStringLiteral("字段“%1”的内容不能为空，也不能超过 %2 个字符").arg(column).arg(c->size);
            return QStringLiteral("字段“%1”的内容不能为空").arg(column);
        }
    }
    if (!name.isEmpty())
        return QStringLiteral("表“%1”中有字段的内容为空或太长").arg(name);
    return engine;
}

}  // namespace

QString checkName(const QString& table, const QString& column)
{
    return table + u'.' + column;
}

DiskFault diskFaultOfErrno(int systemErrno)
{
    switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFault::Full;
    case EACCES:
    case EPERM:
    case EROFS: return DiskFault::ReadOnly;
    default: return DiskFault::None;
    }
}

DiskFault diskFault(int code, int systemErrno, bool opening)
{
    // Extended result codes keep the primary code in their low eight bits, so each family test
    // masks; only the short-read test needs the exact extended code.
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL)
        return DiskFault::Full;
    if (primary == SQLITE_READONLY)
        return DiskFault::ReadOnly;
    if (primary == SQLITE_CORRUPT || code == SQLITE_IOERR_SHORT_READ)
        return DiskFault::Damaged;
    // Only I/O and open failures are read through errno; any other primary code is no disk fault.
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN)
        return DiskFault::None;
    switch (diskFaultOfErrno(systemErrno)) {
    case DiskFault::Full: return DiskFault::Full;
    // While opening, a refused permission on a file that cannot be opened stays None, so errorText
    // reports that the file cannot be opened rather than a read-only folder.
    case DiskFault::ReadOnly: return primary == SQLITE_CANTOPEN && opening ? DiskFault::None : DiskFault::ReadOnly;
    default: break;
    }
    // A journal whose folder is gone: the folder no longer takes files.
    if (systemErrno == ENOENT && primary == SQLITE_CANTOPEN && !opening)
        return DiskFault::ReadOnly;
    // Any other reason a file will not open (too many open files, no
    // memory) is no read-only folder.
    if (primary == SQLITE_CANTOPEN && opening)
        return DiskFault::None;
    // What is left is an I/O failure, or an open failure outside opening, whose errno names no
    // cause handled above.
    return DiskFault::Failing;
}

QString errorText(int code, const QString& engine, int systemErrno, bool opening)
{
    switch (diskFault(code, systemErrno, opening)) {
    case DiskFault::Full:
        return systemErrno == EFBIG ? QStringLiteral("数据库文件已达到系统允许的最大长度，数据无法写入")
                                    : QStringLiteral("磁盘已满，数据无法写入数据库文件，请腾出磁盘空间后再试");
    case DiskFault::ReadOnly: return QStringLiteral("数据库文件无法写入：数据库文件或它所在的文件夹是只读的");
    case DiskFault::Damaged: return QStringLiteral("数据库文件已损坏");
    case DiskFault::Failing: return QStringLiteral("读写数据库文件时出错，磁盘可能有故障");
    case DiskFault::None: break;
    }
    // Exact extended codes are compared here, so a bare SQLITE_CONSTRAINT matches none of these
    // and ends as the engine's text.
    switch (code) {
    case SQLITE_CONSTRAINT_CHECK: return checkText(engine);
    case SQLITE_CONSTRAINT_NOTNULL: return QStringLiteral("字段“%1”不能为空").arg(columnsOf(afterColon(engine)));
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("字段“%1”的内容与已有的资料重复").arg(columnsOf(afterColon(engine)));
    default: break;
    }
    switch (code & 0xff) {
    case SQLITE_NOTADB: return QStringLiteral("数据库密码不正确，或文件不是本系统的数据库");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("数据库文件正被使用（已锁定），请稍后再试");
    case SQLITE_CANTOPEN: return QStringLiteral("无法打开数据库文件");
    default: return engine;
    }
}

DiskFault serverDiskFault(const QString& state)
{
    if (state == u"53100" || state == u"53400")
        return DiskFault::Full;
    if (state == u"25006")
        return DiskFault::ReadOnly;
    if (state == u"XX001" || state == u"XX002")
        return DiskFault::Damaged;
    if (state.startsWith(u"58"))
        return DiskFault::Failing;
    return DiskFault::None;
}

QString serverErrorText(const QString& state, const QString& engine, const QString& column, const QString& constraint,
                        const QString& detail)
{
    switch (serverDiskFault(state)) {
    case DiskFault::Full: return QStringLiteral("数据库服务器的磁盘已满，数据无法写入");
    case DiskFault::ReadOnly: return QStringLiteral("数据库服务器只允许读取，数据无法写入");
    case DiskFault::Damaged: return QStringLiteral("数据库服务器上的数据已损坏");
    case DiskFault::Failing: return QStringLiteral("数据库服务器读写磁盘时出错");
    case DiskFault::None: break;
    }
    // Wraps the constraint name in the file engine's wording, so afterColon in checkText yields
    // "<table>.<column>" the same way for both engines.
    if (state == u"23514")
        return checkText(QStringLiteral("CHECK constraint failed: ") + constraint);
    if (state == u"23502")
        return QStringLiteral("字段“%1”不能为空").arg(column);
    if (state == u"23505") {
        // "Key (编码)=(…) already exists.": only the names, never the values.
        const int open = detail.indexOf(u'(');
        const int close = detail.indexOf(QStringLiteral(")="));
        // When the detail holds no "(…)=" pair, the constraint's name stands in for the column
        // list.
        const QString columns = open >= 0 && close > open ? detail.mid(open + 1, close - open - 1) : constraint;
        return QStringLiteral("字段“%1”的内容与已有的资料重复").arg(columnsOf(columns));
    }
    if (state == u"40001" || state == u"40P01" || state == u"55P03")
        return QStringLiteral("数据正被其他收款台使用（已锁定），请稍后再试");
    if (state == u"42501")
        return QStringLiteral("数据库服务器拒绝了这个操作：登录数据库的用户没有这个权限");
    if (state == u"28000" || state == u"28P01")
        return QStringLiteral("数据库服务器拒绝登录：用户名或密码不正确");
    if (state == u"3D000")
        return QStringLiteral("数据库服务器上没有这个数据库");
    // No SQLSTATE at all, or class 08 or 57P, is told as a lost connection; the server's own
    // message follows.
    if (state.isEmpty() || state.startsWith(u"08") || state.startsWith(u"57P"))
        return QStringLiteral("与数据库服务器的连接已断开：") + engine.trimmed();
    return engine.trimmed();
}

}  // namespace db
