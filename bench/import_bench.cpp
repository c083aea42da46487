// The imports beside their bare work (goal: within 1.5x):
// - a worksheet of 50,000 members: the whole import, against the same sheet
//   read into memory by our reader plus plain inserts in one transaction;
// - a branch file with about 100,000 sale lines in the period, into an
//   empty head-shop file: the whole import, against the bare
//   INSERT … SELECT statements.
// BM_ReadMembers_xlsx reports the reader's speed over the sheet's XML;
// BM_ReadShopSheet_100000x20 the largest sheet a shop brings, its peak memory
// and the bare inflating of its parts.
#include "data_generator.h"

#include "db/database.h"
#include "db/schema.h"
#include "maintenance/branch_import.h"
#include "maintenance/workbook_reader.h"
#include "maintenance/worksheet_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("bench-key");
const QDate kToday(2026, 12, 13);
constexpr int kSheetRows = 50000;

// Sale lines run over two years from 2025-01-01: the first year holds half.
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);
const bench::ShopSize kBranch{20000, 200, 20, 5, 200000};

struct Files {
    QTemporaryDir dir;
    QString sheet;
    qint64 sheetXml = 0;  // uncompressed bytes of the sheet's XML
    QString empty;        // a new database, copied for every run
    QString branch;

    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

    Files()
    {
        sheet = file("members.xlsx");
        writeSheet();
        empty = file("empty.db");
        db::BuildDatabase(empty, kKey);
        branch = file("branch.db");
        bench::generatedShop(dir.path(), kBranch).reset();
        QFile::rename(file("cjhygl.db"), branch);
    }

    // Members as a shop keeps them: every column filled, codes and phones
    // as numbers, dates as date cells, the rest text.
    void writeSheet()
    {
        const QByteArray name = QFile::encodeName(sheet);
        lxw_workbook* book = workbook_new(name.constData());
        lxw_worksheet* ws = workbook_add_worksheet(book, "Sheet1");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        const char* headers[] = {"编码", "姓名", "性别", "民族", "学历", "生日", "身份", "单位", "职业", "地址",
                                 "电话", "信箱", "入会", "邮编", "爱好", "补充", "消费", "时间", "等级"};
        for (int c = 0; c < 19; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), headers[c], nullptr);
        const char* surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄"};
        for (int r = 1; r <= kSheetRows; ++r) {
            const auto row = lxw_row_t(r);
            const QByteArray person = (QString::fromUtf8(surnames[r % 8]) + QStringLiteral("会员%1").arg(r)).toUtf8();
            const QByteArray id = QStringLiteral("1101011980%1").arg(r, 8, 10, QLatin1Char('0')).toUtf8();
            const QByteArray mail = QStringLiteral("m%1@example.com").arg(r).toUtf8();
            const QByteArray address = QStringLiteral("北京市朝阳区建国路%1号").arg(r % 500 + 1).toUtf8();
            lxw_datetime born = {1950 + r % 50, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            lxw_datetime joined = {2015 + r % 10, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            lxw_datetime visit = {2026, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            worksheet_write_number(ws, row, 0, 100000 + r, nullptr);
            worksheet_write_string(ws, row, 1, person.constData(), nullptr);
            worksheet_write_string(ws, row, 2, r % 2 ? "男" : "女", nullptr);
            worksheet_write_string(ws, row, 3, "汉", nullptr);
            worksheet_write_string(ws, row, 4, "大学", nullptr);
            worksheet_write_datetime(ws, row, 5, &born, date);
            worksheet_write_string(ws, row, 6, id.constData(), nullptr);
            worksheet_write_string(ws, row, 7, "澄霁商贸有限公司", nullptr);
            worksheet_write_string(ws, row, 8, "职员", nullptr);
            worksheet_write_string(ws, row, 9, address.constData(), nullptr);
            worksheet_write_number(ws, row, 10, 13800000000.0 + r, nullptr);
            worksheet_write_string(ws, row, 11, mail.constData(), nullptr);
            worksheet_write_datetime(ws, row, 12, &joined, date);
            worksheet_write_string(ws, row, 13, "100020", nullptr);
            worksheet_write_string(ws, row, 14, "读书", nullptr);
            worksheet_write_string(ws, row, 15, "老顾客", nullptr);
            worksheet_write_number(ws, row, 16, (r % 1000) * 1.5, nullptr);
            worksheet_write_datetime(ws, row, 17, &visit, date);
            worksheet_write_string(ws, row, 18, r % 3 == 0 ? "A" : "C", nullptr);
        }
        workbook_close(book);

        int error = 0;
        zip_t* zip = zip_open(name.constData(), ZIP_RDONLY, &error);
        zip_stat_t st;
        if (zip && zip_stat(zip, "xl/worksheets/sheet1.xml", 0, &st) == 0)
            sheetXml += qint64(st.size);
        if (zip && zip_stat(zip, "xl/sharedStrings.xml", 0, &st) == 0)
            sheetXml += qint64(st.size);
        if (zip)
            zip_close(zip);
    }
};

Files& files()
{
    static Files f;
    return f;
}

// A fresh empty head-shop file for each run, made while the clock is stopped.
std::unique_ptr<db::Database> freshHead(benchmark::State& state)
{
    state.PauseTiming();
    Files& f = files();
    QFile::remove(f.file("head.db"));
    QFile::copy(f.empty, f.file("head.db"));
    auto head = std::make_unique<db::Database>(f.file("head.db"), kKey);
    state.ResumeTiming();
    return head;
}

void closeHead(benchmark::State& state, std::unique_ptr<db::Database>& head)
{
    state.PauseTiming();
    head.reset();
    state.ResumeTiming();
}

void BM_ReadMembers_xlsx(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        const maintenance::Sheet sheet = maintenance::readWorksheet(f.sheet, 19);
        benchmark::DoNotOptimize(sheet.rows.size());
    }
    state.SetBytesProcessed(state.iterations() * f.sheetXml);
    state.counters["file_MB"] = double(QFileInfo(f.sheet).size()) / 1e6;
    state.counters["xml_MB"] = double(f.sheetXml) / 1e6;
}
BENCHMARK(BM_ReadMembers_xlsx)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The largest sheet a shop brings: 100,000 rows of 20 filled columns, read
// whole with the reader's bounds in force. Beside it, the bare work of
// inflating its XML parts (the physical limit of any reader of the file).
// peak_MB is the reading's own peak memory, taken in a child process that
// only reads (its peak resident size less what it held before reading).
struct ShopSheet {
    QTemporaryDir dir;
    QString path;
    qint64 xml = 0;

    ShopSheet()
    {
        path = QDir(dir.path()).filePath(QStringLiteral("shop.xlsx"));
        const QByteArray name = QFile::encodeName(path);
        lxw_workbook* book = workbook_new(name.constData());
        lxw_worksheet* ws = workbook_add_worksheet(book, "Sheet1");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        for (int r = 0; r <= 100000; ++r) {
            const auto row = lxw_row_t(r);
            for (int c = 0; c < 20; ++c) {
                const auto col = lxw_col_t(c);
                if (r == 0) {
                    worksheet_write_string(ws, row, col, QStringLiteral("列%1").arg(c + 1).toUtf8().constData(), nullptr);
                } else if (c % 5 == 0) {
                    worksheet_write_number(ws, row, col, r * 10.0 + c, nullptr);
                } else if (c % 5 == 1) {
                    lxw_datetime d = {1950 + r % 70, 1 + r % 12, 1 + r % 28, 0, 0, 0};
                    worksheet_write_datetime(ws, row, col, &d, date);
                } else {
                    const QByteArray text = QStringLiteral("会员%1的第%2项资料").arg(r).arg(c).toUtf8();
                    worksheet_write_string(ws, row, col, text.constData(), nullptr);
                }
            }
        }
        workbook_close(book);
        xml = inflate();
    }

    // Inflates every part of the file once; the bytes inflated.
    qint64 inflate() const
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip)
            return 0;
        qint64 total = 0;
        std::vector<char> buffer(1 << 16);
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
            zip_int64_t n = 0;
            while (f && (n = zip_fread(f, buffer.data(), buffer.size())) > 0)
                total += n;
            if (f)
                zip_fclose(f);
        }
        zip_close(zip);
        return total;
    }
};

ShopSheet& shopSheet()
{
    static ShopSheet s;
    return s;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The reading's peak memory in MB: in a child whose high-water mark is
// reset first, so that nothing else the benchmark held counts.
double readingPeakMb(const QString& path, int columns)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);  // what the parent freed goes back, so the reading grows afresh
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");  // the peak resident size starts again from now
        reset.close();
        const long before = statusKb("VmRSS");
        const maintenance::Sheet sheet = maintenance::readWorksheet(path, columns);
        const long grown = sheet.rows.size() == 100001 ? statusKb("VmHWM") - before : -1024;
        (void)!write(fds[1], &grown, sizeof grown);
        _exit(0);
    }
    close(fds[1]);
    long grown = -1024;
    (void)!read(fds[0], &grown, sizeof grown);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return double(grown) / 1024;
}

void BM_ReadShopSheet_100000x20(benchmark::State& state)
{
    ShopSheet& s = shopSheet();
    std::size_t rows = 0;
    for (auto _ : state) {
        const maintenance::Sheet sheet = maintenance::readWorksheet(s.path, 20);
        rows = sheet.rows.size();
    }
    if (rows != 100001)
        state.SkipWithError("the sheet did not read whole");
    state.SetBytesProcessed(state.iterations() * s.xml);
    state.counters["xml_MB"] = double(s.xml) / 1e6;
    state.counters["peak_MB"] = readingPeakMb(s.path, 20);
}
BENCHMARK(BM_ReadShopSheet_100000x20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadShopSheet_100000x20Bare(benchmark::State& state)
{
    ShopSheet& s = shopSheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.inflate());
    state.SetBytesProcessed(state.iterations() * s.xml);
}
BENCHMARK(BM_ReadShopSheet_100000x20Bare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImportMembers_xlsx(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        auto head = freshHead(state);
        const auto count = maintenance::importWorkbook(*head, maintenance::WorksheetKind::Members, f.sheet, kToday,
                                                       [](int percent) { benchmark::DoNotOptimize(percent); });
        if (count.added != kSheetRows)
            state.SkipWithError("not every row was imported");
        closeHead(state, head);
    }
}
BENCHMARK(BM_ImportMembers_xlsx)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImportMembers_xlsxBare(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        auto head = freshHead(state);
        const maintenance::Sheet sheet = maintenance::readWorksheet(f.sheet, 19);
        db::Transaction tx(*head);
        db::Statement insert = head->prepare(QStringLiteral("INSERT INTO 会员资料 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                            "?, ?, ?, ?, ?, ?, ?, ?)"));
        for (size_t r = 1; r < sheet.rows.size(); ++r) {
            insert.reset();
            for (int c = 0; c < 19; ++c)
                insert.bind(c + 1, sheet.rows[r][size_t(c)].text);
            insert.exec();
        }
        tx.commit();
        closeHead(state, head);
    }
}
BENCHMARK(BM_ImportMembers_xlsxBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BranchImport(benchmark::State& state)
{
    Files& f = files();
    int lines = 0;
    for (auto _ : state) {
        auto head = freshHead(state);
        {
            maintenance::BranchFile branch(*head, f.branch, kKey);
            const auto counts = branch.import(kFrom, kTo, kToday, [](int percent) { benchmark::DoNotOptimize(percent); });
            lines = counts[3].added;
        }
        closeHead(state, head);
    }
    state.counters["sale_lines"] = lines;
}
BENCHMARK(BM_BranchImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BranchImportBare(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        auto head = freshHead(state);
        head->attach(f.branch, QStringLiteral("branch"), kKey);
        {
            db::Transaction tx(*head);
            for (const maintenance::BranchStep& step : maintenance::branchSteps()) {
                QString sql = QStringLiteral("INSERT OR IGNORE INTO main.\"%1\" SELECT * FROM branch.\"%1\"").arg(step.table);
                if (step.periodColumn.isEmpty())
                    head->exec(sql);
                else
                    head->execute(sql + QStringLiteral(" WHERE \"%1\" BETWEEN ? AND ?").arg(step.periodColumn), kFrom, kTo);
            }
            tx.commit();
        }
        head->detach(QStringLiteral("branch"));
        closeHead(state, head);
    }
}
BENCHMARK(BM_BranchImportBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
