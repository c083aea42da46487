// What the operator waits for with 100,000 members, each beside the bare
// work it cannot avoid:
// - the member window's grid fill, and the window opened through the main
//   window until its grid holds every row, beside the bare read of the same
//   rows into strings (goal: within 1.5x);
// - the export of that grid into a workbook, beside libxlsxwriter alone
//   writing the same cells (goal: within 1.3x). Both report the peak
//   memory the process reached while they ran (peak_MB).
#include "data_generator.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "core/session.h"
#include "db/database.h"
#include "db/schema.h"
#include "masterdata/member_data.h"
#include "masterdata/member_window.h"
#include "ui/export.h"
#include "ui/export_grid.h"
#include "ui/desktop.h"
#include "ui/file_dialog.h"
#include "ui/window_host.h"
#include "ui/flex_grid.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// Row count the shop is generated with; the counters multiply it by the iterations, and the
// window-open check expects one grid row more than it, 100,001.
constexpr int kMembers = 100000;

// Built once, on the first call to shop(). It creates the schema in a temporary directory and
// gives the session the open database and that directory as its data directory. Only the member
// count of the generated size is set here. Every benchmark calls shop() before its loop, so this
// generation is never timed.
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
    // The window is built once, outside the loop, so each iteration only refills its grid; passing
    // rows() through DoNotOptimize keeps the fill's result in use.
    masterdata::FrmHyzl window;
    for (auto _ : state) {
        window.MsfAddHy();
        benchmark::DoNotOptimize(window.findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"))->rows());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberGridFill)->Unit(benchmark::kMillisecond);

// Reads the member grid's own SQL, sorted by code, into 17 strings a row: the floor that the grid
// fill and the window open are measured against.
std::vector<QStringList> bareRead()
{
    db::Database& d = *core::session().database;
    std::vector<QStringList> rows;
    auto st = d.prepare(masterdata::memberGridSql(masterdata::MemberSort::Code, false));
    while (st.step()) {
        QStringList row;
        row.reserve(17);
        for (int c = 0; c < 17; ++c)
            row << st.text(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_MemberBareRead(benchmark::State& state)
{
    shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead().size());
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberBareRead)->Unit(benchmark::kMillisecond);

// The peak resident memory is reset before a benchmark and read after it.
void resetPeakMemory()
{
    // Called once before a loop, so the peak read afterwards covers every iteration of that
    // benchmark and none of the earlier ones.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMegabytes()
{
    // VmHWM is given in kB. For a line "VmHWM:   204800 kB", stod skips the spaces and stops at
    // the unit, giving 204800, and 204800 / 1024 = 200 MB. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

app::MdiFcjhy& mainWindow()
{
    // Registers the windows, then creates and shows the main window on the first call only; it
    // lives for the rest of the process, so every iteration opens into the same main window.
    static app::MdiFcjhy* main = [] {
        app::registerWindows();
        auto* w = new app::MdiFcjhy;
        w->resize(1280, 900);
        w->show();
        return w;
    }();
    return *main;
}

void settle()
{
    // Delivers only deferred deletions, so anything the close queued for deletion is destroyed
    // while the clock is paused, not during the next open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_MemberWindowOpen(benchmark::State& state)
{
    shop();
    app::MdiFcjhy& main = mainWindow();
    for (auto _ : state) {
        QWidget* window = main.open(QStringLiteral("FrmHyzl"));
        // Work the open left posted runs here, inside the timed region, before the row count is
        // checked.
        QCoreApplication::processEvents();
        auto* grid = window->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"));
        if (grid->rows() != kMembers + 1)
            state.SkipWithError("the grid does not hold every member");
        state.PauseTiming();
        main.close(window);
        settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberWindowOpen)->Unit(benchmark::kMillisecond);

void BM_MemberWindowOpenBare(benchmark::State& state)
{
    shop();
    // The same bare read as BM_MemberBareRead, registered under its own name as the window open's
    // partner.
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead().size());
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberWindowOpenBare)->Unit(benchmark::kMillisecond);

void BM_ExportMembers(benchmark::State& state)
{
    shop();
    masterdata::FrmHyzl window;
    window.MsfAddHy();
    auto* grid = window.findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid"));
    QStringList written;
    // The proposed file is taken; the dialog is not what is measured.
    ui::file_dialog::setHook([](const ui::file_dialog::Request& request) { return request.start; });
    // Instead of opening the finished workbook, the path is collected so that the files can be
    // removed after the run.
    ui::setOpenHook([&](const QString& path) {
        written << path;
        return true;
    });
    resetPeakMemory();
    for (auto _ : state)
        ui::ExportGrid(grid, masterdata::memberExportLayout(), nullptr);
    state.counters["peak_MB"] = peakMegabytes();
    ui::setOpenHook({});
    ui::file_dialog::setHook({});
    for (const QString& path : written)
        QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_ExportMembers)->Unit(benchmark::kMillisecond);

// libxlsxwriter alone, in the same mode, writing the same cells: dates of
// the two date columns as dates, everything else as strings.
void BM_ExportMembersBare(benchmark::State& state)
{
    shop();
    // The rows are read once, untimed, so the loop measures only the writing.
    const std::vector<QStringList> rows = bareRead();
    const QString path = shop().dir.filePath(QStringLiteral("bare.xlsx"));
    resetPeakMemory();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In constant_memory mode libxlsxwriter flushes a row once a later row is written, so the
        // loop writes rows strictly in order.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
        lxw_row_t r = 2;
        for (const QStringList& row : rows) {
            for (int c = 0; c < row.size(); ++c) {
                // Columns 5 and 12 are parsed as ISO dates and written as date cells; in every
                // other column, a cell that is empty or only spaces is left unwritten.
                if (c == 5 || c == 12) {
                    const QDate d = QDate::fromString(row[c], Qt::ISODate);
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, date);
                } else if (!row[c].trimmed().isEmpty()) {
                    worksheet_write_string(ws, r, lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
                }
            }
            ++r;
        }
        workbook_close(wb);
    }
    state.counters["peak_MB"] = peakMegabytes();
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_ExportMembersBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller set and otherwise runs offscreen, so the windows can be created
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resets the session, releasing its database before the QApplication is destroyed at return.
    core::session() = {};
    return 0;
}
