#pragma once

#include "masterdata/goods_data.h"
#include "masterdata/record_commands.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace masterdata {

// The goods records: enter, look up, change and delete goods, with a
// browse grid of all goods below. Prices and points are set elsewhere.
class FrmSpqk : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 101;

    explicit FrmSpqk(QWidget* parent = nullptr);

    void Qpcls();
    void MsfAddSp();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdLink_Click();
    void CmdInto_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void MSFGrid_Click(int row);

private:
    // The checked record, or nothing after a refusal (shown).
    std::optional<GoodsRecord> SrNrJy();
    void lookupByCode();
    bool enterPressed(QWidget* control);
    void ReadColW();
    void WriteColW();
    void setButtonsEnabled(bool on);
    GoodsSort sortKey() const;

    QLineEdit* TxtHwbm = nullptr;
    QLineEdit* TxtHWmc = nullptr;
    QComboBox* CboHwlb = nullptr;
    QLineEdit* TxtHwgg = nullptr;
    QLineEdit* TxtHwcd = nullptr;
    QLineEdit* TxtJldw = nullptr;
    QLineEdit* TxtHwsj = nullptr;
    QPlainTextEdit* TxtHwyt = nullptr;

    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdLink = nullptr;
    QPushButton* CmdInto = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdExit = nullptr;
    QLabel* LabSpbt = nullptr;
    QLabel* LabSpsl = nullptr;

    QRadioButton* OptPlxs = nullptr;
    QRadioButton* OptPljs = nullptr;
    QRadioButton* OptPlbm = nullptr;
    QRadioButton* OptPlmc = nullptr;
    QRadioButton* OptPlcd = nullptr;
    QRadioButton* OptPlxj = nullptr;

    ui::FlexGrid* MSFGrid = nullptr;

    RecordFields<GoodsRecord, GoodsField> m_fields;
    RecordFlow<GoodsRecord> m_flow;
};

}  // namespace masterdata
