// main() for window tests: one QApplication on the offscreen platform.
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
    return RUN_ALL_TESTS();
}
