#pragma once

#include <QString>

#include "tests/common/TestHome.h"

// The small library of tests/viewer/viewer_fixture.sql in a temporary database.
inline QString viewerFixtureSql()
{
    return testing_home::readText(QStringLiteral(VARNIKOR_TEST_DIR "/viewer_fixture.sql"));
}

inline QString nbsp(int n)
{
    return QStringLiteral("&nbsp;").repeated(n);
}
