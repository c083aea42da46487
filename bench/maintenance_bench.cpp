// Backup and purge on a shop of 100,000 members and 1,000,000 sale lines,
// beside the bare work: for the backup a plain copy of the file, and that
// copy opened with the key and quick-checked (goal: backup within 1.5x of
// the latter); for the purge the bare DELETE statements in one transaction
// (goal: within 1.5x).
#include "data_generator.h"

#include "db/database.h"
#include "maintenance/backup_data.h"
#include "maintenance/purge_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("bench-key");

struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QString path;
    Shop()
    {
        db = bench::generatedShop(dir.path(), bench::benchShopSize());
        path = QDir(dir.path()).filePath(QStringLiteral("cjhygl.db"));
    }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

Shop& shop()
{
    static Shop s;
    return s;
}

void BM_Backup(benchmark::State& state)
{
    Shop& s = shop();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(s.file("backup.db"));
        state.ResumeTiming();
        maintenance::backupTo(*s.db, s.file("backup.db"), kKey);
    }
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupFileCopy(benchmark::State& state)
{
    Shop& s = shop();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(s.file("copy.db"));
        state.ResumeTiming();
        QFile::copy(s.path, s.file("copy.db"));
    }
}
BENCHMARK(BM_BackupFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupCopyAndCheck(benchmark::State& state)
{
    Shop& s = shop();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(s.file("checked.db"));
        state.ResumeTiming();
        QFile::copy(s.path, s.file("checked.db"));
        db::Database copy(s.file("checked.db"), kKey, db::Database::Mode::ReadOnly);
        if (copy.scalar<QString>(QStringLiteral("PRAGMA quick_check")) != QStringLiteral("ok"))
            state.SkipWithError("the copy failed its check");
    }
}
BENCHMARK(BM_BackupCopyAndCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sales run from 2025-01-01 over two years: half lie before 2026-01-01.
const QDate kCutoff(2026, 1, 1);

// A fresh copy of the shop for each purge, made while the clock is stopped.
std::unique_ptr<db::Database> freshCopy(benchmark::State& state)
{
    state.PauseTiming();
    Shop& s = shop();
    QFile::remove(s.file("work.db"));
    QFile::copy(s.path, s.file("work.db"));
    auto work = std::make_unique<db::Database>(s.file("work.db"), kKey);
    state.ResumeTiming();
    return work;
}

void BM_Purge(benchmark::State& state)
{
    for (auto _ : state) {
        auto work = freshCopy(state);
        maintenance::purgeBefore(*work, kCutoff, {true, false, false});
        state.PauseTiming();
        work.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Purge)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PurgeBare(benchmark::State& state)
{
    for (auto _ : state) {
        auto work = freshCopy(state);
        db::Transaction tx(*work);
        work->execute(QStringLiteral("DELETE FROM 销售单表 WHERE 销单 IN (SELECT 销单 FROM 商品销售 WHERE 销时 < ?)"), kCutoff);
        work->execute(QStringLiteral("DELETE FROM 商品销售 WHERE 销时 < ?"), kCutoff);
        tx.commit();
        state.PauseTiming();
        work.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PurgeBare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
