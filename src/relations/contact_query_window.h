#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace relations {

// 与会员联系情况查询浏览: the contacts of a period, done or not, by member
// name and text; a listed contact corrected or deleted; the listed members
// mailed.
class FrmFdlx : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 115;

    explicit FrmFdlx(QWidget* parent = nullptr);

    ui::FlexGrid* grid() const { return MSFGrid; }

    void Qpcls();
    void CmdSeek_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdSend_Click();
    void CmdHybm_Click();
    void CmdExit_Click();
    void MSFGrid_Click(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void FindHY();
    void chosen(const QString& code, const QString& name);

    QDateEdit* TxtQssj = nullptr;
    QDateEdit* TxtJzsj = nullptr;
    QRadioButton* OptYlx = nullptr;
    QRadioButton* OptWlx = nullptr;
    QLineEdit* TxtHymc = nullptr;
    QPushButton* CmdHybm = nullptr;
    QLineEdit* TxtHybm = nullptr;
    QPlainTextEdit* TxtLxnr = nullptr;
    QPlainTextEdit* TxtLxqk = nullptr;
    ui::FlexGrid* MSFGrid = nullptr;
    QPushButton* CmdSeek = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
    // The contact clicked in the grid: the one 修改 and 删除 act on.
    struct Clicked {
        QString member;
        QDate date;
    };
    std::optional<Clicked> m_clicked;
};

}  // namespace relations
