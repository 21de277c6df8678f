// The user's interface font: Settings, the font dialog and applying it to windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "tests/common/TestHome.h"
#include "tests/common/WhenShown.h"
#include "platform/VForm.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

// Gives each test its own settings. home is built before the constructor body and destroyed after
// the destructor body, so both calls to Release happen while the test home exists and no options
// object is carried from one test to the next.
struct FontHome {
    TestHome home{TestHome::Demo};
    FontHome() { ModStaticOptions::Release(); }
    ~FontHome() { ModStaticOptions::Release(); }
    QString get(const char *key) { return ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(key)); }
    void set(const char *key, const QString &v) { ModStaticOptions::GetOptions().setDBProperty(QString::fromLatin1(key), v); }
};

// Puts the user font into a known state.
void userFont(const QString &name, double size, bool bold, bool italic)
{
    // oFontDlg() gives the same object to every test, so values left by one test are seen by the
    // next. That is why tests set the font first.
    clsFontDialog &f = oFontDlg();
    f.setFontName(name);
    f.setFontSize(size);
    f.setFontBold(bold);
    f.setFontItalic(italic);
    f.setFontCharset(204);
}

// Runs act on the font dialog once it is up (act must close it).
void whenDialogShown(std::function<void(QFontDialog *)> act)
{
    // Call it before the dialog is opened: ChooseAndStore blocks until the dialog closes, and act
    // runs in the meantime.
    whenModalShown<QFontDialog>(std::move(act));
}

// A form with a label, a table view, a tab widget with an edit on its page, and a tab bar,
// all showing the form's font "Tab Face" 7.
struct TestForm {
    explicit TestForm(const QString &className) : form(className, VForm::Dialog)
    {
        // The layout and the tab widget make the controls children of form, which deletes them;
        // the pointers below do not own anything.
        auto *lay = new QVBoxLayout(&form);
        label = new QLabel(QStringLiteral("Етикет"));
        table = new QTableView;
        tabs = new QTabWidget;
        edit = new QLineEdit;
        tabs->addTab(edit, QStringLiteral("Страница"));
        bar = new QTabBar;
        bar->addTab(QStringLiteral("Раздел"));
        lay->addWidget(label);
        lay->addWidget(table);
        lay->addWidget(tabs);
        lay->addWidget(bar);
        // Every control starts with the form's font; the tab strips have none of their own.
        QFont start(QStringLiteral("Tab Face"));
        // No test chooses this face or size for the user font, so finding them on a control shows
        // that SetToForm left it alone.
        start.setPointSize(7);
        form.setFont(start);
    }
    VForm form;
    QLabel *label;
    QTableView *table;
    QTabWidget *tabs;
    QLineEdit *edit;
    QTabBar *bar;
};

} // namespace

TEST(UserFont, LoadFromSettings)
{
    FontHome h;
    h.set("FontName", QStringLiteral("DejaVu Sans"));
    // Fractions are rounded to whole points: 9.6 is read as 10.
    h.set("FontSize", QStringLiteral("9.6"));
    h.set("FontCharset", QStringLiteral("204"));
    // "-1" does not count as true here, while "1" does, as the italic flag and the second load
    // below show.
    h.set("FontBold", QStringLiteral("-1"));
    h.set("FontItalic", QStringLiteral("1"));
    modFunctions::LoadFontOptions();
    const clsFontDialog &f = oFontDlg();
    EXPECT_EQ(f.FontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.FontSize(), 10);
    EXPECT_EQ(f.FontCharset(), 204);
    EXPECT_FALSE(f.FontBold());
    EXPECT_TRUE(f.FontItalic());
    // hFont is measured in pixels, not in the 10 points above, and is ready after loading without
    // a separate call to CreateLogFont.
    EXPECT_EQ(f.hFont().pixelSize(), 12);
    EXPECT_EQ(f.hFont().family(), QStringLiteral("DejaVu Sans"));

    h.set("FontSize", QStringLiteral("pt"));
    h.set("FontBold", QStringLiteral("1"));
    modFunctions::LoadFontOptions();
    // Text without a number gives 0; the earlier size of 10 is not kept.
    EXPECT_EQ(oFontDlg().FontSize(), 0);
    EXPECT_TRUE(oFontDlg().FontBold());
}

TEST(UserFont, EmptyKeysReceiveTheCurrentValues)
{
    FontHome h;
    userFont(QStringLiteral("Liberation Sans"), 11, true, false);
    // With every key blank, loading works the other way round: the font in memory is written to
    // the settings, flags as "1" or "0".
    for (const char *key : {"FontName", "FontSize", "FontCharset", "FontBold", "FontItalic"})
        h.set(key, QString());
    modFunctions::LoadFontOptions();
    EXPECT_EQ(h.get("FontName"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(h.get("FontSize"), QStringLiteral("11"));
    EXPECT_EQ(h.get("FontCharset"), QStringLiteral("204"));
    EXPECT_EQ(h.get("FontBold"), QStringLiteral("1"));
    EXPECT_EQ(h.get("FontItalic"), QStringLiteral("0"));
}

TEST(UserFont, DialogCancelChangesNothing)
{
    FontHome h;
    userFont(QStringLiteral("DejaVu Sans"), 9, false, false);
    h.set("FontSize", QStringLiteral("9"));
    whenDialogShown([](QFontDialog *d) {
        QFont other(QStringLiteral("DejaVu Serif"));
        other.setPointSize(20);
        // Picks a different font before rejecting, so there is a choice that Cancel has to throw
        // away.
        d->setCurrentFont(other);
        d->reject();
    });
    EXPECT_FALSE(oFontDlg().ChooseAndStore(nullptr));
    EXPECT_EQ(oFontDlg().FontSize(), 9);
    EXPECT_EQ(oFontDlg().FontName(), QStringLiteral("DejaVu Sans"));
    // Neither the font in memory nor the stored settings may change on Cancel, so both are
    // checked.
    EXPECT_EQ(h.get("FontSize"), QStringLiteral("9"));
}

TEST(UserFont, ChosenFontIsCappedAndStored)
{
    FontHome h;
    userFont(QStringLiteral("DejaVu Sans"), 9, false, false);
    // A value other than 204, to show that accepting the dialog sets the charset itself.
    oFontDlg().setFontCharset(1);
    QString chosenFamily;
    whenDialogShown([&chosenFamily](QFontDialog *d) {
        QFont big(QStringLiteral("DejaVu Serif"));
        big.setPointSize(20);
        big.setBold(true);
        d->setCurrentFont(big);
        // Reads the family back from the dialog, since a machine without DejaVu Serif may settle
        // on another one.
        chosenFamily = d->currentFont().family();
        d->accept();
    });
    ASSERT_TRUE(oFontDlg().ChooseAndStore(nullptr));
    // The 20 points chosen are cut to 12, and the capped value is also what gets stored.
    EXPECT_EQ(oFontDlg().FontSize(), 12);
    EXPECT_EQ(oFontDlg().FontCharset(), 204);
    EXPECT_TRUE(oFontDlg().FontBold());
    EXPECT_EQ(h.get("FontName"), chosenFamily);
    EXPECT_EQ(h.get("FontSize"), QStringLiteral("12"));
    EXPECT_EQ(h.get("FontCharset"), QStringLiteral("204"));
    EXPECT_EQ(h.get("FontBold"), QStringLiteral("1"));
    EXPECT_EQ(h.get("FontItalic"), QStringLiteral("0"));

    // What was stored comes back at the next start.
    userFont(QStringLiteral("x"), 8, false, true);
    modFunctions::LoadFontOptions();
    EXPECT_EQ(oFontDlg().FontName(), chosenFamily);
    EXPECT_EQ(oFontDlg().FontSize(), 12);
    EXPECT_TRUE(oFontDlg().FontBold());
    EXPECT_FALSE(oFontDlg().FontItalic());
}

TEST(UserFont, ChoosingAnotherFamilyKeepsTheUprightStyle)
{
    FontHome h;
    // A family whose first style is slanted: the dialog would fall on that one.
    QString slanted;
    // Looks for an installed family with at least two styles, an italic one listed first. Private
    // families are passed over, as are names with a bracket, which Qt uses to add the foundry to a
    // family name.
    for (const QString &family : QFontDatabase::families()) {
        const QStringList styles = QFontDatabase::styles(family);
        if (styles.size() > 1 && QFontDatabase::italic(family, styles.first()) && !QFontDatabase::isPrivateFamily(family)
            && !family.contains(QLatin1Char('['))) {
            slanted = family;
            break;
        }
    }
    // The result depends on the fonts installed, so a machine without such a family skips the test
    // and does not fail.
    if (slanted.isEmpty())
        GTEST_SKIP() << "no font family here lists an italic style first";
    userFont(QStringLiteral("DejaVu Sans"), 9, false, false);
    bool picked = false;
    QString chosenStyle;
    whenDialogShown([&](QFontDialog *d) {
        // The first list is the families': pick one there as a click does.
        const QList<QListView *> lists = d->findChildren<QListView *>();
        ASSERT_FALSE(lists.isEmpty());
        QAbstractItemModel *model = lists.first()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == slanted) {
                // Moving the list's current row makes the dialog choose a style for the new family
                // itself, which setCurrentFont with a complete font would not test.
                lists.first()->setCurrentIndex(model->index(row, 0));
                picked = true;
                break;
            }
        }
        QCoreApplication::processEvents();
        chosenStyle = QFontDatabase::styleString(d->currentFont());
        // The style shown in the dialog's edit field wins over the one worked out from the font,
        // if it is a style of this family.
        for (QLineEdit *edit : d->findChildren<QLineEdit *>()) {
            if (QFontDatabase::styles(slanted).contains(edit->text()))
                chosenStyle = edit->text();
        }
        d->accept();
    });
    ASSERT_TRUE(oFontDlg().ChooseAndStore(nullptr));
    // If the family was never found in the list, the checks below would be judging some other
    // font.
    ASSERT_TRUE(picked) << slanted.toStdString();
    EXPECT_EQ(oFontDlg().FontName(), slanted);
    EXPECT_FALSE(oFontDlg().FontItalic());
    EXPECT_FALSE(oFontDlg().FontBold());
    EXPECT_EQ(h.get("FontItalic"), QStringLiteral("0"));
    EXPECT_FALSE(chosenStyle.contains(QStringLiteral("Condensed"), Qt::CaseInsensitive)) << chosenStyle.toStdString();
}

TEST(UserFont, SetToFormAppliesToControlsButNotTabStrips)
{
    userFont(QStringLiteral("DejaVu Sans"), 16, true, true);
    TestForm t(QStringLiteral("frmDocument"));
    // The false does not mean that nothing was done: the loop below finds the font on the
    // controls.
    EXPECT_FALSE(oFontDlg().SetToForm(&t.form));
    // The edit sits on a page of the tab widget, so the walk must go through that widget even
    // though its own font is kept.
    for (QWidget *w : {static_cast<QWidget *>(t.label), static_cast<QWidget *>(t.table), static_cast<QWidget *>(t.edit)}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("DejaVu Sans")) << w->metaObject()->className();
        EXPECT_EQ(w->font().pointSize(), 12) << w->metaObject()->className();  // capped
        EXPECT_TRUE(w->font().bold());
        EXPECT_TRUE(w->font().italic());
    }
    EXPECT_EQ(t.form.font().family(), QStringLiteral("DejaVu Sans"));
    // Qt hands a form's font down to children that have none of their own. The strips keep "Tab
    // Face" 7 only if SetToForm fixes the old font on them.
    for (QWidget *w : {static_cast<QWidget *>(t.tabs), static_cast<QWidget *>(t.bar), static_cast<QWidget *>(t.tabs->tabBar())}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Tab Face")) << w->metaObject()->className();
        EXPECT_EQ(w->font().pointSize(), 7);
    }
}

TEST(UserFont, SetToFormRules)
{
    userFont(QStringLiteral("DejaVu Sans"), 9, false, false);

    TestForm main(QStringLiteral("frmMDIForm"));
    const QString before = main.label->font().family();
    // frmMDIForm is left alone unless the third argument is true.
    oFontDlg().SetToForm(&main.form, QString(), false);
    EXPECT_EQ(main.label->font().family(), before);
    oFontDlg().SetToForm(&main.form, QString(), true);
    EXPECT_EQ(main.label->font().family(), QStringLiteral("DejaVu Sans"));

    TestForm box(QStringLiteral("frmMessage"));
    oFontDlg().SetToForm(&box.form);
    // frmMessage gets 10 points although the user's size is 9; frmSearch below gets the 9.
    EXPECT_EQ(box.label->font().pointSize(), 10);
    EXPECT_EQ(box.label->font().family(), QStringLiteral("DejaVu Sans"));

    TestForm own(QStringLiteral("frmSearch"));
    // A face given here replaces only the family; the size still comes from the user font.
    oFontDlg().SetToForm(&own.form, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(own.label->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(own.edit->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(own.label->font().pointSize(), 9);
}

TEST(UserFont, NoFaceNameGivesTheProgramsInterfaceFace)
{
    // Not a font without a family, which would be the first face the font system has, of any kind.
    userFont(QString(), 11, false, false);
    TestForm t(QStringLiteral("frmSearch"));
    oFontDlg().SetToForm(&t.form);
    const QString face = QFontInfo(QApplication::font()).family();
    ASSERT_FALSE(face.isEmpty());
    for (QWidget *w : {static_cast<QWidget *>(t.label), static_cast<QWidget *>(t.edit), static_cast<QWidget *>(&t.form)}) {
        // family() is the name asked for and QFontInfo the face really used. Checking both rules
        // out a missing name that merely happens to resolve to the right face.
        EXPECT_EQ(w->font().family(), face) << w->metaObject()->className();
        EXPECT_EQ(QFontInfo(w->font()).family(), face) << w->metaObject()->className();
    }
    EXPECT_EQ(t.label->font().pointSize(), 11);
}

TEST(UserFont, OtherFormsInsideAreNotWalked)
{
    userFont(QStringLiteral("DejaVu Sans"), 9, false, false);
    VForm outer(QStringLiteral("frmMDIForm"), VForm::Dialog);
    auto *inner = new VForm(QStringLiteral("frmDocument"), VForm::MdiChild, &outer);
    auto *innerLabel = new QLabel(QStringLiteral("x"), inner);
    QFont keep(QStringLiteral("Inner Face"));
    // With a family set on the label itself, Qt's font inheritance cannot change it, so only a
    // walk into the inner form could.
    innerLabel->setFont(keep);
    // The third argument is true, so the outer form really is processed and the inner one is not
    // spared just because frmMDIForm was skipped.
    oFontDlg().SetToForm(&outer, QString(), true);
    EXPECT_EQ(innerLabel->font().family(), QStringLiteral("Inner Face"));
}

TEST(UserFont, SetToWindow)
{
    userFont(QStringLiteral("DejaVu Sans"), 9, false, false);
    // Called again after each change of the user font in this test, before SetToWindow applies it.
    oFontDlg().CreateLogFont(true);
    // A null window is refused with false, even when a text is given.
    EXPECT_FALSE(oFontDlg().SetToWindow(nullptr, QStringLiteral("x")));
    QLabel label(QStringLiteral("Header"));
    EXPECT_TRUE(oFontDlg().SetToWindow(&label));
    // Without a second argument only the font changes and the caption stays.
    EXPECT_EQ(label.text(), QStringLiteral("Header"));
    // Qt's pointSize() gives -1 for a font set in pixels, so the pixel size is compared.
    EXPECT_EQ(label.font().pixelSize(), 12);
    EXPECT_TRUE(oFontDlg().SetToWindow(&label, QStringLiteral("Горен колонтитул")));
    EXPECT_EQ(label.text(), QStringLiteral("Горен колонтитул"));
    // Without a face name, the program's interface face, as on its forms.
    userFont(QString(), 9, false, false);
    oFontDlg().CreateLogFont(true);
    EXPECT_TRUE(oFontDlg().SetToWindow(&label));
    EXPECT_EQ(QFontInfo(label.font()).family(), QFontInfo(QApplication::font()).family());
}
