// main() of a test program that needs a Qt application (QApplication for
// windows, QGuiApplication for images, fonts and printing). The offscreen
// platform is the default, also when the cases are listed at build time.
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#define QUORVEX_QT_TEST_MAIN(Application)                                                        \
    int main(int argc, char** argv) {                                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        Application app(argc, argv);                                                             \
        ::testing::InitGoogleTest(&argc, argv);                                                  \
        return RUN_ALL_TESTS();                                                                  \
    }
