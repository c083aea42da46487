/*
 * Declares FrmHyzl, a RecordWindow for member records. It holds one entry control per member
 * field, a PersonBoxes, and a RecordFields and RecordFlow both typed on MemberRecord. The base's
 * reload hook is answered by MsfAddHy.
 */
#pragma once

#include "masterdata/member_data.h"
#include "masterdata/person_window.h"
#include "masterdata/record_commands.h"
#include "masterdata/record_window.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace masterdata {

// 会员资料登录: enter, look up, change and delete members, with a browse
// grid of all members below.
class FrmHyzl : public RecordWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 201;

    explicit FrmHyzl(QWidget* parent = nullptr);

    void Qpcls() override;
    void MsfAddHy();
    void Command1_Click();

protected:
    // reload() does no work of its own; it runs MsfAddHy, so a reload asked for by the base and a
    // direct call take the same path.
    void reload() override { MsfAddHy(); }

private:
    void CboAdd();
    // The checked record, or nothing after a refusal (shown).
    std::optional<MemberRecord> SrNrJy();
    void lookupByCode();
    void enterPressed(QWidget* control);

    QLineEdit* TxtKhbm = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QComboBox* CboKhxb = nullptr;
    QComboBox* CboKhmz = nullptr;
    QComboBox* CboKhxl = nullptr;
    QDateEdit* TxtHysr = nullptr;
    QLineEdit* TxtSfhm = nullptr;
    QLineEdit* TxtWork = nullptr;
    QComboBox* CboKhzy = nullptr;
    QComboBox* CboKhdj = nullptr;
    QDateEdit* TxtRhsj = nullptr;
    QLineEdit* TxtKhdz = nullptr;
    QLineEdit* TxtYzbm = nullptr;
    QLineEdit* TxtTele = nullptr;
    QLineEdit* TxtMail = nullptr;
    QPlainTextEdit* TxtXqah = nullptr;
    QPlainTextEdit* TxtBcsm = nullptr;

    QPushButton* Command1 = nullptr;
    QLabel* LabHysl = nullptr;

    PersonBoxes m_person;
    // m_fields and m_flow are both typed on MemberRecord, the same type SrNrJy yields when its
    // check passes.
    RecordFields<MemberRecord, MemberField> m_fields;
    RecordFlow<MemberRecord> m_flow;
};

}  // namespace masterdata
