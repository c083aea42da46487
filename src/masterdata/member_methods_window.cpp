/*
 * Edits one member's consumption methods in a MethodGrid. The constructor loads the method list;
 * the opener sets the member through setMember; the first show places the window and runs
 * Activate, which loads that member's rows and opens the editor on row 1. Saving writes the grid's
 * rows for the member through saveMemberMethods, only for user level 1 and after a confirmation.
 * Nothing is loaded or saved while no member is set.
 */
#include "masterdata/member_methods_window.h"

#include "core/session.h"
#include "masterdata/method_grid.h"
#include "masterdata/methods_data.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace masterdata {

FrmHyKl::FrmHyKl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHyKl"));
    setWindowTitle(QStringLiteral("会员消费方式编辑"));
    setMouseTracking(true);

    // Load
    m_grid = new MethodGrid(this, {QStringLiteral("^消费方式|^折价比例|<附注说明"), 1800, 1200, -1, false});
    grid()->setToolTip(QStringLiteral("当光标在附注说明栏中时,按ESC键,退出结束编辑,或直接按保存修改键即可"));
    grid()->setRows(6);

    CmdSave = ui::commandButton(this, "CmdSave", QStringLiteral("保存修改(&O)"));
    CmdExit = ui::commandButton(this, "CmdExit", QStringLiteral("关闭退出(&E)"));
    connect(CmdSave, &QPushButton::clicked, this, &FrmHyKl::CmdSave_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHyKl::CmdExit_Click);
    // Escape in a cell editor moves focus to the save button, as the tooltip says.
    connect(m_grid, &MethodGrid::escaped, this, [this] { CmdSave->setFocus(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Its own size, not the smaller one its contents would ask for.
    setMinimumSize(ui::px(8600), ui::px(4200));

    ui::guarded([&] { m_grid->loadMethods(core::session().db()); });
}

ui::FlexGrid* FrmHyKl::grid() const
{
    return m_grid->grid();
}

void FrmHyKl::setMember(const QString& code)
{
    m_member = code;
}

void FrmHyKl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_shown limits the placing and Activate to the first show, so showing the window again keeps
    // its place and rows.
    if (m_shown)
        return;
    m_shown = true;
    // Centred across the main window, near its top.
    ui::placeChildBy(this, [](QSize free, QSize child) {
        // With a free width of 1000 and a child of 600 the x is 200. A child wider than the free
        // space is clamped to 0, and the top is always px(100).
        return QPoint(qMax(0, (free.width() - child.width()) / 2), ui::px(100));
    });
    Activate();
}

void FrmHyKl::Activate()
{
    HyZjQk();
    // Row 1 is the first data row, as row 0 is the header.
    grid()->setRow(1);
    grid()->setCol(0);
    m_grid->openMethodEditor(1);
}

void FrmHyKl::HyZjQk()
{
    if (m_member.isEmpty())
        return;
    ui::guarded([&] { m_grid->setRows(memberMethodRows(core::session().db(), m_member)); });
}

void FrmHyKl::MSFGrid_Click(int row, int col)
{
    m_grid->MSFGrid_Click(row, col);
}

void FrmHyKl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Mouse tracking is on, so any move over the window's own area hides the grid's editors, not
    // only a click.
    m_grid->hideEditors();
}

void FrmHyKl::CmdSave_Click()
{
    // Only user level 1 may save; other users get a message and nothing is written.
    if (core::session().UserLevel != 1) {
        ui::msgbox::info(QStringLiteral("你非本系统的管理人员，你无权进行此操作"));
        return;
    }
    if (!ui::msgbox::question(QStringLiteral("除说明附注栏中可以不输入外，每行内容应输入完整，否则数据不能保存") +
                          QStringLiteral("\n\n") + QStringLiteral("保存上表中的内容吗?")))
        return;
    // Without a member there is nobody to save the rows for.
    if (m_member.isEmpty())
        return;
    // The rows are taken from the grid before the wait cursor and the write.
    const std::vector<MemberMethodRow> rows = m_grid->rows();
    const bool saved = ui::guarded([&] {
        ui::WaitCursor wait;
        saveMemberMethods(core::session().db(), m_member, rows);
    });
    // The message shows only when guarded reports that the save went through.
    if (saved)
        ui::msgbox::info(QStringLiteral("数据保存完毕"));
}

void FrmHyKl::CmdExit_Click()
{
    ui::host().close(this);
}

}  // namespace masterdata
