/*
 * Parses the operator's connection text with libpq's PQconninfoParse, which reads URIs and
 * key=value pairs alike, and writes every option that was set back out as a quoted key='value'
 * pair. checkServerAddress refuses empty or unparsable text, a password where none is allowed, and
 * a non-TLS sslmode for a server off this machine, and adds an sslmode when none is given. forTool
 * splits a connection into a password-free string and the password, and withPassword appends a
 * password. Each parse result is freed with PQconninfoFree before the function returns.
 */
#include "db/server_address.h"

#include <libpq-fe.h>

#include <QStringList>

namespace db {

namespace {

// On this machine: a Unix socket's folder, the loopback, or no host at all
// (libpq's default socket).
bool onThisMachine(const QString& hosts)
{
    // An empty host leaves libpq on its default local socket.
    if (hosts.isEmpty())
        return true;
    for (const QString& host : hosts.split(u',')) {
        if (host.startsWith(u'/') || host.startsWith(u'@') || host == u"localhost" || host.startsWith(u"127.") ||
            host == u"::1")
            continue;
        return false;
    }
    return true;
}

// key=value with the value quoted as libpq reads it.
QString pair(const QString& key, const QString& value)
{
    QString v = value;
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // for each quote would be doubled too. For example, it's becomes 'it\'s'.
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return key + QStringLiteral("='") + v + u'\'';
}

}  // namespace

ServerAddress checkServerAddress(const QString& written, bool passwordAllowed)
{
    const QString text = written.trimmed();
    if (text.isEmpty())
        return {{}, QStringLiteral("没有给出数据库服务器的地址")};
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        // The error text can be null, which this code reports as lack of memory.
        const QString why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("内存不足");
        PQfreemem(error);
        return {{}, QStringLiteral("数据库服务器的地址写得不对：") + why};
    }
    QStringList pairs;
    QString host, hostaddr, sslmode, rootCert;
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // The parse lists every option libpq knows, with a null value for each one not given.
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == u"password")
            password = true;
        else if (key == u"host")
            host = value;
        else if (key == u"hostaddr")
            hostaddr = value;
        else if (key == u"sslmode")
            sslmode = value;
        else if (key == u"sslrootcert")
            rootCert = value;
        // The password is kept as well, so a permitted password reaches the connection.
        pairs << pair(key, value);
    }
    PQconninfoFree(options);
    if (password && !passwordAllowed)
        return {{}, QStringLiteral("数据库服务器的密码不能写在命令行或环境变量中：请写在数据目录的 server.conf "
                                   "或 ~/.pgpass 中")};
    // hostaddr is the address actually dialled, so it decides before host does.
    if (!onThisMachine(hostaddr.isEmpty() ? host : hostaddr)) {
        static const QStringList secure{QStringLiteral("require"), QStringLiteral("verify-ca"),
                                        QStringLiteral("verify-full")};
        if (sslmode.isEmpty())
            pairs << pair(QStringLiteral("sslmode"),
                          rootCert.isEmpty() ? QStringLiteral("require") : QStringLiteral("verify-full"));
        else if (!secure.contains(sslmode))
            return {{}, QStringLiteral("连接其他电脑上的数据库服务器必须加密：sslmode 不能是 %1，"
                                       "请用 require 或 verify-full").arg(sslmode)};
    }
    // An empty refusal marks success.
    return {pairs.join(u' '), {}};
}

ToolConnection forTool(const QString& connection)
{
    ToolConnection out;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), &error);
    PQfreemem(error);
    // If parsing fails, both the connection and the password come back empty.
    if (!options)
        return out;
    QStringList pairs;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        if (key == u"password")
            out.password = QString::fromUtf8(o->val);
        else
            pairs << pair(key, QString::fromUtf8(o->val));
    }
    PQconninfoFree(options);
    out.connection = pairs.join(u' ');
    return out;
}

QString withPassword(const QString& connection, const QString& password)
{
    if (password.isEmpty())
        return connection;
    return connection + u' ' + pair(QStringLiteral("password"), password);
}

}  // namespace db
