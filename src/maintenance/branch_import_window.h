#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace maintenance {

// 分店数据导入: a branch's backup file added to this shop's data, its sale
// lines and fund movements for a period.
class FrmFjdr : public QWidget {
    Q_OBJECT
public:
    explicit FrmFjdr(QWidget* parent = nullptr);

    void CmdSjLy_Click();
    void CmdDrsj_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void importing(bool on);
    void failed(const QString& description);

    QLabel* LabDrsm = nullptr;
    QDateEdit* TxtQsSj = nullptr;
    QDateEdit* TxtJzsj = nullptr;
    QPushButton* CmdSjLy = nullptr;
    QLineEdit* TxtPath = nullptr;
    QProgressBar* ProgBar = nullptr;
    QPushButton* CmdDrsj = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
};

}  // namespace maintenance
