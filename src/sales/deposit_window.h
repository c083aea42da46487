#pragma once

#include "db/currency.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace sales {

// 会员资金情况编辑: money paid into a member's stored-value account or taken
// back from it, one movement at a time. The card members are listed at
// the left; any member's code may be typed.
class FrmHyzj : public QWidget {
    Q_OBJECT
public:
    explicit FrmHyzj(QWidget* parent = nullptr);

    void Qpcls();
    void CmdSave_Click();
    void mdQcls_Click();
    void CmdExit_Click();
    // A click on a data row of the card members.
    void MSFGrid_Click(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillCardMembers();
    void showBalance(const QString& member);
    void findMember();
    bool onEnter(QWidget* control);

    ui::FlexGrid* MSFGrid = nullptr;
    QLineEdit* TxtHybm = nullptr;
    QLineEdit* TxtHymc = nullptr;
    QDateEdit* TxtCzsj = nullptr;
    QComboBox* CboZjlx = nullptr;
    QLineEdit* TxtBqfs = nullptr;
    QLineEdit* TxtZjye = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* mdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
    // The balance shown, of the member shown: a refund is held to it.
    Currency m_balance;
    // The id of the entry being saved, and the entry it was made for.
    QString m_postingId;
    QString m_postingFor;
};

}  // namespace sales
