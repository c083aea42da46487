/*
 * Declares Frmmmwh, with public button handlers and overrides for key filtering and first-show
 * placement.
 */
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

// 系统密码维护: creates and deletes operator accounts. It cannot be left
// while no administrator exists.
class Frmmmwh : public QWidget {
    Q_OBJECT
public:
    explicit Frmmmwh(QWidget* parent = nullptr);

    void CmdSave_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Qpcls();
    void srqkjy();

    QComboBox* Cboyhmc = nullptr;
    QLineEdit* Txtnewpass = nullptr;
    QLineEdit* Txtpassnew = nullptr;
    QRadioButton* OptQxgl = nullptr;
    QRadioButton* Option1 = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    // Set by srqkjy: 0 when the inputs passed, 1 when a check stopped it.
    int srjybl = 0;
    // Becomes true on the first show.
    bool m_placed = false;
};

}  // namespace app
