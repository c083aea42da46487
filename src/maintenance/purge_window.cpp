/*
 * A window that deletes sales, pre-orders and contacts older than a date the operator picks, and
 * then offers to compact the database file. The constructor builds the date picker, preset by
 * defaultCutoff, and the two buttons. showEvent places and focuses the window on its first show
 * only. CmdDele_Click checks the date, asks one question per kind of data to fill a PurgeChoice,
 * and runs purgeBefore inside guardedWaiting under a core::log::Activity. Compaction is a second
 * step, logged on its own.
 */
#include "maintenance/purge_window.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/session.h"
#include "maintenance/purge_data.h"
#include "ui/lookups.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace maintenance {

using namespace ui;

FrmDele::FrmDele(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDele"));
    setWindowTitle(QStringLiteral("删除某一时间前的商品入出库、商品采购预售数据"));
    auto* label = new QLabel(QStringLiteral("选择要删除数据的截止日期"), this);
    label->setObjectName(QStringLiteral("Label1"));
    TxtDate = datePicker(this, "TxtDate");
    // Preset to 1 January three years back: in year Y the picker shows 1 January of Y−3, which
    // cutoffAllowed always accepts.
    setPickerDate(TxtDate, defaultCutoff(core::clock::today()));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&E)"));
    connect(CmdDele, &QPushButton::clicked, this, &FrmDele::CmdDele_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmDele::CmdExit_Click);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(TxtDate);
    layout->addWidget(CmdDele);
    layout->addWidget(CmdExit);
    resize(ui::px(7410), ui::px(825));
    setTabChain({TxtDate, CmdDele, CmdExit});
}

void FrmDele::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show; m_shown limits placement and focus to the first one, so a
    // later show keeps the window where it was left.
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    TxtDate->setFocus();
}

void FrmDele::CmdDele_Click()
{
    // The confirmation comes before the date checks, so a refused date is reported only after the
    // operator has agreed.
    if (!msgbox::question(QStringLiteral("确认要删除吗？")))
        return;
    const QDate cutoff = pickerDate(TxtDate);
    if (!cutoff.isValid()) {
        msgbox::info(QStringLiteral("选择要删除数据的截止日期"));
        TxtDate->setFocus();
        return;
    }
    // today − 1 year is the latest date allowed; a later one is refused here, before any question
    // about the kinds of data.
    if (!cutoffAllowed(cutoff, core::clock::today())) {
        msgbox::info(QStringLiteral("不能删除系统中一年内的数据"));
        TxtDate->setFocus();
        return;
    }
    // Every question first, then one transaction: all that was chosen goes, or nothing.
    PurgeChoice choice;
    choice.sales = msgbox::question(QStringLiteral("删除以前年度的会员消费数据吗?"));
    choice.preorders = msgbox::question(QStringLiteral("删除以前年度的会员预订商品数据吗?"));
    choice.contacts = msgbox::question(QStringLiteral("删除以前年度的会员联系数据吗?"));
    const bool any = choice.sales || choice.preorders || choice.contacts;
    // aloneOrAgreed is asked only when something would be deleted; when it returns false, nothing
    // is deleted and no message follows.
    if (any && !aloneOrAgreed(QStringLiteral("删除以前年度数据")))
        return;
    if (any) {
        core::log::Activity purge(objectName(), QStringLiteral("删除以前年度数据"));
        // On failure the handler returns without succeeded(), so the Activity records no success
        // and the completion message is skipped.
        if (!guardedWaiting([&] { purgeBefore(core::session().db(), cutoff, choice); }))
            return;
        QStringList what;
        if (choice.sales)
            what << QStringLiteral("会员消费");
        if (choice.preorders)
            what << QStringLiteral("预订商品");
        if (choice.contacts)
            what << QStringLiteral("会员联系");
        // The log names the cutoff and the chosen kinds: sales and contacts give "<yyyy-MM-dd>
        // 以前的会员消费、会员联系".
        purge.succeeded(QStringLiteral("%1 以前的%2").arg(cutoff.toString(QStringLiteral("yyyy-MM-dd")), what.join(u'、')));
    }
    // Shown also when every question was answered no, when nothing was deleted.
    msgbox::info(QStringLiteral("删除数据完毕"));
    // The file keeps its size until it is compacted.
    if (any && msgbox::question(QStringLiteral("是否压缩数据库文件，释放删除数据所占的磁盘空间？"))) {
        core::log::Activity compaction(objectName(), QStringLiteral("压缩数据库文件"));
        if (guardedWaiting([&] { compact(core::session().db()); }))
            compaction.succeeded();
    }
}

void FrmDele::CmdExit_Click()
{
    host().close(this);
}

}  // namespace maintenance
