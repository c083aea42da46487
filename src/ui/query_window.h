#pragma once

#include "ui/criteria.h"
#include "ui/export.h"

#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;

namespace db {
class Database;
}

namespace ui {

class FlexGrid;


// What a query window is, as data: its grid, its commands' captions, its
// sort choices and its export.
struct QueryWindowSetup {
    const char* name = "";       // the window's name, "FrmFdsp"
    QString caption;
    int windowNumber = 0;        // its row of the column-width store
    int columns = 0;
    QString formatString;        // the grid's captions with their alignment
    int fixedCols = 0;
    // The grid keeps its own header height instead of 300 twips until the
    // operator's widths are stored.
    bool keepHeader = false;
    QString findCaption = QStringLiteral("查询(&F)");
    QString clearCaption = QStringLiteral("清屏(&Q)");
    QString exportCaption;
    QString exitCaption = QStringLiteral("退出(&T)");
    const ExportLayout* exportLayout = nullptr;
    // 排序内容: the option button's name, then the sort columns (the first
    // is the default); 排序方法 is always 升序 / 降序. The base sorts Chinese
    // text in pinyin and merges the sort's grid column as the columns say.
    std::vector<const char*> sortNames;
    SortChoices sorts;
    // The sort is chosen from two drop-down lists (CboPxFs the direction,
    // CboPxNr the content, each sorted) instead of the option frames; the
    // first of `sorts` and `defaultDescending` are the initial choice.
    bool sortLists = false;
    bool defaultDescending = false;
    // A changed sort runs the query again when the grid has more rows than this.
    int resortAbove = 1;
    // 查询 empties the grid before its checks (else a refused or empty
    // query leaves the last result standing).
    bool clearFirst = false;
};

// The frame of the query windows: criteria supplied by the window, one
// query into the result grid with its count, sorting, column widths kept
// by window number, export, a row-click hook, and the exit through the
// window host.
class QueryWindow : public QWidget {
    Q_OBJECT
public:
    ui::FlexGrid* grid() const { return MSFGrid; }

    // 查询: the criteria, the query, the grid; "没有符合查询条件的内容"
    // when nothing matches.
    void CmdFind_Click();
    // The export button: the grid with the window's layout.
    virtual void CmdPint_Click();
    // 退出: the widths are kept, then the window closes.
    void CmdExit_Click();
    void MSFGrid_Click(int row);

protected:
    explicit QueryWindow(const QueryWindowSetup& setup, QWidget* parent = nullptr);

    // The window's criteria as conditions; nothing after a refusal (the
    // window has shown its message and put the focus on the criterion).
    virtual std::optional<Criteria> criteria() = 0;
    // The result rows, one text per grid column, in the given order.
    virtual std::vector<QStringList> rows(db::Database& db, const Criteria& where, const QString& orderBy) = 0;
    // A click on a data row.
    virtual void rowClicked(int row) { Q_UNUSED(row); }
    // The first criterion takes the focus when the window first shows.
    void showEvent(QShowEvent* event) override;
    // Nothing matched; the message by default.
    virtual void noRows();
    // Rows were found, before they fill the grid.
    virtual void found(int count) { Q_UNUSED(count); }
    // The grid has been filled with them.
    virtual void filled() {}

    // " ORDER BY …" of the sort frames.
    QString orderByClause() const;
    // The caption of the chosen 排序内容, empty when none is chosen.
    QString sortCaption() const;
    // The sort lists back to the window's initial choice.
    void resetSortLists();
    // Commands disabled while the grid fills, besides the four of the frame.
    void alsoBusy(std::initializer_list<QPushButton*> buttons);
    void ReadColW();
    void WriteColW();
    // Tab runs through the criteria first, then the commands, the sort
    // options and the grid.
    void tabChain(std::initializer_list<QWidget*> criteria, std::initializer_list<QWidget*> commands);
    // Enter in a criterion: the next one of tabChain's criteria takes the
    // focus with its text selected, 查询 after the last. False for a
    // control that is not a criterion.
    bool nextCriterion(QWidget* control);
    // The window's layout with the sort frames: `top` (criteria and
    // commands), then the two sort frames and the count, then the grid.
    void layOutWithSortFrames(QLayout* top);

    ui::FlexGrid* MSFGrid = nullptr;
    QLabel* LabSl = nullptr;
    QPushButton* CmdFind = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdPint = nullptr;
    QPushButton* CmdExit = nullptr;
    QRadioButton* OptPlxs = nullptr;
    QRadioButton* OptPljs = nullptr;
    // The two sort frames, for the window's layout.
    QGroupBox* sortOrder = nullptr;
    QGroupBox* sortKey = nullptr;
    // Or the two sort lists.
    QComboBox* CboPxFs = nullptr;
    QComboBox* CboPxNr = nullptr;

private:
    void resort();

    QueryWindowSetup m_setup;
    std::vector<QWidget*> m_criteria;
    QWidget* m_first = nullptr;
    bool m_shown = false;
    std::vector<QRadioButton*> m_sortButtons;
    std::vector<QPushButton*> m_busy;
};

}  // namespace ui
