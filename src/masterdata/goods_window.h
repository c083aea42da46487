#pragma once

#include "masterdata/goods_data.h"
#include "masterdata/record_commands.h"
#include "masterdata/record_window.h"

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
class FrmSpqk : public RecordWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 101;

    explicit FrmSpqk(QWidget* parent = nullptr);

    void Qpcls() override;
    void MsfAddSp();

protected:
    void reload() override { MsfAddSp(); }

private:
    // The checked record, or nothing after a refusal (shown).
    std::optional<GoodsRecord> SrNrJy();
    void lookupByCode();
    bool enterPressed(QWidget* control);

    QLineEdit* TxtHwbm = nullptr;
    QLineEdit* TxtHWmc = nullptr;
    QComboBox* CboHwlb = nullptr;
    QLineEdit* TxtHwgg = nullptr;
    QLineEdit* TxtHwcd = nullptr;
    QLineEdit* TxtJldw = nullptr;
    QLineEdit* TxtHwsj = nullptr;
    QPlainTextEdit* TxtHwyt = nullptr;

    QLabel* LabSpbt = nullptr;
    QLabel* LabSpsl = nullptr;


    RecordFields<GoodsRecord, GoodsField> m_fields;
    RecordFlow<GoodsRecord> m_flow;
};

}  // namespace masterdata
