#pragma once

#include "queries/person_query_window.h"

namespace queries {

// 员工资料查询: employees by any combination of their fields; a clicked
// employee's data goes back into the same controls, where it can be
// corrected in place; an e-mail to him, and the export.
// Qpcls, CmdFind_Click, CmdPint_Click and CmdExit_Click come with the frame.
class FrmFdyg : public PersonQueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 110;

    explicit FrmFdyg(QWidget* parent = nullptr);

    void CmdEdit_Click();
    void CmdSend_Click();

protected:
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void rowClicked(int row) override;

private:
    QLineEdit* TxtHyxq = nullptr;
};

}  // namespace queries
