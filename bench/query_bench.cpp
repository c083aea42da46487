// The query windows' own query-and-fill beside the bare read of the same
// rows into strings, on a shop of 100,000 members and 1,000,000 sale
// lines. Goal: each within 2x. Each runs for two seconds at least, so the
// first, cold run of a statement is not the one reported.
#include "data_generator.h"

#include "db/database.h"
#include "db/schema.h"
#include "queries/fund_query_data.h"
#include "queries/member_consumption_data.h"
#include "queries/member_query_data.h"
#include "queries/period_query_data.h"
#include "queries/sales_query_data.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Built once, on the first call to shop(), which every benchmark makes before its loop. It
// generates the standard bench shop, adds the two consumption methods its bills use and picks
// fundMember.
struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    Shop()
    {
        db = bench::generatedShop(dir.path(), bench::benchShopSize());
        // The generated bills' consumption methods.
        db->exec(QStringLiteral(
            "INSERT INTO 折价类型 (编码, 类型, 比例, 用途) VALUES ('0000', '现金', 0, 1), ('0001', '充值卡', 0, 0)"));
        // The member with the most rows in 会员资金, ties going to the lowest member code, so the
        // one-member benchmarks read the longest account there is.
        fundMember = db->scalar<QString>(
            QStringLiteral("SELECT 会员 FROM 会员资金 GROUP BY 会员 ORDER BY count(*) DESC, 会员 LIMIT 1"));
    }
    QString fundMember;
};

Shop& shop()
{
    static Shop s;
    return s;
}

// Every row of a statement, each cell as text.
size_t bareRead(db::Database& d, const QString& sql, const std::function<void(db::Statement&)>& bind)
{
    auto st = d.prepare(sql);
    bind(st);
    std::vector<QStringList> rows;
    while (st.step()) {
        QStringList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.text(c);
        rows.push_back(std::move(row));
    }
    return rows.size();
}

// A fixed today keeps every range, and so every row count, the same from run to run, whatever the
// clock says.
const QDate kToday(2026, 12, 13);

// Birth and join dates both run from 1900-01-01 to kToday; the bare partner binds the same four
// dates in the same order.
queries::MemberQuery everyone()
{
    queries::MemberQuery q;
    q.bornFrom = QDate(1900, 1, 1);
    q.bornTo = kToday;
    q.joinedFrom = QDate(1900, 1, 1);
    q.joinedTo = kToday;
    return q;
}

void BM_MemberQuery_AllMembers(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = queries::memberQueryRows(d, everyone(), QStringLiteral(" ORDER BY 编码")).size();
    // The counter holds the row count of the last iteration only.
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberQuery_AllMembers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemberQuery_AllMembersBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    // The member columns are listed by name, filtered with the same four dates as everyone() and
    // ordered by 编码 as its partner is.
    for (auto _ : state)
        n = bareRead(d,
                     QStringLiteral("SELECT 编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, "
                                    "补充, 等级 FROM 会员资料 WHERE 生日 BETWEEN ? AND ? AND 入会 BETWEEN ? AND ? ORDER BY 编码"),
                     [](db::Statement& st) { st.bindAll(QDate(1900, 1, 1), kToday, QDate(1900, 1, 1), kToday); });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberQuery_AllMembersBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every member sorted by name in pinyin, beside the same rows sorted by
// their stored bytes: what the Chinese order costs.
void BM_MemberQuery_AllMembersByName(benchmark::State& state)
{
    db::Database& d = *shop().db;
    // The ORDER BY is built once, outside the loop, from the member query's sort list for 名称.
    const QString order = ui::orderBy(queries::memberQuerySorts(), QStringLiteral("名称"), false);
    size_t n = 0;
    for (auto _ : state)
        n = queries::memberQueryRows(d, everyone(), order).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberQuery_AllMembersByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemberQuery_AllMembersByNameStored(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = queries::memberQueryRows(d, everyone(), QStringLiteral(" ORDER BY 姓名")).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberQuery_AllMembersByNameStored)->Unit(benchmark::kMillisecond)->MinTime(2.0);

queries::ConsumptionCriteria year()
{
    // Fields by position: the two strings are left empty, the period runs from 2026-01-01 to
    // kToday and the amount from a default Currency() up to 999999. The bare partner binds them as
    // from, to, lower and upper.
    return {QString(), QString(), QDate(2026, 1, 1), kToday, Currency(), Currency::fromInt(999999)};
}

void BM_MemberConsumption_Period(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = queries::consumptionMembers(d, year()).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberConsumption_Period)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemberConsumption_PeriodBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    const auto c = year();
    // In SQLite, INDEXED BY pins the named index: if it is missing or cannot serve the query, the
    // statement fails to prepare instead of falling back to another plan.
    for (auto _ : state)
        n = bareRead(d,
                     QStringLiteral("SELECT s.编码, s.姓名 FROM (SELECT 会员, sum(金额) AS 金额 FROM 商品销售 INDEXED BY "
                                    "商品销售_hysj WHERE 销时 BETWEEN ? AND ? GROUP BY 会员) d JOIN 会员资料 s INDEXED BY 会员资料_khxm "
                                    "ON s.编码 = d.会员 "
                                    "WHERE d.金额 BETWEEN ? AND ? ORDER BY s.编码"),
                     [&c](db::Statement& st) { st.bindAll(c.from, c.to, c.lower, c.upper); });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberConsumption_PeriodBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The physical limit of a year query: one scan of the sale lines, every
// line of the year read. Each year query's "Best" partner.
void yearScan(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    // NOT INDEXED forces a scan of the whole table. The statement returns a single aggregate row,
    // so the rows counter reads 1.
    for (auto _ : state)
        n = bareRead(d,
                     QStringLiteral("SELECT count(*), sum(金额) FROM 商品销售 NOT INDEXED WHERE 销时 BETWEEN ? AND ?"),
                     [](db::Statement& st) { st.bindAll(QDate(2026, 1, 1), kToday); });
    state.counters["rows"] = double(n);
}
// The one function is registered four times, once as the Best partner of each year query, so each
// report carries its own run of the same scan.
BENCHMARK(yearScan)->Name("BM_MemberConsumption_PeriodBest")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(yearScan)->Name("BM_ConsumptionAmount_YearBest")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(yearScan)->Name("BM_SalesByGoods_YearBest")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(yearScan)->Name("BM_EmployeePerformance_YearBest")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One member's lines of the year, as every click in 消费情况 reads them.
void BM_MemberConsumption_OneMember(benchmark::State& state)
{
    db::Database& d = *shop().db;
    // fundMember is read once, outside the loop, so only the query for that member's year is
    // timed.
    const QString member = shop().fundMember;
    size_t n = 0;
    for (auto _ : state)
        n = queries::memberLines(d, member, year(), QStringLiteral(" ORDER BY d.销时")).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_MemberConsumption_OneMember)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Sorted by name, in pinyin, as the window sorts it by default.
QString byName()
{
    // Built inside the loop by both partners, so its cost is timed alike on both sides.
    return ui::orderBy(queries::memberAmountSorts(), QStringLiteral("会员姓名"), false);
}

void BM_ConsumptionAmount_Year(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = queries::memberAmountRows(d, QDate(2026, 1, 1), kToday, Currency(), Currency::fromInt(999999),
                                      byName())
                .size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_ConsumptionAmount_Year)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConsumptionAmount_YearBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::memberAmountSql(byName()), [](db::Statement& st) {
            // The same four values memberAmountRows receives, in the same order: period from and
            // to, then the lower and upper amount.
            st.bindAll(QDate(2026, 1, 1), kToday, Currency(), Currency::fromInt(999999));
        });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_ConsumptionAmount_YearBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SalesDetail_Month(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    // One month, 2026-11-01 to 2026-11-30, ordered by bill. The bare partner builds its SQL with
    // the identical order clause, so both sort alike.
    for (auto _ : state)
        n = queries::salesDetailRows(d, QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral(" ORDER BY j.销单")).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_SalesDetail_Month)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SalesDetail_MonthBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::salesDetailSql(QStringLiteral(" ORDER BY j.销单")),
                     [](db::Statement& st) { st.bindAll(QDate(2026, 11, 1), QDate(2026, 11, 30)); });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_SalesDetail_MonthBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SalesByGoods_Year(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    // The third argument is left empty; the bare partner's SQL is built with false and binds only
    // the two dates.
    for (auto _ : state)
        n = queries::salesByGoodsRows(d, QDate(2026, 1, 1), kToday, QString(), QStringLiteral(" ORDER BY 金额 DESC")).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_SalesByGoods_Year)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SalesByGoods_YearBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::salesByGoodsSql(false, QStringLiteral(" ORDER BY 金额 DESC")),
                     [](db::Statement& st) { st.bindAll(QDate(2026, 1, 1), kToday); });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_SalesByGoods_YearBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BillCollections_Month(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    // Same month and order as the sales detail; its partner gets the SQL from billCollectionSql
    // with the identical order clause.
    for (auto _ : state)
        n = queries::billCollectionRows(d, QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral(" ORDER BY j.销单")).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_BillCollections_Month)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BillCollections_MonthBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::billCollectionSql(QStringLiteral(" ORDER BY j.销单")),
                     [](db::Statement& st) { st.bindAll(QDate(2026, 11, 1), QDate(2026, 11, 30)); });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_BillCollections_MonthBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EmployeePerformance_Year(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    // The amount ceiling here is 999999999, wider than the 999999 of the consumption queries.
    for (auto _ : state)
        n = queries::employeePerformanceRows(d, QDate(2026, 1, 1), kToday, QString(), Currency(),
                                             Currency::fromInt(999999999), QStringLiteral(" ORDER BY 姓名"))
                .size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_EmployeePerformance_Year)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EmployeePerformance_YearBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::employeePerformanceSql(false, QStringLiteral(" ORDER BY 姓名")), [](db::Statement& st) {
            st.bindAll(QDate(2026, 1, 1), kToday, Currency(), Currency::fromInt(999999999));
        });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_EmployeePerformance_YearBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every member with a movement: the widest credit condition.
const Currency kAnyArrears = Currency::fromInt(-1000000000);

void BM_CreditQuery_All(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = queries::creditRows(d, QString(), QString(), false, kAnyArrears, QStringLiteral(" ORDER BY 余额")).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_CreditQuery_All)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CreditQuery_AllBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::creditSql(false, QStringLiteral(" ORDER BY 余额")), [](db::Statement& st) {
            // The two empty filters of creditRows become '%' here. LIKE '%' matches every non-NULL
            // value, so neither filter narrows the rows.
            st.bindAll(QStringLiteral("%"), QStringLiteral("%"), kAnyArrears);
        });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_CreditQuery_AllBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FundStatement_Member(benchmark::State& state)
{
    db::Database& d = *shop().db;
    const QString member = shop().fundMember;
    size_t n = 0;
    // A single member's movements from 2020-01-01 to kToday. It is measured in microseconds and
    // without MinTime, so the default minimum run time applies.
    for (auto _ : state)
        n = queries::fundMovementRows(d, member, QDate(2020, 1, 1), kToday).size();
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_FundStatement_Member)->Unit(benchmark::kMicrosecond);

void BM_FundStatement_MemberBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    const QString member = shop().fundMember;
    size_t n = 0;
    for (auto _ : state)
        n = bareRead(d, queries::fundMovementSql(),
                     [&member](db::Statement& st) { st.bindAll(member, QDate(2020, 1, 1), kToday); });
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_FundStatement_MemberBare)->Unit(benchmark::kMicrosecond);

}  // namespace
