#include "frmChenDetails.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

frmChenDetails::frmChenDetails(QWidget *parent) : VForm(QStringLiteral("frmChenDetails"), VForm::Floating, parent)
{
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    resize(420, 300);
}

bool frmChenDetails::onLoad()
{
    // The two ids are the last two parts; the designation may hold "|" itself.
    const QStringList parts = sParams.split(QLatin1Char('|'));
    if (parts.size() >= 3) {
        m_documentId = parts.at(parts.size() - 1).trimmed().toInt();
        m_elementId = parts.at(parts.size() - 2).trimmed().toInt();
        m_designation = parts.mid(0, parts.size() - 2).join(QLatin1Char('|'));
    } else {
        m_designation = sParams;
    }
    setWindowTitle(m_designation);
    m_label->setText(m_designation);
    return true;
}
