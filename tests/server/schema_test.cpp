#include "db/database.h"
#include "db/schema.h"
#include "support/pg_client.h"
#include "support/pg_cluster.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using testing_support::PgCluster;
using namespace testing_support::pg;

namespace {

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// The schema a server database gets from the one description both engines
// are made from: every table with its columns in order, every index, and
// the checks and keys refusing what they refuse in the file, by name.
TEST(ServerSchema, EveryStoredTableIndexAndCheckComesFromTheOneDescription)
{
    PgCluster cluster;
    cluster.start();
    cluster.createDatabase(QStringLiteral("shop"));
    Connection c = connectTo(cluster.connectionUrl(QStringLiteral("shop")));

    query(c.get(), "BEGIN");
    for (const QString& sql : db::schema::serverPreludeSql())
        query(c.get(), utf8(sql));
    for (const db::schema::Table& t : db::schema::tables()) {
        query(c.get(), utf8(db::schema::createTableSql(t, db::schema::Engine::Server)));
        for (const QString& sql : db::schema::createIndexSql(t))
            query(c.get(), utf8(sql));
    }
    query(c.get(), "COMMIT");

    for (const db::schema::Table& t : db::schema::tables()) {
        SCOPED_TRACE(utf8(t.name));
        std::vector<std::string> columns;
        for (const db::schema::Column& col : t.columns)
            columns.push_back(utf8(col.name));
        columns.push_back("rowid");
        EXPECT_EQ(column(query(c.get(),
                               "SELECT column_name FROM information_schema.columns WHERE table_name = $1 "
                               "ORDER BY ordinal_position",
                               {utf8(t.name)})
                             .get(),
                         0),
                  columns);
        std::set<std::string> indexes;
        for (const db::schema::Index& ix : t.indexes)
            indexes.insert(utf8(db::schema::sqlIndexName(t.name, ix.name)));
        // The row number is the key (SQLite's rowid is its table's key too).
        indexes.insert(utf8(t.name) + "_pkey");
        const std::vector<std::string> found =
            column(query(c.get(), "SELECT indexname FROM pg_indexes WHERE tablename = $1", {utf8(t.name)}).get(), 0);
        EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), indexes);
    }

    // Money in every column keeps its whole range (ten-thousandths of a
    // yuan in 64 bits); rows are numbered in the order they came.
    query(c.get(), "INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('1001', '张三', 9223372036854775807)");
    query(c.get(), "INSERT INTO 会员资料 (编码, 姓名, 消费) VALUES ('1002', '李四', -9223372036854775808)");
    query(c.get(), "INSERT INTO 会员资料 (编码, 姓名) VALUES ('1003', '王五')");
    EXPECT_EQ(column(query(c.get(), "SELECT 消费 FROM 会员资料 WHERE 消费 IS NOT NULL ORDER BY rowid").get(), 0),
              (std::vector<std::string>{"9223372036854775807", "-9223372036854775808"}));
    EXPECT_EQ(column(query(c.get(), "SELECT 编码 FROM 会员资料 ORDER BY rowid").get(), 0),
              (std::vector<std::string>{"1001", "1002", "1003"}));
    // The collation the prelude made sorts names in pinyin order.
    EXPECT_EQ(column(query(c.get(), "SELECT 姓名 FROM 会员资料 ORDER BY 姓名 COLLATE zh").get(), 0),
              (std::vector<std::string>{"李四", "王五", "张三"}));

    struct Case {
        const char* what;
        std::string sql;
        std::vector<std::string> params;
        std::string sqlstate;
        std::string constraint;
    };
    const Case cases[] = {
        {"too long", "INSERT INTO 会员资料 (编码, 姓名) VALUES ($1, '赵六')", {std::string(21, '9')}, "23514",
         "会员资料.编码"},
        {"too long in characters, not bytes", "INSERT INTO 会员资料 (编码, 姓名) VALUES ('1004', $1)",
         {"赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵"}, "23514", "会员资料.姓名"},
        {"empty text", "INSERT INTO 会员资料 (编码, 姓名) VALUES ('1005', '')", {}, "23514", "会员资料.姓名"},
        {"empty memo", "INSERT INTO 会员资料 (编码, 补充) VALUES ('1006', '')", {}, "23514", "会员资料.补充"},
        {"no key", "INSERT INTO 会员资料 (姓名) VALUES ('赵六')", {}, "23502", ""},
        {"duplicate key", "INSERT INTO 会员资料 (编码, 姓名) VALUES ('1001', '赵六')", {}, "23505", "会员资料_khbmi"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Refusal r = refusal(c.get(), k.sql, k.params);
        EXPECT_EQ(r.sqlstate, k.sqlstate);
        EXPECT_EQ(r.constraint, k.constraint);
    }
    // Twenty characters fit.
    query(c.get(), "INSERT INTO 会员资料 (编码, 姓名) VALUES ('1007', $1)", {"赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵赵"});
}

}  // namespace
