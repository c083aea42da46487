#include "db/database.h"
#include "db/schema.h"
#include "support/server_database.h"
#include "support/temp_database.h"

#include <QFile>

#include <functional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

using testing_support::TempDatabase;
using testing_support::testKey;

namespace {

int count(db::Database& d, const QString& table)
{
    return d.scalar<int>(QStringLiteral("SELECT count(*) FROM ") + table);
}

TEST(DatabaseKey, FileCannotBeReadWithoutTheKey)
{
    TempDatabase t;
    t.db().execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001", u"门市部ZZSECRET");
    t.db().close();

    try {
        db::Database wrong(t.path(), QByteArrayLiteral("another key"));
        FAIL() << "opened with a wrong key";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), SQLITE_NOTADB);
        EXPECT_EQ(e.message(), u"数据库密码不正确，或文件不是本系统的数据库");
    }
    EXPECT_THROW(db::Database(t.path(), QByteArray()), db::Error);

    // The pages are not readable as plain text.
    QFile f(t.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("ZZSECRET"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("会员资料").toUtf8()));

    db::Database right(t.path(), testKey());
    EXPECT_EQ(right.scalar<QString>(QStringLiteral("SELECT 部门 FROM 销售部门 WHERE 编码 = ?"), u"0001"),
              u"门市部ZZSECRET");
}

TEST(DatabaseValues, RoundTripEveryType)
{
    TempDatabase t;
    auto& d = t.db();
    const QString name = QStringLiteral("O'Brien 张'三");
    d.execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 生日, 消费, 补充) VALUES (?, ?, ?, ?, ?)"), u"0001", name,
              QDate(2002, 10, 5), *Currency::parse(u"-1234.5678"), nullptr);

    auto st = d.prepare(QStringLiteral("SELECT 姓名, 生日, 消费, 补充, 时间 FROM 会员资料 WHERE 编码 = ?"));
    st.bind(1, u"0001");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), name);
    EXPECT_EQ(st.date(1), QDate(2002, 10, 5));
    EXPECT_EQ(st.currency(2).units(), -12345678);
    EXPECT_TRUE(st.isNull(3));
    EXPECT_EQ(st.text(3), QString());
    EXPECT_FALSE(st.date(4).isValid());
    EXPECT_THROW(st.text(9), db::Error);
    EXPECT_FALSE(st.step());

    // Dates are stored as ISO text, so they compare and sort as dates.
    EXPECT_EQ(d.scalar<QString>(QStringLiteral("SELECT 生日 FROM 会员资料")), u"2002-10-05");
    EXPECT_EQ(d.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 生日 BETWEEN ? AND ?"),
                            QDate(2002, 10, 5), QDate(2002, 10, 31)),
              1);
    // A sum over no rows is NULL, read as zero.
    EXPECT_EQ(d.scalar<Currency>(QStringLiteral("SELECT sum(增加) FROM 会员资金")), Currency());
}

TEST(DatabaseTransaction, ThrowingLeavesNothingWritten)
{
    TempDatabase t;
    auto& d = t.db();
    try {
        db::Transaction tx(d);
        d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001", u"一部");
        d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001", u"重复");
        tx.commit();
        FAIL() << "duplicate key accepted";
    } catch (const db::Error&) {
    }
    EXPECT_EQ(count(d, QStringLiteral("销售部门")), 0);

    {
        db::Transaction outer(d);
        d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001", u"一部");
        {
            db::Transaction inner(d);
            d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0002", u"二部");
            // not committed: only the inner part goes
        }
        outer.commit();
    }
    EXPECT_EQ(count(d, QStringLiteral("销售部门")), 1);
    t.reopen();
    EXPECT_EQ(count(t.db(), QStringLiteral("销售部门")), 1);
}

TEST(DatabaseConstraints, TooLongTextAndDuplicateKeyFailButInsertOrIgnoreSkips)
{
    TempDatabase t;
    auto& d = t.db();
    const QString insert = QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)");
    // Text(20) counts characters, not bytes: twenty Chinese characters fit.
    d.execute(insert, QString(20, QChar(u'码')), u"满");
    EXPECT_THROW(d.execute(insert, QString(21, QChar(u'码')), u"超长"), db::Error);

    d.execute(insert, u"0001", u"一部");
    try {
        d.execute(insert, u"0001", u"二部");
        FAIL() << "duplicate code accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_UNIQUE);
    }
    // R: the indexed column may not be NULL.
    EXPECT_THROW(d.execute(insert, nullptr, u"无码"), db::Error);

    const int written = d.execute(QStringLiteral("INSERT OR IGNORE INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001",
                                  u"二部");
    EXPECT_EQ(written, 0);
    EXPECT_EQ(d.scalar<QString>(QStringLiteral("SELECT 部门 FROM 销售部门 WHERE 编码 = ?"), u"0001"), u"一部");

    // Two fund rows of the same member and kind are allowed; two contacts on one day are not.
    const QString fund = QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES (?, ?, ?, ?, ?)");
    d.execute(fund, u"0001", QDate(2026, 1, 1), u"充值", Currency::fromInt(5), Currency());
    d.execute(fund, u"0001", QDate(2026, 1, 2), u"充值", Currency::fromInt(5), Currency());
    EXPECT_EQ(count(d, QStringLiteral("会员资金")), 2);
    const QString contact = QStringLiteral("INSERT INTO 联系情况 (会员, 联系, 内容) VALUES (?, ?, ?)");
    d.execute(contact, u"0001", QDate(2026, 1, 1), u"回访");
    EXPECT_THROW(d.execute(contact, u"0001", QDate(2026, 1, 1), u"再访"), db::Error);
}

TEST(DatabaseCollation, ChineseSortsByPinyin)
{
    TempDatabase t;
    auto& d = t.db();
    for (const char16_t* name : {u"张三", u"王五", u"李四", u"安康"})
        d.execute(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名) VALUES (?, ?)"), QString::fromUtf16(name),
                  QString::fromUtf16(name));
    auto st = d.prepare(QStringLiteral("SELECT 姓名 FROM 员工资料 ORDER BY 姓名 COLLATE zh"));
    QStringList order;
    while (st.step())
        order << st.text(0);
    EXPECT_EQ(order, (QStringList{QStringLiteral("安康"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三")}));
}

TEST(DatabaseAttach, PlainAndKeyedFiles)
{
    TempDatabase t;
    const QString other = t.dir() + QStringLiteral("/other.db");
    db::BuildDatabase(other, QByteArrayLiteral("other-key"));
    {
        db::Database o(other, QByteArrayLiteral("other-key"));
        o.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0009", u"外部");
    }
    t.db().attach(other, QStringLiteral("src"), QByteArrayLiteral("other-key"));
    EXPECT_EQ(t.db().scalar<QString>(QStringLiteral("SELECT 部门 FROM src.销售部门")), u"外部");
    t.db().detach(QStringLiteral("src"));
    EXPECT_THROW(t.db().attach(other, QStringLiteral("src"), QByteArrayLiteral("bad")), db::Error);

    t.db().close();
    EXPECT_FALSE(t.db().isOpen());
    try {
        t.db().exec(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::kNotOpen);
    }
}

// A statement kept past close (or past its database) refuses every use,
// half-read or not, and still goes away cleanly.
TEST(DatabaseClose, AStatementKeptPastCloseFailsWithNotOpen)
{
    TempDatabase t;
    t.db().execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001", u"一部");
    t.db().execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0002", u"二部");
    auto reading = t.db().prepare(QStringLiteral("SELECT 部门 FROM 销售部门 ORDER BY 编码"));
    ASSERT_TRUE(reading.step());
    EXPECT_EQ(reading.text(0), u"一部");
    auto fresh = t.db().prepare(QStringLiteral("SELECT 部门 FROM 销售部门 WHERE 编码 = ?"));
    auto moved = t.db().prepare(QStringLiteral("SELECT 1"));
    db::Statement carried(std::move(moved));

    const auto notOpen = [](const std::function<void()>& use) {
        try {
            use();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), db::kNotOpen);
        }
    };
    t.db().close();
    notOpen([&] { reading.text(0); });
    notOpen([&] { reading.step(); });
    notOpen([&] { reading.reset(); });
    notOpen([&] { fresh.bind(1, u"0002"); });
    notOpen([&] { fresh.exec(); });
    notOpen([&] { carried.step(); });

    // Past the database object itself.
    t.reopen();
    auto owned = t.release();
    auto last = owned->prepare(QStringLiteral("SELECT count(*) FROM 销售部门"));
    owned.reset();
    notOpen([&] { last.step(); });
}

TEST(DatabaseTexts, FirstColumnOfEveryRowInOrder)
{
    TempDatabase t;
    EXPECT_TRUE(t.db().texts(QStringLiteral("SELECT 部门 FROM 销售部门")).isEmpty());
    for (const auto& [code, name] : {std::pair{u"0001", u"乙"}, {u"0002", u"甲"}, {u"0003", u"丙"}})
        t.db().execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), code, name);
    EXPECT_EQ(t.db().texts(QStringLiteral("SELECT 部门 FROM 销售部门 ORDER BY 编码")),
              (QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")}));
    EXPECT_EQ(t.db().texts(QStringLiteral("SELECT 部门 FROM 销售部门 WHERE 编码 > ? ORDER BY 编码 DESC"), u"0001"),
              (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));
}

TEST(DatabasePageSize, NewFilesTakeLargerPagesAndFilesOfEitherSizeOpenAndAttach)
{
    TempDatabase t;
    EXPECT_EQ(t.db().pageSize(), db::Database::kNewPageSize);
    const QByteArray key = testKey();
    struct Case {
        int mainSize;
        int attachedSize;
    };
    for (const Case c : {Case{4096, 4096}, Case{4096, 1024}, Case{1024, 4096}, Case{1024, 1024}}) {
        SCOPED_TRACE(testing::Message() << c.mainSize << " / " << c.attachedSize);
        const QString main = t.dir() + QStringLiteral("/main-%1-%2.db").arg(c.mainSize).arg(c.attachedSize);
        const QString other = t.dir() + QStringLiteral("/other-%1-%2.db").arg(c.mainSize).arg(c.attachedSize);
        for (const auto& [path, size, text] : {std::tuple{main, c.mainSize, u"本店"}, std::tuple{other, c.attachedSize, u"分店"}}) {
            db::Database d(path, key, db::Database::Mode::ReadWriteCreate, size);
            d.exec(QStringLiteral("CREATE TABLE 部门 (名称 TEXT)"));
            // Enough rows for several pages of either size.
            for (int i = 0; i < 300; ++i)
                d.execute(QStringLiteral("INSERT INTO 部门 VALUES (?)"), QString::fromUtf16(text) + QString::number(i));
        }
        db::Database d(main, key);
        EXPECT_EQ(d.pageSize(), c.mainSize);
        d.attach(other, QStringLiteral("branch"), key);
        EXPECT_EQ(d.scalar<int>(QStringLiteral("SELECT count(*) FROM branch.部门 WHERE 名称 LIKE '分店%'")), 300);
        EXPECT_EQ(d.scalar<int>(QStringLiteral("SELECT count(*) FROM main.部门 WHERE 名称 LIKE '本店%'")), 300);
        d.detach(QStringLiteral("branch"));
        try {
            d.attach(other, QStringLiteral("branch"), QByteArrayLiteral("another key"));
            FAIL() << "attached with a wrong key";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code() & 0xff, SQLITE_NOTADB);
        }
        try {
            db::Database wrong(main, QByteArrayLiteral("another key"));
            FAIL() << "opened with a wrong key";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), SQLITE_NOTADB);
        }
    }
    // Attaching an earlier file leaves new files at the larger size.
    db::Database fresh(t.dir() + QStringLiteral("/fresh.db"), key, db::Database::Mode::ReadWriteCreate);
    fresh.exec(QStringLiteral("CREATE TABLE x (y)"));
    EXPECT_EQ(fresh.pageSize(), db::Database::kNewPageSize);
}

TEST(Database, AFileOpenedOnlyForReadingSaysSo)
{
    testing_support::TempDatabase t;
    EXPECT_FALSE(t.db().isReadOnly());
    db::Database reading(t.path(), testing_support::testKey(), db::Database::Mode::ReadOnly);
    EXPECT_TRUE(reading.isReadOnly());
}

TEST(DatabaseErrors, ABrokenRuleNamesTheFieldInChinese)
{
    TempDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO 会员资金 (会员, 流向) VALUES ('10001', '充值');"
                               "INSERT INTO 联系情况 (会员, 联系) VALUES ('10001', '2026-12-01')"));
    struct Case {
        const char* sql;
        int code;
        const char16_t* message;
    };
    const Case cases[] = {
        {"INSERT INTO 会员资料 (编码, 民族) VALUES ('10001', '汉族人')", SQLITE_CONSTRAINT_CHECK,
         u"字段“民族”的内容不能为空，也不能超过 2 个字符"},
        {"INSERT INTO 会员资料 (编码, 补充) VALUES ('10001', '')", SQLITE_CONSTRAINT_CHECK, u"字段“补充”的内容不能为空"},
        {"INSERT INTO 会员资料 (姓名) VALUES ('张三')", SQLITE_CONSTRAINT_NOTNULL, u"字段“编码”不能为空"},
        {"INSERT INTO 联系情况 (会员, 联系) VALUES ('10001', '2026-12-01')", SQLITE_CONSTRAINT_UNIQUE,
         u"字段“会员、联系”的内容与已有的资料重复"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            t.db().exec(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "accepted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), c.code);  // the number stays the engine's
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
    // Through a prepared statement the same.
    try {
        t.db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 等级) VALUES (?, ?)"), u"10002", u"ABC");
        ADD_FAILURE() << "accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"字段“等级”的内容不能为空，也不能超过 2 个字符");
    }
}

}  // namespace

// A server that drops the connection: the statement it dropped fails as a
// lost connection; the next one, between transactions, finds it opened
// again; inside a transaction nothing of it is written on its own.
TEST(DatabaseServer, ALostConnectionIsToldThenOpenedAgainButNeverInsideATransaction)
{
    TempDatabase t;
    db::Database& d = t.db();
    if (d.engine() != db::Engine::Server)
        GTEST_SKIP() << "a server's connection: runs in the server run (@server)";
    const auto cut = [&] {
        db::Database admin(db::Database::Server{d.serverConnection()});
        // Waits until the process has gone, so the next statement meets the cut.
        testing_support::endOtherSessions(admin);
    };
    cut();
    try {
        d.scalar<int>(QStringLiteral("SELECT count(*) FROM 销售部门"));
        ADD_FAILURE() << "a dropped connection answered";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("与数据库服务器的连接已断开"))) << e.message().toStdString();
    }
    d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0001", u"一部");
    EXPECT_EQ(d.scalar<int>(QStringLiteral("SELECT count(*) FROM 销售部门")), 1);

    {
        db::Transaction tx(d);
        d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0002", u"二部");
        cut();
        EXPECT_THROW(d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), u"0003", u"三部"),
                     db::Error);
        EXPECT_THROW(tx.commit(), db::Error);
    }
    EXPECT_EQ(d.texts(QStringLiteral("SELECT 编码 FROM 销售部门 ORDER BY 编码")), QStringList{QStringLiteral("0001")});
}
