#include "app/startup.h"

#include "core/command_line.h"
#include "core/clock.h"
#include "core/data_folder.h"
#include "core/folder_fault.h"
#include "core/log.h"
#include "app/main_window.h"
#include "core/session.h"
#include "core/server_choice.h"
#include "core/setup_check.h"
#include "app/window_registry.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "ui/file_dialog.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProgressDialog>
#include <QStorageInfo>

#include <memory>

namespace app {

namespace {

// Indexes a newer version adds are built once, when an older file is first
// opened; over years of sale lines that takes some seconds, shown as
// progress rather than a frozen window.
void upgradeWithProgress(db::Database& database)
{
    if (db::missingIndexes(database) == 0) {
        db::upgradeSchema(database);
        return;
    }
    QProgressDialog progress(QStringLiteral("正在为数据库建立索引，请稍候……"), QString(), 0, 1);
    progress.setWindowTitle(QStringLiteral("数据库升级"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    core::log::info({}, QStringLiteral("数据库升级：建立索引"));
    db::upgradeSchema(database, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QCoreApplication::processEvents();
    });
}

// A file from before pages grew is offered the larger pages once: on the
// start that first gives it this version's indexes, which the conversion
// builds as well. It is a checked copy put in place as a restore puts a
// backup, the previous file kept; a "no" leaves the file as it is.
void offerLargerPages(std::unique_ptr<db::Database>& database, const QString& path)
{
    if (database->pageSize() >= db::Database::kNewPageSize || db::missingIndexes(*database) == 0)
        return;
    // The copy and the file put in its place, beside the database.
    const qint64 size = QFileInfo(path).size();
    if (QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < 3 * size)
        return;
    if (!ui::msgbox::question(QStringLiteral("数据库文件是较早的格式。转换为新的格式后，查询和统计更快；"
                                             "转换需要一些时间，原来的文件保留在数据目录中。\n\n"
                                             "现在转换吗？选“否”则保持原来的格式，以后不再询问。")))
        return;
    QProgressDialog progress(QStringLiteral("正在转换数据库文件，请稍候……"), QString(), 0, 1);
    progress.setWindowTitle(QStringLiteral("数据库升级"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    core::log::Activity activity({}, QStringLiteral("数据库文件转换为新的格式"));
    try {
        const QString kept = maintenance::convertToLargerPages(
            database, path, core::databaseKey(), core::clock::now(), [&progress](int done, int total) {
                progress.setMaximum(total);
                progress.setValue(done);
                QCoreApplication::processEvents();
            });
        progress.reset();
        activity.succeeded(QStringLiteral("原来的数据库文件保存在 ") + kept);
        ui::msgbox::info(QStringLiteral("数据库文件转换完毕，原来的文件保存在：") + kept);
    } catch (const db::Error& e) {
        progress.reset();
        activity.failed(e.message());
        // The previous file is back in place; without it open there is
        // nothing to go on with.
        if (!database)
            throw;
        ui::msgbox::error(e);
    }
}

std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::unique_ptr<MdiFcjhy>& mainWindowHolder()
{
    static std::unique_ptr<MdiFcjhy> w;
    return w;
}

// The data folder could not be made or written: a full disk is said as
// one, since freeing space, not permissions, is what helps.
void folderFailure(const QString& dir, const QString& failure)
{
    const bool full = core::folderWriteFault(dir) == db::DiskFault::Full;
    ui::msgbox::error(db::kFileError, (full ? QStringLiteral("磁盘已满，") : QString()) + failure + dir,
                      ui::msgbox::ErrorVariant::StartUp);
}

// The database file will not serve: the operator may put a checked backup
// in its place now, the damaged file kept beside it, or end the program.
// Nothing is replaced without his yes. True when a backup is in place.
bool offerRestore(const QString& path)
{
    const QString damaged = QStringLiteral("数据库文件已损坏，无法使用：%1\n\n"
                                           "要用备份文件恢复数据吗？损坏的文件将另行保存。选“否”退出本系统。")
                                .arg(path);
    while (ui::msgbox::question(damaged)) {
        const QString chosen = ui::file_dialog::openFileName(nullptr, QStringLiteral("数据恢复"), QDir::homePath(),
                                                             QStringLiteral("数据库文件(*.db)"));
        if (chosen.isEmpty())
            return false;
        core::log::Activity activity({}, QStringLiteral("启动时数据恢复"));
        std::optional<maintenance::RestoreRefusal> refusal;
        {
            ui::WaitCursor wait;
            refusal = maintenance::checkRestoreFile(chosen, core::databaseKey());
        }
        if (refusal) {
            activity.failed(maintenance::refusalMessage(*refusal) + QStringLiteral("：") + chosen);
            ui::msgbox::info(maintenance::refusalMessage(*refusal));
            continue;
        }
        if (QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < QFileInfo(chosen).size()) {
            activity.failed(QStringLiteral("数据目录所在磁盘空间太小，恢复自：") + chosen);
            ui::msgbox::info(QStringLiteral("目标磁盘空间太小，不能进行数据恢复。"));
            continue;
        }
        QString kept;
        if (!ui::guardedWaiting([&] { kept = maintenance::replaceDatabase(path, chosen, core::clock::now()); },
                                ui::msgbox::ErrorVariant::SingleBreak))
            continue;
        activity.succeeded(QStringLiteral("恢复自 %1，损坏的数据库文件保存在 %2").arg(chosen, kept));
        ui::msgbox::info(QStringLiteral("数据恢复完毕，损坏的数据库文件保存在：") + kept);
        return true;
    }
    return false;
}

}  // namespace

MdiFcjhy* showMainWindow()
{
    auto& holder = mainWindowHolder();
    if (!holder)
        holder = std::make_unique<MdiFcjhy>();
    holder->showMaximized();
    holder->Load();
    return holder.get();
}

void OpenFirstWindow()
{
    core::Session& s = core::session();
    if (!core::hasOperators(s.db())) {
        s.UserLevel = 5;
        MdiFcjhy* w = showMainWindow();
        w->SetMainMenuByLevel();
        w->open(QStringLiteral("Frmmmwh"));
        return;
    }
    if (QWidget* login = createWindow(QStringLiteral("frmLogin"))) {
        login->setAttribute(Qt::WA_DeleteOnClose);
        login->show();
        return;
    }
    // Without a login window nobody can log in: the frame with only the exit.
    s.UserLevel = 0;
    showMainWindow()->SetMainMenuByLevel();
}

namespace {

std::optional<int> OpenFirst()
{
    try {
        OpenFirstWindow();
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        shutdown();
        return 1;
    }
    return std::nullopt;
}

// The shop on a PostgreSQL server: connected, the tables made in an empty
// database (set-up follows, as for a new file), what an earlier version
// lacks added. Nothing of the file's checks (pages, damage) applies there.
bool openServer(const core::DatabaseChoice& choice)
{
    core::Session& s = core::session();
    try {
        ui::WaitCursor wait;
        s.database = std::make_unique<db::Database>(db::Database::Server{choice.connection});
        if (s.database->isReadOnly())
            throw db::Error(0, QStringLiteral("数据库服务器只允许读取，数据无法写入：") + s.database->displayName(),
                            db::DiskFault::ReadOnly, QStringLiteral("25006"));
        if (db::prepareServerDatabase(*s.database))
            core::log::info({}, QStringLiteral("在数据库服务器上建立了数据表：") + s.database->displayName());
        upgradeWithProgress(*s.database);
    } catch (const db::Error& e) {
        ui::msgbox::error(e, ui::msgbox::ErrorVariant::StartUp);
        shutdown();
        return false;
    }
    core::log::info({}, QStringLiteral("使用数据库服务器：%1（指定于%2）").arg(s.database->displayName(), choice.from));
    return true;
}

}  // namespace

std::optional<int> Main(const QStringList& args)
{
    // Before any file is made or any program started: owner-only files,
    // and the key out of the environment.
    core::createOwnerOnlyFiles();
    core::databaseKey();
    core::Session& s = core::session();
    s.dataDir = core::resolveDataDir(args);
    s.printToPdf = core::printsToPdf(args);
    if (!core::prepareDataFolder(s.dataDir)) {
        folderFailure(s.dataDir, QStringLiteral("无法建立数据目录："));
        return 1;
    }

    // One copy per data folder holds the shop's file. With a server, any
    // number of tills run; another copy in the same folder takes the next
    // numbered lock and writes its own log.
    const core::DatabaseChoice choice = core::chooseDatabase(args, s.dataDir);
    const bool server = choice.refusal.isEmpty() && !choice.connection.isEmpty();
    QString logName;
    auto lock = std::make_unique<QLockFile>(QDir(s.dataDir).filePath(QStringLiteral("chengji.lock")));
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    for (int n = 2; !locked && server && lock->error() == QLockFile::LockFailedError && n <= 99; ++n) {
        lock = std::make_unique<QLockFile>(QDir(s.dataDir).filePath(QStringLiteral("chengji.%1.lock").arg(n)));
        lock->setStaleLockTime(0);
        locked = lock->tryLock(0);
        if (locked)
            logName = QStringLiteral("chengji.%1.log").arg(n);
    }
    if (!locked) {
        // Another copy holds the folder; anything else is a folder that
        // cannot be written, which is a failure and said as one.
        if (lock->error() == QLockFile::LockFailedError) {
            ui::msgbox::info(QStringLiteral("程序已经开始运行"));
            return 0;
        }
        folderFailure(s.dataDir, QStringLiteral("数据目录无法写入："));
        return 1;
    }
    instanceLock() = std::move(lock);
    // A backup into the folder that was killed half-way; no other copy can
    // be writing one now (only the folder's first copy looks).
    if (logName.isEmpty())
        maintenance::removeHalfWrittenBackups(s.dataDir, QStringLiteral("*.partial"));
    // Opened once this copy owns its lock, so that two copies never
    // rotate the same file.
    core::log::open(s.dataDir, {}, logName);
    core::log::info({}, QStringLiteral("程序启动：版本 %1，数据目录 %2").arg(core::programVersion(), s.dataDir));

    registerWindows();

    if (!choice.refusal.isEmpty()) {
        core::log::error({}, choice.refusal);
        ui::msgbox::error(0, choice.refusal, ui::msgbox::ErrorVariant::StartUp);
        shutdown();
        return 1;
    }
    if (!choice.connection.isEmpty())
        return openServer(choice) ? OpenFirst() : 1;

    // Only a missing file is a first start: an empty or cut one is a
    // damaged database, which is offered a restore and never built over.
    const QString path = core::databasePath(s.dataDir);
    for (bool damaged = true; damaged;) {
        damaged = false;
        try {
            ui::WaitCursor wait;
            if (!QFileInfo::exists(path))
                db::BuildDatabase(path, core::databaseKey());
            s.database = std::make_unique<db::Database>(path, core::databaseKey());
            // A write-protected file opens for reading only; every save would fail.
            if (s.database->isReadOnly())
                throw db::FileError(QStringLiteral("数据库文件无法写入：") + path);
            damaged = maintenance::looksDamaged(*s.database);
            if (!damaged) {
                offerLargerPages(s.database, path);
                upgradeWithProgress(*s.database);
            }
        } catch (const db::Error& e) {
            if (!maintenance::isDamage(e, path)) {
                ui::msgbox::error(e, ui::msgbox::ErrorVariant::StartUp);
                shutdown();
                return 1;
            }
            damaged = true;
        }
        if (damaged) {
            s.database.reset();
            core::log::error({}, QStringLiteral("数据库文件已损坏：") + path);
            if (!offerRestore(path)) {
                shutdown();
                return 1;
            }
        }
    }

    return OpenFirst();
}

namespace {
std::function<void()>& endHook()
{
    static std::function<void()> h;
    return h;
}
}  // namespace

void setEndProgramHook(std::function<void()> hook)
{
    endHook() = std::move(hook);
}

void EndProgram()
{
    if (core::session().database)
        core::session().database->close();
    if (endHook())
        endHook()();
    else
        QCoreApplication::exit(0);
}

void shutdown()
{
    mainWindowHolder().reset();
    core::Session& s = core::session();
    s.database.reset();
    // Closed while the folder is still this copy's.
    if (core::log::isOpen()) {
        core::log::info({}, QStringLiteral("程序退出"));
        core::log::close();
    }
    instanceLock().reset();
}

}  // namespace app
