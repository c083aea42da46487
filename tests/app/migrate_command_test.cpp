/*
 * Runs the migration command end to end against the test server cluster, and skips outside that
 * run. It builds a file database holding two member rows and copies it to a freshly created server
 * database. It then copies from that server into a new file. After each copy the rows read back
 * must match the same two strings. A second run in either direction must exit with 1 and leave the
 * data as it was.
 */
#include "app/migrate_command.h"
#include "core/command_line.h"
#include "core/data_folder.h"
#include "db/database.h"
#include "db/schema.h"
#include "support/server_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList members(db::Database& d)
{
    // Joins three columns per row and orders by 编码, so a whole table compares as one list; the row
    // ('10001', '张三', 1234500) reads back as "10001:张三:1234500".
    return d.texts(QStringLiteral("SELECT 编码 || ':' || 姓名 || ':' || 消费 FROM 会员资料 ORDER BY 编码"));
}

int run(const QStringList& args)
{
    // The same list goes in twice, once parsed and once raw, and the exit code comes back as the
    // test's result.
    return app::runMigration(core::parseCommandLine(args), args);
}

}  // namespace

// chengji --migrate-to-server and --migrate-to-file, as a shop runs them
// from a terminal: there and back, and each refused where it would
// overwrite.
TEST(MigrateCommand, AFileShopGoesToAnEmptyServerAndBackIntoANewFileNeverOverAnything)
{
    if (!testing_support::serverRun())
        GTEST_SKIP() << "needs the test cluster: runs in the server run (@server)";
    QTemporaryDir dir;
    const QString file = core::databasePath(dir.path());
    db::BuildDatabase(file, core::databaseKey());
    {
        db::Database d(file, core::databaseKey());
        d.exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('10001', '张三', 1234500), ('10002', '李四', 0)"));
    }
    const QStringList expected{QStringLiteral("10001:张三:1234500"), QStringLiteral("10002:李四:0")};
    const QString server = testing_support::createServerDatabase();
    const QString url = testing_support::serverUrl(server);
    const QStringList there{QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path(),
                            QStringLiteral("--migrate-to-server"), url};
    EXPECT_EQ(run(there), 0);
    {
        db::Database d(db::Database::Server{url});
        EXPECT_EQ(members(d), expected);
    }
    // Into a database that holds the shop already: refused, nothing added.
    EXPECT_EQ(run(there), 1);

    const QString back = QDir(dir.path()).filePath(QStringLiteral("branch.db"));
    const QStringList backAgain{QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--server"),
                                url, QStringLiteral("--migrate-to-file"), back};
    EXPECT_EQ(run(backAgain), 0);
    {
        db::Database d(back, core::databaseKey());
        EXPECT_EQ(members(d), expected);
    }
    // The target file now exists, so this repeat must return 1.
    EXPECT_EQ(run(backAgain), 1);
    {
        // The refused copy must also leave its source server untouched.
        db::Database d(db::Database::Server{url});
        EXPECT_EQ(members(d), expected);
    }
    // EXPECT failures do not abort the test, so the server database is dropped whenever the test
    // was not skipped.
    testing_support::dropServerDatabase(server);
}
