#pragma once

#include "db/currency.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace masterdata {

// 会员消费方式设定: the shop's consumption methods with their default
// discount ratio and use.
class FrmZjLx : public QWidget {
    Q_OBJECT
public:
    explicit FrmZjLx(QWidget* parent = nullptr);

    void Qpcls();
    void ListZjFs_Click();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();

    // The code of the method last chosen in the list; empty after a clear.
    const QString& chosenCode() const { return m_code; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows the method current in the list; a click also puts the focus on its name.
    void showChosen(bool editName);
    // Checks the entry; false after a refusal (shown).
    bool SrNrJy();
    void enterPressed(QWidget* w);
    Currency chosenRatio() const;

    QLineEdit* TxtZjFs = nullptr;
    QComboBox* CboZjBl = nullptr;
    QPlainTextEdit* TxtZjSm = nullptr;
    QRadioButton* OptYtXf = nullptr;
    QRadioButton* OptYtCz = nullptr;
    QListWidget* ListZjFs = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDele = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;

    QString m_code;
    // The stored ratio of the chosen method when the list has no entry for
    // it, so that a change of the other fields keeps it.
    std::optional<Currency> m_unlistedRatio;
    bool m_placed = false;
};

}  // namespace masterdata
