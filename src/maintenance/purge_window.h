#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace maintenance {

// 删除某一时间前的商品入出库、商品采购预售数据: sales, pre-orders and
// contacts older than a cut-off date, each kind after its question, all in
// one transaction; then the file may be compacted.
class FrmDele : public QWidget {
    Q_OBJECT
public:
    explicit FrmDele(QWidget* parent = nullptr);

    void CmdDele_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateEdit* TxtDate = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
};

}  // namespace maintenance
