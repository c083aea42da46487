/*
 * Builds the shared frame of a record window from a RecordWindowSetup: the sort option frames, the
 * command buttons, the browse grid and the hooks that clear and reload the window. A derived
 * window supplies Qpcls and reload. It calls bind to route 保存, 修改, 删除 and grid clicks to its own
 * field table and flow, then layOut once and tabChain to place its entry controls. Clicks on sort
 * options call reload, each activation calls Qpcls, and the grid's column widths are read from and
 * written to the store under the setup's window number.
 */
#include "masterdata/record_window.h"

#include "ui/export_grid.h"
#include "ui/grid_widths.h"
#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace masterdata {

RecordWindow::RecordWindow(const RecordWindowSetup& setup, QWidget* parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(QString::fromLatin1(setup.name));
    setWindowTitle(setup.caption);
    setFont(QFont(QStringLiteral("宋体"), 9));

    OptPlxs = ui::optionButton(this, "OptPlxs", QStringLiteral("升序"), true);
    OptPljs = ui::optionButton(this, "OptPljs", QStringLiteral("降序"));
    m_order = ui::optionFrame(this, QStringLiteral("排序方法"), {OptPlxs, OptPljs});
    auto* keys = new QGroupBox(QStringLiteral("排序内容"), this);
    auto* keyLayout = new QHBoxLayout(keys);
    for (const RecordWindowSetup::SortKey& key : setup.sortKeys) {
        // Only the first key starts checked, because m_sortKeys is still empty when it is made.
        // The keys share the group box as parent, so they form one choice apart from the direction
        // options.
        QRadioButton* r = ui::optionButton(keys, key.name, key.caption, m_sortKeys.empty());
        keyLayout->addWidget(r);
        m_sortKeys.push_back(r);
    }
    m_keys = keys;
    // A sort choice reloads the grid at once (the buttons stay as they are).
    for (QRadioButton* r : m_sortKeys)
        connect(r, &QRadioButton::clicked, this, [this] { reload(); });
    for (QRadioButton* r : {OptPlxs, OptPljs})
        connect(r, &QRadioButton::clicked, this, [this] { reload(); });

    CmdSave = ui::commandButton(this, "CmdSave", QStringLiteral("保存(&B)"));
    CmdEdit = ui::commandButton(this, "CmdEdit", QStringLiteral("修改(&X)"));
    CmdDele = ui::commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdLink = ui::commandButton(this, "CmdLink", QStringLiteral("导入(&L)"));
    CmdInto = ui::commandButton(this, "CmdInto", QStringLiteral("导出(&I)"));
    CmdQcls = ui::commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdExit = ui::commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    connect(CmdSave, &QPushButton::clicked, this, &RecordWindow::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &RecordWindow::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &RecordWindow::CmdDele_Click);
    connect(CmdLink, &QPushButton::clicked, this, &RecordWindow::CmdLink_Click);
    connect(CmdInto, &QPushButton::clicked, this, &RecordWindow::CmdInto_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &RecordWindow::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &RecordWindow::CmdExit_Click);
    // CmdHelp stays null when the setup has no help caption, so code that touches it must check it
    // first.
    if (!setup.helpCaption.isEmpty()) {
        CmdHelp = ui::commandButton(this, "CmdHelp", setup.helpCaption);
        connect(CmdHelp, &QPushButton::clicked, this, &RecordWindow::CmdHelp_Click);
    }

    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(setup.formatString);
    MSFGrid->setFixedCols(setup.fixedCols);
    MSFGrid->setRowHeight(300);
    connect(MSFGrid, &ui::FlexGrid::rowClicked, this, [this](int row) { MSFGrid_Click(row); });
    resize(ui::px(11805), ui::px(7125));

    // Every activation, the first display and each return from a window
    // opened here, starts afresh; the first one puts the cursor in the code.
    ui::onActivation(this, [this] {
        // The lambda runs only on activation, after the derived window is fully built, so this
        // call reaches the derived Qpcls.
        Qpcls();
        // m_codeBox comes from bind. While it is null the focus is left alone and m_shown stays
        // false, so the first-focus step is tried again on the next activation.
        if (!m_shown && m_codeBox) {
            m_shown = true;
            m_codeBox->setFocus();
        }
    });
}

QBoxLayout* RecordWindow::frame(std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> under,
                                QLayout* below)
{
    // The buttons are kept in the window's order for setButtonsEnabled and tabChain, so layOut
    // must run before either of them.
    m_commands.assign(buttons.begin(), buttons.end());
    auto* top = new QHBoxLayout;
    top->addLayout(ui::buttonColumn(buttons, under));
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(m_order);
    sorts->addWidget(m_keys, 1);
    // The vertical layout goes on the window itself, so the frame is built once per window. It
    // holds the top row with the buttons, then the sort row, then the grid taking the spare
    // height, then the optional below layout.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sorts);
    layout->addWidget(MSFGrid, 1);
    if (below)
        layout->addLayout(below);
    // Returning the top row lets layOut put the entry part at index 0, to the left of the button
    // column, with stretch 1 so it takes the width the buttons leave.
    return top;
}

void RecordWindow::layOut(QLayout* entry, std::initializer_list<QPushButton*> buttons,
                          std::initializer_list<QWidget*> under, QLayout* below)
{
    frame(buttons, under, below)->insertLayout(0, entry, 1);
}

void RecordWindow::layOut(QWidget* entry, std::initializer_list<QPushButton*> buttons,
                          std::initializer_list<QWidget*> under, QLayout* below)
{
    frame(buttons, under, below)->insertWidget(0, entry, 1);
}

void RecordWindow::tabChain(std::initializer_list<QWidget*> entries)
{
    // The tab order is the entries, then m_commands, ascending, descending, the sort keys and the
    // grid. It relies on m_commands, so it needs layOut to have run.
    std::vector<QWidget*> chain(entries);
    chain.insert(chain.end(), m_commands.begin(), m_commands.end());
    chain.push_back(OptPlxs);
    chain.push_back(OptPljs);
    chain.insert(chain.end(), m_sortKeys.begin(), m_sortKeys.end());
    chain.push_back(MSFGrid);
    ui::setTabChain(chain);
}

void RecordWindow::setButtonsEnabled(bool on)
{
    for (QPushButton* b : m_commands)
        b->setEnabled(on);
}

int RecordWindow::sortChoice() const
{
    // m_sortKeys was filled in the order of m_setup.sortKeys, so index i maps the checked button
    // to its value. For example, with values 3, 7 and 9 and the second button checked, the result
    // is 7.
    for (size_t i = 0; i < m_sortKeys.size(); ++i)
        if (m_sortKeys[i]->isChecked())
            return m_setup.sortKeys[i].value;
    // This is reached only when no key is checked. It returns the first key's value, or 0 when the
    // setup lists no keys.
    return m_setup.sortKeys.empty() ? 0 : m_setup.sortKeys.front().value;
}

bool RecordWindow::descending() const
{
    return OptPljs->isChecked();
}

void RecordWindow::ReadColW()
{
    // The last argument is true unless keepHeader is set, which lets the store give the header its
    // height on the first opening.
    ui::ReadColW(MSFGrid, m_setup.windowNumber, m_setup.columns, !m_setup.keepHeader);
}

void RecordWindow::WriteColW()
{
    ui::WriteColW(MSFGrid, m_setup.windowNumber, m_setup.columns);
}

void RecordWindow::CmdLink_Click()
{
    // The kind is copied into the callback, so the callback needs nothing from this window. A
    // window that is not an ImportWindow is left as it was opened.
    const QString kind = m_setup.linkKind;
    ui::host().open(QStringLiteral("FrmLink"), this, [kind](QWidget* w) {
        if (auto* import = dynamic_cast<ui::ImportWindow*>(w))
            import->setKind(kind);
    });
}

void RecordWindow::CmdInto_Click()
{
    // Without an export layout in the setup, 导出 does nothing.
    if (m_setup.exportLayout)
        ui::ExportGrid(MSFGrid, *m_setup.exportLayout, CmdInto);
}

void RecordWindow::CmdQcls_Click()
{
    Qpcls();
    if (m_codeBox)
        m_codeBox->setFocus();
}

void RecordWindow::CmdHelp_Click()
{
    ui::openHelp(this, m_setup.helpTopic);
}

void RecordWindow::CmdExit_Click()
{
    // The widths are written before the close, while the grid still holds them.
    WriteColW();
    ui::host().close(this);
}

}  // namespace masterdata
