#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

// The view settings last used, shared by all views: a new view starts with
// them, and every view writes its own back whenever it draws.
struct ViewDefaults {
    QString m_strScreenFace = QStringLiteral("Courier New");
    int m_nScreenSize = 90; // tenths of a point
    QString m_strPrinterFace = QStringLiteral("Courier");
    int m_nPrinterSize = 100;
    bool m_bHideNulls = false;
    bool m_bUtf8 = false;
    bool m_bDark = false;
    // The patterns searched for last, newest first, and where a new one is
    // told so that it is kept between runs.
    std::vector<std::string> m_findHistory;
    std::function<void(const std::string& pattern)> m_rememberPattern;
};
