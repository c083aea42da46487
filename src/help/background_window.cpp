/*
 * Lets the operator pick the picture behind the main window. The constructor loads the stored
 * picture into m_picture. choosePicture checks a file and only then puts its bytes in m_chosen and
 * its image in m_picture. showPreview draws m_picture into ImageXt after loading, on each resize
 * and after each choice. CmdOext_Click stores m_chosen only when a file was chosen, then gives
 * m_picture to the host and closes.
 */
#include "help/background_window.h"

#include "core/background.h"
#include "core/session.h"
#include "ui/controls.h"
#include "ui/file_dialog.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace help {

using namespace ui;

FrmJczl::FrmJczl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmJczl"));
    setWindowTitle(QStringLiteral("系统资料登录"));

    ImageXt = new QLabel(this);
    ImageXt->setObjectName(QStringLiteral("ImageXt"));
    ImageXt->setFixedSize(ui::px(6615), ui::px(5295));
    ImageXt->setAlignment(Qt::AlignCenter);
    ImageXt->setFrameShape(QFrame::Box);
    CmdLoad = commandButton(this, "CmdLoad", QStringLiteral("选择图片(&L)"));
    CmdOext = commandButton(this, "CmdOext", QStringLiteral("确定退出(&O)"));
    connect(CmdLoad, &QPushButton::clicked, this, &FrmJczl::CmdLoad_Click);
    connect(CmdOext, &QPushButton::clicked, this, &FrmJczl::CmdOext_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdLoad);
    buttons->addWidget(CmdOext);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ImageXt, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    resize(ui::px(6600), ui::px(6225));
    setTabChain({CmdLoad, CmdOext});

    // The stored picture, if any; bytes that are no picture show nothing.
    guardedWaiting([this] { m_picture = QImage::fromData(core::backgroundPicture(core::session().db())); });
    showPreview();
}

void FrmJczl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Centred, the top at a quarter of the free height.
    placeChildBy(this, [](QSize free, QSize child) {
        // For a free area of 1000×800 and a child of 600×400 this gives (200, 100); std::max keeps
        // a child larger than the free area at the edge rather than past it.
        return QPoint(std::max(0, (free.width() - child.width()) / 2), std::max(0, (free.height() - child.height()) / 4));
    });
    CmdLoad->setFocus();
}

void FrmJczl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showPreview();
}

void FrmJczl::showPreview()
{
    // No stored picture, or bytes that did not decode, clear the label so no earlier pixmap stays
    // on show.
    if (m_picture.isNull()) {
        ImageXt->clear();
        return;
    }
    // Always scaled from the full m_picture into the area inside the box frame, stretched to fill
    // it whatever the picture's proportions.
    ImageXt->setPixmap(QPixmap::fromImage(
        m_picture.scaled(ImageXt->contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void FrmJczl::CmdLoad_Click()
{
    const QString path = ui::file_dialog::openFileName(this, QStringLiteral("选择图片"), QDir::homePath(),
                                                      QStringLiteral("图片文件(*.bmp *.jpg *.jpeg *.png)"));
    // A cancelled dialog gives an empty path, which choosePicture turns down without a message.
    choosePicture(path);
}

namespace {
// 20 × 1024 × 1024 = 20,971,520 bytes, the 20MB the refusal message names.
constexpr qint64 kMaxPictureBytes = 20 * 1024 * 1024;
}  // namespace

bool FrmJczl::choosePicture(const QString& path)
{
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    // Only a plain file is read (a pipe or a device would never end), and a
    // picture is read back at every start, so its size is bounded.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxPictureBytes) {
        msgbox::info(QStringLiteral("所选图片文件太大（超过 20MB），请选择较小的图片：") + path);
        return false;
    }
    if (info.isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // Covers a missing path, a path that is not a plain file, a file that would not open and a
    // zero-length file alike.
    if (bytes.isEmpty()) {
        msgbox::plain(path + QStringLiteral("无 内 容 或 不 存 在 !"), msgbox::kProgramTitle);
        return false;
    }
    // Stored bytes that are no picture would leave the main window bare at
    // every start; they are refused here, before anything is stored.
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        msgbox::info(QStringLiteral("所选文件不是可以显示的图片：") + path);
        return false;
    }
    // Set only after every check has passed, so a refused file leaves the earlier choice and its
    // preview as they were.
    m_chosen = bytes;
    m_picture = std::move(picture);
    showPreview();
    CmdOext->setFocus();
    return true;
}

void FrmJczl::CmdOext_Click()
{
    // Empty when nothing was chosen in this opening, so the stored picture is not written again.
    if (!m_chosen.isEmpty()) {
        const bool stored = guardedWaiting(
            [this] { core::storeBackgroundPicture(core::session().db(), m_chosen); }, msgbox::ErrorVariant::SingleBreak);
        // A failed store keeps the window open with its choice, and the host's picture stays as it
        // was.
        if (!stored)
            return;
    }
    host().setBackgroundPicture(m_picture);
    host().close(this);
}

}  // namespace help
