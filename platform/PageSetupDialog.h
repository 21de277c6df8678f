#pragma once

// The browser's page-setup dialog: paper, orientation, margins in inches, header and footer.
// It comes with the browser engine's English captions; every window carries the Windows class
// name it is reported with ("Static", "Edit", "Button", "ComboBox"), so that the owner can
// translate it (modFunctions::TranslatePageSetupWindow). OK stores the values as the page
// setup in force (PageSetup::setCurrent).

#include "platform/PagePainter.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QRadioButton;

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(QWidget *parent = nullptr);

    // The dialog's windows in the order the browser lists them: each label right before
    // its field.
    QList<QWidget *> childWindows() const { return m_children; }

    PageSetupValues values() const;
    void setValues(const PageSetupValues &v);

    QLineEdit *headerEdit() const { return m_header; }
    QLineEdit *footerEdit() const { return m_footer; }

    void accept() override;

private:
    template <class W> W *add(W *w, const char *winClass);

    QList<QWidget *> m_children;
    QComboBox *m_size = nullptr;
    QComboBox *m_source = nullptr;
    QLineEdit *m_header = nullptr;
    QLineEdit *m_footer = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_right = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_bottom = nullptr;
    QString m_printerName;
};
