/*
 * Derives the paths of an installation from its root and year, creates databases from definition
 * scripts and moves finished files to another root. The texts read by schemaScripts are in the
 * form createDatabase takes, and it runs them in the order given. moveInto relies on two Layouts
 * listing their databases in the same order. File errors found here are raised as
 * std::runtime_error with the path in the text.
 */
#include "DatabaseMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace orb::dbtool {

QString Layout::yearFolder(int y) const { return QDir(root).filePath(QStringLiteral("ARQ%1").arg(y)); }

QString Layout::yearDatabase(int y) const { return QDir(yearFolder(y)).filePath(QStringLiteral("NUVE%1.FDB").arg(y)); }

QString Layout::tablesFolder() const { return QDir(root).filePath(QStringLiteral("DUREDE")); }

QString Layout::chartDatabase() const { return QDir(tablesFolder()).filePath(QStringLiteral("ORB_PCASP.FDB")); }

QStringList Layout::databases() const { return {yearDatabase(year), yearDatabase(year - 1), chartDatabase()}; }

namespace {

// Makes the target folder first, as rename() does not. A rename across file systems fails, so both
// paths must be on the same one.
void moveFile(const QString &from, const QString &to)
{
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        throw std::runtime_error(("cannot create the folder " + QFileInfo(to).absolutePath()).toStdString());
    // rename() replaces the old file in one step: it is never missing.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw std::runtime_error(("cannot move " + from + " to " + to).toStdString());
}

} // namespace

void moveInto(const Layout &from, const Layout &to)
{
    const QStringList made = from.databases(), places = to.databases();
    // Pairs the files by position, so the two layouts may differ in year as well as in root.
    for (int i = 0; i < made.size(); ++i)
        moveFile(made[i], places[i]);
    // The databases have moved by now, so under a different root this takes the files left beside
    // them; subfolders stay.
    const QDir tables(from.tablesFolder());
    for (const QString &f : tables.entryList(QDir::Files))
        moveFile(tables.filePath(f), QDir(to.tablesFolder()).filePath(f));
}

QStringList schemaScripts(const QString &ddlDir, const QString &schema)
{
    const QDir dir(QDir(ddlDir).filePath(schema));
    // Names sort as text, so 10.sql comes before 2.sql unless numbers are zero-padded.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (!dir.exists() || files.isEmpty())
        throw std::runtime_error(("no definition scripts in " + dir.path()).toStdString());
    QStringList texts;
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + file.fileName()).toStdString());
        texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}

std::unique_ptr<db::Connection> createDatabase(const QString &path, const QStringList &scripts, bool replace)
{
    const QFileInfo info(path);
    // Checked before anything is created, so without replace an existing database is left
    // untouched.
    if (info.exists()) {
        if (!replace)
            throw std::runtime_error(("the database already exists: " + path).toStdString());
        if (!QFile::remove(path))
            throw std::runtime_error(("cannot remove " + path).toStdString());
    }
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error(("cannot create the folder " + info.absolutePath()).toStdString());
    db::ConnectParams p;
    p.database = info.absoluteFilePath();
    auto conn = std::make_unique<db::Connection>(p);
    conn->createDatabase(QStringLiteral("WIN1252"), 8192);
    for (const QString &s : scripts)
        conn->executeScript(s);
    return conn;
}

} // namespace orb::dbtool
