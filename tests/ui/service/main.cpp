// SPDX-License-Identifier: GPL-3.0-or-later
#include "servicefixture.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new rfpro::test::SampleDayEnvironment);
    return RUN_ALL_TESTS();
}
