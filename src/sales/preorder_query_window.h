#pragma once

#include "ui/query_window.h"
#include "sales/preorder_data.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace sales {

// 会员预订商品查询浏览: the pre-orders by delivery date, number, member,
// employee, department, goods, quantity and completion; a clicked one goes
// into the criteria, which then serve to correct or delete it; the export,
// and a notice by mail to the listed members.
class FrmFddd : public ui::QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 114;

    explicit FrmFddd(QWidget* parent = nullptr);

    void Qpcls();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdSend_Click();
    void CmdXsdd_Click();
    void CmdHymc_Click();
    void CmdSpmc_Click();
    // The member list; `then` runs after the member is filled in.
    void chooseMember(std::function<void()> then);

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void rowClicked(int row) override;
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    bool quantityEntered(QLineEdit* box);
    // The checks before a change or a delete; false after a message.
    bool checked();
    void write(bool remove);

    QDateEdit* TxtQsSj = nullptr;
    QDateEdit* TxtJzsj = nullptr;
    QLineEdit* TxtYdhm = nullptr;
    QPushButton* CmdXsdd = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QPushButton* CmdHymc = nullptr;
    QComboBox* CboJbXm = nullptr;
    QComboBox* CboXsBm = nullptr;
    QLineEdit* TxtSpmc = nullptr;
    QPushButton* CmdSpmc = nullptr;
    QLineEdit* TxtSpql = nullptr;
    QLineEdit* TxtSpzl = nullptr;
    QRadioButton* OptHwYf = nullptr;
    QRadioButton* OptHwWf = nullptr;
    QCheckBox* ChkFhWc = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdSend = nullptr;
    QLabel* LabHybm = nullptr;
    QLabel* LabSpbm = nullptr;
    QLabel* LabJbbm = nullptr;
    Currency m_fewest, m_most;
    // The pre-order each grid row is, row for row.
    std::vector<PreorderKey> m_rows;
    // The code of the member in TxtKhmc, as clicked or picked; a change
    // keeps it while the name is still his.
    QString m_memberCode;
    bool m_placed = false;
};

}  // namespace sales
