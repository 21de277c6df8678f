/*
 * Builds a throwaway desktop under one temporary folder and points the XDG variables at it, so
 * that code looking for default applications finds what the test put there. The constructor makes
 * the folders first and then sets the variables; the destructor puts the old values back before
 * the folder is removed. A test writes a script with recorder(), makes it a default with
 * defaultApp(), runs the code under test, and then reads the arguments back through recorded() or
 * ran(). The variables belong to the whole process, so two objects alive together must end in
 * reverse order of their making.
 */
#pragma once

// A desktop of the test's own: temporary XDG config and data folders, default
// applications that are small shell scripts recording their arguments, and
// environment variables set only while the object lives.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Sets a variable and puts the earlier state back at the end of the scope. The name is kept as a
// bare pointer, so it must outlive the object; string literals do.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name)
    {
        // Both reads must come before qputenv, which overwrites the old value. Whether the
        // variable was set is kept apart from its value, because an unset variable and an empty
        // one are restored differently.
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps after someone else had changed it.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had = false;
};

class FakeDesktop {
public:
    FakeDesktop()
    {
        QDir().mkpath(config());
        QDir().mkpath(data() + QStringLiteral("/applications"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/sysdata"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/sysconfig"));
        QDir().mkpath(bin());
        m_env.append(new ScopedEnv("XDG_CONFIG_HOME", config().toUtf8()));
        m_env.append(new ScopedEnv("XDG_DATA_HOME", data().toUtf8()));
        m_env.append(new ScopedEnv("XDG_DATA_DIRS", (m_dir.path() + QStringLiteral("/sysdata")).toUtf8()));
        m_env.append(new ScopedEnv("XDG_CONFIG_DIRS", (m_dir.path() + QStringLiteral("/sysconfig")).toUtf8()));
        m_env.append(new ScopedEnv("XDG_CURRENT_DESKTOP", QByteArray()));
    }
    ~FakeDesktop()
    {
        // Newest first, so the variables are undone in the reverse of the order they were set.
        // This runs before the members are destroyed, so m_dir is still there while the variables
        // point into it.
        while (!m_env.isEmpty())
            delete m_env.takeLast();
    }
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    QString root() const { return m_dir.path(); }
    QString config() const { return m_dir.path() + QStringLiteral("/config"); }
    QString data() const { return m_dir.path() + QStringLiteral("/data"); }
    QString bin() const { return m_dir.path() + QStringLiteral("/bin"); }

    // An executable shell script in bin(); body follows "#!/bin/sh".
    QString script(const QString &name, const QString &body) const
    {
        const QString path = bin() + QLatin1Char('/') + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write("#!/bin/sh\n");
            f.write(body.toUtf8());
            f.write("\n");
        }
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // A script that writes each argument on a line of its own, in "[...]", to recordFile(name).
    QString recorder(const QString &name, int exitCode = 0) const
    {
        // The record is written under a ".part" name and then renamed, so a test waiting for the
        // file does not read half of it. The exit comes after the rename, so a recorder told to
        // fail still leaves its record. Run with no arguments it leaves an empty file: ran() is
        // then true and recorded() is empty.
        return script(name, QStringLiteral("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '%1.part'\n"
                                           "mv '%1.part' '%1'\nexit %2")
                                .arg(recordFile(name))
                                .arg(exitCode));
    }
    QString recordFile(const QString &name) const { return m_dir.path() + QStringLiteral("/record-") + name; }

    // The arguments a recorder received, or an empty list when it did not run.
    QStringList recorded(const QString &name) const
    {
        QFile f(recordFile(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        // The brackets keep an empty argument visible: "a b" and "" are stored as "[a b]" and
        // "[]", and come back as two entries. An argument with a line break inside is split into
        // pieces lacking one bracket, and those are dropped.
        for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
                out << line.mid(1, line.size() - 2);
        }
        return out;
    }
    bool ran(const QString &name) const { return QFile::exists(recordFile(name)); }

    // A desktop entry in the user's applications folder, made the default of the MIME types.
    void defaultApp(const QString &id, const QString &exec, const QStringList &mimeTypes, const QString &extra = QString())
    {
        QFile f(data() + QStringLiteral("/applications/") + id);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The three-argument arg() fills the places in one pass, so a percent sign in exec is
            // not taken for a place of its own. The extra text starts on a new line after MimeType
            // and should be whole lines.
            f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Fake\nExec=%1\nMimeType=%2;\n%3")
                        .arg(exec, mimeTypes.join(QLatin1Char(';')), extra)
                        .toUtf8());
        }
        f.close();
        for (const QString &m : mimeTypes)
            m_defaults.append({m, id});
        writeMimeapps();
    }

private:
    // Writes the whole list anew from m_defaults, so the defaults of earlier defaultApp() calls
    // stay in the file.
    void writeMimeapps()
    {
        QFile f(config() + QStringLiteral("/mimeapps.list"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write("[Default Applications]\n");
        for (const auto &d : std::as_const(m_defaults))
            f.write((d.first + QLatin1Char('=') + d.second + QStringLiteral(";\n")).toUtf8());
    }

    QTemporaryDir m_dir;
    QList<ScopedEnv *> m_env;
    QList<QPair<QString, QString>> m_defaults;
};
