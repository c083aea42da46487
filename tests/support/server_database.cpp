/*
 * Connects tests to a shared PostgreSQL cluster whose socket folder is written in the file that
 * CHENGJI_TEST_SERVER names. serverUrl builds a socket URI for any database in that cluster.
 * createServerDatabase copies the template under a process-unique name, dropServerDatabase removes
 * a copy by force, and endOtherSessions terminates the other client backends of the connected
 * database.
 */
#include "support/server_database.h"

#include "db/database.h"

#include <QFile>
#include <QUrl>

#include <atomic>
#include <stdexcept>

#include <unistd.h>

namespace testing_support {

namespace {

// A missing, unreadable or blank state file throws with the file's name, so a misconfigured server
// run fails at its first connection.
QString clusterFolder()
{
    const QString stateFile = qEnvironmentVariable("CHENGJI_TEST_SERVER");
    QFile state(stateFile);
    if (!state.open(QIODevice::ReadOnly))
        throw std::runtime_error(("the server run names the cluster in " + stateFile +
                                  ", which cannot be read (did pg_test_cluster start fail?): " + state.errorString())
                                     .toStdString());
    const QString folder = QString::fromUtf8(state.readAll()).trimmed();
    if (folder.isEmpty())
        throw std::runtime_error(("the cluster's state file " + stateFile + " is empty").toStdString());
    return folder;
}

}  // namespace

bool serverRun()
{
    return !qEnvironmentVariableIsEmpty("CHENGJI_TEST_SERVER");
}

QString serverUrl(const QString& database)
{
    // Static, so the state file is read on the first successful call only; if that call throws,
    // the next call tries again.
    static const QString folder = clusterFolder();
    // With an empty host part and host= set to a folder, libpq connects through the Unix socket in
    // that folder. Both parts are percent-encoded.
    return QStringLiteral("postgresql:///%1?host=%2&port=5432&user=postgres")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(database)),
             QString::fromLatin1(QUrl::toPercentEncoding(folder)));
}

QString createServerDatabase()
{
    static std::atomic<int> counter{0};
    // Letters and digits only: the name goes into the statement as it is.
    const QString name = QStringLiteral("t%1_%2").arg(::getpid()).arg(++counter);
    db::Database admin(db::Database::Server{serverUrl(QStringLiteral("postgres"))});
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, kServerTemplate));
    return name;
}

void endOtherSessions(db::Database& d)
{
    // Each pg_terminate_backend call waits up to 60000 ms for its backend to exit and gives false
    // if it did not. bool_and over no rows is null, which coalesce turns into success.
    if (!d.scalar<int>(QStringLiteral("SELECT coalesce(bool_and(pg_terminate_backend(pid, 60000)), true)::int "
                                      "FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND pid <> pg_backend_pid() AND backend_type = 'client backend'")))
        throw std::runtime_error("another session of the database did not end");
}

void dropServerDatabase(const QString& database) noexcept
{
    try {
        db::Database admin(db::Database::Server{serverUrl(QStringLiteral("postgres"))});
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    } catch (...) {
        // The cluster goes at the end of the run, with every copy in it.
    }
}

}  // namespace testing_support
