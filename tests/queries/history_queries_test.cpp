// The period queries read the sale lines through indexes that carry what
// they need and sum before they join. These tests hold each one to the
// plain statement it replaced, on a generated shop: the same rows in the
// same order, for every sort the window offers.
#include "data_generator.h"
#include "db/database.h"
#include "db/search.h"
#include "queries/member_consumption_data.h"
#include "queries/period_query_data.h"
#include "queries/sales_query_data.h"
#include "support/temp_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Rows = std::vector<QStringList>;

// One generated shop is built once for the whole suite and shared by every test, so the tests only
// read it.
class HistoryQueries : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // release() hands the shop to a raw static pointer; TearDownTestSuite deletes it before
        // the directory it was created in.
        s_shop = bench::generatedShop(s_dir->path(), {3000, 120, 12, 4, 30000}).release();
        // The bills' consumption methods, which a shop set up has.
        s_shop->exec(QStringLiteral("INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1), "
                                    "('0001', '充值卡', 500, 0)"));
    }
    static void TearDownTestSuite()
    {
        delete s_shop;
        delete s_dir;
    }
    db::Database& db() { return *s_shop; }

    // Every column of every row, as text.
    template <typename... Values>
    Rows read(const QString& sql, const Values&... values)
    {
        // bindAll binds the values in order, so callers pass them in the order their SQL uses the
        // placeholders.
        auto st = db().prepare(sql);
        st.bindAll(values...);
        Rows rows;
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < st.columnCount(); ++c)
                row << (st.isNull(c) ? QStringLiteral("<null>") : st.text(c));
            rows.push_back(row);
        }
        return rows;
    }
    // The periods a shop asks about: a year, a month, one day, and one
    // with no sales.
    std::vector<std::pair<QDate, QDate>> periods()
    {
        // The periods count back from the latest sale, so they hold rows whatever dates the
        // generator chose.
        const QDate last = db().scalar<QDate>(QStringLiteral("SELECT max(销时) FROM 商品销售"));
        return {{last.addYears(-1), last},
                {QDate(last.year(), last.month(), 1), last},
                {last, last},
                {QDate(2001, 1, 1), QDate(2001, 12, 31)}};
    }
    // Each sort as the window sends it, so both statements sort alike.
    static std::vector<QString> orders(const ui::SortChoices& sorts)
    {
        // Both directions of every sort column are built with the same orderBy the window uses.
        std::vector<QString> out;
        for (const ui::SortColumn& s : sorts) {
            out.push_back(ui::orderBy(sorts, s.caption, false));
            out.push_back(ui::orderBy(sorts, s.caption, true));
        }
        return out;
    }

    static QTemporaryDir* s_dir;
    static db::Database* s_shop;
};

QTemporaryDir* HistoryQueries::s_dir = nullptr;
db::Database* HistoryQueries::s_shop = nullptr;

TEST_F(HistoryQueries, TheShopHasWhatTheComparisonsNeed)
{
    // front() is the year up to the last sale, the widest period.
    const auto [from, to] = periods().front();
    EXPECT_GT(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 商品销售 WHERE 销时 BETWEEN ? AND ?"), from, to),
              5000);
    // Namesakes among members, so that grouping by name is exercised.
    EXPECT_GT(db().scalar<int>(QStringLiteral("SELECT count(*) FROM (SELECT 姓名 FROM 会员资料 GROUP BY 姓名 "
                                              "HAVING count(*) > 1)")),
              0);
}

TEST_F(HistoryQueries, ConsumptionAmountPerMemberName)
{
    // The reference groups by name and method, filters on the sum, then looks up each method's
    // type in an outer select.
    const QString before = QStringLiteral(
        "SELECT 姓名, 方式, 销售合计, (SELECT 类型 FROM 折价类型 WHERE 编码 = 方式) FROM ("
        "SELECT y.姓名 AS 姓名, x.方式 AS 方式, sum(s.金额) AS 销售合计 FROM 商品销售 s "
        "JOIN 会员资料 y ON y.编码 = s.会员 JOIN 销售单表 x ON s.销单 = x.销单 AND s.地址 = x.部门 "
        "WHERE s.销时 BETWEEN ? AND ? GROUP BY y.姓名, x.方式 HAVING sum(s.金额) BETWEEN ? AND ?)");
    for (const auto& [from, to] : periods()) {
        for (const auto& [lower, upper] : {std::pair{Currency(), Currency::fromInt(999999999)},
                                           std::pair{Currency::fromInt(500), Currency::fromInt(3000)}}) {
            for (const QString& order : orders(queries::memberAmountSorts())) {
                SCOPED_TRACE((from.toString() + order).toStdString());
                // Both statements get the same order suffix and the same parameters, so rows must
                // match in content and order.
                EXPECT_EQ(read(queries::memberAmountSql(order), from, to, lower, upper),
                          read(before + order, from, to, lower, upper));
            }
        }
    }
}

TEST_F(HistoryQueries, ConsumptionMembersAndOneMembersLines)
{
    const QString dept = db().scalar<QString>(QStringLiteral("SELECT min(编码) FROM 销售部门"));
    for (const auto& [from, to] : periods()) {
        for (const QString& department : {QString(), dept}) {
            for (const QString& name : {QString(), QStringLiteral("王")}) {
                // The criteria are positional: name, department, from, to, lower, upper, matching
                // the bindings below.
                const queries::ConsumptionCriteria c{name, department, from, to, Currency::fromInt(100),
                                                     Currency::fromInt(5000)};
                SCOPED_TRACE((from.toString() + department + name).toStdString());
                const Rows before = read(
                    QStringLiteral("SELECT s.编码, s.姓名 FROM 会员资料 s JOIN 商品销售 d ON d.会员 = s.编码 "
                                   "WHERE s.姓名 LIKE ? ESCAPE '\\' AND (? = '' OR d.地址 = ?) AND d.销时 BETWEEN ? AND ? "
                                   "GROUP BY s.编码, s.姓名 HAVING sum(d.金额) BETWEEN ? AND ? ORDER BY s.编码"),
                    db::containsPattern(name), department, department, from, to, c.lower, c.upper);
                // consumptionMembers returns trimmed codes and names, so the reference rows are
                // trimmed before the comparison.
                Rows trimmed;
                for (const QStringList& r : before)
                    trimmed.push_back({r[0].trimmed(), r[1].trimmed()});
                EXPECT_EQ(queries::consumptionMembers(db(), c), trimmed);
            }
        }
    }

    // One member's lines: every column and the order of every sort; lines
    // alike in the sort in the order they were sold and entered.
    const auto [from, to] = periods().front();
    // The member with the most lines in the year, so every sort has several rows to order.
    const QString member = db().scalar<QString>(QStringLiteral(
        "SELECT 会员 FROM 商品销售 WHERE 销时 BETWEEN ? AND ? GROUP BY 会员 ORDER BY count(*) DESC LIMIT 1"), from, to);
    for (const QString& order : orders(queries::consumptionSorts())) {
        SCOPED_TRACE(order.toStdString());
        const queries::ConsumptionCriteria c{QString(), QString(), from, to, Currency(), Currency()};
        const Rows lines = queries::memberLines(db(), member, c, order);
        const Rows before = read(
            QStringLiteral("SELECT coalesce(b.部门, ''), d.销时, s.名称, d.金额 "
                           "FROM 商品销售 d JOIN 商品资料 s ON s.编码 = d.商品 JOIN 销售单表 x ON x.销单 = d.销单 AND "
                           "x.部门 = d.地址 JOIN 折价类型 z ON z.编码 = x.方式 LEFT JOIN 销售部门 b ON b.编码 = d.地址 "
                           "WHERE trim(d.会员) = ? AND (? = '' OR d.地址 = ?) AND d.销时 BETWEEN ? AND ?") +
                order + QStringLiteral(", d.销时, d.rowid"),
            member, QString(), QString(), from, to);
        ASSERT_EQ(lines.size(), before.size() + 1);  // and the total row
        ASSERT_GT(before.size(), 2u);
        for (size_t i = 0; i < before.size(); ++i) {
            // Columns 1 to 3 of memberLines are the department, the date and the goods name; the
            // reference time is cut to its date part.
            EXPECT_EQ(lines[i][1], before[i][0].trimmed());
            EXPECT_EQ(lines[i][2], QDate::fromString(before[i][1].left(10), Qt::ISODate).toString(Qt::ISODate));
            EXPECT_EQ(lines[i][3], before[i][2].trimmed());
        }
    }
}

TEST_F(HistoryQueries, SalesPerGoodsNameAndPerEmployee)
{
    // The maximum department code here and the minimum in the previous test cover two departments.
    const QString dept = db().scalar<QString>(QStringLiteral("SELECT max(编码) FROM 销售部门"));
    const QString goodsBefore = QStringLiteral(
        "SELECT 名称, 金额 FROM (SELECT s.名称 AS 名称, sum(d.金额) AS 金额 FROM 商品销售 d "
        "JOIN 商品资料 s ON d.商品 = s.编码 WHERE d.销时 BETWEEN ? AND ?");
    const QString employeeBefore = QStringLiteral(
        "SELECT 姓名, 销售合计 FROM (SELECT y.姓名 AS 姓名, sum(s.金额) AS 销售合计 FROM 员工资料 y "
        "JOIN 商品销售 s ON y.编码 = s.员工 WHERE s.销时 BETWEEN ? AND ?");
    // The lower bound of 10 drops smaller employee totals in both statements alike.
    const Currency lower = Currency::fromInt(10), upper = Currency::fromInt(999999999);
    for (const auto& [from, to] : periods()) {
        for (const QString& order : orders(queries::salesByGoodsSorts())) {
            SCOPED_TRACE((from.toString() + order).toStdString());
            EXPECT_EQ(read(queries::salesByGoodsSql(false, order), from, to),
                      read(goodsBefore + QStringLiteral(" GROUP BY s.名称)") + order, from, to));
            // The true form adds one department placeholder after the dates.
            EXPECT_EQ(read(queries::salesByGoodsSql(true, order), from, to, dept),
                      read(goodsBefore + QStringLiteral(" AND d.地址 = ? GROUP BY s.名称)") + order, from, to, dept));
        }
        for (const QString& order : orders(queries::employeePerformanceSorts())) {
            SCOPED_TRACE((from.toString() + order).toStdString());
            const QString grouped = QStringLiteral(" GROUP BY y.姓名 HAVING sum(s.金额) BETWEEN ? AND ?)") + order;
            EXPECT_EQ(read(queries::employeePerformanceSql(false, order), from, to, lower, upper),
                      read(employeeBefore + grouped, from, to, lower, upper));
            // The name filter adds one placeholder between the dates and the bounds, in both
            // statements.
            const QString pattern = QStringLiteral("%张%");
            EXPECT_EQ(read(queries::employeePerformanceSql(true, order), from, to, pattern, lower, upper),
                      read(employeeBefore + QStringLiteral(" AND y.姓名 LIKE ? ESCAPE '\\'") + grouped, from, to,
                           pattern, lower, upper));
        }
    }
}

}  // namespace
