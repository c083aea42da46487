#pragma once

#include "ui/query_window.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace queries {

// 会员资料查询浏览: members by any combination of their fields; a clicked
// member's data goes back into the same controls, where it can be
// corrected in place; his discounts, an e-mail to him, and the export.
class FrmFdhy : public ui::QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 112;

    explicit FrmFdhy(QWidget* parent = nullptr);

    void Qpcls();
    void CmdEdit_Click();
    void CmdXfFs_Click();
    void CmdSend_Click();

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void rowClicked(int row) override;
    void noRows() override;
    void found(int count) override;

private:
    bool hasRows() const;

    QLineEdit* TxtHybm = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QComboBox* CboHymz = nullptr;
    QComboBox* CboKhxb = nullptr;
    QComboBox* CboHyxl = nullptr;
    QComboBox* CboHyzy = nullptr;
    QDateEdit* TxtHysr1 = nullptr;
    QDateEdit* TxtHysr2 = nullptr;
    QDateEdit* TxtRhsj1 = nullptr;
    QDateEdit* TxtRhsj2 = nullptr;
    QLineEdit* TxtSfhm = nullptr;
    QLineEdit* TxtYzbm = nullptr;
    QLineEdit* TxtWork = nullptr;
    QLineEdit* TxtMail = nullptr;
    QLineEdit* TxtTele = nullptr;
    QLineEdit* TxtKhdz = nullptr;
    QPlainTextEdit* TxtHyqx = nullptr;
    QPlainTextEdit* TxtBcsm = nullptr;
    QComboBox* CboXydj = nullptr;
    QLabel* LabHyds = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdXfFs = nullptr;
    QPushButton* CmdHelp = nullptr;
};

}  // namespace queries
