#pragma once

#include "masterdata/shop_data.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace masterdata {

// 用户资料登录: the shop's own name, tax number, address, bank and mailbox.
class FrmYhzl : public QWidget {
    Q_OBJECT
public:
    explicit FrmYhzl(QWidget* parent = nullptr);

    void Qpcls();
    void CmdSave_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* box(ShopField f) const { return m_boxes[static_cast<int>(f)]; }
    void enterPressed(ShopField f);
    void refuse(const ShopFailure& failure);

    QLineEdit* TxtYhmc = nullptr;
    QLineEdit* TxtSwdj = nullptr;
    QLineEdit* TxtJydz = nullptr;
    QLineEdit* TxtTele = nullptr;
    QLineEdit* TxtKhyh = nullptr;
    QLineEdit* TxtYhzh = nullptr;
    QLineEdit* TxtXxZh = nullptr;
    QLineEdit* TxtXxMm = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    // The eight boxes in the order of the table's fields.
    std::array<QLineEdit*, kShopFields> m_boxes{};
    bool m_placed = false;
};

}  // namespace masterdata
