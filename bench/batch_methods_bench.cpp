// The batch method window's 批量修改: three methods for 10,000 ticked
// members of a 100,000-member shop, beside the bare deletes and inserts of
// the same rows in one transaction. Goal: within 2x.
#include "data_generator.h"

#include "db/database.h"
#include "db/schema.h"
#include "masterdata/methods_data.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QStringList ticked;
    Shop()
    {
        bench::ShopSize size;
        size.members = 100000;
        db = bench::generatedShop(dir.path(), size);
        for (const char* name : {"现金", "充值卡", "贵宾卡"})
            masterdata::addMethod(*db, {QString(), QString::fromUtf8(name), masterdata::ratioFromPercent(5),
                                        QStringLiteral(" "), 1});
        // Every tenth member is ticked.
        auto st = db->prepare(QStringLiteral("SELECT 编码 FROM 会员资料 WHERE rowid % 10 = 0"));
        while (st.step())
            ticked << st.text(0);
    }
};

Shop& shop()
{
    static Shop s;
    return s;
}

const std::vector<masterdata::MemberMethodRow> kGrid = {
    {QStringLiteral("现金"), QStringLiteral("5%"), QString()},
    {QStringLiteral("充值卡"), QStringLiteral("10%"), QStringLiteral("卡")},
    {QStringLiteral("贵宾卡"), QStringLiteral("20%"), QString()},
};

void BM_BatchAssign(benchmark::State& state)
{
    Shop& s = shop();
    for (auto _ : state)
        masterdata::assignMethods(*s.db, s.ticked, kGrid);
    state.counters["members"] = double(s.ticked.size());
}
BENCHMARK(BM_BatchAssign)->Unit(benchmark::kMillisecond);

// The same rows written straight: the method codes known, one delete and
// three inserts per member.
void BM_BatchAssignBare(benchmark::State& state)
{
    Shop& s = shop();
    db::Database& d = *s.db;
    QStringList codes;
    for (const auto& row : kGrid)
        codes << d.scalar<QString>(QStringLiteral("SELECT 编码 FROM 折价类型 WHERE 类型 = ?"), row.method);
    const Currency ratios[] = {Currency::fromUnits(500), Currency::fromUnits(1000), Currency::fromUnits(2000)};
    const QString notes[] = {QStringLiteral(" "), QStringLiteral("卡"), QStringLiteral(" ")};
    for (auto _ : state) {
        db::Transaction tx(d);
        auto remove = d.prepare(QStringLiteral("DELETE FROM 折价会员 WHERE 编码 = ?"));
        auto insert = d.prepare(QStringLiteral("INSERT INTO 折价会员 (编码, 类型, 比例, 说明) VALUES (?, ?, ?, ?)"));
        for (const QString& m : s.ticked) {
            remove.bind(1, m);
            remove.exec();
            remove.reset();
            for (int i = 0; i < 3; ++i) {
                insert.bindAll(m, codes[i], ratios[i], notes[i]);
                insert.exec();
                insert.reset();
            }
        }
        tx.commit();
    }
    state.counters["members"] = double(s.ticked.size());
}
BENCHMARK(BM_BatchAssignBare)->Unit(benchmark::kMillisecond);

}  // namespace
