#pragma once

// No test may resolve or contact a host outside this machine: every network request of a
// test program asks this factory for its proxy first, before any name is looked up. A
// request for another host fails the running test and is sent to a port of this machine
// that nothing answers, so that nothing leaves the machine even then.

#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QString>

#include <gtest/gtest.h>

class OutsideHostGuard : public QNetworkProxyFactory {
public:
    static bool isThisMachine(const QString &host)
    {
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        const QHostAddress address(host);
        return !address.isNull() && address.isLoopback();
    }

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        if (host.isEmpty() || isThisMachine(host))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        ADD_FAILURE() << "a test asked for the outside host " << host.toStdString() << " ("
                      << query.url().toString().toStdString() << ")";
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1)};
    }
};
