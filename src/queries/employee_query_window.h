#pragma once

#include "ui/query_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace queries {

// 员工资料查询: employees by any combination of their fields; a clicked
// employee's data goes back into the same controls, where it can be
// corrected in place; an e-mail to him, and the export.
class FrmFdyg : public ui::QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 110;

    explicit FrmFdyg(QWidget* parent = nullptr);

    void Qpcls();
    void CmdEdit_Click();
    void CmdSend_Click();

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void rowClicked(int row) override;
    void noRows() override;

private:
    QLineEdit* TxtHybm = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QComboBox* CboHymz = nullptr;
    QComboBox* CboKhxb = nullptr;
    QComboBox* CboHyxl = nullptr;
    QLineEdit* TxtSfhm = nullptr;
    QDateEdit* TxtHysr1 = nullptr;
    QDateEdit* TxtHysr2 = nullptr;
    QDateEdit* TxtRhsj1 = nullptr;
    QDateEdit* TxtRhsj2 = nullptr;
    QLineEdit* TxtMail = nullptr;
    QLineEdit* TxtYzbm = nullptr;
    QLineEdit* TxtKhdz = nullptr;
    QLineEdit* TxtTele = nullptr;
    QLineEdit* TxtHyxq = nullptr;
    QPlainTextEdit* TxtBcsm = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdHelp = nullptr;
};

}  // namespace queries
