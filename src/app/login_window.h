#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace app {

// The login: operator name, password, four attempts per program run.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Attempts are counted over the whole run of the program.
    static int attempts();
    static void resetAttemptsForTests();

    // The checks that run right after a successful login (due contacts,
    // due deliveries, birthdays); their failures never stop the login.
    using Reminder = std::function<void()>;
    static void setReminders(std::vector<Reminder> reminders);

    void cmdOK_Click();
    void cmdCancel_Click();

    bool LoginSucceeded = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void SeekuseName();
    void SeekPass();
    void Timer1_Timer();
    void place();

    QLabel* LabBt = nullptr;
    QComboBox* Cboyhmc = nullptr;
    QLineEdit* Txtpass = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr;
    int m_colourStep = 0;
    int passjy = 1;
};

}  // namespace app
