/*
 * Creates, runs and removes a private PostgreSQL server in a temporary folder by running initdb,
 * pg_ctl and createdb as child processes. start() finds the server's program folder, checks the
 * folder path, switches to the postgres user under root, runs initdb, appends socket-only settings
 * to postgresql.conf and starts the server. stop(), the destructor and stopKept() end it and
 * remove the folder. Every tool goes through run(), which drops PG* variables, merges both output
 * channels and turns any failure into a thrown runtime_error carrying that output. m_dir,
 * m_running and m_asPostgres carry the state between these steps.
 */
#include "support/pg_cluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <QVersionNumber>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Generous ceilings: a busy machine (ctest -j2 beside a build) may be slow.
constexpr int toolTimeoutMs = 300000;

// Every message gets the same prefix, so a test's exception names the test cluster as its source.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(QStringLiteral("PostgreSQL test cluster: %1").arg(message).toStdString());
}

bool holdsInitdb(const QString& dir)
{
    const QFileInfo initdb(QDir(dir).filePath(QStringLiteral("initdb")));
    // An empty dir would turn the path into a bare "initdb", relative to the working folder; the
    // isEmpty test rejects that case.
    return !dir.isEmpty() && initdb.isFile() && initdb.isExecutable();
}

// pg_config --bindir when it names the server's programs; otherwise the
// newest /usr/lib/postgresql/<version>/bin (Debian keeps initdb off PATH).
QString serverBinDir()
{
    const QString pgConfig = QStandardPaths::findExecutable(QStringLiteral("pg_config"));
    if (!pgConfig.isEmpty()) {
        QProcess p;
        p.start(pgConfig, {QStringLiteral("--bindir")});
        // The bindir is taken only when pg_config ends normally with exit code 0 within a minute
        // and the folder it names holds an executable initdb; in every other case the folders
        // below are searched.
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            const QString dir = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
            if (holdsInitdb(dir))
                return dir;
        }
    }
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = versions.filePath(v + QStringLiteral("/bin"));
        // Folder names are compared as versions, so "16" beats "9.6"; a name with no leading
        // number gives a null version and is skipped.
        const QVersionNumber version = QVersionNumber::fromString(v);
        if (!version.isNull() && holdsInitdb(bin) && (best.isEmpty() || version > bestVersion)) {
            best = bin;
            bestVersion = version;
        }
    }
    if (best.isEmpty())
        fail(QStringLiteral("finding the server programs failed: neither `pg_config --bindir` nor "
                            "/usr/lib/postgresql/*/bin holds initdb (is the postgresql package installed?)"));
    return best;
}

// The caller's PG* variables (PGHOST, PGPORT, PGDATA, PGOPTIONS...) must not
// steer the tools away from this cluster.
QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing entries from env while looping over it is
    // sound.
    for (const QString& key : env.keys()) {
        if (key.startsWith(QLatin1String("PG")))
            env.remove(key);
    }
    return env;
}

// The command prefix that runs a program as `user`, for a root process.
QStringList switchUserPrefix(const passwd& user)
{
    const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                           QStringLiteral("/bin")};
    // runuser is looked for on PATH first, then in the system folders listed above, which a PATH
    // may leave out.
    QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (runuser.isEmpty())
        runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"), sbin);
    if (!runuser.isEmpty())
        return {runuser, QStringLiteral("-u"), QString::fromLocal8Bit(user.pw_name), QStringLiteral("--")};
    QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"), sbin);
    // setpriv takes the user and group as numbers; --init-groups also gives the process that
    // user's supplementary groups.
    if (!setpriv.isEmpty())
        return {setpriv, QStringLiteral("--reuid=%1").arg(user.pw_uid), QStringLiteral("--regid=%1").arg(user.pw_gid),
                QStringLiteral("--init-groups"), QStringLiteral("--")};
    // fail() never returns, so no return statement is needed after it.
    fail(QStringLiteral("switching to the postgres user failed: PostgreSQL will not run as root, and neither "
                        "runuser nor setpriv was found"));
}

// Runs a program to its end; throws naming `step` when it cannot start,
// times out or exits with an error. Returns its output (both channels).
QString run(const QString& step, const QStringList& command, const QString& workDir, int timeoutMs)
{
    QProcess p;
    // With merged channels, readAll() returns the tool's error text along with its output, so
    // every failure message shows both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(cleanEnvironment());
    // The caller's folder may be closed to "postgres" (root's home).
    p.setWorkingDirectory(workDir);
    // The first entry is the program to start, which is runuser or setpriv when a prefix is
    // present; the rest are its arguments, so command must not be empty.
    p.start(command.first(), command.mid(1));
    if (!p.waitForStarted(60000))
        fail(QStringLiteral("%1 failed: %2 did not start: %3").arg(step, command.first(), p.errorString()));
    if (!p.waitForFinished(timeoutMs)) {
        // A tool that runs too long is killed and given five seconds to end, so the output it
        // wrote so far can go into the message.
        p.kill();
        p.waitForFinished(5000);
        fail(QStringLiteral("%1 failed: no end after %2 s; its output:\n%3")
                 .arg(step, QString::number(timeoutMs / 1000), QString::fromLocal8Bit(p.readAll())));
    }
    const QString output = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("%1 failed: %2 crashed; its output:\n%3").arg(step, command.first(), output));
    if (p.exitCode() != 0)
        fail(QStringLiteral("%1 failed (exit code %2); its output:\n%3").arg(step, QString::number(p.exitCode()), output));
    return output;
}

// A value for postgresql.conf: single-quoted, quotes doubled.
QString confString(const QString& value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    // For example, the folder /tmp/it's becomes '/tmp/it''s'.
    return u'\'' + quoted + u'\'';
}

}  // namespace

PgCluster::~PgCluster()
{
    if (m_running)
        stopQuietly(QStringLiteral("fast"));
    // Resetting m_dir removes the temporary folder, unless keepRunning() has turned its
    // auto-removal off.
    m_dir.reset();
}

QString PgCluster::socketDirectory() const
{
    return m_dir ? m_dir->path() : QString();
}

QString PgCluster::dataDirectory() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("data")) : QString();
}

QString PgCluster::socketPath() const
{
    // With port 5432 the name is .s.PGSQL.5432, the socket file the server creates for that port
    // in unix_socket_directories.
    return m_dir ? m_dir->filePath(QStringLiteral(".s.PGSQL.%1").arg(m_port)) : QString();
}

QString PgCluster::tool(const QString& name) const
{
    return QDir(m_binDir).filePath(name);
}

QString PgCluster::runServerTool(const QString& step, const QString& program, const QStringList& args,
                                 int timeoutMs) const
{
    // The tool runs in the socket folder, a folder the postgres user owns when the test runs as
    // root.
    return run(step, m_asPostgres + QStringList{tool(program)} + args, socketDirectory(), timeoutMs);
}

void PgCluster::start()
{
    // A second start would replace m_dir and remove the folder of the server that is still
    // running.
    if (m_running)
        fail(QStringLiteral("start: the cluster is already running"));
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pg_cluster-XXXXXX"));
    if (!m_dir->isValid())
        fail(QStringLiteral("creating the temporary folder in %1 failed: %2").arg(QDir::tempPath(), m_dir->errorString()));

    // pg_ctl hands the data folder and the log to /bin/sh inside double
    // quotes; a TMPDIR with shell syntax in it would be taken apart there.
    for (const QChar c : m_dir->path()) {
        if (c == u'"' || c == u'$' || c == u'`' || c == u'\\' || c == u'\n')
            fail(QStringLiteral("the temporary folder %1 has characters pg_ctl cannot pass on; set TMPDIR elsewhere")
                     .arg(m_dir->path()));
    }
    // The path must fit in sun_path along with its terminating zero byte, so a length equal to the
    // size is refused too.
    if (QFile::encodeName(socketPath()).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        fail(QStringLiteral("the socket path %1 is longer than a Unix socket allows; set TMPDIR to a shorter folder")
                 .arg(socketPath()));

    m_binDir = serverBinDir();

    // Cleared first, so a cluster started again as a non-root user does not keep an old prefix.
    m_asPostgres.clear();
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres)
            fail(QStringLiteral("running as root needs the \"postgres\" system user (made by the postgresql package), "
                                "and there is none"));
        m_asPostgres = switchUserPrefix(*postgres);
        // The test, as root, still reaches the socket in this 0700 folder.
        if (::chown(QFile::encodeName(m_dir->path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            fail(QStringLiteral("giving %1 to the postgres user failed: %2")
                     .arg(m_dir->path(), QString::fromLocal8Bit(std::strerror(errno))));
    }

    // A throwaway cluster: no fsync at creation or later.
    runServerTool(QStringLiteral("initdb"), QStringLiteral("initdb"),
                  {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-U"), QStringLiteral("postgres"),
                   QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"),
                   QStringLiteral("--no-sync")},
                  toolTimeoutMs);

    // The settings go into the configuration file rather than pg_ctl -o,
    // which would pass the socket folder through the shell. A Unix socket
    // in the private folder only: nothing listens on TCP.
    {
        QFile conf(QDir(dataDirectory()).filePath(QStringLiteral("postgresql.conf")));
        const QString settings = QStringLiteral("\n# Test cluster\nlisten_addresses = ''\nport = %1\n"
                                                "unix_socket_directories = %2\nfsync = off\n")
                                     .arg(QString::number(m_port), confString(socketDirectory()));
        // Appending keeps initdb's settings; PostgreSQL uses the last line it reads for a setting,
        // so these four take effect.
        if (!conf.open(QIODevice::Append | QIODevice::Text) || conf.write(settings.toUtf8()) < 0)
            fail(QStringLiteral("writing %1 failed: %2").arg(conf.fileName(), conf.errorString()));
    }

    const QString log = m_dir->filePath(QStringLiteral("server.log"));
    try {
        // -w waits until the server accepts connections and -t gives pg_ctl the same ceiling in
        // seconds; QProcess waits one minute more, so a timeout comes from pg_ctl with its own
        // message.
        runServerTool(QStringLiteral("pg_ctl start"), QStringLiteral("pg_ctl"),
                      {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-l"), log, QStringLiteral("-w"),
                       QStringLiteral("-t"), QString::number(toolTimeoutMs / 1000), QStringLiteral("start")},
                      toolTimeoutMs + 60000);
    } catch (const std::exception& e) {
        // The log is read before m_dir is reset, because the reset deletes the folder and the log
        // in it.
        const QString tail = logTail();
        // A server that started but did not answer in time is stopped at once; stopQuietly acts
        // only when postmaster.pid exists.
        stopQuietly(QStringLiteral("immediate"));
        m_dir.reset();
        throw std::runtime_error(std::string(e.what()) + "\nend of the server log:\n" + tail.toStdString());
    }
    m_running = true;
}

void PgCluster::stop()
{
    // After keepRunning() this branch is taken too: m_dir is dropped with auto-removal off, so the
    // server and its folder are left alone.
    if (!m_running) {
        m_dir.reset();
        return;
    }
    try {
        runServerTool(QStringLiteral("pg_ctl stop"), QStringLiteral("pg_ctl"),
                      {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-m"), QStringLiteral("fast"),
                       QStringLiteral("-w"), QStringLiteral("-t"), QString::number(toolTimeoutMs / 1000),
                       QStringLiteral("stop")},
                      toolTimeoutMs + 60000);
    } catch (const std::exception& e) {
        const QString tail = logTail();
        stopQuietly(QStringLiteral("immediate"));
        m_running = false;
        m_dir.reset();
        throw std::runtime_error(std::string(e.what()) + "\nend of the server log:\n" + tail.toStdString());
    }
    m_running = false;
    m_dir.reset();
}

void PgCluster::keepRunning()
{
    // The folder's path has to be read from socketDirectory() before this object goes; stopKept()
    // needs it later.
    if (m_dir)
        m_dir->setAutoRemove(false);
    m_running = false;
}

void PgCluster::stopKept(const QString& directory)
{
    // kept has no m_dir, so its own destructor does nothing; it only lends tool() and the prefix
    // to the run below.
    PgCluster kept;
    // Adopt the folder: the same tools, as the same user, then remove it.
    kept.m_binDir = serverBinDir();
    if (::geteuid() == 0) {
        if (const passwd* postgres = ::getpwnam("postgres"))
            kept.m_asPostgres = switchUserPrefix(*postgres);
    }
    const QString data = QDir(directory).filePath(QStringLiteral("data"));
    // pg_ctl runs only when a lock file shows a server; if it throws, the folder is not removed.
    if (QFileInfo::exists(QDir(data).filePath(QStringLiteral("postmaster.pid"))))
        run(QStringLiteral("pg_ctl stop"),
            kept.m_asPostgres + QStringList{kept.tool(QStringLiteral("pg_ctl")), QStringLiteral("-D"), data,
                                            QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                                            QStringLiteral("stop")},
            directory, toolTimeoutMs);
    QDir(directory).removeRecursively();
}

void PgCluster::stopQuietly(const QString& mode) noexcept
{
    try {
        // With no lock file, for example after initdb failed, there is no server and pg_ctl is not
        // run.
        if (m_dir && QFileInfo::exists(QDir(dataDirectory()).filePath(QStringLiteral("postmaster.pid"))))
            runServerTool(QStringLiteral("pg_ctl stop"), QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-m"), mode, QStringLiteral("-w"),
                           QStringLiteral("stop")},
                          toolTimeoutMs);
    } catch (...) {
        // Nothing more to do: the caller is failing or going already.
    }
    m_running = false;
}

QString PgCluster::logTail() const
{
    if (!m_dir)
        return {};
    QFile log(m_dir->filePath(QStringLiteral("server.log")));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no server log: %1)").arg(log.errorString());
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(u'\n');
    // qMax keeps a short log whole: a log of 12 lines gives a start of 0 and the full text comes
    // back; a longer one gives its last 30 pieces.
    return lines.mid(qMax(0, lines.size() - 30)).join(u'\n');
}

qint64 PgCluster::serverPid() const
{
    if (!m_running)
        return 0;
    QFile pidFile(QDir(dataDirectory()).filePath(QStringLiteral("postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    // The first line of postmaster.pid holds the postmaster's process id; text that is not a
    // number gives 0.
    return pidFile.readLine().trimmed().toLongLong();
}

// libpq takes a host that is an absolute path as a Unix-socket folder, so the encoded
// socketDirectory() in host= leads the connection to this cluster's socket; the empty authority
// leaves the host to the query string.
QString PgCluster::connectionUrl(const QString& dbname) const
{
    // One arg() call: the encoded text holds '%' that a second call would take.
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=postgres")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(dbname)),
             QString::fromLatin1(QUrl::toPercentEncoding(socketDirectory())), QString::number(m_port));
}

void PgCluster::createDatabase(const QString& name) const
{
    // createdb runs as the test's own user, with no prefix; "--" ends its options, so a name that
    // starts with '-' is still taken as the database name.
    if (!m_running)
        fail(QStringLiteral("createdb %1: the cluster is not running").arg(name));
    // The test's own user is the client here; the socket is in reach.
    run(QStringLiteral("createdb %1").arg(name),
        {tool(QStringLiteral("createdb")), QStringLiteral("-h"), socketDirectory(), QStringLiteral("-p"),
         QString::number(m_port), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--"), name},
        socketDirectory(), toolTimeoutMs);
}

}  // namespace testing_support
