/*
 * Shows the sale lines of the member handed over through setMember, sorted by the key and
 * direction chosen in two combos. The first show lists them and each choice in a combo lists them
 * again. Column widths start from built-in defaults, are replaced by those saved under
 * kWindowNumber, and are saved again when Command1 closes the window.
 */
#include "sales/recent_sales_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "ui/grid_widths.h"
#include "sales/till_data.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sales {

using namespace ui;

namespace {

}  // namespace

FrmHyxf::FrmHyxf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHyxf"));
    setWindowTitle(QStringLiteral("会员近三个月内消费情况浏览"));

    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral("<时间|<商品名称|<规格|<单位|>消费数量|>定价|>售价|>消费金额|<地址"));
    MSFGrid->setRowHeight(300);
    const int widths[] = {1200, 1800, 1000, 1000, 1400, 1100, 1100, 1800, 2800};
    for (int c = 0; c < 9; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    // Stored widths for the nine columns override the defaults set just above.
    ui::ReadColW(MSFGrid, kWindowNumber, 9);

    CboPxfs = combo(this, "CboPxfs", false);
    // The captions are sorted before they are added, so index 0 is the first in sorted order, not
    // the first in the code.
    CboPxfs->addItems(sortedChinese({QStringLiteral("升序"), QStringLiteral("降序")}));
    CboPxfs->setCurrentIndex(0);
    CboPxnr = combo(this, "CboPxnr", false);
    QStringList keys;
    for (const ui::SortColumn& s : recentSaleSorts())
        keys << s.caption;
    CboPxnr->addItems(sortedChinese(keys));
    CboPxnr->setCurrentIndex(0);
    for (QComboBox* c : {CboPxfs, CboPxnr})
        connect(c, &QComboBox::activated, this, &FrmHyxf::list);
    Command1 = commandButton(this, "Command1", QStringLiteral("关闭退出"));
    connect(Command1, &QPushButton::clicked, this, &FrmHyxf::Command1_Click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    bottom->addWidget(CboPxfs);
    bottom->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    bottom->addWidget(CboPxnr);
    bottom->addStretch();
    bottom->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFGrid, 1);
    layout->addLayout(bottom);
    resize(ui::px(11805), ui::px(6000));
}

void FrmHyxf::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list is loaded once, on the first show, when the member has been handed over.
    if (m_shown)
        return;
    m_shown = true;
    list();
    Command1->setFocus();
}

void FrmHyxf::list()
{
    // Without both a key and a direction there is nothing to sort by, so the grid is left
    // untouched.
    if (CboPxfs->currentText().isEmpty() || CboPxnr->currentText().isEmpty())
        return;
    std::vector<QStringList> rows;
    // The close button is off while the query runs and back on afterwards, whether or not the
    // query succeeds.
    Command1->setEnabled(false);
    guardedWaiting([&] {
        rows = recentSaleRows(core::session().db(), m_member, core::clock::today(), CboPxnr->currentText(),
                              CboPxfs->currentText() == u"降序");
    });
    // Nothing found leaves the list as it was.
    if (!rows.empty())
        MSFGrid->setData(std::move(rows));
    Command1->setEnabled(true);
}

void FrmHyxf::Command1_Click()
{
    // The current widths are saved before the window closes, so the next opening shows the columns
    // as the user left them.
    ui::WriteColW(MSFGrid, kWindowNumber, 9);
    host().close(this);
}

}  // namespace sales
