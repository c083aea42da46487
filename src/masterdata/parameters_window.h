#pragma once

#include "masterdata/parameters_data.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace masterdata {

// The system parameters: reminder horizons, credit limits, how points are
// earned, the bill width and the free choice of the discount ratio. The
// window is left only by saving.
class FrmHwds : public QWidget {
    Q_OBJECT
public:
    explicit FrmHwds(QWidget* parent = nullptr);

    void Qpcls();
    // 保存退出: validate, save, optionally recompute the points, close.
    void CmdExit_Click();
    void HydSjs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* box(ParamBox b) const;
    void amountEnter(ParamBox b);
    void refuse(QLineEdit* box, const QString& message);
    Parameters fromControls() const;

    QLineEdit* TxtHwxs = nullptr;
    QLineEdit* TxtHwzj = nullptr;
    QLineEdit* TxtZjxe = nullptr;
    QLineEdit* TxtAkje = nullptr;
    QLineEdit* TxtBkje = nullptr;
    QLineEdit* TxtCkje = nullptr;
    QRadioButton* OptSpjs = nullptr;
    QRadioButton* OptXfje = nullptr;
    QCheckBox* ChkSpzj = nullptr;
    QComboBox* CboYhlx = nullptr;
    QComboBox* CboYhyd = nullptr;
    QComboBox* CboPjkd = nullptr;
    QComboBox* CboYhsr = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_placed = false;
};

}  // namespace masterdata
