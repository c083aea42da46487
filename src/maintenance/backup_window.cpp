/*
 * Backs up the open database to a file the operator picks, or restores a checked file in its
 * place. CmdPath_Click fills the path box with a save or open dialog chosen by the mode buttons.
 * Cmdcopy_Click shows the busy indicator, then calls backup or restore. Each checks the file and
 * the free space, hides the indicator for any question or refusal, and runs the maintenance call
 * through guarded. The indicator then stays until the shared minimum time has passed, and the
 * message from `told` is shown.
 */
#include "maintenance/backup_window.h"

#include "core/clock.h"
#include "core/data_folder.h"
#include "core/log.h"
#include "core/session.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/file_dialog.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QThread>
#include <QVBoxLayout>

namespace maintenance {

using namespace ui;

namespace {

// A function-local static holds the value, so each later click uses whatever setMinimumBusy last
// set; the default is five seconds.
std::chrono::milliseconds& minimumBusy()
{
    static std::chrono::milliseconds d = std::chrono::seconds(5);
    return d;
}

// Sizes compared in whole units of 1047 bytes, as the shop's program always did.
qint64 units(qint64 bytes)
{
    return bytes / 1047;
}

QString databaseFile()
{
    // The database file in the session's data folder; Cmdcopy_Click does nothing at all when it is
    // absent.
    return core::databasePath(core::session().dataDir);
}

}  // namespace

void Frmcopy::setMinimumBusy(std::chrono::milliseconds duration)
{
    minimumBusy() = duration;
}

Frmcopy::Frmcopy(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frmcopy"));
    setWindowTitle(QStringLiteral("数据备份及数据恢复"));

    CmdPath = commandButton(this, "CmdPath", QStringLiteral("文件名称路径"));
    TxtPath = lineEdit(this, "TxtPath", 1000, QStringLiteral("“回车选择要保存或要恢复的路径及名称”"));
    TxtPath->setReadOnly(true);
    TxtPath->setStyleSheet(QStringLiteral("QLineEdit { background: #C0C0FF; }"));
    Optsave = optionButton(this, "Optsave", QStringLiteral("备份数据"), true);
    Optcove = optionButton(this, "Optcove", QStringLiteral("恢复数据"));
    Aniplay = new QProgressBar(this);
    Aniplay->setObjectName(QStringLiteral("Aniplay"));
    // A range of 0 to 0 makes QProgressBar show a moving busy bar with no value; it is shown only
    // while busy.
    Aniplay->setRange(0, 0);
    Aniplay->setTextVisible(false);
    Aniplay->hide();
    Cmdcopy = commandButton(this, "Cmdcopy", QStringLiteral("保存数据&B"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出&T"));
    connect(CmdPath, &QPushButton::clicked, this, &Frmcopy::CmdPath_Click);
    connect(Cmdcopy, &QPushButton::clicked, this, &Frmcopy::Cmdcopy_Click);
    connect(CmdExit, &QPushButton::clicked, this, &Frmcopy::CmdExit_Click);
    connect(Optsave, &QRadioButton::clicked, this, [this] { modeChanged(QStringLiteral("数据备份")); });
    connect(Optcove, &QRadioButton::clicked, this, [this] { modeChanged(QStringLiteral("数据恢复")); });
    // Enter in the path box chooses the file, as its tip says.
    auto* keys = new EntryKeys(this, [this](QWidget* c) {
        if (c != TxtPath)
            return false;
        CmdPath_Click();
        return true;
    });
    keys->watch({TxtPath});

    auto* path = new QHBoxLayout;
    path->addWidget(CmdPath);
    path->addWidget(TxtPath, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(Optsave);
    commands->addWidget(Optcove);
    commands->addWidget(Aniplay, 1);
    commands->addWidget(Cmdcopy);
    commands->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(path);
    layout->addLayout(commands);
    resize(ui::px(7110), ui::px(1800));
    setTabChain({CmdPath, TxtPath, Optsave, Optcove, Cmdcopy, CmdExit});
}

void Frmcopy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_shown keeps centring and first focus to the first showing, so a window hidden and shown
    // again keeps its place.
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    CmdPath->setFocus();
}

// The path is cleared on each mode change, because a file chosen as a backup target is not a file
// to restore from.
void Frmcopy::modeChanged(const QString& caption)
{
    TxtPath->clear();
    Cmdcopy->setText(caption);
    focusSelect(TxtPath);
}

void Frmcopy::CmdPath_Click()
{
    QString chosen;
    // Backup mode offers a save dialog with a dated name in the home folder; restore mode offers
    // an open dialog.
    if (Optsave->isChecked()) {
        // The file name carries the date and time; replacing a file is asked about on 数据备份.
        const QString suggested = defaultBackupPath(QDir::homePath(), core::clock::now());
        chosen = file_dialog::saveFileName(this, QStringLiteral("数据备份"), suggested, QStringLiteral("数据库文件(*.db)"));
    } else {
        chosen = file_dialog::openFileName(this, QStringLiteral("数据恢复"), QDir::homePath(),
                                           QStringLiteral("数据库文件(*.db)"));
    }
    TxtPath->setText(chosen);
    Cmdcopy->setFocus();
}

// The command buttons are hidden while busy, so they cannot be clicked twice. Pending events run
// without user input, so the indicator paints before the long work starts.
void Frmcopy::busy(bool on)
{
    Aniplay->setVisible(on);
    Cmdcopy->setVisible(!on);
    CmdExit->setVisible(!on);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Frmcopy::Cmdcopy_Click()
{
    if (!QFileInfo::exists(databaseFile()))
        return;
    const QString path = TxtPath->text().trimmed();
    if (path.isEmpty()) {
        msgbox::plain(QStringLiteral("选择要备份或恢复的文件"));
        CmdPath->setFocus();
        return;
    }
    // The timer starts before the work, so the time the copy took counts toward the minimum.
    QElapsedTimer clock;
    clock.start();
    busy(true);
    QString told;
    const bool done = Optsave->isChecked() ? backup(path, told) : restore(path, told);
    // The indicator shows for a while even when the copy was quick; then the operator is told.
    while (done && clock.elapsed() < minimumBusy().count()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(20);
    }
    busy(false);
    if (!done)
        return;
    TxtPath->clear();
    msgbox::info(told);
}

// The order is: refuse the database file, drop this name's partial copy, check the space, ask
// about replacing, then copy. A refusal or question first calls busy(false), so no indicator shows
// under a message box.
bool Frmcopy::backup(const QString& path, QString& told)
{
    // An error box on the way is logged as this backup's failure.
    core::log::Activity activity(objectName(), QStringLiteral("数据备份"));
    const QFileInfo target(path);
    if (isDatabaseFile(core::session().db(), path)) {
        activity.failed(QStringLiteral("目标是正在使用的数据库文件：") + path);
        busy(false);
        msgbox::info(QStringLiteral("不能备份到正在使用的数据库文件，请另选文件名称"));
        focusSelect(TxtPath);
        return false;
    }
    // What a killed backup to this name left takes no room from this one.
    // Other half-written files in the folder are left alone: one may be
    // another copy's backup under way.
    QFile::remove(path + QStringLiteral(".partial"));
    const qint64 free = QStorageInfo(target.absolutePath()).bytesAvailable();
    // Whole units are compared, not bytes. With 2000 bytes free and a 2090-byte database, both
    // sizes come to 1 unit and the backup goes ahead. With 1046 free and 1047 needed, it is 0
    // against 1 and refused.
    if (units(free) < units(QFileInfo(databaseFile()).size())) {
        activity.failed(QStringLiteral("目标磁盘空间太小：") + path);
        busy(false);
        msgbox::info(QStringLiteral("目标磁盘空间太小，不能备份数据。"));
        focusSelect(TxtPath);
        return false;
    }
    if (target.exists()) {
        busy(false);
        if (!msgbox::question(QStringLiteral("文件已经存在，替换吗？"))) {
            focusSelect(TxtPath);
            return false;
        }
        // After a yes, the indicator comes back for the copy itself.
        busy(true);
    }
    // When guarded returns false, the backup ends here and the operator gets no completion
    // message.
    if (!guarded([&] { backupTo(core::session().db(), path, core::databaseKey()); }, msgbox::ErrorVariant::SingleBreak))
        return false;
    activity.succeeded(path);
    told = QStringLiteral("数据备份完毕，备份文件已检查无误：") + path;
    return true;
}

bool Frmcopy::restore(const QString& path, QString& told)
{
    core::log::Activity activity(objectName(), QStringLiteral("数据恢复"));
    const QString file = databaseFile();
    // The space is checked on the data folder's disk against the chosen file's size, because the
    // restored copy is written there.
    const qint64 free = QStorageInfo(QFileInfo(file).absolutePath()).bytesAvailable();
    if (units(free) < units(QFileInfo(path).size())) {
        activity.failed(QStringLiteral("数据目录所在磁盘空间太小，恢复自：") + path);
        busy(false);
        msgbox::info(QStringLiteral("目标磁盘空间太小，不能进行数据恢复。"));
        focusSelect(TxtPath);
        return false;
    }
    std::optional<RestoreRefusal> refusal;
    {
        WaitCursor wait;
        // A server restores its own tool's backups; the file, copies of itself.
        refusal = core::session().db().engine() == db::Engine::Server ? checkServerRestoreFile(path)
                                                                      : checkRestoreFile(path, core::databaseKey());
    }
    // The indicator showed during the check; it is hidden before either the refusal or the
    // confirmation question.
    busy(false);
    if (refusal) {
        activity.failed(refusalMessage(*refusal) + QStringLiteral("：") + path);
        msgbox::info(refusalMessage(*refusal));
        focusSelect(TxtPath);
        return false;
    }
    if (!msgbox::question(QStringLiteral("恢复数据将用所选文件替换现在的全部数据，现在的数据将另行保存，继续吗？")))
        return false;
    busy(true);
    // The connection lets go of the file while it is swapped, and opens the new one.
    QString kept;
    // The session's connection is passed by reference: restoreDatabase closes it and leaves it
    // opened on the restored file, or on the previous one again when the restore fails.
    if (!guarded(
            [&] { kept = restoreDatabase(core::session().database, file, path, core::databaseKey(), core::clock::now()); },
            msgbox::ErrorVariant::SingleBreak))
        return false;
    activity.succeeded(QStringLiteral("恢复自 %1，原来的数据保存在 %2").arg(path, kept));
    // The operator logged in and the settings read at start-up belong to the previous data.
    told = QStringLiteral("数据恢复完毕，原来的数据保存在：") + kept + QStringLiteral("。请退出并重新启动本系统后再继续工作。");
    return true;
}

void Frmcopy::CmdExit_Click()
{
    // The window is closed through its host rather than by itself.
    host().close(this);
}

}  // namespace maintenance
