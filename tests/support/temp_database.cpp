/*
 * Builds one database per test. The default constructor picks the server engine in a server run
 * and the file engine otherwise, then opens a connection and turns off synchronous writes. A file
 * is built in the temporary folder with the test key. A server database is a fresh template copy
 * whose name is kept so the destructor can drop it after closing the connection. Free helpers add
 * and remove refuse-write triggers in each engine's syntax, fill set-up tables and build a file
 * with the earlier page size.
 */
#include "support/temp_database.h"

#include "core/data_folder.h"
#include "db/schema.h"
#include "support/server_database.h"

#include <gtest/gtest.h>

namespace testing_support {

TempDatabase::TempDatabase() : TempDatabase(serverRun() ? db::Engine::Server : db::Engine::File) {}

// m_dir is declared before m_dirPath, so the temporary folder exists when its path is taken.
TempDatabase::TempDatabase(db::Engine engine) : m_dirPath(m_dir.path())
{
    EXPECT_TRUE(m_dir.isValid());
    if (engine == db::Engine::Server)
        m_serverDatabase = createServerDatabase();
    else
        db::BuildDatabase(path(), testKey());
    m_db = open();
    fast();
}

TempDatabase::~TempDatabase()
{
    // The connection is closed before the copy is dropped, and, for a file, before m_dir's
    // destructor removes the folder.
    m_db.reset();
    if (!m_serverDatabase.isEmpty())
        dropServerDatabase(m_serverDatabase);
}

std::unique_ptr<db::Database> TempDatabase::open() const
{
    if (!m_serverDatabase.isEmpty())
        return std::make_unique<db::Database>(db::Database::Server{serverUrl(m_serverDatabase)});
    // With no server copy, the connection opens the file in the data folder with the test key.
    return std::make_unique<db::Database>(path(), testKey());
}

void TempDatabase::fast()
{
    // Tests need no protection against power loss, and fsync is slow here.
    // (A setting of the file: the server skips it.)
    m_db->exec(QStringLiteral("PRAGMA synchronous = OFF"));
}

QString TempDatabase::path() const
{
    return core::databasePath(m_dirPath);
}

void TempDatabase::reopen()
{
    // The old connection is closed before the new one opens the same database.
    m_db.reset();
    m_db = open();
    // synchronous is a per-connection setting, so it must be set again on each new connection.
    fast();
}

void refuseWrites(db::Database& db, const QString& name, const QString& event, const QString& table,
                  const QString& condition)
{
    if (db.engine() == db::Engine::File) {
        // An empty condition adds no WHEN clause, so every row is refused. For example, name r1,
        // event BEFORE INSERT, table T and condition NEW.x = 1 give: CREATE TRIGGER r1 BEFORE
        // INSERT ON T WHEN NEW.x = 1 BEGIN … END.
        db.exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition));
        return;
    }
    // PostgreSQL needs a trigger function, which takes the trigger's name. It raises when the
    // condition holds (true when empty); otherwise it returns OLD for deletes and NEW for other
    // events, so the row goes through.
    db.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                           "IF %2 THEN RAISE EXCEPTION 'refused'; END IF; "
                           "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $body$; "
                           "CREATE TRIGGER %1 %3 ON %4 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, event, table));
}

void allowWrites(db::Database& db, const QString& name, const QString& table)
{
    if (db.engine() == db::Engine::File)
        db.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    else
        db.exec(QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1()").arg(name, table));
}

void fillSetupTables(db::Database& db, int count)
{
    const char* const rows[] = {
        "INSERT INTO 密码表 (姓名, 密码, 级别) VALUES ('管理员', 'not-a-real-hash', 1)",
        "INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
        "VALUES (3, 3, 7, 0, 0, 0, 10000, 10000, 2000, 0, 0, 0)",
        "INSERT INTO 用户资料 (用户单位名称) VALUES ('澄霁小店')",
        "INSERT INTO 折价类型 (编码, 类型, 比例, 说明, 用途) VALUES ('0000', '现金', 10000, ' ', 1)",
    };
    // A count above 4 writes the four rows only; 0 or less writes nothing.
    for (int i = 0; i < count && i < 4; ++i)
        db.exec(QString::fromUtf8(rows[i]));
}

void buildEarlierFile(const QString& path, const QByteArray& key)
{
    // The page size is given when the file is created, with the earlier size constant.
    db::Database d(path, key, db::Database::Mode::ReadWriteCreate, db::Database::kEarlierPageSize);
    db::Transaction tx(d);
    for (const db::schema::Table& table : db::schema::tables()) {
        d.exec(db::schema::createTableSql(table));
        for (const QString& sql : db::schema::createIndexSql(table))
            d.exec(sql);
    }
    // 商品销售_sjfg is dropped after all indexes are created, which leaves that one index for start-up
    // to build.
    d.exec(QStringLiteral("DROP INDEX 商品销售_sjfg; "
                          "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '李四'); "
                          "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
                          "('XS1', '2026-12-01', '10001', 'Y1', 'S1', 10000, 10000, 10000, '0001')"));
    tx.commit();
}

}  // namespace testing_support
