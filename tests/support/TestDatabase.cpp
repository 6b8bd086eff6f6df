/*
 * Builds a Firebird database in a temporary folder, either by plain path or through a server. Both
 * constructors settle the path and connection string first, then create connects, makes the
 * database and runs the schema's scripts. A folder or script that cannot be used throws, so the
 * test gets no half-built database.
 */
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace orb::test {

QStringList TestDatabase::schemaFiles(const QString &schema)
{
    QStringList texts;
    if (schema.isEmpty())
        return texts;
    QDir dir(QStringLiteral(ORB_DB_DIR "/") + schema);
    if (!dir.exists())
        throw std::runtime_error(("schema folder not found: " + dir.path()).toStdString());
    // Sorting by name fixes the run order, so a script can build on what earlier ones made.
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + file.fileName()).toStdString());
        texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}

TestDatabase::TestDatabase(const QString &schema, const QString &fileName)
{
    m_path = m_dir.filePath(fileName);
    m_database = m_path;
    create(schema);
}

TestDatabase::TestDatabase(const TestServer &server, const QString &schema, const QString &fileName)
{
    m_path = m_dir.filePath(fileName);
    QDir().mkpath(QFileInfo(m_path).path());
    m_database = server.databaseName(m_path);
    // The database string and password must be set before create, which reads them through params.
    m_password = server.password;
    create(schema);
}

void TestDatabase::create(const QString &schema)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_conn = std::make_unique<orb::db::Connection>(params());
    m_conn->createDatabase();
    // Each file starts with the default terminator.
    for (const QString &script : schemaFiles(schema))
        m_conn->executeScript(script);
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the whole test program. The disconnect comes
    // first because m_dir removes the folder when the members are destroyed, after this body.
    try {
        m_conn->disconnect();
    } catch (...) {
    }
}

orb::db::ConnectParams TestDatabase::params() const
{
    orb::db::ConnectParams p;
    p.database = m_database;
    p.user = QStringLiteral("SYSDBA");
    p.password = m_password;
    return p;
}

TestServer TestServer::fromEnvironment()
{
    TestServer s;
    s.host = qEnvironmentVariable("ORB_TEST_FB_SERVER");
    s.port = qEnvironmentVariable("ORB_TEST_FB_PORT");
    s.password = qEnvironmentVariable("ORB_TEST_FB_PASSWORD");
    return s;
}

QString TestServer::databaseName(const QString &path) const
{
    // Host h and port 3051 give "h/3051:/tmp/a.fdb"; without a port it is "h:/tmp/a.fdb".
    return port.isEmpty() ? host + u':' + path : host + u'/' + port + u':' + path;
}

} // namespace orb::test
