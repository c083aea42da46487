/*
 * Moves the shop between its encrypted file and a database server, in the direction set by the
 * session's engine. On a file, the operator gives a server address and password. toServer checks
 * them, refuses while other windows are open, copies with copyShop, and can write server.conf and
 * reopen the file read-only for the rest of the run. On a server, the operator picks a new file
 * and toFile hands it to copyToNewFile. Both paths show the progress bar in place of the buttons
 * through copying() and progress(), log the activity and report the per-table tallies.
 */
#include "maintenance/migration_window.h"

#include "core/data_folder.h"
#include "core/log.h"
#include "core/server_choice.h"
#include "core/session.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/server_address.h"
#include "maintenance/migration.h"
#include "ui/controls.h"
#include "ui/file_dialog.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

using namespace ui;

namespace {

// The buddy lets the caption's mnemonic, such as &A, move focus to the field beside it.
QLabel* labelFor(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

// Whether another window of the program is open beside this one.
bool othersOpen(const QWidget* window)
{
    // Walks up to the first enclosing QMdiArea; a window outside any such area counts no others
    // and gets false.
    for (QWidget* p = window->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(p)) {
            // A sub-window without a widget, or holding this window itself, does not count.
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->widget() && sub->widget() != window)
                    return true;
            return false;
        }
    return false;
}

}  // namespace

FrmSjqy::FrmSjqy(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSjqy"));
    setWindowTitle(QStringLiteral("数据库迁移"));
    // Fixed at construction: the copy's direction follows the engine the session uses when the
    // window opens.
    m_fromServer = core::session().db().engine() == db::Engine::Server;

    LabQysm = new QLabel(this);
    LabQysm->setObjectName(QStringLiteral("LabQysm"));
    LabQysm->setWordWrap(true);
    auto* Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    TxtServer = lineEdit(this, "TxtServer", 1000);
    TxtServer->setPlaceholderText(QStringLiteral("postgresql://服务器/数据库?user=角色"));
    TxtPass = passwordBox(this, "TxtPass");
    CmdWjlj = commandButton(this, "CmdWjlj", QStringLiteral("新文件&N"));
    TxtPath = lineEdit(this, "TxtPath", 1000);
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->setRange(0, 100);
    CmdQy = commandButton(this, "CmdQy", QStringLiteral("开始迁移&B"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭退出&E"));
    connect(CmdWjlj, &QPushButton::clicked, this, &FrmSjqy::CmdWjlj_Click);
    connect(CmdQy, &QPushButton::clicked, this, &FrmSjqy::CmdQy_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmSjqy::CmdExit_Click);

    auto* target = new QGridLayout;
    // Each direction shows only its own target controls; the others are hidden and left out of the
    // tab chain below.
    if (m_fromServer) {
        LabQysm->setText(QStringLiteral(
            "    此窗口的功能是把数据库服务器上本店的全部数据复制到一个新的数据库文件中，例如作为分店的数据文件。"
            "复制在一个事务中完成，提交前逐行核对。\n\n"
            "   复制的是开始时那一刻的数据，其他收款台可以照常工作。"));
        target->addWidget(CmdWjlj, 0, 0);
        target->addWidget(TxtPath, 0, 1);
        TxtServer->hide();
        TxtPass->hide();
    } else {
        LabQysm->setText(QStringLiteral(
            "    此窗口的功能是把本店的数据库文件复制到数据库服务器上一个空的数据库中，以便几台收款台共用。"
            "复制在一个事务中完成，提交前逐行核对，不成功时服务器上不留下本店的任何资料，本机的数据库文件不会改动。\n\n"
            "   迁移完成后，可以让本程序以后使用数据库服务器（写入数据目录的 server.conf）。"));
        target->addWidget(labelFor(this, QStringLiteral("服务器地址(&A)"), TxtServer), 0, 0);
        target->addWidget(TxtServer, 0, 1);
        target->addWidget(labelFor(this, QStringLiteral("密码(&P)"), TxtPass), 1, 0);
        target->addWidget(TxtPass, 1, 1);
        CmdWjlj->hide();
        TxtPath->hide();
    }
    auto* commands = new QHBoxLayout;
    commands->addWidget(ProgBar, 1);
    commands->addWidget(CmdQy);
    commands->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabQysm, 1);
    layout->addWidget(Line1);
    layout->addLayout(target);
    layout->addLayout(commands);
    resize(ui::px(6345), ui::px(3600));
    if (m_fromServer)
        setTabChain({CmdWjlj, TxtPath, CmdQy, CmdExit});
    else
        setTabChain({TxtServer, TxtPass, CmdQy, CmdExit});
    ProgBar->hide();
}

void FrmSjqy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    (m_fromServer ? static_cast<QWidget*>(CmdWjlj) : TxtServer)->setFocus();
}

void FrmSjqy::CmdWjlj_Click()
{
    const QString chosen = ui::file_dialog::saveFileName(this, QStringLiteral("新的数据库文件"),
                                                         QDir::home().filePath(QStringLiteral("分店.db")),
                                                         QStringLiteral("数据库文件(*.db);;所有文件(*)"));
    // A cancelled dialog leaves any earlier path as it was.
    if (chosen.isEmpty())
        return;
    TxtPath->setText(chosen);
    CmdQy->setFocus();
}

void FrmSjqy::copying(bool on)
{
    ProgBar->setValue(0);
    ProgBar->setVisible(on);
    CmdQy->setVisible(!on);
    CmdExit->setVisible(!on);
    // Repaints at once while the copy holds the event loop; user input stays queued, so the
    // buttons cannot be used mid-copy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmSjqy::progress(int percent)
{
    ProgBar->setValue(percent);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmSjqy::CmdQy_Click()
{
    if (m_fromServer)
        toFile();
    else
        toServer();
}

void FrmSjqy::toServer()
{
    // The password has a box of its own, not shown as it is typed.
    db::ServerAddress address = db::checkServerAddress(TxtServer->text(), true);
    // The address is checked a second time with the flag off. When only that second check refuses,
    // its refusal is replaced by the message asking for the password in its own box.
    if (address.refusal.isEmpty() && !db::checkServerAddress(TxtServer->text(), false).refusal.isEmpty())
        address.refusal = QStringLiteral("服务器的密码请填在“密码”栏中，不要写在地址里");
    if (!address.refusal.isEmpty()) {
        msgbox::warning(address.refusal);
        TxtServer->setFocus();
        return;
    }
    // After the move the file takes nothing more: what another window has
    // not saved yet could then be saved nowhere.
    if (othersOpen(this)) {
        // The session's database is swapped for a read-only one after the move, which is why other
        // windows must be closed first.
        msgbox::warning(QStringLiteral("请先关闭其他窗口再迁移：迁移后本机的数据库文件只能读取，其他窗口中没有保存的资料将无法保存。"));
        return;
    }
    if (!msgbox::question(QStringLiteral("把本店的数据复制到数据库服务器上吗？目标数据库必须是空的。")))
        return;
    core::log::Activity activity(objectName(), QStringLiteral("迁移到数据库服务器"));
    db::Database& here = core::session().db();
    std::unique_ptr<db::Database> server;
    std::vector<TableTally> tallies;
    // The password from its own box is joined to the checked connection; this full connection is
    // also what server.conf receives.
    const QString connection = db::withPassword(address.connection, TxtPass->text());
    try {
        {
            // Connecting and preparing the server happen before the bar is shown, so a refused
            // connection is reported before any copying starts.
            WaitCursor wait;
            server = std::make_unique<db::Database>(db::Database::Server{connection});
            db::prepareServerDatabase(*server);
        }
        copying(true);
        WaitCursor wait;
        // copyShop commits on the server only after every row has been compared; a throw leaves
        // the server without the shop's rows.
        tallies = copyShop(here, *server, [this](int percent) { progress(percent); });
        copying(false);
        activity.succeeded(QStringLiteral("%1 → %2，每一行都已核对").arg(here.displayName(), server->displayName()));
        // Released before the dialogs so the operator sees the normal pointer.
        wait.release();
    } catch (const db::Error& e) {
        copying(false);
        activity.failed(e.message(), e.code());
        msgbox::warning(QStringLiteral("迁移没有完成，服务器上的数据库中没有写入本店的资料：") + e.message());
        return;
    }
    msgbox::info(tallyText(tallies) + QStringLiteral("\n\n迁移完成：每一行都已核对无误。"));
    try {
        // Declining keeps the session on the writable file; the copy on the server stays.
        if (!msgbox::question(QStringLiteral("以后使用数据库服务器 %1 吗？\n\n"
                                             "回答“是”，连接写入数据目录的 server.conf，下次启动时使用服务器；"
                                             "本次运行中本机的数据库文件只能读取，请退出系统后重新启动。")
                                  .arg(server->displayName())))
            return;
        const QString why = core::writeServerConf(core::session().dataDir, connection);
        // A non-empty result is the reason server.conf could not be written; the session then
        // stays on the writable file.
        if (!why.isEmpty()) {
            msgbox::warning(QStringLiteral("server.conf 无法写入：") + why);
            return;
        }
        core::log::info(objectName(), QStringLiteral("以后使用数据库服务器：%1（写入 server.conf）").arg(server->displayName()));
        // What is entered from here on would stay in the file the shop has
        // left: the file is opened again for reading only.
        auto readOnly = std::make_unique<db::Database>(here.path(), core::databaseKey(), db::Database::Mode::ReadOnly);
        // The session now reads from the file only, so nothing entered in this run is written to
        // the file the shop has left.
        core::session().database = std::move(readOnly);
        msgbox::info(QStringLiteral("已写入 %1。\n请点击“退出系统”，再启动本程序，以后使用数据库服务器。")
                         .arg(core::serverConfPath(core::session().dataDir)));
    } catch (const db::Error& e) {
        // The copy stands and server.conf names it; only the file stayed writable.
        msgbox::warning(QStringLiteral("迁移已经完成，server.conf 也已写入，但本机的数据库文件无法改为只读：") + e.message() +
                        QStringLiteral("\n请立即点击“退出系统”，再启动本程序。"));
    }
}

void FrmSjqy::toFile()
{
    // Spaces are trimmed and the path made absolute, so the existence check and the messages use
    // the full path.
    const QString path = TxtPath->text().trimmed();
    if (path.isEmpty()) {
        msgbox::warning(QStringLiteral("请先选择新的数据库文件"));
        CmdWjlj->setFocus();
        return;
    }
    const QString file = QFileInfo(path).absoluteFilePath();
    // Checked here to keep the operator in the window; copyToNewFile refuses an existing file
    // again itself.
    if (QFileInfo::exists(file)) {
        msgbox::warning(QStringLiteral("文件已经存在，不会覆盖：") + file);
        CmdWjlj->setFocus();
        return;
    }
    if (!msgbox::question(QStringLiteral("把数据库服务器上本店的数据复制到新文件 %1 吗？").arg(file)))
        return;
    core::log::Activity activity(objectName(), QStringLiteral("迁移到数据库文件"));
    db::Database& here = core::session().db();
    try {
        copying(true);
        WaitCursor wait;
        // On failure copyToNewFile removes the file it built, so the warning below can say no new
        // file was left.
        const auto tallies = copyToNewFile(here, file, core::databaseKey(), [this](int percent) { progress(percent); });
        copying(false);
        activity.succeeded(QStringLiteral("%1 → %2，每一行都已核对").arg(here.displayName(), file));
        wait.release();
        msgbox::info(tallyText(tallies) + QStringLiteral("\n\n迁移完成：每一行都已核对无误。"));
    } catch (const db::Error& e) {
        copying(false);
        activity.failed(e.message(), e.code());
        msgbox::warning(QStringLiteral("迁移没有完成，没有留下新文件：") + e.message());
    }
}

void FrmSjqy::CmdExit_Click()
{
    host().close(this);
}

}  // namespace maintenance
