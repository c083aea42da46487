#pragma once

#include "masterdata/record_commands.h"
#include "ui/export.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QBoxLayout;
class QLayout;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace masterdata {

// What a record window is, as data: its browse grid and its sort choices.
struct RecordWindowSetup {
    const char* name = "";
    QString caption;
    int windowNumber = 0;   // its row of the column-width store
    int columns = 0;
    QString formatString;
    int fixedCols = 0;
    // The grid keeps its own header height instead of 300 twips on the
    // first opening.
    bool keepHeader = false;
    // 排序内容: option name, caption and the window's own value for it;
    // the first is the default.
    struct SortKey {
        const char* name;
        QString caption;
        int value;
    };
    std::vector<SortKey> sortKeys;
    const ui::ExportLayout* exportLayout = nullptr;
    QString linkKind;     // what the import window imports
    QString helpCaption;  // empty: the window has no help button
    QString helpTopic;
};

// The frame of the member, goods and employee windows: the browse grid
// with its widths, the two sort frames that reload it, the command buttons
// with the flow behind 保存, 修改 and 删除, the activation that starts
// afresh, import, export, help and the exit.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    // Clears the entry controls and reloads the grid.
    virtual void Qpcls() = 0;

    void CmdSave_Click() { m_save(); }
    void CmdEdit_Click() { m_change(); }
    void CmdDele_Click() { m_remove(); }
    // 导入: the worksheet import, in front of this window.
    void CmdLink_Click();
    // 导出: the grid into a workbook.
    void CmdInto_Click();
    // 清屏: afresh, the focus on the code.
    void CmdQcls_Click();
    void CmdHelp_Click();
    // 退出: the widths are kept, the window closes and the menus come back.
    void CmdExit_Click();
    // A click on a grid row shows that record.
    void MSFGrid_Click(int row) { m_showRow(row); }

protected:
    explicit RecordWindow(const RecordWindowSetup& setup, QWidget* parent = nullptr);

    // Fills the grid in the chosen order (the window's MsfAdd…).
    virtual void reload() = 0;

    // The window's field table and command flow behind the commands.
    // The table and the flow are the window's own members: they live as
    // long as it does.
    template <typename Record, typename Field>
    void bind(const RecordFields<Record, Field>& fields, const RecordFlow<Record>& flow)
    {
        m_save = [&flow] { flow.save(); };
        m_change = [&flow] { flow.change(); };
        m_remove = [&flow] { flow.remove(); };
        m_showRow = [this, &fields](int row) { fields.showClickedRow(MSFGrid, row); };
        m_codeBox = flow.codeBox;
    }
    template <typename Record, typename Field>
    void bind(RecordFields<Record, Field>&&, RecordFlow<Record>&&) = delete;

    // The entry part beside the command buttons (in the window's order,
    // with what goes under them), the sort frames, the grid and, when
    // given, what goes under it. The buttons are disabled while the window
    // clears and reloads.
    void layOut(QLayout* entry, std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> under = {},
                QLayout* below = nullptr);
    void layOut(QWidget* entry, std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> under = {},
                QLayout* below = nullptr);
    void setButtonsEnabled(bool on);
    // Tab runs through the entry controls first, then the command buttons,
    // the sort options and the grid (the frame's own widgets are made
    // before the window's, which would put them first).
    void tabChain(std::initializer_list<QWidget*> entries);
    // The value of the chosen 排序内容, and the direction.
    int sortChoice() const;
    bool descending() const;
    void ReadColW();
    void WriteColW();

    ui::FlexGrid* MSFGrid = nullptr;
    QRadioButton* OptPlxs = nullptr;
    QRadioButton* OptPljs = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdLink = nullptr;
    QPushButton* CmdInto = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdHelp = nullptr;  // only where the setup names a help caption
    QPushButton* CmdExit = nullptr;

private:
    QBoxLayout* frame(std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> under, QLayout* below);

    std::function<void()> m_save;
    std::function<void()> m_change;
    std::function<void()> m_remove;
    std::function<void(int)> m_showRow;
    QWidget* m_codeBox = nullptr;
    bool m_shown = false;

    RecordWindowSetup m_setup;
    std::vector<QRadioButton*> m_sortKeys;
    std::vector<QPushButton*> m_commands;
    QWidget* m_order = nullptr;
    QWidget* m_keys = nullptr;
};

}  // namespace masterdata
