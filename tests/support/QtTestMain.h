#pragma once

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <QApplication>

// The main of a Qt test program: the offscreen platform, and settings of this
// process only, so that test processes can run side by side.
inline int RunQtTests(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TempDir settings;
    qputenv("XDG_CONFIG_HOME", settings.Path().c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
