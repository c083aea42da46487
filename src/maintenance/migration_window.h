#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace maintenance {

// 数据库迁移: the shop's encrypted file copied into an empty database on a
// server (and server.conf written, so the next start uses the server); on
// a server, the shop copied into a new encrypted file, e.g. for a branch.
// Every row is compared before the copy is committed.
class FrmSjqy : public QWidget {
    Q_OBJECT
public:
    explicit FrmSjqy(QWidget* parent = nullptr);

    void CmdWjlj_Click();
    void CmdQy_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void toServer();
    void toFile();
    void copying(bool on);
    void progress(int percent);

    bool m_fromServer = false;
    QLabel* LabQysm = nullptr;
    QLineEdit* TxtServer = nullptr;
    QLineEdit* TxtPass = nullptr;
    QPushButton* CmdWjlj = nullptr;
    QLineEdit* TxtPath = nullptr;
    QProgressBar* ProgBar = nullptr;
    QPushButton* CmdQy = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
};

}  // namespace maintenance
