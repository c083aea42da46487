#pragma once

#include "masterdata/employee_data.h"
#include "masterdata/person_window.h"
#include "masterdata/record_commands.h"
#include "masterdata/record_window.h"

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
class FrmXszl : public RecordWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 301;

    explicit FrmXszl(QWidget* parent = nullptr);

    void Qpcls() override;
    void MsfAddHy();

protected:
    void reload() override { MsfAddHy(); }

private:
    void CboAdd();
    // The checked record, or nothing after a refusal (shown).
    std::optional<EmployeeRecord> SrNrJy();
    void lookupByCode();
    void enterPressed(QWidget* control);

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

    QLabel* LabHysl = nullptr;

    PersonBoxes m_person;
    RecordFields<EmployeeRecord, EmployeeField> m_fields;
    RecordFlow<EmployeeRecord> m_flow;
};

}  // namespace masterdata
