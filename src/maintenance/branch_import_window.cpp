/*
 * Lets the operator pick a branch's backup file and a period, then adds that branch's data to the
 * local database through BranchFile. The constructor sets the period from the first day of last
 * month to today. Choosing a file fills the read-only path box. The import button then runs a
 * chain of confirmations (the period, a file that looks like this shop's own, periods already
 * imported, other users) before BranchFile::import runs, with the progress bar shown in place of
 * the buttons. A refused period, a database error and a success with per-table counts are each
 * written to the activity log, and errors end in one warning through failed().
 */
#include "maintenance/branch_import_window.h"

#include "core/clock.h"
#include "core/data_folder.h"
#include "core/log.h"
#include "core/session.h"
#include "db/database.h"
#include "maintenance/branch_import.h"
#include "ui/lookups.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/file_dialog.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

using namespace ui;

FrmFjdr::FrmFjdr(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmFjdr"));
    setWindowTitle(QStringLiteral("分店数据导入"));

    LabDrsm = new QLabel(this);
    LabDrsm->setObjectName(QStringLiteral("LabDrsm"));
    LabDrsm->setWordWrap(true);
    LabDrsm->setText(QStringLiteral("    此窗口的功能是将分店备份出数据，导入到总店数据库中。导入时系统按用户设定好的"
                                    "时间区间导入分店数据中的相关资料。用户在操作时切记不要重复设置相同或交叉的时间"
                                    "区间，否则将会导致会员消费数据的重复和错误。\n\n"
                                    "   为了保证导入数据的安全，请您在导入数据前，将本机数据作一备份。"));
    auto* Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    auto* Label1 = new QLabel(QStringLiteral("导入数据的时间区间"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtQsSj = datePicker(this, "TxtQsSj");
    TxtJzsj = datePicker(this, "TxtJzsj");
    CmdSjLy = commandButton(this, "CmdSjLy", QStringLiteral("数据来源"));
    TxtPath = lineEdit(this, "TxtPath", 1000);
    // Only the file dialog fills the path, so what is imported is a file the operator picked, or
    // nothing.
    TxtPath->setReadOnly(true);
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->setRange(0, 100);
    CmdDrsj = commandButton(this, "CmdDrsj", QStringLiteral("导入数据&B"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭退出&E"));
    connect(CmdSjLy, &QPushButton::clicked, this, &FrmFjdr::CmdSjLy_Click);
    connect(CmdDrsj, &QPushButton::clicked, this, &FrmFjdr::CmdDrsj_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmFjdr::CmdExit_Click);

    auto* period = new QHBoxLayout;
    period->addWidget(Label1);
    period->addWidget(TxtQsSj, 1);
    period->addWidget(TxtJzsj, 1);
    auto* source = new QHBoxLayout;
    source->addWidget(CmdSjLy);
    source->addWidget(TxtPath, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(ProgBar, 1);
    commands->addWidget(CmdDrsj);
    commands->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabDrsm, 1);
    layout->addWidget(Line1);
    layout->addLayout(period);
    layout->addLayout(source);
    layout->addLayout(commands);
    resize(ui::px(6345), ui::px(4005));
    // The read-only path box is left out of the tab order, so focus goes from the source button
    // straight to the import button.
    setTabChain({TxtQsSj, TxtJzsj, CmdSjLy, CmdDrsj, CmdExit});
    // Enter walks from the period to the file, as in the other windows.
    auto* keys = new EntryKeys(this, [this](QWidget* c) {
        // Returning true tells EntryKeys the Enter was handled here; any other control returns
        // false and leaves the key unhandled.
        if (c == TxtQsSj)
            TxtJzsj->setFocus();
        else if (c == TxtJzsj)
            CmdSjLy->setFocus();
        else
            return false;
        return true;
    });
    keys->watch({TxtQsSj, TxtJzsj});

    // The bar shows only while importing; importing(true) shows it and hides the two command
    // buttons.
    ProgBar->hide();
    ProgBar->setValue(0);
    const QDate today = core::clock::today();
    // A monthly import with the defaults picks up the whole of last month and the current month so
    // far.
    setPickerDate(TxtQsSj, defaultBranchFrom(today));
    setPickerDate(TxtJzsj, today);
}

void FrmFjdr::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placement and first focus happen on the first show only, so showing the window again keeps
    // it where the operator moved it.
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    TxtQsSj->setFocus();
}

void FrmFjdr::CmdSjLy_Click()
{
    // Cleared first: cancelling the dialog leaves an empty path, which BranchFile then refuses,
    // rather than an earlier choice.
    TxtPath->clear();
    const QString chosen = ui::file_dialog::openFileName(this, QStringLiteral("导入分机数据"), QDir::homePath(),
                                                        QStringLiteral("数据库文件(*.db);;所有文件(*)"));
    TxtPath->setText(chosen);
    if (!chosen.isEmpty())
        CmdDrsj->setFocus();
}

void FrmFjdr::importing(bool on)
{
    ProgBar->setValue(0);
    ProgBar->setVisible(on);
    CmdDrsj->setVisible(!on);
    CmdExit->setVisible(!on);
    // Repaints the bar and buttons at once while the import keeps the event loop busy; user input
    // stays queued, so no button can be clicked mid-import.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmFjdr::failed(const QString& description)
{
    importing(false);
    msgbox::warning(QStringLiteral("错误内容：") + description);
}

void FrmFjdr::CmdDrsj_Click()
{
    if (!msgbox::question(QStringLiteral("数据来源、导入时间区间是否正确，确认导入吗？")))
        return;
    core::log::Activity activity(objectName(), QStringLiteral("分店数据导入"));
    const QDate from = pickerDate(TxtQsSj);
    const QDate to = pickerDate(TxtJzsj);
    // An invalid date or a start after the end is refused before the file is opened; the same day
    // in both boxes is a one-day period.
    if (!from.isValid() || !to.isValid() || from > to) {
        activity.failed(QStringLiteral("时间区间不正确"));
        failed(QStringLiteral("导入数据的时间区间不正确，起始日期不能晚于截止日期"));
        TxtQsSj->setFocus();
        return;
    }
    db::Database& local = core::session().db();
    try {
        std::unique_ptr<BranchFile> branch;
        {
            // The scope ends the wait cursor once the file is checked, so the questions that
            // follow show the normal pointer.
            WaitCursor wait;
            branch = std::make_unique<BranchFile>(local, TxtPath->text(), core::databaseKey());
        }
        // Answering no to this or either later question returns with nothing imported, and the
        // branch file goes when the pointer leaves scope.
        if (branch->sameShopAsHere() &&
            !msgbox::question(QStringLiteral("所选文件的商店名称“") + branch->branch() +
                              QStringLiteral("”与本店相同，它可能是本店自己的数据备份，导入后本店的消费数据和资金数据将会重复。仍然导入吗？")))
            return;
        // Sale lines and fund movements have no key that refuses them twice.
        const std::vector<PriorBranchImport> prior = branch->overlapping(from, to);
        if (!prior.empty()) {
            QStringList periods;
            for (const PriorBranchImport& p : prior)
                periods << QStringLiteral("%1 至 %2（%3 导入，文件 %4）")
                               .arg(p.from.toString(kDateFormat), p.to.toString(kDateFormat),
                                    p.importedOn.toString(kDateFormat), p.file);
            if (!msgbox::question(QStringLiteral("分店“") + branch->branch() +
                                  QStringLiteral("”的以下时间区间已经导入过：\n") + periods.join(u'\n') +
                                  QStringLiteral("\n\n再次导入相同或交叉的时间区间，会员消费数据和资金数据将会重复。仍然导入吗？")))
                return;
        }
        // When aloneOrAgreed returns false the import stops before anything is written.
        if (!aloneOrAgreed(QStringLiteral("导入分店数据")))
            return;
        importing(true);
        // This cursor lasts until release below, so it spans the whole import and the logging.
        WaitCursor wait;
        const std::vector<BranchTableCount> counts =
            branch->import(from, to, core::clock::today(), [this](int percent) {
                ProgBar->setValue(percent);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        QStringList tables;
        for (const BranchTableCount& c : counts)
            tables << QStringLiteral("%1 新增 %2 条、已有 %3 条").arg(c.table).arg(c.added).arg(c.skipped);
        activity.succeeded(QStringLiteral("分店“%1”，%2 至 %3，文件 %4：%5")
                               .arg(branch->branch(), from.toString(kDateFormat), to.toString(kDateFormat),
                                    QFileInfo(TxtPath->text()).fileName(), tables.join(QStringLiteral("；"))));
        // Ends the branch file's attachment to the local connection before the summary dialog
        // waits on the operator.
        branch.reset();
        importing(false);
        wait.release();
        msgbox::info(branchImportSummary(counts));
    } catch (const db::Error& e) {
        activity.failed(e.message(), e.code());
        failed(e.message());
    }
}

void FrmFjdr::CmdExit_Click()
{
    host().close(this);
}

}  // namespace maintenance
