/*
 * Gives the program its icon, its Bulgarian texts and dates, a notice for settings that cannot be
 * written, and a file dialog that remembers its folder. The functions are start-up steps and
 * helpers whose order matters: PrepareLocale() changes the environment and so has to run before
 * the application object reads it, while InstallBulgarian() and the icon need that object to
 * exist. Remembered folders are kept through ModStaticOptions::GetOptions(), each under the key
 * its caller passes.
 */
#include "platform/ProgramLook.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTranslator>

#include "core/Decl.h"
#include "core/clsOptions.h"
#include "platform/modMsgBox.h"
#include "core/modWinAPi.h"

namespace ProgramLook {

namespace {

// A bound book in the program's blue with a gold bookmark and a white "В".
QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates are fractions of the size, so one drawing serves each icon size: the book is
    // about 12 pixels wide at 16 and 195 at 256.
    const qreal s = size;
    QPainterPath book;
    book.addRoundedRect(QRectF(s * 0.12, s * 0.06, s * 0.76, s * 0.88), s * 0.10, s * 0.10);
    p.fillPath(book, QColor(0x1f, 0x3d, 0x7a));
    p.fillRect(QRectF(s * 0.12, s * 0.06, s * 0.10, s * 0.88), QColor(0x16, 0x2c, 0x58));
    QPainterPath mark;
    mark.moveTo(s * 0.62, s * 0.06);
    mark.lineTo(s * 0.76, s * 0.06);
    mark.lineTo(s * 0.76, s * 0.40);
    // The point at 0.33 lies above its neighbours at 0.40 and cuts the notch into the bookmark's
    // lower end.
    mark.lineTo(s * 0.69, s * 0.33);
    mark.lineTo(s * 0.62, s * 0.40);
    mark.closeSubpath();
    p.fillPath(mark, QColor(0xe0, 0xb0, 0x30));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    // The floor of 6 pixels takes effect for sizes below 12; at 16 the letter gets int(8.32) = 8.
    f.setPixelSize(std::max(6, int(s * 0.52)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(s * 0.22, s * 0.28, s * 0.62, s * 0.62), Qt::AlignCenter, QStringLiteral("В"));
    return pm;
}

// Supplies texts from code, matched by context and source text. A null QString means no
// translation here, and Qt then asks the next translator.
class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator with no file loaded calls itself empty, and Qt then does not announce a
    // language change when it is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!context || !sourceText)
            return QString();
        const QByteArray c(context), t(sourceText);
        if (c == "QAbstractFileIconProvider" || c == "QFileIconProvider") {
            if (t == "Folder")
                return QStringLiteral("Папка");
            if (t == "File")
                return QStringLiteral("Файл");
            // The "%1" has to stay in the translation, as Qt puts the file's suffix in its place.
            if (t == "%1 File")
                return QStringLiteral("Файл %1");
            if (t == "Drive")
                return QStringLiteral("Дял");
            if (t == "Unknown")
                return QStringLiteral("Неизвестно");
            if (t == "Shortcut")
                return QStringLiteral("Пряк път");
        }
        if (c == "QPlatformTheme" && t == "&Open")
            return QStringLiteral("&Отваряне");
        if (c == "QFileDialog" && t == "Cancel")
            return QStringLiteral("Отказ");
        return QString();
    }
};

} // namespace

// Drawn at the first call and shared afterwards. Pixmaps need the GUI application, so that call
// must come after its creation.
QIcon AppIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            i.addPixmap(drawIcon(size));
        return i;
    }();
    return icon;
}

void InstallAppIcon()
{
    QApplication::setWindowIcon(AppIcon());
}

void PrepareLocale()
{
    // LC_ALL overrides LC_TIME, so when it is set there is nothing to gain and the environment is
    // left alone. Otherwise a value already in LC_TIME is replaced.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "bg_BG.UTF-8");
}

QTranslator *MissingQtTexts(QObject *parent)
{
    return new MissingTexts(parent);
}

void InstallBulgarian()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    // Asked last: Qt's own translation first, then the texts it lacks.
    QCoreApplication::installTranslator(MissingQtTexts(qApp));
    // Qt asks the translator installed last first, so this one goes in after MissingTexts. The
    // first folder that holds a loadable qtbase_bg wins; when neither does, this object is deleted
    // and the texts from code remain in use.
    auto *t = new QTranslator(qApp);
    const QString dirs[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("/usr/share/qt6/translations")};
    for (const QString &d : dirs)
        if (t->load(QStringLiteral("qtbase_bg"), d)) {
            QCoreApplication::installTranslator(t);
            return;
        }
    delete t;
}

QString SettingNotSavedText(const QString &path, const QString &reason)
{
    // Both values go in with a single arg() call, so a "%2" that happens to be in the path is not
    // taken for the place of the reason.
    return QStringLiteral("Настройката не може да бъде записана в потребителската база данни „%1“. %2\r\n"
                          "Докато това не се промени, промените в настройките няма да бъдат запазени.")
        .arg(QDir::toNativeSeparators(path), reason);
}

void InstallSettingWriteNotice()
{
    // The path is looked up when a write fails, not when the notice is installed, so the message
    // names the database in use at that moment.
    ModStaticOptions::SetWriteFailureNotice([](const QString &, const QString &reason) {
        modMsgBox::MessageBox(SettingNotSavedText(clsOptions::UserDBPath(), reason),
                              modMsgBox::vbExclamation);
    });
}

// A remembered folder that has since been removed, or none at all, leads to the documents folder.
QString StartFolder(const char *folderKey)
{
    QString folder = ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(folderKey));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return modWinAPi::GetMyDocumentsFolder();
}

QString OpenFileName(QWidget *parent, const QString &title, const QString &filter, const char *folderKey)
{
    const QString file = QFileDialog::getOpenFileName(parent, title, StartFolder(folderKey), filter);
    // Cancelling gives an empty name and leaves the remembered folder as it was. After choosing
    // /home/a/x.txt, the next dialog with the same key starts in /home/a.
    if (!file.isEmpty())
        ModStaticOptions::GetOptions().setDBProperty(QString::fromLatin1(folderKey), QFileInfo(file).absolutePath());
    return file;
}

} // namespace ProgramLook
