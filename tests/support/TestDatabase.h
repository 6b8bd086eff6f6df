#pragma once
// A fresh Firebird database for one test: made in its own temporary folder
// with the embedded engine from the scripts of db/<schema>/ (all of them, in
// file-name order; an empty schema gives an empty database), connected, and
// removed with the folder afterwards. Tests run in parallel without sharing.

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace orb::test {

struct TestServer;

class TestDatabase {
public:
    explicit TestDatabase(const QString &schema = QString(), const QString &fileName = QStringLiteral("TESTE.FDB"));
    // The same, made and opened through a Firebird server (fileName may
    // name a subfolder of the temporary folder: "ARQ2025/NUVE2025.FDB").
    TestDatabase(const TestServer &server, const QString &schema = QString(),
                 const QString &fileName = QStringLiteral("TESTE.FDB"));
    ~TestDatabase();

    orb::db::Connection &conn() { return *m_conn; }
    orb::db::ConnectParams params() const;
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    // The texts of the scripts of db/<schema>/, in file-name order.
    static QStringList schemaFiles(const QString &schema);

private:
    void create(const QString &schema);
    QTemporaryDir m_dir;
    QString m_path;
    QString m_database; // what the connection opens: the path or host/port:path
    QString m_password;
    std::unique_ptr<orb::db::Connection> m_conn;
};

// Where a Firebird server for server-mode tests listens, from the test
// runner's environment; empty when none was started.
struct TestServer {
    QString host;
    QString port;
    QString password;
    bool available() const { return !host.isEmpty(); }
    static TestServer fromEnvironment();
    // "host/port:path"
    QString databaseName(const QString &path) const;
};

} // namespace orb::test
