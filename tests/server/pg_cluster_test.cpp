/*
 * Starts real PostgreSQL clusters through PgCluster and checks them with libpq helpers. One test
 * covers startup, a database with a non-ASCII name, socket-only listening, pinyin sorting via an
 * ICU collation, and 64-bit extremes; after stop() it checks that the process, socket and folder
 * are gone. Another runs two clusters side by side, and a third checks that failures carry the
 * step and the server's reason. processGone and waitUntilGone poll /proc so a test can wait for
 * the server process to end.
 */
#include "support/pg_client.h"
#include "support/pg_cluster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::PgCluster;
using namespace testing_support::pg;

namespace {

// Gone, or a zombie nobody reaped yet (a container's init may not).
bool processGone(qint64 pid)
{
    // A missing /proc entry means the process is gone, so a file that cannot be opened counts as
    // gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself contain ')', so the last one is searched for. The
    // state letter sits two characters after it, as in "123 (postgres) Z ...".
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "Z";
}

bool waitUntilGone(qint64 pid)
{
    // The process is polled every 50 ms for at most 30 seconds, and false is returned if it is
    // still alive then.
    const QDeadlineTimer deadline(30000);
    while (!processGone(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

}  // namespace

TEST(PgCluster, StartsCreatesADatabaseAndSortsChineseByPinyin)
{
    PgCluster cluster;
    cluster.start();
    ASSERT_TRUE(cluster.isRunning());
    EXPECT_TRUE(QFileInfo::exists(cluster.socketPath())) << cluster.socketPath().toStdString();

    // A non-ASCII name: the URL must carry it percent-encoded.
    const QString dbname = QStringLiteral("chengji_测试");
    cluster.createDatabase(dbname);
    {
        Connection c = connectTo(cluster.connectionUrl(dbname));
        // current_database() returning the same UTF-8 name shows the name survived the trip
        // through the URL.
        EXPECT_EQ(column(query(c.get(), "SELECT current_database()").get(), 0), std::vector<std::string>{dbname.toStdString()});
        // Only the socket: nothing listens on TCP.
        EXPECT_EQ(column(query(c.get(), "SHOW listen_addresses").get(), 0), std::vector<std::string>{""});

        // In pinyin, 阿 a, 李 li, 王 wang, 张 zhang and 周 zhou give the order checked below.
        query(c.get(), "CREATE COLLATION zh (provider = icu, locale = 'zh-u-co-pinyin')");
        query(c.get(), "CREATE TABLE members (name text NOT NULL, balance bigint NOT NULL)");
        // The balances include both int8 extremes, so each must round-trip as text without loss.
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"张", "9223372036854775807"}, {"王", "-9223372036854775808"}, {"李", "0"},
            {"阿", "10000"},               {"周", "-1"},
        };
        for (const auto& [name, balance] : rows)
            query(c.get(), "INSERT INTO members (name, balance) VALUES ($1, $2)", {name, balance});

        const Result pinyin = query(c.get(), "SELECT name, balance FROM members ORDER BY name COLLATE zh");
        EXPECT_EQ(column(pinyin.get(), 0), (std::vector<std::string>{"阿", "李", "王", "张", "周"}));
        EXPECT_EQ(column(pinyin.get(), 1),
                  (std::vector<std::string>{"10000", "0", "-9223372036854775808", "9223372036854775807", "-1"}));
        // The database's own order is by code point: the collation is what sorts.
        EXPECT_EQ(column(query(c.get(), "SELECT name FROM members ORDER BY name").get(), 0),
                  (std::vector<std::string>{"周", "张", "李", "王", "阿"}));

        const Result most = query(c.get(), "SELECT balance FROM members WHERE name = $1", {"张"});
        ASSERT_EQ(PQntuples(most.get()), 1);
        EXPECT_EQ(PQftype(most.get(), 0), 20u);  // int8
        bool ok = false;
        EXPECT_EQ(QByteArray(PQgetvalue(most.get(), 0, 0)).toLongLong(&ok), std::numeric_limits<qint64>::max());
        EXPECT_TRUE(ok);
    }

    // The pid, paths and URL are read while the cluster runs, so the checks after stop() can look
    // for exactly those.
    const qint64 pid = cluster.serverPid();
    ASSERT_GT(pid, 0);
    const QString socket = cluster.socketPath();
    const QString folder = cluster.socketDirectory();
    const QString url = cluster.connectionUrl(dbname);
    cluster.stop();
    EXPECT_FALSE(cluster.isRunning());
    EXPECT_TRUE(waitUntilGone(pid)) << "the server (pid " << pid << ") still runs";
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_FALSE(QFileInfo::exists(folder));
    Connection after(PQconnectdb(url.toUtf8().constData()));
    // The old URL must no longer reach a server.
    EXPECT_NE(PQstatus(after.get()), CONNECTION_OK);
}

// Tests run in parallel: two clusters at once stay apart.
TEST(PgCluster, TwoClustersRunSideBySide)
{
    PgCluster first;
    PgCluster second;
    first.start();
    second.start();
    // Distinct sockets and pids show each cluster has its own server process.
    EXPECT_NE(first.socketPath(), second.socketPath());
    EXPECT_NE(first.serverPid(), second.serverPid());

    first.createDatabase(QStringLiteral("only_in_first"));
    const std::string count = "SELECT count(*) FROM pg_database WHERE datname = $1";
    {
        Connection a = connectTo(first.connectionUrl());
        Connection b = connectTo(second.connectionUrl());
        EXPECT_EQ(column(query(a.get(), count, {"only_in_first"}).get(), 0), std::vector<std::string>{"1"});
        // The database created in the first cluster is counted there but not in the second.
        EXPECT_EQ(column(query(b.get(), count, {"only_in_first"}).get(), 0), std::vector<std::string>{"0"});
    }

    const qint64 firstPid = first.serverPid();
    first.stop();
    EXPECT_TRUE(waitUntilGone(firstPid));
    // The second cluster must still answer once the first has stopped and its process has ended.
    Connection b = connectTo(second.connectionUrl());
    EXPECT_EQ(column(query(b.get(), "SELECT 1").get(), 0), std::vector<std::string>{"1"});
}

// A failing step says which step and the server's reason.
TEST(PgCluster, FailuresNameTheStepAndTheReason)
{
    PgCluster cluster;
    // Creating a database before start() must throw.
    EXPECT_THROW(cluster.createDatabase(QStringLiteral("early")), std::runtime_error);

    cluster.start();
    cluster.createDatabase(QStringLiteral("twice"));
    try {
        cluster.createDatabase(QStringLiteral("twice"));
        ADD_FAILURE() << "a second createdb of the same name succeeded";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // The message must name the step with its argument and carry the server's own reason.
        EXPECT_NE(message.find("createdb twice"), std::string::npos) << message;
        EXPECT_NE(message.find("already exists"), std::string::npos) << message;
    }
}
