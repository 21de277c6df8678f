#include "shell/DatabaseCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

#include "core/DataFolder.h"
#include "core/DatabaseCare.h"
#include "core/Decl.h"
#include "core/clsOptions.h"
#include "platform/modMsgBox.h"

namespace DatabaseCheck {

namespace {

using DatabaseCare::State;

const char *const kStartupText = "Проблем при стартирането на Варникрор 5";

struct Which {
    const char *of;        // "на <of> база данни"
    const char *subject;   // "<subject> база данни е ..."
    const char *title;     // of the message that stops the start
    const char *logName;   // in the debug log, before the path
};
const Which kUser{"потребителската", "Потребителската", "Критична грешка 7", "user database "};
const Which kMain{"основната", "Основната", "Критична грешка", "library "};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What is wrong with the file, with its path.
QString stateText(const Which &w, const DatabaseCare::Check &c, const QString &path)
{
    const QString of = QString::fromUtf8(w.of);
    const QString subject = QString::fromUtf8(w.subject);
    switch (c.state) {
    case State::Folder:
        return QStringLiteral("На мястото на файла на ") + of + QStringLiteral(" база данни има папка: ") + native(path);
    case State::Empty:
        return QStringLiteral("Файлът на ") + of + QStringLiteral(" база данни е празен: ") + native(path);
    default:
        break;
    }
    return subject + (c.opens ? QStringLiteral(" база данни е повредена: ")
                              : QStringLiteral(" база данни е повредена и не може да бъде отворена: "))
           + native(path);
}

void log(const QString &what, const DatabaseCare::Check &c)
{
    const QString line = what + QStringLiteral(": ") + c.detail;
    Decl::WriteDebugLog(line);
    qDebug().noquote() << line;
}

enum class Outcome { Good, LeftToLoad, Stop };

Outcome stop(const Which &w, const QString &text)
{
    const QString title = QString::fromUtf8(w.title);
    const QString all = QString::fromUtf8(kStartupText) + QStringLiteral("\r\n") + text;
    QTextStream(stderr) << QStringLiteral("Варникор: ") << title << QStringLiteral(": ")
                        << QString(all).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
    modMsgBox::MessageBox(all, modMsgBox::vbCritical, title);
    return Outcome::Stop;
}

void tell(const QString &text)
{
    modMsgBox::MessageBox(text, modMsgBox::vbInformation);
}

bool ask(const QString &text)
{
    return modMsgBox::MessageBox(text, modMsgBox::vbYesNo | modMsgBox::vbQuestion) == modMsgBox::vbYes;
}

// Puts from in the place of file, the file kept aside; the name it was kept under, or "" (why in error).
QString replace(const QString &file, const QString &from, const QDate &today, QString *error)
{
    // The message box reads its texts through the options object, whose connection would
    // stay on the file set aside: it opens again on the file that takes its place.
    ModStaticOptions::Release();
    const QString kept = DatabaseCare::SetAside(file, today, error);
    if (kept.isEmpty())
        return QString();
    if (!DatabaseCare::CopyInto(from, file, error)) {
        QFile::rename(kept, file);   // as it was
        return QString();
    }
    return kept;
}

// The quick check of the file, and the outcome when it alone decides it: a good file, one
// left to the load's own messages (missing, locked) and a folder in the file's place. None
// for an empty or damaged file, which the caller mends: what is wrong is logged and said in what.
std::optional<Outcome> decidedByTheCheck(const Which &w, const QString &path, QString *what)
{
    const DatabaseCare::Check c = DatabaseCare::QuickCheck(path);
    switch (c.state) {
    case State::Good:
        return Outcome::Good;
    case State::Missing:
    case State::Locked:
        return Outcome::LeftToLoad;
    case State::Folder:
        return stop(w, stateText(w, c, path)
                           + QStringLiteral("\r\nПреместете или преименувайте папката и стартирайте програмата отново."));
    case State::Empty:
    case State::Damaged:
        break;
    }
    log(QString::fromUtf8(w.logName) + path, c);
    *what = stateText(w, c, path);
    return std::nullopt;
}

Outcome checkUser(const Files &f, const QDate &today)
{
    QString what;
    if (const std::optional<Outcome> decided = decidedByTheCheck(kUser, f.userDb, &what))
        return *decided;
    QString error;
    // The newest copy that is still good itself.
    std::optional<DatabaseCare::GoodCopy> good;
    for (const DatabaseCare::GoodCopy &copy : DatabaseCare::GoodCopies(f.userDb)) {
        if (DatabaseCare::QuickCheck(copy.path).state == State::Good) {
            good = copy;
            break;
        }
    }
    if (good) {
        const DatabaseCare::GoodCopy &last = *good;
        const QString day = last.day.toString(QStringLiteral("dd.MM.yyyy"));
        if (!ask(what + QStringLiteral("\r\nПоследното добро копие на файла е от ") + day
                 + QStringLiteral(". Да бъде ли възстановено? Сегашният файл ще бъде запазен под друго име.")))
            return stop(kUser, what
                                   + QStringLiteral("\r\nЗаменете файла с някое от добрите му копия в същата папка "
                                                    "(с окончание „.good“) или приемете възстановяването при следващото "
                                                    "стартиране."));
        const QString kept = replace(f.userDb, last.path, today, &error);
        if (kept.isEmpty())
            return stop(kUser, what + QStringLiteral("\r\n") + error);
        tell(QStringLiteral("Потребителската база данни е възстановена от доброто копие от ") + day
             + QStringLiteral(".\r\nПредишният файл е запазен като „") + native(kept) + QStringLiteral("“."));
        return Outcome::Good;
    }
    if (!f.shippedUserDb.isEmpty() && QFileInfo(f.shippedUserDb).isFile()) {
        const QString kept = replace(f.userDb, f.shippedUserDb, today, &error);
        if (kept.isEmpty())
            return stop(kUser, what + QStringLiteral("\r\n") + error);
        tell(what + QStringLiteral("\r\nФайлът е запазен като „") + native(kept)
             + QStringLiteral("“, а на негово място е поставена новата потребителска база данни, доставена с програмата: "
                              "бележките, личната папка и настройките започват отначало."));
        return Outcome::Good;
    }
    return stop(kUser, what
                           + QStringLiteral("\r\nЗаменете файла с негово резервно копие или с потребителската база данни "
                                            "от инсталацията на програмата и стартирайте отново."));
}

Outcome checkMain(const Files &f, const QDate &today)
{
    QString what;
    if (const std::optional<Outcome> decided = decidedByTheCheck(kMain, f.mainDb, &what))
        return *decided;
    if (f.shippedMainDb.isEmpty() || !QFileInfo(f.shippedMainDb).isFile())
        return stop(kMain, what + QStringLiteral("\r\nЗаменете файла с копие от инсталацията на програмата и стартирайте отново."));
    if (!ask(what
             + QStringLiteral("\r\nДа бъде ли заменена с копието, доставено с програмата? Сегашният файл ще бъде запазен "
                              "под друго име; актуализациите, приложени след инсталирането, трябва да бъдат приложени "
                              "отново.")))
        return stop(kMain, what);
    QString error;
    const QString kept = replace(f.mainDb, f.shippedMainDb, today, &error);
    if (kept.isEmpty())
        return stop(kMain, what + QStringLiteral("\r\n") + error);
    tell(QStringLiteral("Основната база данни е заменена с копието, доставено с програмата.\r\nПредишният файл е запазен като „")
         + native(kept) + QStringLiteral("“."));
    return Outcome::Good;
}

} // namespace

Files Current()
{
    Files f;
    f.userDb = DataFolder::path(QStringLiteral("DB/UserDb.db"));
    f.mainDb = DataFolder::path(QStringLiteral("DB/KorDb.db"));
    if (!DataFolder::isPortable()) {
        f.shippedUserDb = Decl::getAppPath(QStringLiteral("DB/UserDb.db"));
        f.shippedMainDb = Decl::getAppPath(QStringLiteral("DB/KorDb.db"));
        // Run from its own folder without VARNIKOR_HOME: the data folder's copies are the only ones.
        if (QFileInfo(f.shippedUserDb).canonicalFilePath() == QFileInfo(f.userDb).canonicalFilePath())
            f.shippedUserDb.clear();
        if (QFileInfo(f.shippedMainDb).canonicalFilePath() == QFileInfo(f.mainDb).canonicalFilePath())
            f.shippedMainDb.clear();
    }
    return f;
}

bool AtStart(const Files &files, const QDate &today)
{
    const QList<DatabaseCare::GoodCopy> copies = DatabaseCare::GoodCopies(files.userDb);
    const bool firstToday = copies.isEmpty() || copies.first().day != today;
    const Outcome user = checkUser(files, today);
    if (user == Outcome::Stop)
        return false;
    // The library's check reads the whole file: once a day is enough.
    const Outcome main = firstToday ? checkMain(files, today) : Outcome::Good;
    if (main == Outcome::Stop)
        return false;
    if (user == Outcome::Good && main == Outcome::Good) {
        QString error;
        if (!DatabaseCare::KeepGoodCopy(files.userDb, today, DatabaseCare::GoodCopiesKept, &error)) {
            const QString line = QStringLiteral("good copy of ") + files.userDb + QStringLiteral(": ") + error;
            Decl::WriteDebugLog(line);
            qDebug().noquote() << line;
        }
    }
    return true;
}

} // namespace DatabaseCheck
