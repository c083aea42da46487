/*
 * Builds a query window from its setup: a grid, a count label, find, clear, export and exit
 * buttons, and sort controls. The sort controls are either two combo boxes or two groups of radio
 * buttons. CmdFind_Click asks criteria() for the conditions and runs rows() against the session
 * database with orderByClause(). It then fills the grid, calling found() before the fill and
 * filled() after it. tabChain() must be called to set the focus order and the criteria list that
 * nextCriterion() and the first show rely on. A sort change reruns the query once the grid holds
 * more than resortAbove rows.
 */
#include "ui/query_window.h"

#include "core/session.h"
#include "ui/export_grid.h"
#include "ui/grid_widths.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

// With sortLists set, the constructor returns after the combos, so OptPlxs, OptPljs, sortOrder and
// sortKey are not created in that mode. sortCaption(), orderByClause() and tabChain() check the
// same flag before they touch either set.
QueryWindow::QueryWindow(const QueryWindowSetup& setup, QWidget* parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(QString::fromLatin1(setup.name));
    setWindowTitle(setup.caption);

    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(setup.formatString);
    MSFGrid->setFixedCols(setup.fixedCols);
    MSFGrid->setRowHeight(300);
    connect(MSFGrid, &ui::FlexGrid::rowClicked, this, &QueryWindow::MSFGrid_Click);

    LabSl = new QLabel(this);
    LabSl->setObjectName(QStringLiteral("LabSl"));
    LabSl->setAlignment(Qt::AlignCenter);

    CmdFind = ui::commandButton(this, "CmdFind", setup.findCaption);
    CmdQcls = ui::commandButton(this, "CmdQcls", setup.clearCaption);
    CmdPint = ui::commandButton(this, "CmdPint", setup.exportCaption);
    CmdExit = ui::commandButton(this, "CmdExit", setup.exitCaption);
    connect(CmdFind, &QPushButton::clicked, this, &QueryWindow::CmdFind_Click);
    connect(CmdPint, &QPushButton::clicked, this, &QueryWindow::CmdPint_Click);
    connect(CmdExit, &QPushButton::clicked, this, &QueryWindow::CmdExit_Click);
    // m_busy holds the buttons disabled while the grid fills; alsoBusy() appends more.
    m_busy = {CmdFind, CmdQcls, CmdPint, CmdExit};

    if (setup.sortLists) {
        CboPxFs = ui::combo(this, "CboPxFs", false);
        CboPxFs->addItems(ui::sortedChinese({kAscending, kDescending}));
        CboPxNr = ui::combo(this, "CboPxNr", false);
        QStringList keys;
        for (const SortColumn& s : setup.sorts)
            keys << s.caption;
        CboPxNr->addItems(ui::sortedChinese(keys));
        resetSortLists();
        for (QComboBox* c : {CboPxFs, CboPxNr})
            connect(c, &QComboBox::activated, this, &QueryWindow::resort);
        return;
    }
    OptPlxs = ui::optionButton(this, "OptPlxs", kAscending, true);
    OptPljs = ui::optionButton(this, "OptPljs", kDescending);
    sortOrder = ui::optionFrame(this, QStringLiteral("排序方法"), {OptPlxs, OptPljs});
    sortKey = new QGroupBox(QStringLiteral("排序内容"), this);
    auto* keys = new QHBoxLayout(sortKey);
    // Radio buttons pair sorts with sortNames by index, so entries beyond the shorter list get no
    // button. Only the first button starts checked.
    for (size_t i = 0; i < setup.sorts.size() && i < setup.sortNames.size(); ++i) {
        QRadioButton* r = ui::optionButton(sortKey, setup.sortNames[i], setup.sorts[i].caption, i == 0);
        keys->addWidget(r);
        m_sortButtons.push_back(r);
    }
    for (QRadioButton* r : m_sortButtons)
        connect(r, &QRadioButton::clicked, this, &QueryWindow::resort);
    for (QRadioButton* r : {OptPlxs, OptPljs})
        connect(r, &QRadioButton::clicked, this, &QueryWindow::resort);
}

// The criteria are kept for nextCriterion(). After them come the commands, then the sort controls,
// and the grid last, so tabbing ends at the grid.
void QueryWindow::tabChain(std::initializer_list<QWidget*> criteria, std::initializer_list<QWidget*> commands)
{
    m_criteria.assign(criteria.begin(), criteria.end());
    std::vector<QWidget*> chain(criteria);
    chain.insert(chain.end(), commands.begin(), commands.end());
    // The first criterion gets focus on first show, or the first command when no criteria are
    // given.
    if (!chain.empty())
        m_first = chain.front();
    if (m_setup.sortLists) {
        chain.push_back(CboPxFs);
        chain.push_back(CboPxNr);
    } else {
        chain.push_back(OptPlxs);
        chain.push_back(OptPljs);
        chain.insert(chain.end(), m_sortButtons.begin(), m_sortButtons.end());
    }
    chain.push_back(MSFGrid);
    ui::setTabChain(chain);
}

bool QueryWindow::nextCriterion(QWidget* control)
{
    const auto at = std::find(m_criteria.begin(), m_criteria.end(), control);
    if (at == m_criteria.end())
        return false;
    // From the last criterion, focus moves to CmdFind. A control outside the list returns false,
    // so the caller can handle that key some other way.
    ui::focusSelect(at + 1 == m_criteria.end() ? static_cast<QWidget*>(CmdFind) : *(at + 1));
    return true;
}

void QueryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is set only on the first show, not each time the window is shown again.
    if (m_shown)
        return;
    m_shown = true;
    if (m_first)
        m_first->setFocus();
}

void QueryWindow::layOutWithSortFrames(QLayout* top)
{
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(sortOrder);
    sorts->addWidget(sortKey, 1);
    sorts->addWidget(LabSl);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sorts);
    layout->addWidget(MSFGrid, 1);
}

void QueryWindow::ReadColW()
{
    ui::ReadColW(MSFGrid, m_setup.windowNumber, m_setup.columns, !m_setup.keepHeader);
}

void QueryWindow::WriteColW()
{
    ui::WriteColW(MSFGrid, m_setup.windowNumber, m_setup.columns);
}

void QueryWindow::resetSortLists()
{
    if (!m_setup.sortLists)
        return;
    ui::setComboText(CboPxFs, m_setup.defaultDescending ? kDescending : kAscending);
    if (!m_setup.sorts.empty())
        ui::setComboText(CboPxNr, m_setup.sorts.front().caption);
}

QString QueryWindow::sortCaption() const
{
    if (m_setup.sortLists)
        return CboPxNr->currentText();
    for (QRadioButton* r : m_sortButtons)
        if (r->isChecked())
            return r->text();
    return QString();
}

QString QueryWindow::orderByClause() const
{
    // In list mode, descending is read by comparing the combo's text with kDescending. In radio
    // mode it is read from OptPljs.
    const bool descending = m_setup.sortLists ? CboPxFs->currentText() == kDescending : OptPljs->isChecked();
    return orderBy(m_setup.sorts, sortCaption(), descending);
}

void QueryWindow::alsoBusy(std::initializer_list<QPushButton*> buttons)
{
    m_busy.insert(m_busy.end(), buttons.begin(), buttons.end());
}

void QueryWindow::noRows()
{
    ui::msgbox::info(QStringLiteral("没有符合查询条件的内容"));
}

void QueryWindow::CmdFind_Click()
{
    // With clearFirst, the old rows and count go before criteria() is asked, so a rejected
    // criterion leaves an empty grid. Without it, the previous result stays until new rows arrive.
    if (m_setup.clearFirst) {
        MSFGrid->clearRows();
        LabSl->clear();
    }
    const std::optional<Criteria> where = criteria();
    if (!where)
        return;
    std::vector<QStringList> found;
    const bool ran = ui::guarded([&] {
        ui::WaitCursor wait;
        found = rows(core::session().db(), *where, orderByClause());
    });
    if (!ran)
        return;
    if (found.empty()) {
        noRows();
        return;
    }
    // found() receives the row count before the grid is filled.
    this->found(int(found.size()));
    // Disabling the pressed button moves the focus away; it comes back after.
    QPointer<QWidget> focus = QApplication::focusWidget();
    for (QPushButton* b : m_busy)
        b->setEnabled(false);
    ui::fillGrid(MSFGrid, std::move(found), LabSl);
    // The merged column follows whichever sort is selected now.
    MSFGrid->setMergedColumn(mergedColumn(m_setup.sorts, sortCaption()));
    filled();
    for (QPushButton* b : m_busy)
        b->setEnabled(true);
    if (focus && focus->isEnabled() && isAncestorOf(focus))
        focus->setFocus();
}

void QueryWindow::resort()
{
    // Before the first query a sort choice changes nothing.
    if (MSFGrid->rows() > m_setup.resortAbove)
        CmdFind_Click();
}

void QueryWindow::CmdPint_Click()
{
    // Without an export layout, the button does nothing.
    if (m_setup.exportLayout)
        ExportGrid(MSFGrid, *m_setup.exportLayout, CmdPint);
}

void QueryWindow::CmdExit_Click()
{
    // Column widths are saved before the host closes the window.
    WriteColW();
    ui::host().close(this);
}

void QueryWindow::MSFGrid_Click(int row)
{
    // Clicks on rows that ui::isDataRow rejects are ignored. The wait cursor stays until
    // rowClicked() returns.
    if (!ui::isDataRow(MSFGrid, row))
        return;
    MSFGrid->setRow(row);
    ui::WaitCursor wait;
    rowClicked(row);
}

}  // namespace ui
