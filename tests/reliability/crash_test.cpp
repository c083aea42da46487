// Kills the program's core in the middle of an action and checks what a
// restart finds: the database opens with the key, passes SQLite's
// integrity check, and holds the shop either as it was before the action
// or as the whole action leaves it, never anything between. On a server
// run (CHENGJI_TEST_SERVER) the shop is a database of the test cluster and
// the restart finds what the server kept of the killed till's session.
//
// Every action is first run to its end once, counting its steps (file
// writes and statements sent, see kill_points.h) and taking the shop it
// leaves ("all"). Then, for each run, a child process is forked on a fresh
// copy of the shop and killed with SIGKILL after a random number of steps,
// from none to all of them. Of every four runs, one takes its point from the last few steps,
// where the commit ends, and one kills after a random delay instead (which
// can also land inside a file copy, or inside a server's tool the action
// runs: the child's whole process group is killed). A run whose shop is still as before
// repeats the action to its end, as the operator would after the restart.
//
//   crash_test [--runs N] [--actions sale,rebate,...] [--seed S] [--kill-at N] [--verbose] [--keep]

#include "crash_actions.h"
#include "kill_points.h"

#include "db/database.h"
#include "db/schema.h"
#include "support/server_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using crash::Action;

struct Options {
    int runs = 5;
    QStringList actions;
    std::uint64_t seed = 0;
    long killAfter = -1;  // replays one kill point instead of random ones
    bool verbose = false;
    bool keep = false;  // keeps the files of a failed run
};

// A failure of a run, in words for the report.
struct Failure : std::runtime_error {
    explicit Failure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// --- The shop's contents -------------------------------------------------------

// Each table as its row count and a digest of its rows, whatever their order
// (compacting the file may renumber them).
struct TableState {
    qint64 rows = 0;
    QByteArray digest;
    bool operator==(const TableState&) const = default;
};
using State = std::map<QString, TableState>;

// Every row of the tables, each table as its count and a digest. A
// server's rowid column is left out, as SELECT * leaves out a file's: the
// server does not give back the numbers a rolled-back transaction drew, so
// an action repeated after a kill numbers its rows on from there.
State tablesOf(db::Database& d, const QStringList& tables)
{
    State state;
    for (const QString& table : tables) {
        std::vector<QByteArray> rows;
        auto st = d.prepare(QStringLiteral("SELECT * FROM ") + db::schema::quoted(table));
        while (st.step()) {
            QCryptographicHash row(QCryptographicHash::Sha1);
            for (int c = 0; c < st.columnCount(); ++c) {
                if (st.columnName(c) == u"rowid")
                    continue;
                const QByteArray value = st.isNull(c) ? QByteArray() : st.blob(c);
                row.addData(QByteArray::number(st.isNull(c) ? -1 : qsizetype(value.size())) + ':');
                row.addData(value);
            }
            rows.push_back(row.result());
        }
        std::sort(rows.begin(), rows.end());
        QCryptographicHash all(QCryptographicHash::Sha1);
        for (const QByteArray& r : rows)
            all.addData(r);
        state[table] = {qint64(rows.size()), all.result()};
    }
    return state;
}

// Opens the file as the program does at its next start (the key, writable,
// so a journal left behind is rolled back; then the schema brought up to
// date), checks it and reads every table.
State readState(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw Failure(QStringLiteral("the database file is missing: ") + path);
    try {
        db::Database d(path, crash::key());
        const QString check = d.scalar<QString>(QStringLiteral("PRAGMA integrity_check"));
        if (check != u"ok")
            throw Failure(QStringLiteral("integrity_check: ") + check);
        db::upgradeSchema(d);
        QStringList tables;
        auto names = d.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (names.step())
            tables << names.text(0);
        return tablesOf(d, tables);
    } catch (const db::Error& e) {
        throw Failure(QStringLiteral("the database does not open with the key: ") + e.message());
    }
}

// A server database as the program finds it at its next start: connected,
// the schema brought up to date, every table read.
State readServerState(const QString& folder)
{
    try {
        const auto d = crash::openShop(folder);
        db::upgradeSchema(*d);
        QStringList tables;
        auto names = d->prepare(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'"));
        while (names.step())
            tables << names.text(0);
        return tablesOf(*d, tables);
    } catch (const db::Error& e) {
        throw Failure(QStringLiteral("the database does not open: ") + e.message());
    }
}

// The shop of a folder, on the engine of the run.
State readShop(const QString& folder)
{
    return crash::onServer() ? readServerState(folder) : readState(crash::shopDatabase(folder));
}

// A copy kept beside the shop: an encrypted file, or pg_dump's file, which
// is read through a scratch database it is restored into.
State readKept(const QString& path)
{
    if (!crash::onServer())
        return readState(path);
    const QString scratch = path + QStringLiteral(".read");
    crash::dropShops({scratch});
    {
        db::Database admin(db::Database::Server{testing_support::serverUrl(QStringLiteral("postgres"))});
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(crash::serverDatabase(scratch)));
    }
    QProcess restore;
    restore.start(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                                  QStringLiteral("--dbname=") + testing_support::serverUrl(crash::serverDatabase(scratch)),
                                                  path});
    restore.waitForFinished(-1);
    const bool restored = restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0;
    std::optional<State> state;
    try {
        if (restored)
            state = readServerState(scratch);
    } catch (...) {
        crash::dropShops({scratch});
        throw;
    }
    crash::dropShops({scratch});
    if (!state)
        throw Failure(QStringLiteral("the kept copy %1 does not restore: %2")
                          .arg(path, QString::fromLocal8Bit(restore.readAllStandardError())));
    return *state;
}

// The tables that differ, with their row counts: "商品销售 30000→30050",
// "会员资料 2000 changed".
QString differences(const State& from, const State& to)
{
    QStringList out;
    for (const auto& [table, t] : to) {
        const auto it = from.find(table);
        if (it == from.end())
            out << QStringLiteral("%1 (new) %2").arg(table).arg(t.rows);
        else if (it->second.rows != t.rows)
            out << QStringLiteral("%1 %2→%3").arg(table).arg(it->second.rows).arg(t.rows);
        else if (!(it->second == t))
            out << QStringLiteral("%1 %2 changed").arg(table).arg(t.rows);
    }
    for (const auto& [table, t] : from)
        if (!to.count(table))
            out << QStringLiteral("%1 (gone)").arg(table);
    return out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "));
}

// --- The child -----------------------------------------------------------------

// What the child tells the driver, in memory both share.
struct Shared {
    std::atomic<long> steps;
    std::atomic<long> statements;
    std::atomic<std::int64_t> nanoseconds;
};
Shared* g_shared = nullptr;

struct ChildEnd {
    bool killed = false;  // by SIGKILL
    int exitCode = 0;     // when it ended by itself
    long steps = 0;       // steps of the whole action (completed runs only)
    long statements = 0;  // of them, statements sent to a server
    double seconds = 0;   // the action's own time (completed runs only)
};

// Forks a child that runs the action on the shop in `run`. It kills itself
// after `killAfter` steps (at the latest when the action returns);
// -1 never. With a delay the driver kills it that long after the action
// started.
ChildEnd runChild(const Action& a, const QString& base, const QString& run, int attempt, long killAfter,
                  std::optional<double> delay)
{
    int ready[2];
    if (pipe(ready) != 0)
        throw Failure(QStringLiteral("pipe failed"));
    g_shared->steps = -1;
    g_shared->statements = 0;
    g_shared->nanoseconds = 0;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        throw Failure(QStringLiteral("fork failed"));
    if (pid == 0) {
        setpgid(0, 0);
        close(ready[0]);
        int code = 0;
        std::chrono::steady_clock::time_point began;
        try {
            a.perform(base, run, attempt, [&] {
                crash::armFileSteps(killAfter + 1);
                const char c = 'r';
                (void)!write(ready[1], &c, 1);
                began = std::chrono::steady_clock::now();
            });
            crash::disarmFileSteps();
            // Fewer steps than the point: the kill lands as the action returns.
            if (killAfter >= 0)
                raise(SIGKILL);
            g_shared->nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now() - began).count();
            g_shared->steps = crash::fileSteps();
            g_shared->statements = crash::statementSteps();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "  the action failed: %s\n", e.what());
            code = 3;
        }
        std::fflush(stderr);
        // No destructors: the driver's temporary folders belong to the driver.
        _exit(code);
    }
    setpgid(pid, pid);
    close(ready[1]);
    if (delay) {
        char c;
        if (read(ready[0], &c, 1) == 1) {
            std::this_thread::sleep_for(std::chrono::duration<double>(*delay));
            kill(-pid, SIGKILL);
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    crash::endSessions(run);
    // Open until the child is gone: its one byte never meets a closed pipe.
    close(ready[0]);
    ChildEnd end;
    if (WIFSIGNALED(status)) {
        end.killed = WTERMSIG(status) == SIGKILL;
        if (!end.killed)
            throw Failure(QStringLiteral("the child died of signal %1").arg(WTERMSIG(status)));
    } else {
        end.exitCode = WEXITSTATUS(status);
        end.steps = g_shared->steps;
        end.statements = g_shared->statements;
        end.seconds = double(g_shared->nanoseconds) / 1e9;
    }
    return end;
}

// --- One action ----------------------------------------------------------------

struct Tally {
    int killed = 0;
    int nothing = 0;    // the shop as before the action
    int all = 0;        // the shop as the whole action leaves it
    int finished = 0;   // the delay outlasted the action
    int failures = 0;
};

std::uint64_t nameHash(const QString& name)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : name.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

Tally runAction(const Action& a, const QString& shop, const QString& work, const Options& o)
{
    Tally tally;
    const QString base = QDir(work).filePath(a.name + QStringLiteral("/base"));
    const QString run = QDir(work).filePath(a.name + QStringLiteral("/run"));
    crash::copyShop(shop, base);
    if (a.prepare)
        a.prepare(base);

    crash::copyShop(base, run);
    const State before = readShop(run);
    const ChildEnd whole = runChild(a, base, run, 0, -1, std::nullopt);
    if (whole.killed || whole.exitCode != 0)
        throw Failure(QStringLiteral("the action does not complete without a kill"));
    // No steps would mean the hook sees nothing and every kill lands at the end.
    if (whole.steps <= 0)
        throw Failure(QStringLiteral("the action wrote without a step being counted"));
    // On a server the statements are the kill points: none seen means the
    // hook in front of libpq is not in the way and the kills land elsewhere.
    if (crash::onServer() && whole.statements <= 0)
        throw Failure(QStringLiteral("the action sent no statement that was counted"));
    const State after = readShop(run);
    if (after == before)
        throw Failure(QStringLiteral("the action changed nothing"));
    std::printf("%s: %s — %ld steps, %.2f s; all = %s\n", qPrintable(a.name), qPrintable(a.title), whole.steps,
                whole.seconds, qPrintable(differences(before, after)));

    // The same seed gives the same kill points for an action, whichever
    // other actions run beside it.
    std::mt19937_64 rng(o.seed ^ nameHash(a.name));
    for (int i = 0; i < o.runs; ++i) {
        long killAfter = -1;
        std::optional<double> delay;
        if (o.killAfter >= 0)
            killAfter = o.killAfter;
        else if (i % 4 == 3)
            delay = std::uniform_real_distribution<double>(0.0, whole.seconds)(rng);
        else if (i % 4 == 1)
            killAfter = std::uniform_int_distribution<long>(std::max(0L, whole.steps - 7), whole.steps)(rng);
        else
            killAfter = std::uniform_int_distribution<long>(0, whole.steps)(rng);
        const QString point = delay ? QStringLiteral("after %1 ms").arg(*delay * 1000, 0, 'f', 1)
                                    : QStringLiteral("after step %1 of %2").arg(killAfter).arg(whole.steps);
        QString outcome;
        try {
            crash::copyShop(base, run);
            const ChildEnd end = runChild(a, base, run, 0, killAfter, delay);
            if (!end.killed && end.exitCode != 0)
                throw Failure(QStringLiteral("the action failed instead of being killed"));
            const State state = readShop(run);
            const QStringList kept = a.keptCopies ? a.keptCopies(run) : QStringList();
            for (const QString& copy : kept)
                if (!(readKept(copy) == before))
                    throw Failure(QStringLiteral("the kept copy %1 is not the shop as it was").arg(copy));
            if (state == after) {
                outcome = end.killed ? QStringLiteral("all written") : QStringLiteral("finished before the kill");
                ++(end.killed ? tally.all : tally.finished);
            } else if (state == before) {
                outcome = QStringLiteral("nothing written");
                ++tally.nothing;
                // The operator starts the program again and repeats the action.
                const ChildEnd again = runChild(a, base, run, 1, -1, std::nullopt);
                if (again.killed || again.exitCode != 0)
                    throw Failure(QStringLiteral("after the kill the action fails when repeated"));
                const State repeated = readShop(run);
                if (!(repeated == after))
                    throw Failure(QStringLiteral("after the kill the repeated action leaves a different shop: ") +
                                  differences(after, repeated));
                outcome += QStringLiteral(", repeated to the end");
            } else {
                throw Failure(QStringLiteral("half-written: against before %1; against all %2")
                                  .arg(differences(before, state), differences(after, state)));
            }
            if (end.killed)
                ++tally.killed;
            if (o.verbose)
                std::printf("  %s run %d, killed %s: %s\n", qPrintable(a.name), i + 1, qPrintable(point),
                            qPrintable(outcome));
        } catch (const std::exception& e) {
            ++tally.failures;
            std::printf("FAULT %s run %d, killed %s: %s\n  replay: crash_test --actions %s %s\n", qPrintable(a.name),
                        i + 1, qPrintable(point), e.what(), qPrintable(a.name),
                        delay ? qPrintable(QStringLiteral("--seed %1 --runs %2").arg(o.seed).arg(i + 1))
                              : qPrintable(QStringLiteral("--kill-at %1 --runs 1").arg(killAfter)));
        }
    }
    std::printf("%s: %d kills survived (%d nothing written, %d all written), %d runs finished first, %d faults\n",
                qPrintable(a.name), tally.killed, tally.nothing, tally.all, tally.finished,
                tally.failures);
    return tally;
}

void usage()
{
    std::printf("usage: crash_test [--runs N] [--actions NAME,...] [--seed S] [--kill-at N] [--verbose] [--keep]\n"
                "  --runs N      kills per action (default 5)\n"
                "  --actions     some of:");
    for (const Action& a : crash::actions())
        if (!a.onlyWhenNamed)
            std::printf(" %s", qPrintable(a.name));
    std::printf(" (default: these)\n"
                "                and, only when named:");
    for (const Action& a : crash::actions())
        if (a.onlyWhenNamed)
            std::printf(" %s", qPrintable(a.name));
    std::printf("\n"
                "  --seed S      the seed of the kill points (default: from the clock; always printed)\n"
                "  --kill-at N   kill after N steps in every run instead of at random points\n"
                "  --verbose     one line per run\n"
                "  --keep        keep the files when a run fails\n");
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    o.seed = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            o.runs = std::atoi(argv[++i]);
        else if (arg == "--actions" && hasValue)
            o.actions = QString::fromLocal8Bit(argv[++i]).split(u',', Qt::SkipEmptyParts);
        else if (arg == "--seed" && hasValue)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--kill-at" && hasValue)
            o.killAfter = std::atol(argv[++i]);
        else if (arg == "--verbose")
            o.verbose = true;
        else if (arg == "--keep")
            o.keep = true;
        else {
            usage();
            return arg == "--help" ? 0 : 2;
        }
    }
    std::vector<const Action*> chosen;
    for (const Action& a : crash::actions())
        if (o.actions.contains(a.name) || (o.actions.isEmpty() && !a.onlyWhenNamed))
            chosen.push_back(&a);
    if (chosen.empty() || (!o.actions.isEmpty() && int(chosen.size()) != o.actions.size()) || o.runs < 0) {
        usage();
        return 2;
    }

    crash::installFileSteps();
    void* shared = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    g_shared = new (shared) Shared{};

    std::printf("crash_test: seed %" PRIu64 ", %d runs per action%s\n", o.seed, o.runs,
                crash::onServer() ? " on the test cluster" : "");
    QTemporaryDir work;
    const QString shop = work.filePath(QStringLiteral("shop"));
    QStringList shops{shop};
    for (const Action* a : chosen)
        shops << QDir(work.path()).filePath(a->name + QStringLiteral("/base"))
              << QDir(work.path()).filePath(a->name + QStringLiteral("/run"));
    int failures = 0;
    try {
        QDir().mkpath(shop);
        crash::makeShop(shop);
        for (const Action* a : chosen) {
            try {
                failures += runAction(*a, shop, work.path(), o).failures;
            } catch (const std::exception& e) {
                std::printf("FAULT %s: %s\n", qPrintable(a->name), e.what());
                ++failures;
            }
        }
    } catch (const std::exception& e) {
        std::printf("FAULT: %s\n", e.what());
        ++failures;
    }
    if (failures == 0 || !o.keep)
        crash::dropShops(shops);
    if (failures > 0) {
        work.setAutoRemove(!o.keep);
        std::printf("crash_test: %d faults (seed %" PRIu64 "); %s\n", failures, o.seed,
                    o.keep ? qPrintable(QStringLiteral("the files (and the databases named after their folders) are kept in ") + work.path())
                           : "--keep keeps the files");
        return 1;
    }
    std::printf("crash_test: no faults\n");
    return 0;
}
