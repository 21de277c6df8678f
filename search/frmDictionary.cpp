/*
 * Keeps two drop-down lists, the terms and the acts that define them, in step and shows the
 * definition for the pair standing in them. A choice in either list goes to listClick, which shows
 * the definition and then refills the opposite list through FillList. FillList ends with listClick
 * for the list it has just filled, so the two call each other, and bFilling stops the exchange: a
 * click raised while it is set shows the definition but starts no refill. Loading fills both lists
 * without a filter, and unloading saves the window's place.
 */
#include "search/frmDictionary.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/DeactivationWatch.h"
#include "search/Lookups.h"
#include "core/SettingKeys.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

// onLoad reads the place under the same keys that onUnload saves it under, so both use this one
// constant.
const PlacementKeys kPlace{QString::fromLatin1(SettingKey::OPT_Dictionary_TOP), QString::fromLatin1(SettingKey::OPT_Dictionary_LEFT),
                           QString(), QString()};

} // namespace

frmDictionary::frmDictionary(cDB &db) : VForm(QStringLiteral("frmDictionary"), VForm::Floating), m_db(db)
{
    buildControls();
}

void frmDictionary::buildControls()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    cboName = new QComboBox(this);
    cboName->setObjectName(QStringLiteral("cboName"));
    // FillList passes this property to DictionaryLookup::Values to say which values it wants, so
    // the two boxes must keep different tags.
    cboName->setProperty("Tag", QStringLiteral("wd"));
    Label2 = new QLabel(QStringLiteral("според"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cboLaw = new QComboBox(this);
    cboLaw->setObjectName(QStringLiteral("cboLaw"));
    cboLaw->setProperty("Tag", QStringLiteral("dt"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont tf(QStringLiteral("Arial"));
    tf.setPointSizeF(9.75);
    Text1->setFont(tf);
    cboName->setMaxVisibleItems(20);
    cboLaw->setMaxVisibleItems(20);
    // The lists are as wide as the window, whatever the length of the terms and titles.
    for (QComboBox *c : {cboName, cboLaw}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
    }

    auto *term = new QHBoxLayout;
    term->setSpacing(Twips::toPixels(45));
    term->addWidget(cboName, 1);
    term->addWidget(Label2);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(60), Twips::toPixels(90));
    all->setSpacing(Twips::toPixels(75));
    all->addLayout(term);
    all->addWidget(cboLaw);
    all->addWidget(Text1, 1);
    FontLayout::keepSize(this, QSize(Twips::toPixels(9315), Twips::toPixels(3585)), FontLayout::Sizing::Fixed);

    // Qt sends activated only for a choice by the user, not for setCurrentIndex, which is why
    // FillList calls listClick itself after a refill.
    connect(cboName, &QComboBox::activated, this, [this] { cboName_Click(); });
    connect(cboLaw, &QComboBox::activated, this, [this] { cboLaw_Click(); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::hide);
    // The callback holds a QPointer, so it does nothing when the window has already been
    // destroyed.
    new DeactivationWatch(this, [self = QPointer<frmDictionary>(this)] {
        if (self)
            self->unload();
    });
}

frmDictionary *frmDictionary::ShowMe(cDB &db)
{
    frmDictionary *f =
        FormRegistry::single<frmDictionary>(QStringLiteral("frmDictionary"), [&db] { return new frmDictionary(db); });
    if (!f)
        return nullptr;
    f->bringForward();
    return f;
}

QString frmDictionary::placeholder() const
{
    return Texts::Get(SettingKey::TXT_DICTIONARY_PLEASE_CHOOSE);
}

bool frmDictionary::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    setWindowTitle(Texts::Get(SettingKey::TXT_DICTIONARY_TITLE));
    Label2->setText(Texts::Get(SettingKey::TXT_DICTIONARY_SPORED));
    // The stored place; without one the window opens near what opened it, over the main
    // window's working area.
    const auto left = WindowPlacement::storedTwips(kPlace.left);
    const auto top = WindowPlacement::storedTwips(kPlace.top);
    // One stored coordinate is enough to move the window; the absent one becomes 100 twips, so a
    // left of 3000 without a top gives 3000, 100.
    if (left || top)
        move(Twips::toPixels(left.value_or(100)), Twips::toPixels(top.value_or(100)));
    Text1->clear();
    cboName->clear();
    cboLaw->clear();
    bmatch = false;
    bFilling = true;
    FillList(cboName, QString(), QString(), QString());
    FillList(cboLaw, QString(), QString(), QString());
    bFilling = false;
    return true;
}

void frmDictionary::onUnload()
{
    WindowPlacement::save(this, kPlace);
}

void frmDictionary::FillList(QComboBox *list, const QString &termFilter, const QString &actFilter,
                             const QString &textToSelect)
{
    const QString p = placeholder();
    bool ok = false;
    const QStringList values =
        DictionaryLookup::Values(m_db, list->property("Tag").toString(), termFilter, actFilter, p, &ok);
    // A failed lookup leaves the list empty, without even the placeholder, and raises no click.
    if (!ok) {
        list->clear();
        return;
    }
    list->hide();
    int selected = -1;
    {
        const QSignalBlocker block(list);
        list->clear();
        list->addItem(p);
        for (const QString &v : values) {
            list->addItem(v);
            // The placeholder is entry 0, so with the values A, B, C a wanted B is found when the
            // count is 3 and gives index 2. Of equal values the first is taken.
            if (selected < 0 && v == textToSelect)
                selected = list->count() - 1;
        }
        // A wanted text that is missing from a non-empty new list leaves -1: the box then shows no
        // entry and listClick is not called.
        if (textToSelect == p || textToSelect.isEmpty() || values.isEmpty())
            selected = 0;
        list->setCurrentIndex(selected);
    }
    list->show();
    if (selected >= 0)
        listClick(list, list == cboName ? cboLaw : cboName);
}

void frmDictionary::ShowDefinition()
{
    // The lookup takes the texts as they stand in the boxes, the placeholder included.
    const QString def = DictionaryLookup::Definition(m_db, cboName->currentText(), cboLaw->currentText());
    Text1->setPlainText(def);
    bmatch = !def.isEmpty();
}

void frmDictionary::cboName_Click() { listClick(cboName, cboLaw); }
void frmDictionary::cboLaw_Click() { listClick(cboLaw, cboName); }

void frmDictionary::listClick(QComboBox *list, QComboBox *other)
{
    ShowDefinition();
    // Index 0 is the placeholder and -1 means no entry, so only an index above 0 is a real choice.
    const bool chosen = list->currentIndex() > 0;
    // The opposite list is narrowed to what goes with this choice, and its own current text is
    // selected again if it is still among the new values.
    if (!bFilling && chosen) {
        bFilling = true;
        if (list == cboName)
            FillList(other, list->currentText(), QString(), other->currentText());
        else
            FillList(other, QString(), list->currentText(), other->currentText());
    } else if (!bFilling && !chosen && other->currentIndex() > 0) {
        // The list went back to the placeholder while the other still held a choice, so both are
        // loaded in full again. The click inside the first FillList lowers bFilling; the click
        // inside the second then finds both lists off any real choice and refills nothing.
        bFilling = true;
        FillList(other, QString(), QString(), QString());
        FillList(list, QString(), QString(), QString());
    }
    // Every click ends the refill, also one raised by a refill.
    bFilling = false;
}
