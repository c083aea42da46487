#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace masterdata {

// 会员消费方式编辑: one member's consumption methods and his own ratio for
// each, edited in the grid's cells. The window that opens it (the member
// window, the member query) hands over the member and stays disabled, and
// behind this one, until it closes.
class FrmHyKl : public QWidget {
    Q_OBJECT
public:
    explicit FrmHyKl(QWidget* parent = nullptr);

    // The member whose methods are edited; set before the window shows.
    void setMember(const QString& code);

    // The window's activation: reload the member's rows, editor on row 1.
    void Activate();
    void HyZjQk();
    // A click on cell (row, col) of the grid; row 0 is the header.
    void MSFGrid_Click(int row, int col);
    void CmdSave_Click();
    void CmdExit_Click();

    ui::FlexGrid* grid() const { return MSFGrid; }
    const QString& member() const { return m_member; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void hideEditors();
    void placeEditor(QWidget* editor, int row, int col);
    void openMethodEditor(int row);
    void openRatioEditor(int row, const QString& method);
    void openNoteEditor(int row);
    void editorKey(QWidget* editor, QKeyEvent* key, bool& swallow);
    bool rowHasMethod(int row) const;

    ui::FlexGrid* MSFGrid = nullptr;
    QComboBox* CboXfFs = nullptr;
    QComboBox* CboZjBl = nullptr;
    QLineEdit* TxtXfSm = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdExit = nullptr;

    QString m_member;
    int m_row = 1;
    int m_col = 0;
    bool m_shown = false;
};

}  // namespace masterdata
