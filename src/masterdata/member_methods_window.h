#pragma once

#include "ui/window_host.h"

#include <QWidget>

class QPushButton;

namespace ui {
class FlexGrid;
}

namespace masterdata {

class MethodGrid;

// 会员消费方式编辑: one member's consumption methods and his own ratio for
// each, edited in the grid's cells. The window that opens it (the member
// window, the member query) hands over the member and stays disabled, and
// behind this one, until it closes.
class FrmHyKl : public QWidget, public ui::MemberWindow {
    Q_OBJECT
public:
    explicit FrmHyKl(QWidget* parent = nullptr);

    // The member whose methods are edited; set before the window shows.
    void setMember(const QString& code);
    // The same from a window of another part of the program; the name is
    // the window's own lookup.
    void setMember(const QString& code, const QString&) override { setMember(code); }

    // The window's activation: reload the member's rows, editor on row 1.
    void Activate();
    void HyZjQk();
    // A click on cell (row, col) of the grid; row 0 is the header.
    void MSFGrid_Click(int row, int col);
    void CmdSave_Click();
    void CmdExit_Click();

    ui::FlexGrid* grid() const;
    const QString& member() const { return m_member; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MethodGrid* m_grid = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdExit = nullptr;

    QString m_member;
    bool m_shown = false;
};

}  // namespace masterdata
