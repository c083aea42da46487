#pragma once

#include "relations/reminder_data.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace relations {

// What the three reminder windows share: the grid of the built reminder
// with its stored widths, and the status list over column 0 where the
// operator marks a row done.
class ReminderWindow : public QWidget {
    Q_OBJECT
public:
    ui::FlexGrid* grid() const { return MSFGrid; }
    // A click on cell (row, col); row 0 is the header.
    void MSFGrid_Click(int row, int col);
    // Fills the grid from the scratch table.
    void load();

protected:
    struct Setup {
        const char* name;
        QString caption;
        int windowNumber;
        QString formatString;
        std::vector<int> widths;
        QStringList statuses;  // empty: no status list
        bool tinted;           // the reminders' blue background
        QString tip;
    };
    ReminderWindow(const Setup& setup, QWidget* parent);

    virtual std::vector<QStringList> rows() = 0;
    void buttons(std::initializer_list<QPushButton*> list);
    void closeWindow();
    void WriteColW();
    bool hasRows() const;
    // Hands the reminder's people to the e-mail sender.
    void sendTo(Reminder which, const QString& tag, const QString& empty, const QString& noAddress,
                const QString& subject, const QString& body);

    ui::FlexGrid* MSFGrid = nullptr;
    QComboBox* CboLxZt = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Setup m_setup;
    std::vector<QPushButton*> m_buttons;
    int m_row = 0;
    bool m_shown = false;
};

// 客户联系提醒: the open contacts falling due.
class FrmTxlx : public ReminderWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 116;
    explicit FrmTxlx(QWidget* parent = nullptr);
    void CmdHylx_Click();
    void CmdPint_Click();
    void CmdSend_Click();
    void CmdExit_Click();

protected:
    std::vector<QStringList> rows() override;

private:
    QPushButton* CmdHylx = nullptr;
    QPushButton* CmdPint = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdExit = nullptr;
};

// 会员预订商品交货提醒: the pre-orders due for delivery.
class FrmTxYd : public ReminderWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 118;
    explicit FrmTxYd(QWidget* parent = nullptr);
    void CmdYdtx_Click();
    void CmdPint_Click();
    void CmdSend_Click();
    void CmdExit_Click();

protected:
    std::vector<QStringList> rows() override;

private:
    QPushButton* CmdYdtx = nullptr;
    QPushButton* CmdPint = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdExit = nullptr;
};

// 生日提醒浏览: the coming birthdays of members and employees.
class FrmTxSr : public ReminderWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 117;
    explicit FrmTxSr(QWidget* parent = nullptr);
    void CmdHylx_Click();
    void CmdSend_Click();
    void CmdExit_Click();

protected:
    std::vector<QStringList> rows() override;

private:
    QPushButton* CmdHylx = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdExit = nullptr;
};

}  // namespace relations
