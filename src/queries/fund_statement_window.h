#pragma once

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace queries {

struct FundStatement;

// 会员资金变动情况查询浏览: one member's fund movements in a period, his
// balance over all time, and his fund statement printed.
class FrmFdzj : public QWidget {
    Q_OBJECT
public:
    explicit FrmFdzj(QWidget* parent = nullptr);

    ui::FlexGrid* grid() const { return MSFGrid; }

    void Qpcls();
    void CmdSeek_Click();
    void CmdPrin_Click();
    void CmdKhbm_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void FindHY();
    void chosen(const QString& code, const QString& name);
    void showBalance();

    QLineEdit* TxtHybm = nullptr;
    QPushButton* CmdKhbm = nullptr;
    QLineEdit* TxtHymc = nullptr;
    QDateEdit* TxtBdsj1 = nullptr;
    QDateEdit* TxtBdsj2 = nullptr;
    QLineEdit* TxtZjjy = nullptr;
    ui::FlexGrid* MSFGrid = nullptr;
    QPushButton* CmdSeek = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdPrin = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdHelp = nullptr;
    bool m_shown = false;
};

// The member's fund statement, printed (or kept as a PDF named by the
// member and today's date), then the pause on the print button.
void printFundStatement(const FundStatement& statement, QPushButton* button);

}  // namespace queries
