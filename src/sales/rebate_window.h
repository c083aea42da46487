#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace sales {

// 会员消费积点返利: a member's points set to a new value for a rebate, with
// the rebate's date and description; one member at a time, or every
// ticked member whose points reached a threshold.
class FrmKhds : public QWidget {
    Q_OBJECT
public:
    explicit FrmKhds(QWidget* parent = nullptr);

    void Qpcls();
    void CmdSeek_Click();
    void CmdEdit_Click();
    void CmdPdit_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void findMember();
    bool checked(bool oneMember);
    void apply(const QStringList& members, const QDate& stamp);

    QGroupBox* Frame1 = nullptr;
    QComboBox* CboHyds = nullptr;
    QPushButton* CmdSeek = nullptr;
    QListWidget* LstHybm = nullptr;
    QComboBox* CboHybm = nullptr;
    QLineEdit* TxtHymc = nullptr;
    QLineEdit* TxtHyds = nullptr;
    QDateEdit* TxtFlSj = nullptr;
    QPlainTextEdit* TxtFlSm = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdPdit = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
};

}  // namespace sales
