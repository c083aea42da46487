#pragma once

#include "sales/preorder_data.h"
#include "ui/window_host.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace sales {

// 会员预订商品信息登录: goods a member ordered for a delivery date — enter,
// change, complete, delete — and the list of the orders since the first day
// of the previous month. Opened from the menu, the till and the delivery
// reminder, each of which it gives back.
class FrmHwyd : public QWidget, public ui::MemberWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 103;

    explicit FrmHwyd(QWidget* parent = nullptr);

    // The member of the till, the order's member until another is chosen.
    void setMember(const QString& code, const QString& name) override;

    void Qpcls();
    void XsddAdd();
    void MsfgridAdd();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdHymc_Click();
    void CmdHwmc_Click();
    void MSFGrid_Click(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The order number the window proposed (the lowest free one).
    QString m_proposedNumber;
    bool onEnter(QWidget* control);
    // The member search of Enter in TxtHyxm; `then` runs after the member is
    // filled in, instead of moving on to the goods.
    void FindHY(std::function<void()> then = {});
    void FindPS();
    void write(int what);
    // The checks and the write, once the question is answered.
    void store(int what);
    void setButtonsEnabled(bool on);

    QDateEdit* TxtDhsj = nullptr;
    QLineEdit* TxtDdhm = nullptr;
    QComboBox* CboXsDz = nullptr;
    QLineEdit* TxtHyxm = nullptr;
    QPushButton* CmdHymc = nullptr;
    QLineEdit* TxtHWmc = nullptr;
    QPushButton* CmdHwmc = nullptr;
    QLineEdit* TxtDgsl = nullptr;
    QDateEdit* TxtJhsj = nullptr;
    QComboBox* CboYdJb = nullptr;
    QCheckBox* ChkHwdg = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    QComboBox* CboPxFs = nullptr;
    QComboBox* CboPxNr = nullptr;
    ui::FlexGrid* MSFGrid = nullptr;
    QLineEdit* TxtKhbm = nullptr;
    QLineEdit* TxtHwbm = nullptr;
    // The pre-order each grid row is, row for row.
    std::vector<PreorderKey> m_rows;
    bool m_filling = false;
    bool m_shown = false;
};

}  // namespace sales
