// The member window's grid fill from 100,000 members, beside the bare read
// of the same rows into strings. The fill should stay within 1.5x the read.
#include "data_generator.h"

#include "core/session.h"
#include "db/database.h"
#include "db/schema.h"
#include "masterdata/member_data.h"
#include "masterdata/member_window.h"
#include "ui/flex_grid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 100000;

struct Shop {
    QTemporaryDir dir;
    Shop()
    {
        const QString path = dir.filePath(QStringLiteral("cjhygl.db"));
        const QByteArray key = QByteArrayLiteral("bench-key");
        db::BuildDatabase(path, key);
        core::session().database = std::make_unique<db::Database>(path, key);
        core::session().dataDir = dir.path();
        bench::ShopSize size;
        size.members = kMembers;
        bench::generateShop(*core::session().database, size);
    }
};

Shop& shop()
{
    static Shop s;
    return s;
}

void BM_MemberGridFill(benchmark::State& state)
{
    shop();
    masterdata::FrmHyzl window;
    for (auto _ : state) {
        window.MsfAddHy();
        benchmark::DoNotOptimize(window.findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"))->rows());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberGridFill)->Unit(benchmark::kMillisecond);

void BM_MemberBareRead(benchmark::State& state)
{
    shop();
    db::Database& d = *core::session().database;
    const QString sql = masterdata::memberGridSql(masterdata::MemberSort::Code, false);
    for (auto _ : state) {
        std::vector<QStringList> rows;
        auto st = d.prepare(sql);
        while (st.step()) {
            QStringList row;
            row.reserve(17);
            for (int c = 0; c < 17; ++c)
                row << st.text(c);
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberBareRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::session() = {};
    return 0;
}
