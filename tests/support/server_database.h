#pragma once

#include <QString>

namespace db {
class Database;
}

namespace testing_support {

// The database every server test copies: the shop's tables, no rows.
inline const QString kServerTemplate = QStringLiteral("shop_template");

// Whether this run of the tests is the server run: CHENGJI_TEST_SERVER
// names the state file of the shared cluster (tests/support/pg_test_cluster).
bool serverRun();
// A libpq URI for a database of the shared cluster. Throws
// std::runtime_error when the run names a cluster that is not there.
QString serverUrl(const QString& database);
// A fresh copy of the template under a new name, which it returns.
QString createServerDatabase();
// Drops the copy, even while a connection of this process still holds it.
void dropServerDatabase(const QString& database) noexcept;
// Ends every other client session of the database `d` is connected to and
// waits until each is gone: the server's wait for the sessions' processes,
// not the test's clock. Throws std::runtime_error if one outlived it.
void endOtherSessions(db::Database& d);

}  // namespace testing_support
