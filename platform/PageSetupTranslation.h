#pragma once

// Bulgarian captions for the browser's page-setup dialog, one reported window at a time
// (the four values of WBCustomizer::EnumDlgWindows, handed on unchanged). The header field
// is set to the product name and the footer emptied, both disabled.

#include <QString>

class QWidget;

namespace modFunctions {

void TranslatePageSetupWindow(QWidget *hDlgWnd, const QString &strClass, QWidget *hCtrlWnd,
                              const QString &strText);

} // namespace modFunctions
