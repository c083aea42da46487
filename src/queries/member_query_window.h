#pragma once

#include "queries/person_query_window.h"

class QLabel;

namespace queries {

// 会员资料查询浏览: members by any combination of their fields; a clicked
// member's data goes back into the same controls, where it can be
// corrected in place; his discounts, an e-mail to him, and the export.
// Qpcls, CmdFind_Click, CmdPint_Click and CmdExit_Click come with the frame.
class FrmFdhy : public PersonQueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 112;

    explicit FrmFdhy(QWidget* parent = nullptr);

    void CmdEdit_Click();
    void CmdXfFs_Click();
    void CmdSend_Click();

protected:
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void rowClicked(int row) override;
    void found(int count) override;

private:
    QComboBox* CboHyzy = nullptr;
    QLineEdit* TxtWork = nullptr;
    QPlainTextEdit* TxtHyqx = nullptr;
    QComboBox* CboXydj = nullptr;
    QLabel* LabHyds = nullptr;
    QPushButton* CmdXfFs = nullptr;
};

}  // namespace queries
