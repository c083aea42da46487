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
// operator marks a row done. The rows are read when the window first shows
// and again whenever it comes back from a window it opened, which may have
// changed their records.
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
        QStringList statuses;  // the done word, then the open one; empty: no status list
        bool tinted;           // the reminders' blue background
        QString tip;
    };
    ReminderWindow(const Setup& setup, QWidget* parent);

    // The rows to show, read afresh.
    virtual std::vector<QStringList> rows() = 0;
    // The operator marks data row `index` (0-based) done or not; returns
    // the row as it shows now.
    virtual QStringList mark(int index, bool done);
    // The buttons left to right; Enter anywhere but on another button
    // presses the default one, when there is one.
    void buttons(std::initializer_list<QPushButton*> list, QPushButton* defaultButton = nullptr);
    // Puts a choice still in the status list into its row.
    void commitStatus();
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pressDefault();

    Setup m_setup;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_default = nullptr;
    int m_row = 0;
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
    QStringList mark(int index, bool done) override;

private:
    ReminderMarks<ContactReminderRow> m_marks;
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
    QStringList mark(int index, bool done) override;

private:
    ReminderMarks<DeliveryReminderRow> m_marks;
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
