#pragma once

#include "masterdata/methods_data.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace ui {
class FlexGrid;
}

namespace masterdata {

// The grid of consumption methods, ratios and notes, edited in its cells:
// a method list over the method cell, a ratio list over the ratio cell,
// a box over the note cell; Enter walks method → ratio → note → the next
// row's method. The member discount window and the batch window share it.
class MethodGrid : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString formatString;  // the three column captions
        int methodWidth = 1800;
        int ratioWidth = 1200;
        int noteWidth = -1;    // twips; -1: the rest of the grid's width
        // Enter on the empty method does nothing (else it goes on to the
        // ratio, and saving stops at that row).
        bool emptyMethodStays = false;
    };

    MethodGrid(QWidget* parent, const Options& options);

    ui::FlexGrid* grid() const { return MSFGrid; }

    // One row per method of 折价类型 and the method list's names (sorted,
    // an empty entry first). Throws db::Error.
    void loadMethods(db::Database& db);
    int methodCount() const { return m_methods; }
    // Empties the cells; the grid keeps one row per method.
    void clearRows();
    // Shows stored rows from row 1 on; the grid grows when there are more
    // rows than methods.
    void setRows(const std::vector<MemberMethodRow>& rows);
    // The grid's rows, a note still in its editor included.
    std::vector<MemberMethodRow> rows();

    // A click on cell (row, col); row 0 is the header.
    void MSFGrid_Click(int row, int col);
    void openMethodEditor(int row);
    // The method list in row `row`, showing the empty entry.
    void openEmptyMethodEditor(int row);
    void hideEditors();
    // The method and ratio lists only.
    void hideListEditors();

signals:
    // Escape in an editor: the editor has closed (a note is kept).
    void escaped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditor(QWidget* editor, int row, int col);
    void openRatioEditor(int row, const QString& method);
    void openNoteEditor(int row);
    bool editorKey(QWidget* editor, QKeyEvent* key);
    bool rowHasMethod(int row) const;

    Options m_options;
    ui::FlexGrid* MSFGrid = nullptr;
    QComboBox* CboXfFs = nullptr;
    QComboBox* CboZjBl = nullptr;
    QLineEdit* TxtXfSm = nullptr;
    int m_methods = 0;
    int m_row = 1;
    int m_col = 0;
};

}  // namespace masterdata
