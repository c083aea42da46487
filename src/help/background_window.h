#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace help {

// 系统资料登录: chooses the picture behind the main window. The choice is
// only previewed until 确定退出 stores it, so the database holds a picture
// only once the operator has seen it.
class FrmJczl : public QWidget {
    Q_OBJECT
public:
    explicit FrmJczl(QWidget* parent = nullptr);

    void CmdLoad_Click();
    void CmdOext_Click();

    // What CmdLoad does with the file the dialog returned (empty: cancelled).
    // A file that is empty, missing or no picture is refused with a message
    // and leaves the earlier choice. True when the file was chosen.
    bool choosePicture(const QString& path);

    // The picture the window shows, and would put behind the main window.
    const QImage& picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPreview();

    QLabel* ImageXt = nullptr;
    QPushButton* CmdLoad = nullptr;
    QPushButton* CmdOext = nullptr;
    QImage m_picture;
    // The chosen file's bytes; empty until a file is chosen in this opening.
    QByteArray m_chosen;
    bool m_shown = false;
};

}  // namespace help
