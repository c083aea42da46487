// main() for window tests: one QApplication on the offscreen platform.
#include "ui/file_dialog.h"
#include "ui/msgbox.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A box no script expects fails the test at once, instead of waiting
    // for a click that never comes until the runner gives up.
    ui::msgbox::setHook([](const ui::msgbox::Box& box) {
        ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
        return box.buttons == ui::msgbox::Buttons::YesNo      ? ui::msgbox::Answer::No
               : box.buttons == ui::msgbox::Buttons::OkCancel ? ui::msgbox::Answer::Cancel
                                                              : ui::msgbox::Answer::Ok;
    });
    // A save dialog takes the proposed file, as an operator pressing Enter
    // would (an export then lands in the exports folder); an open dialog no
    // script answers fails the test. FileDialogScript replaces this.
    ui::file_dialog::setHook([](const ui::file_dialog::Request& request) {
        if (request.kind == ui::file_dialog::Kind::Save)
            return request.start;
        ADD_FAILURE() << "unexpected file dialog: " << request.caption.toStdString();
        return QString();
    });
    return RUN_ALL_TESTS();
}
