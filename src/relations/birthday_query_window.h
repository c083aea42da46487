#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace relations {

// 生日情况查询浏览: the members or employees whose birthday falls between
// two dates of one year, the export, and a birthday greeting by mail.
class FrmSrcx : public QWidget {
    Q_OBJECT
public:
    explicit FrmSrcx(QWidget* parent = nullptr);

    ui::FlexGrid* grid() const { return MSFGrid; }

    void Qpcls();
    void CmdSeek_Click();
    void CmdSend_Click();
    void CmdPint_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    bool employees() const;

    QDateEdit* TxtQsSj = nullptr;
    QDateEdit* TxtJzsj = nullptr;
    QRadioButton* OptHyqk = nullptr;
    QRadioButton* OptYwry = nullptr;
    ui::FlexGrid* MSFGrid = nullptr;
    QPushButton* CmdSeek = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdPint = nullptr;
    QPushButton* CmdExit = nullptr;
    // Whom the list shows, as it was queried.
    bool m_listedEmployees = false;
    bool m_shown = false;
};

}  // namespace relations
