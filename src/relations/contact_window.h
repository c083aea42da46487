#pragma once

#include "ui/window_host.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace relations {

// 会员业务联系编辑: a member's contacts — what is to be discussed or was, when,
// whether it is done and what came of it. Opened from the menu, the till
// and the contact and birthday reminders, each of which it gives back.
class FrmHylx : public QWidget, public ui::MemberWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 102;

    explicit FrmHylx(QWidget* parent = nullptr);

    // The member of the till: his name as if typed, then his code.
    void setMember(const QString& code, const QString& name) override;

    void Qpcls();
    void MsfAdd();
    void CmdHybm_Click();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdSend_Click();
    void CmdExit_Click();
    void MSFGrid_Click(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void FindHY();
    void takeMember(const QString& code, const QString& name);
    void nameTyped();
    bool SrNrJy();
    struct Contact contactFromControls() const;
    void sendMail(const QString& name, const QString& address);
    void afterWrite();

    QLineEdit* TxtHymc = nullptr;
    QPushButton* CmdHybm = nullptr;
    QLabel* LabHybm = nullptr;
    QDateEdit* TxtDlsj = nullptr;
    QDateEdit* TxtLxsj = nullptr;
    QPlainTextEdit* TxtLxnr = nullptr;
    QCheckBox* ChkHylx = nullptr;
    QPlainTextEdit* TxtLxjg = nullptr;
    ui::FlexGrid* MSFGrid = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
    // The member of each grid row when the rows were found by a name.
    std::vector<QString> m_rowMembers;
};

}  // namespace relations
