#pragma once

// The calendar of legal deadlines, a child window of the main window.

#include <QPoint>
#include <QTabWidget>

#include <optional>

#include "VForm.h"

class frmCalendar : public VForm {
    Q_OBJECT
public:
    frmCalendar();

    // The deadline kinds "k1" to "k4".
    QTabWidget *tabs = nullptr;

    // Twips stored under OPT_Calendar_TOP / OPT_Calendar_LEFT; null when empty or no number.
    static std::optional<QPoint> storedPosition();

protected:
    bool onLoad() override;
    void onUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
