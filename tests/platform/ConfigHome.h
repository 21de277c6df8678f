#pragma once

// Points the user's config folder (where the registry store lives) at a temporary folder
// while the object lives.

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdlib>

class ConfigHome {
public:
    ConfigHome()
    {
        m_had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    ~ConfigHome()
    {
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome &) = delete;
    ConfigHome &operator=(const ConfigHome &) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had = false;
};
