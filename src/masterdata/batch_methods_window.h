#pragma once

#include "masterdata/batch_methods_data.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace masterdata {

class MethodGrid;

// 批量修改会员消费方式及折价情况: the same consumption methods and ratios for
// many members in one step. Members are picked from the full list or by a
// search, ticked, and 批量修改 replaces each ticked member's methods with the
// grid's rows.
class FrmXfPl : public QWidget {
    Q_OBJECT
public:
    explicit FrmXfPl(QWidget* parent = nullptr);

    void Qpcls();
    void CmdFind_Click();
    void CmdPlxg_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

    MethodGrid* methodGrid() const { return m_grid; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool onEnter(QWidget* control);
    bool numberEntered(QLineEdit* box);
    void listMembers(const std::vector<MemberEntry>& members);

    QDateEdit* TxtXfQs = nullptr;
    QDateEdit* TxtXfJz = nullptr;
    QDateEdit* TxtJmQs = nullptr;
    QDateEdit* TxtJmJz = nullptr;
    QDateEdit* TxtSrQs = nullptr;
    QDateEdit* TxtSrJz = nullptr;
    QLineEdit* TxtJdQs = nullptr;
    QLineEdit* TxtJdJz = nullptr;
    QLineEdit* TxtJeQs = nullptr;
    QLineEdit* TxtJeJz = nullptr;
    QListWidget* ListHyQk = nullptr;
    MethodGrid* m_grid = nullptr;
    QPushButton* CmdFind = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdPlxg = nullptr;
    QPushButton* CmdExit = nullptr;
};

}  // namespace masterdata
