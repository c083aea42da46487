/*
 * Decides at start-up which database the program opens, and writes the file that names a server
 * for later starts. chooseDatabase looks in a fixed order: the command line, then the environment
 * variable, then server.conf in the data folder. It passes the first text it finds to checked,
 * which asks db::checkServerAddress for a connection or a refusal and tags either with where the
 * text came from. Only the file may carry a password. writeServerConf writes the file that
 * chooseDatabase reads back.
 */
#include "core/server_choice.h"

#include "db/server_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core {

QString serverConfPath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("server.conf"));
}

namespace {

// passwordAllowed goes straight to checkServerAddress. The refusal is prefixed with its source, so
// the start-up message says which setting to correct.
DatabaseChoice checked(const QString& written, bool passwordAllowed, const QString& from)
{
    const db::ServerAddress address = db::checkServerAddress(written, passwordAllowed);
    if (!address.refusal.isEmpty())
        return {{}, from, from + QStringLiteral("：") + address.refusal};
    return {address.connection, from, {}};
}

}  // namespace

DatabaseChoice chooseDatabase(const QStringList& args, const QString& dataDir)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A bare "--server" as the last argument is checked as an empty text rather than skipped,
        // and the later sources are not consulted.
        if (a == u"--server")
            return checked(i + 1 < args.size() ? args[i + 1] : QString(), false, QStringLiteral("命令行的 --server"));
        if (a.startsWith(u"--server="))
            return checked(a.mid(9), false, QStringLiteral("命令行的 --server"));
    }
    if (qEnvironmentVariableIsSet("ROZORE_SERVER"))
        return checked(qEnvironmentVariable("ROZORE_SERVER"), false, QStringLiteral("环境变量 ROZORE_SERVER"));

    const QString conf = serverConfPath(dataDir);
    // With no file, the result is a default DatabaseChoice: its empty connection selects the
    // encrypted file, and its empty refusal lets start-up go on.
    if (!QFileInfo::exists(conf))
        return {};
    const QString from = conf;
    // It may hold the password: others must not read it, nor change where
    // the program sends what it stores.
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther;
    if (QFile::permissions(conf) & open)
        return {{}, from, from + QStringLiteral("：这个文件其他用户也能读写；请只让它的主人读写（chmod 600）后再启动")};
    QFile file(conf);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {{}, from, from + QStringLiteral("：无法读取：") + file.errorString()};
    QStringList parts;
    // Blank lines and lines starting with '#' are dropped and the rest are joined with single
    // spaces, so the lines "A" and "B" are checked as "A B".
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(u'#'))
            parts << t;
    }
    return checked(parts.join(u' '), true, from);
}

QString writeServerConf(const QString& dataDir, const QString& connection)
{
    QSaveFile file(serverConfPath(dataDir));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    // Before a byte is written: the password never stands in a file others can read.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // cancelWriting discards the temporary file, so an existing server.conf stays exactly as
        // it was.
        file.cancelWriting();
        return QStringLiteral("无法只让文件的主人读写：") + file.errorString();
    }
    file.write(QStringLiteral("# 本店的数据库服务器（由“数据库迁移”写入）。只能由文件的主人读写。\n").toUtf8());
    file.write((connection + u'\n').toUtf8());
    if (!file.commit())
        return file.errorString();
    // The permissions are set again on the final path after the rename, so the file named
    // server.conf ends up owner-only whatever the commit left.
    if (!QFile::setPermissions(serverConfPath(dataDir), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("无法只让文件的主人读写");
    return {};
}

}  // namespace core
