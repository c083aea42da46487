#pragma once

#include "masterdata/price_data.h"
#include "ui/window_host.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace db {
class Error;
}

namespace masterdata {

// 商品售价点数维护: the selling price and the points per unit of one goods
// item, or of every goods item ticked in the list.
class FrmSpsj : public QWidget, public ui::GoodsWindow {
    Q_OBJECT
public:
    explicit FrmSpsj(QWidget* parent = nullptr);

    // The goods query's way in: its chosen goods item, shown here with the
    // code selected.
    void showGoods(const QString& code, const QString& name, const QString& price) override;

    void Qpcls();
    void FindSP();
    void CmdEdit_Click();
    void CmdPdit_Click();
    void CmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool enterPressed(QWidget* control);
    void TxtSpbm_Change();
    QString Spbmzh(const QListWidgetItem* entry) const;
    bool checkCommand(PriceAndPoints& values);
    void showUpdateError(const db::Error& e);
    void clearAfterUpdate();

    QLineEdit* TxtSpbm = nullptr;
    QLineEdit* TxtSpmc = nullptr;
    QLineEdit* TxtSpgg = nullptr;
    QLineEdit* TxtSpcd = nullptr;
    QLineEdit* TxtSpsj = nullptr;
    QLineEdit* TxtSpds = nullptr;
    QListWidget* LstSpbm = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdPdit = nullptr;
    QPushButton* CmdExit = nullptr;

    bool m_placed = false;
};

}  // namespace masterdata
