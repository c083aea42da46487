#pragma once

#include "masterdata/member_data.h"
#include "masterdata/record_commands.h"

#include <QWidget>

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
class FrmHyzl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 201;

    explicit FrmHyzl(QWidget* parent = nullptr);

    void Qpcls();
    void MsfAddHy();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdLink_Click();
    void CmdInto_Click();
    void CmdQcls_Click();
    void Command1_Click();
    void CmdExit_Click();
    void MSFGrid_Click(int row);

private:
    void CboAdd();
    // The checked record, or nothing after a refusal (shown).
    std::optional<MemberRecord> SrNrJy();
    void lookupByCode();
    void enterPressed(QWidget* control);
    void ReadColW();
    void WriteColW();
    void setButtonsEnabled(bool on);
    MemberSort sortKey() const;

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

    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdLink = nullptr;
    QPushButton* CmdInto = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CmdExit = nullptr;
    QLabel* LabHysl = nullptr;

    QRadioButton* OptPlxs = nullptr;
    QRadioButton* OptPljs = nullptr;
    QRadioButton* OptPlbm = nullptr;
    QRadioButton* OptPlmc = nullptr;
    QRadioButton* OptPlxl = nullptr;
    QRadioButton* OptPlzy = nullptr;
    QRadioButton* OptPlsj = nullptr;
    QRadioButton* OptPlxq = nullptr;

    ui::FlexGrid* MSFGrid = nullptr;

    RecordFields<MemberRecord, MemberField> m_fields;
    RecordFlow<MemberRecord> m_flow;
};

}  // namespace masterdata
