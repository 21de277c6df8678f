/*
 * Builds the page-setup dialog in code and moves PageSetupValues in and out of its fields. The
 * constructor creates the widgets, then fills them from PageSetup::current(); accept() reads them
 * back through values() and stores the result, while Cancel stores nothing. Each widget passes
 * through add(), which tags it with a Windows class name and lists it, so the order of creation is
 * the order in which the widgets are reported. The layouts only decide where things appear and may
 * be changed without affecting that list.
 */
#include "platform/PageSetupDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order of the size list; the first entry, A4, is also what setValues() selects for a size not
// found here. The registry loader in PagePainter.cpp recognises the same six.
const QPageSize::PageSizeId kSizes[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5,
                                        QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

// Two decimals, and values() reads this text back, so a stored margin of 0.125 does not survive an
// OK with its third decimal.
QString inches(qreal v)
{
    return QString::number(v, 'f', 2);
}

// Accepts 0 to 10 with a decimal point or comma, so "1,5" gives 1.5. For "", "abc" or "11" it
// returns false and leaves *out untouched.
bool parseInches(const QString &text, qreal *out)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0 || v > 10)
        return false;
    *out = v;
    return true;
}

} // namespace

// Call it in reporting order. TranslatePageSetupWindow() recognises the header and footer fields
// by the window reported just before them, so a widget added between such a label and its field
// would break the match.
template <class W> W *PageSetupDialog::add(W *w, const char *winClass)
{
    w->setProperty("winClass", QString::fromLatin1(winClass));
    m_children.append(w);
    return w;
}

PageSetupDialog::PageSetupDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    setProperty("winClass", QStringLiteral("#32770"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The English captions are also the keys by which the translation finds its text, compared in
    // full with their ampersands; changing one here means changing it there. Group boxes and radio
    // buttons are tagged "Button" because Windows gives them that class.
    auto *paper = add(new QGroupBox(QStringLiteral("Paper"), this), "Button");
    auto *sizeLabel = add(new QLabel(QStringLiteral("Si&ze:"), paper), "Static");
    m_size = add(new QComboBox(paper), "ComboBox");
    for (QPageSize::PageSizeId id : kSizes)
        m_size->addItem(QPageSize::name(id), int(id));
    auto *sourceLabel = add(new QLabel(QStringLiteral("&Source:"), paper), "Static");
    m_source = add(new QComboBox(paper), "ComboBox");
    m_source->addItem(QStringLiteral("Автоматично"));
    sizeLabel->setBuddy(m_size);
    sourceLabel->setBuddy(m_source);
    auto *pg = new QGridLayout(paper);
    pg->addWidget(sizeLabel, 0, 0);
    pg->addWidget(m_size, 0, 1);
    pg->addWidget(sourceLabel, 1, 0);
    pg->addWidget(m_source, 1, 1);

    auto *hf = add(new QGroupBox(QStringLiteral("Headers and Footers"), this), "Button");
    auto *headerLabel = add(new QLabel(QStringLiteral("&Header"), hf), "Static");
    m_header = add(new QLineEdit(hf), "Edit");
    auto *footerLabel = add(new QLabel(QStringLiteral("&Footer"), hf), "Static");
    m_footer = add(new QLineEdit(hf), "Edit");
    headerLabel->setBuddy(m_header);
    footerLabel->setBuddy(m_footer);
    auto *hg = new QVBoxLayout(hf);
    hg->addWidget(headerLabel);
    hg->addWidget(m_header);
    hg->addWidget(footerLabel);
    hg->addWidget(m_footer);

    auto *orient = add(new QGroupBox(QStringLiteral("Orientation"), this), "Button");
    // Both radio buttons have the same parent, which makes them exclusive: checking one in
    // setValues() clears the other.
    m_portrait = add(new QRadioButton(QStringLiteral("P&ortrait"), orient), "Button");
    m_landscape = add(new QRadioButton(QStringLiteral("L&andscape"), orient), "Button");
    auto *og = new QVBoxLayout(orient);
    og->addWidget(m_portrait);
    og->addWidget(m_landscape);

    auto *margins = add(new QGroupBox(QStringLiteral("Margins (inches)"), this), "Button");
    auto *mg = new QGridLayout(margins);
    // Creates a label and its field as a pair, in that order. Each pair takes two grid columns:
    // col 1 puts the label in column 2 and the field in column 3.
    auto margin = [&](const char *caption, int row, int col) {
        auto *label = add(new QLabel(QString::fromLatin1(caption), margins), "Static");
        auto *edit = add(new QLineEdit(margins), "Edit");
        edit->setMaximumWidth(60);
        label->setBuddy(edit);
        mg->addWidget(label, row, col * 2);
        mg->addWidget(edit, row, col * 2 + 1);
        return edit;
    };
    m_left = margin("&Left:", 0, 0);
    m_right = margin("&Right:", 0, 1);
    m_top = margin("&Top:", 1, 0);
    m_bottom = margin("&Bottom:", 1, 1);

    auto *ok = add(new QPushButton(QStringLiteral("OK"), this), "Button");
    auto *cancel = add(new QPushButton(QStringLiteral("Cancel"), this), "Button");
    auto *printer = add(new QPushButton(QStringLiteral("&Printer..."), this), "Button");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The QPrinter lives for this click only and just its name is kept, so other choices made in
    // the print dialog are not carried over. The name reaches the stored setup when the page-setup
    // dialog itself is accepted.
    connect(printer, &QPushButton::clicked, this, [this] {
        QPrinter p;
        if (!m_printerName.isEmpty())
            p.setPrinterName(m_printerName);
        QPrintDialog dialog(&p, this);
        if (dialog.exec() == QDialog::Accepted)
            m_printerName = p.printerName();
    });

    auto *left = new QVBoxLayout;
    left->addWidget(paper);
    left->addWidget(hf);
    auto *right = new QVBoxLayout;
    right->addWidget(orient);
    right->addWidget(margins);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(printer);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // Has to come last, as setValues() writes into the widgets created above.
    setValues(PageSetup::current());
}

// Starts from the setup in force, so a margin field that cannot be read keeps its stored value:
// with "abc" on the left and 0.75 stored, the left margin stays 0.75 and the others are still
// taken over.
PageSetupValues PageSetupDialog::values() const
{
    PageSetupValues v = PageSetup::current();
    v.paper = QPageSize::PageSizeId(m_size->currentData().toInt());
    v.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    qreal x = 0;
    if (parseInches(m_left->text(), &x))
        v.marginsInch.setLeft(x);
    if (parseInches(m_right->text(), &x))
        v.marginsInch.setRight(x);
    if (parseInches(m_top->text(), &x))
        v.marginsInch.setTop(x);
    if (parseInches(m_bottom->text(), &x))
        v.marginsInch.setBottom(x);
    v.header = m_header->text();
    v.footer = m_footer->text();
    v.printerName = m_printerName;
    return v;
}

void PageSetupDialog::setValues(const PageSetupValues &v)
{
    // The sizes were added with their ids as int data, so the lookup uses an int as well; it
    // returns -1 for a size not in the list.
    const int i = m_size->findData(int(v.paper));
    m_size->setCurrentIndex(i < 0 ? 0 : i);
    (v.orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    m_left->setText(inches(v.marginsInch.left()));
    m_right->setText(inches(v.marginsInch.right()));
    m_top->setText(inches(v.marginsInch.top()));
    m_bottom->setText(inches(v.marginsInch.bottom()));
    m_header->setText(v.header);
    m_footer->setText(v.footer);
    m_printerName = v.printerName;
}

// Reached from OK through the overridden slot. The values are stored before the dialog closes, so
// a caller that sees exec() return can read them from PageSetup::current().
void PageSetupDialog::accept()
{
    PageSetup::setCurrent(values());
    QDialog::accept();
}
