#include "db/server_address.h"
#include "db/server_sql.h"

#include <gtest/gtest.h>

namespace {

QString server(const char* sql)
{
    return QString::fromUtf8(db::serverSql(QString::fromUtf8(sql)).text);
}

}  // namespace

TEST(ServerSql, SaysWhatTheServerSaysDifferentlyAndLeavesQuotedTextAlone)
{
    const struct {
        const char* file;
        const char* server;
    } cases[] = {
        {"SELECT 1 FROM t WHERE a = ? AND b = ?", "SELECT 1 FROM t WHERE a = $1 AND b = $2"},
        // A bare ? after ?N takes the next number, as SQLite numbers it.
        {"SELECT ?2, ?1, ?", "SELECT $2, $1, $3"},
        {"SELECT '?', \"a?\" FROM t WHERE x = ?", "SELECT '?', \"a?\" FROM t WHERE x = $1"},
        {"SELECT 1 FROM 商品销售 INDEXED BY 商品销售_sjfg WHERE 销时 > ?", "SELECT 1 FROM 商品销售  WHERE 销时 > $1"},
        {"SELECT 1 FROM t NOT INDEXED WHERE a LIKE ? ESCAPE '\\'", "SELECT 1 FROM t  WHERE a ILIKE $1 ESCAPE '\\'"},
        {"SELECT 'LIKE', a FROM t WHERE a NOT LIKE ?", "SELECT 'LIKE', a FROM t WHERE a NOT ILIKE $1"},
        {"CREATE TEMP TABLE s (LIKE \"会员资料\")", "CREATE TEMP TABLE s (LIKE \"会员资料\")"},
        {"INSERT OR IGNORE INTO t (a) VALUES (?);", "INSERT INTO t (a) VALUES ($1) ON CONFLICT DO NOTHING"},
        {"DROP TABLE IF EXISTS temp.会员", "DROP TABLE IF EXISTS pg_temp.会员"},
        {"SELECT 'it''s ?', ? -- a ? in a comment\n", "SELECT 'it''s ?', $1 -- a ? in a comment\n"},
        // Names that only begin like a keyword stay.
        {"SELECT likes, indexed_by, temperature FROM t", "SELECT likes, indexed_by, temperature FROM t"},
        {"PRAGMA synchronous = OFF", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server(c.file), QString::fromUtf8(c.server)) << c.file;
    EXPECT_EQ(db::serverSql(QStringLiteral("SELECT ?3, ?")).parameters, 4);
}

TEST(ServerAddress, AServerElsewhereIsReachedOverTlsAndNoPasswordTravelsOnTheCommandLine)
{
    const struct {
        const char* written;
        bool passwordAllowed;
        const char* wants;  // a part of the connection, or "!" + a part of the refusal
    } cases[] = {
        {"postgresql:///shop?host=/run/postgresql", false, "host='/run/postgresql'"},
        {"postgresql://localhost/shop", false, "dbname='shop'"},
        {"postgresql://10.0.0.5/shop", false, "sslmode='require'"},
        {"host=db.example.com dbname=shop sslrootcert=/etc/ca.pem", false, "sslmode='verify-full'"},
        {"host=db.example.com dbname=shop sslmode=verify-full", false, "sslmode='verify-full'"},
        {"postgresql://db.example.com/shop?sslmode=disable", false, "!sslmode 不能是 disable"},
        {"postgresql://till:secret@localhost/shop", false, "!密码不能写在命令行"},
        {"host=localhost dbname=shop password=secret", true, "password='secret'"},
        {"host=localhost dbname='shop", false, "!地址写得不对"},
        {"", false, "!没有给出"},
    };
    for (const auto& c : cases) {
        const db::ServerAddress a = db::checkServerAddress(QString::fromUtf8(c.written), c.passwordAllowed);
        const QString wants = QString::fromUtf8(c.wants);
        if (wants.startsWith(u'!')) {
            EXPECT_TRUE(a.connection.isEmpty()) << c.written;
            EXPECT_TRUE(a.refusal.contains(wants.mid(1))) << c.written << ": " << a.refusal.toStdString();
        } else {
            EXPECT_TRUE(a.refusal.isEmpty()) << c.written << ": " << a.refusal.toStdString();
            EXPECT_TRUE(a.connection.contains(wants)) << c.written << ": " << a.connection.toStdString();
        }
    }
}
