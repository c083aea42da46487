#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace masterdata {

// 销售部门编辑: the shop's selling points. The operator sees and types
// names only; the code each department gets is made here.
class FrmXsBm : public QWidget {
    Q_OBJECT
public:
    explicit FrmXsBm(QWidget* parent = nullptr);

    void Qpcls();
    void ListXsBm_Click();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool enterPressed(QWidget* control);
    void chooseFirst();
    void selectName();

    QLineEdit* TxtXsBm = nullptr;
    QListWidget* ListXsBm = nullptr;
    QLabel* LabBmBm = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_placed = false;
};

}  // namespace masterdata
