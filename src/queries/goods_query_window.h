#pragma once

#include "queries/goods_query_data.h"
#include "ui/query_window.h"

class QComboBox;
class QLineEdit;

namespace queries {

// 商品信息查询浏览: finds goods by code, name, category, 规格, origin,
// use and a price range; a clicked item fills the criteria, and
// its price and points can be changed from here.
class FrmFdsp : public ui::QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 111;

    explicit FrmFdsp(QWidget* parent = nullptr);

    void Qpcls();
    void CmdQcls_Click();
    void CmdSpSj_Click();
    void CmdHelp_Click();

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void rowClicked(int row) override;

private:
    GoodsQueryTexts texts() const;
    QLineEdit* box(GoodsQueryField f) const;
    bool enterPressed(QWidget* control);
    bool priceEnter(QLineEdit* price);

    QLineEdit* TxtHwbm = nullptr;
    QLineEdit* TxtHWmc = nullptr;
    QComboBox* CboHwlb = nullptr;
    QLineEdit* TxtHwsj = nullptr;
    QLineEdit* TxtSpsj = nullptr;
    QLineEdit* TxtHwgg = nullptr;
    QLineEdit* TxtHwcd = nullptr;
    QLineEdit* TxtHwyt = nullptr;
    QPushButton* CmdSpSj = nullptr;
    QPushButton* CmdHelp = nullptr;
    bool m_shown = false;
};

}  // namespace queries
