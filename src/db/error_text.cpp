#include "db/error_text.h"

#include "db/schema.h"

#include <sqlcipher/sqlite3.h>

#include <QStringList>

namespace db {

namespace {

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
        names << p.mid(p.lastIndexOf(u'.') + 1);
    }
    return names.join(u'、');
}

QString afterColon(const QString& engine)
{
    const int colon = engine.indexOf(u':');
    return colon < 0 ? QString() : engine.mid(colon + 1).trimmed();
}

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

QString errorText(int code, const QString& engine)
{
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
    case SQLITE_READONLY: return QStringLiteral("数据库文件或它所在的文件夹是只读的，无法写入");
    case SQLITE_FULL: return QStringLiteral("磁盘空间已满，数据无法写入");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("数据库文件正被使用（已锁定），请稍后再试");
    case SQLITE_CANTOPEN: return QStringLiteral("无法打开数据库文件");
    case SQLITE_IOERR: return QStringLiteral("读写数据库文件时出错");
    case SQLITE_CORRUPT: return QStringLiteral("数据库文件已损坏");
    default: return engine;
    }
}

}  // namespace db
