#pragma once

#include "queries/member_consumption_data.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace queries {

// 会员消费情况查询浏览: the members whose purchases in a period and at a sales
// point fall into an amount range, then the clicked member's lines with
// their total, ready to export.
class FrmFdxf : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 105;

    explicit FrmFdxf(QWidget* parent = nullptr);

    void Qpcls();
    void CmdFind_Click();
    void CmdPint_Click();
    void CmdExit_Click();
    void CmdKhbm_Click();
    void MSFGrid1_Click(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void FindHY();
    std::optional<ConsumptionCriteria> criteria();
    bool listLines(bool quiet);

    QLineEdit* TxtHymc = nullptr;
    QPushButton* CmdKhbm = nullptr;
    QLineEdit* TxtHybm = nullptr;
    QDateEdit* TxtXfsj1 = nullptr;
    QDateEdit* TxtXfsj2 = nullptr;
    QLineEdit* TxtXfje1 = nullptr;
    QLineEdit* TxtXfje2 = nullptr;
    QComboBox* CboXsMd = nullptr;
    QComboBox* CboPxFs = nullptr;
    QComboBox* CboPxNr = nullptr;
    ui::FlexGrid* MSFGrid1 = nullptr;
    ui::FlexGrid* MSFGrid2 = nullptr;
    QPushButton* CmdFind = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdPint = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdHelp = nullptr;
    ConsumptionCriteria m_criteria;
    bool m_shown = false;
};

}  // namespace queries
