#pragma once

// One running copy per user: the first copy listens on a local socket that only
// this user may reach; a later copy asks it to come forward and ends.

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket name; "" gives the per-user default.
    explicit SingleInstance(const QString &name = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only running copy (it then listens); false when another
    // copy answers on the socket.
    bool tryBecomeFirst();
    // Asks the running copy to come forward; true when it acknowledged.
    bool ActivatePrevInstance(int timeoutMs = 2000);

    QString name() const { return m_name; }
    static QString defaultName();

signals:
    // Another copy asked this one to come forward.
    void activateRequested();

private:
    void onConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
