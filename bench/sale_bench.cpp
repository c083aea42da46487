// A sale as the till posts it, and the member search behind the till's
// member box, each beside the bare SQL of the same work, on a shop of
// 100,000 members and 1,000,000 sale lines. Goals: posting within 2x,
// the search within 2x; on a server, several tills posting at once.
#include "data_generator.h"

#include "db/database.h"
#include "db/tills.h"
#include "db/schema.h"
#include "db/search.h"
#include "sales/sale_data.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kMember = QStringLiteral("1000042");

struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    Shop()
    {
        db = bench::generatedShop(dir.path(), bench::benchShopSize());
        // The member of the benchmark has bought much already.
        db::Transaction tx(*db);
        auto st = db->prepare(QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) "
                                             "VALUES ('OLD', '2026-01-01', ?, 'Y0000', 'S000001', 10000, 10000, 10000, '0000')"));
        for (int i = 0; i < 1000; ++i) {
            st.bind(1, kMember);
            st.exec();
            st.reset();
        }
        // His account is even, so that every posting finds the account
        // it was made for (the bill is taken out again, its money never moved).
        db->execute(QStringLiteral("DELETE FROM 会员资金 WHERE 会员 = ?"), kMember);
        tx.commit();
        db->exec(QStringLiteral("INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
                                "VALUES (3, 3, 7, 0, 0, 0, 100000, 10000, 2000, 0, 58, 1)"));
    }
};

Shop& shop()
{
    static Shop s;
    return s;
}

// Takes a posted bill out again, untimed, so that every iteration finds the
// member with the same 1,000 lines.
void unpost(benchmark::State& state, db::Database& d, const QString& bill)
{
    state.PauseTiming();
    // By department and bill, as the sale lines' index runs.
    d.execute(QStringLiteral("DELETE FROM 商品销售 WHERE 地址 = '0001' AND 销单 = ?"), bill);
    d.execute(QStringLiteral("DELETE FROM 销售单表 WHERE 销单 = ? AND 部门 = '0001'"), bill);
    state.ResumeTiming();
}

sales::Sale fiftyLines(int n)
{
    sales::Sale s;
    s.bill = QStringLiteral("XS2026-12-13/%1").arg(n, 6, 10, QLatin1Char('0'));
    s.remark = QStringLiteral(" ");
    s.method = QStringLiteral("0000");
    s.ratio = QStringLiteral("0%");
    s.department = QStringLiteral("0001");
    s.member = kMember;
    s.employee = QStringLiteral("Y0001");
    s.date = QDate(2026, 12, 13);
    for (int i = 0; i < 50; ++i) {
        const Currency price = Currency::fromInt(1 + i);
        s.lines.push_back({QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')), Currency::fromInt(2), price,
                           price * Currency::fromInt(2)});
        s.total += price * Currency::fromInt(2);
    }
    s.receivable = s.total;
    s.received = s.total;
    return s;
}

void BM_PostSale(benchmark::State& state)
{
    db::Database& d = *shop().db;
    // Each run of the benchmark posts new bills.
    static int n = 0;
    for (auto _ : state) {
        const sales::Sale s = fiftyLines(n++);
        if (sales::postSale(d, s) != sales::PostOutcome::Posted)
            state.SkipWithError("not posted");
        unpost(state, d, s.bill);
    }
}
BENCHMARK(BM_PostSale)->Unit(benchmark::kMillisecond);

// The same writes and the one points query, as bare statements.
void BM_PostSaleBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    static int n = 50000;
    for (auto _ : state) {
        const sales::Sale s = fiftyLines(n++);
        db::Transaction tx(d);
        d.execute(QStringLiteral("INSERT INTO 销售单表 (销单, 摘要, 方式, 比例, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  s.bill, s.remark, s.method, s.ratio, s.department, s.receivable, s.received, s.total, Currency(),
                  Currency(), Currency());
        auto line = d.prepare(QStringLiteral(
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const sales::SaleLine& l : s.lines) {
            line.bindAll(s.bill, s.date, s.member, s.employee, l.goods, l.quantity, l.price, l.amount, s.department);
            line.exec();
            line.reset();
        }
        const Currency spent = d.scalar<Currency>(QStringLiteral("SELECT sum(金额) FROM 商品销售 WHERE 会员 = ?"), s.member);
        d.execute(QStringLiteral("UPDATE 会员资料 SET 消费 = ? WHERE 编码 = ?"), spent, s.member);
        tx.commit();
        unpost(state, d, s.bill);
    }
}
BENCHMARK(BM_PostSaleBare)->Unit(benchmark::kMillisecond);

// Several tills posting at once on a server, each on its own connection
// and for its own members, all in one department on one day: they meet on
// the bill numbers. Each posting as the till does it: the member's account
// read, the sale of five lines posted with a proposed number. Counters:
// sales per second over all tills, and the 99th percentile of one posting.
// Goal: throughput grows with the tills up to the server's cores, and the
// p99 stays within 3x of the single till's.
void BM_PostSaleConcurrent(benchmark::State& state)
{
    db::Database& d = *shop().db;
    if (d.engine() != db::Engine::Server) {
        state.SkipWithError("several tills need a server: make bench-server");
        return;
    }
    const int tills = int(state.range(0));
    constexpr int kEach = 40;
    std::vector<std::unique_ptr<db::Database>> connections;
    for (int t = 0; t < tills; ++t)
        connections.push_back(std::make_unique<db::Database>(db::Database::Server{d.serverConnection()}));
    static int day = 0;
    std::vector<double> latencies;
    double wall = 0;
    long posted = 0;
    for (auto _ : state) {
        const QDate date = QDate(2027, 1, 1).addDays(day++);
        auto took = std::vector<std::vector<double>>(size_t(tills));
        std::atomic<int> failures{0};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < tills; ++t)
            threads.emplace_back([&, t] {
                db::Database& c = *connections[size_t(t)];
                try {
                    for (int i = 0; i < kEach; ++i) {
                        std::vector<sales::SaleLine> lines;
                        for (int l = 0; l < 5; ++l) {
                            const Currency price = Currency::fromInt(1 + l);
                            lines.push_back({QStringLiteral("S%1").arg(l, 6, 10, QLatin1Char('0')), Currency::fromInt(1),
                                             price, price});
                        }
                        sales::Sale s = bench::tillSale(
                            c, QStringLiteral("1%1").arg(500 + t * kEach + i, 6, 10, QLatin1Char('0')), date, std::move(lines));
                        s.billProposed = true;
                        s.postingId = db::newPostingId();
                        const auto begin = std::chrono::steady_clock::now();
                        if (sales::postSale(c, s) != sales::PostOutcome::Posted)
                            ++failures;
                        took[size_t(t)].push_back(
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
                    }
                } catch (const db::Error&) {
                    ++failures;
                }
            });
        for (std::thread& th : threads)
            th.join();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (failures > 0)
            state.SkipWithError("a posting failed");
        for (const auto& v : took) {
            latencies.insert(latencies.end(), v.begin(), v.end());
            posted += long(v.size());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["sales_per_s"] = wall > 0 ? double(posted) / wall : 0;
    state.counters["p99_ms"] = latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
}
BENCHMARK(BM_PostSaleConcurrent)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

const QString kFragment = QStringLiteral("10012");

void BM_MemberSearch(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t hits = 0;
    for (auto _ : state)
        hits = db::findMembers(d, kFragment).size();
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_MemberSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The three searches (code, telephone, name) read straight, once each hit.
void BM_MemberSearchBare(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t hits = 0;
    for (auto _ : state) {
        QSet<QString> seen;
        std::vector<QStringList> rows;
        for (const char* column : {"编码", "电话", "姓名"}) {
            auto st = d.prepare(QStringLiteral("SELECT 编码, 姓名, 电话 FROM 会员资料 WHERE %1 LIKE ? ESCAPE '\\'")
                                    .arg(QString::fromUtf8(column)));
            st.bind(1, QStringLiteral("%") + kFragment + QStringLiteral("%"));
            while (st.step())
                if (!seen.contains(st.text(0))) {
                    seen.insert(st.text(0));
                    rows.push_back({st.text(0), st.text(1), st.text(2)});
                }
        }
        hits = rows.size();
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_MemberSearchBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The physical limit: one read of the members, every hit once.
void BM_MemberSearchBest(benchmark::State& state)
{
    db::Database& d = *shop().db;
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<QStringList> rows;
        auto st = d.prepare(QStringLiteral("SELECT 编码, 姓名, 电话 FROM 会员资料 WHERE 编码 LIKE ?1 ESCAPE '\\' "
                                           "OR 电话 LIKE ?1 ESCAPE '\\' OR 姓名 LIKE ?1 ESCAPE '\\'"));
        st.bind(1, QStringLiteral("%") + kFragment + QStringLiteral("%"));
        while (st.step())
            rows.push_back({st.text(0), st.text(1), st.text(2)});
        hits = rows.size();
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_MemberSearchBest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
