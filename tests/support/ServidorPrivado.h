#pragma once
// A Firebird server of the test's own, which the test may kill and start
// again: the one scripts/fb-server makes (its own folder, configuration,
// security database and password, on a free port of 127.0.0.1). No other
// server is touched.

#include "TestDatabase.h"

#include <QString>
#include <QStringList>

namespace orb::test {

class ServidorPrivado {
public:
    ServidorPrivado();
    ~ServidorPrivado();
    ServidorPrivado(const ServidorPrivado &) = delete;
    ServidorPrivado &operator=(const ServidorPrivado &) = delete;

    // Empty when the server runs; else why not (the test skips with it).
    QString falta() const { return m_falta; }
    TestServer servidor() const;
    // Kills the server at once (as a crash would) and waits for its end.
    void mata();
    // Starts it again on the same port; false when it does not listen.
    bool inicia();

private:
    qint64 m_pid = 0;
    QString m_porta, m_senha, m_pasta;
    QString m_falta;
};

} // namespace orb::test
