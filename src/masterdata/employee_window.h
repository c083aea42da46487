#pragma once

#include "masterdata/employee_data.h"
#include "masterdata/record_commands.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace masterdata {

// 商店员工资料登录: enter, look up, change and delete the shop's employees,
// with a browse grid of all employees below.
class FrmXszl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 301;

    explicit FrmXszl(QWidget* parent = nullptr);

    void Qpcls();
    void MsfAddHy();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdLink_Click();
    void CmdInto_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void MSFGrid_Click(int row);

private:
    void CboAdd();
    // The checked record, or nothing after a refusal (shown).
    std::optional<EmployeeRecord> SrNrJy();
    void lookupByCode();
    void enterPressed(QWidget* control);
    void ReadColW();
    void WriteColW();
    void setButtonsEnabled(bool on);
    EmployeeSort sortKey() const;

    QLineEdit* TxtKhbm = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QComboBox* CboKhxb = nullptr;
    QComboBox* CboKhmz = nullptr;
    QComboBox* CboKhxl = nullptr;
    QDateEdit* TxtHysr = nullptr;
    QLineEdit* TxtSfhm = nullptr;
    QLineEdit* TxtKhdz = nullptr;
    QDateEdit* TxtRhsj = nullptr;
    QLineEdit* TxtTele = nullptr;
    QLineEdit* TxtMail = nullptr;
    QLineEdit* TxtXqah = nullptr;
    QLineEdit* TxtBcsm = nullptr;

    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdLink = nullptr;
    QPushButton* CmdInto = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdExit = nullptr;
    QLabel* LabHysl = nullptr;

    QRadioButton* OptPlxs = nullptr;
    QRadioButton* OptPljs = nullptr;
    QRadioButton* OptPlbm = nullptr;
    QRadioButton* OptPlmc = nullptr;
    QRadioButton* OptPlxl = nullptr;
    QRadioButton* OptPlsj = nullptr;
    QRadioButton* OptPlxq = nullptr;

    ui::FlexGrid* MSFGrid = nullptr;

    RecordFields<EmployeeRecord, EmployeeField> m_fields;
    RecordFlow<EmployeeRecord> m_flow;
};

}  // namespace masterdata
