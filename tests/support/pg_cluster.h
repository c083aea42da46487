#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A throwaway PostgreSQL server for one test: its own data folder in a
// temporary directory, reachable only through a Unix socket in that folder
// (no TCP), superuser "postgres" with trust authentication. Every failure
// throws std::runtime_error naming the step and the server's own words, so
// a test fails loudly rather than skipping when the server cannot start.
//
// PostgreSQL will not run as root: under root the folder is handed to the
// "postgres" system user and initdb/pg_ctl run through runuser (or setpriv).
class PgCluster {
public:
    // The port only names the socket file inside the private folder (the
    // server's shared memory is keyed by its data folder), so clusters in
    // different folders may all use it side by side.
    static constexpr int defaultPort = 5432;

    PgCluster() = default;
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // initdb, then pg_ctl start; waits until the server accepts connections.
    void start();
    // pg_ctl stop -m fast, then removes the folder. Does nothing when not
    // started.
    void stop();

    // Leaves the server running when this object goes (for a cluster that
    // several test processes share); stopKept() ends it later.
    void keepRunning();
    // Stops a kept cluster by its folder (socketDirectory()) and removes it.
    static void stopKept(const QString& directory);

    bool isRunning() const { return m_running; }
    int port() const { return m_port; }
    // The folder holding the server's socket (and its data, under data/).
    QString socketDirectory() const;
    QString dataDirectory() const;
    // The socket file clients connect through.
    QString socketPath() const;
    // The postmaster's process id, from its lock file; 0 when not running.
    qint64 serverPid() const;

    // A libpq URI for a database of this cluster, as user "postgres".
    QString connectionUrl(const QString& dbname = QStringLiteral("postgres")) const;
    // CREATE DATABASE (through createdb, the name passed as an argument).
    void createDatabase(const QString& name) const;

private:
    QString tool(const QString& name) const;
    // Runs one of the server's programs, as "postgres" when we are root;
    // throws naming `step` when it fails.
    QString runServerTool(const QString& step, const QString& program, const QStringList& args,
                          int timeoutMs) const;
    QString logTail() const;
    void stopQuietly(const QString& mode) noexcept;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_binDir;
    QStringList m_asPostgres;  // prefix that switches to "postgres"; empty when not root
    int m_port = defaultPort;
    bool m_running = false;
};

}  // namespace testing_support
