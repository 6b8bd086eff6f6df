/*
 * Drives a Firebird server through a script: the constructor starts it and keeps the process id,
 * password, port and folder it prints. mata kills that process directly, inicia restarts it from
 * the same folder, and the destructor has the script stop it. A failed start sets m_falta and
 * leaves the folder empty, so the later calls do nothing and servidor returns an empty TestServer.
 */
#include "ServidorPrivado.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace orb::test {

namespace {

const QString kScript = QStringLiteral(ORB_SOURCE_DIR "/scripts/fb-server");

// What the script printed, and whether it ended well.
bool script(const QStringList &argumentos, QString &saida)
{
    QProcess p;
    p.start(kScript, argumentos);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Standard error is joined in so that a failed start carries its reason into m_falta.
    saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    return ok;
}

// Gone, or a zombie waiting for its reaper.
bool terminou(qint64 pid)
{
    // Signal 0 sends nothing and only asks whether the process exists; a zombie still does, hence
    // the look at its state below.
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = estado.readAll();
    // The process name stands in parentheses and may itself hold some, so the state is read two
    // places after the last one: "42 (a) b) Z 1" gives Z.
    const qsizetype fim = s.lastIndexOf(')');
    return fim > 0 && s.mid(fim + 2, 1) == "Z";
}

} // namespace

ServidorPrivado::ServidorPrivado()
{
    QString saida;
    if (!script({QStringLiteral("start")}, saida)) {
        m_falta = QStringLiteral("no private Firebird server: ") + saida;
        return;
    }
    const QStringList partes = saida.split(u' ', Qt::SkipEmptyParts);
    if (partes.size() != 4 || partes[0].toLongLong() <= 0) {
        m_falta = QStringLiteral("no private Firebird server: ") + saida;
        return;
    }
    m_pid = partes[0].toLongLong();
    m_senha = partes[1];
    m_porta = partes[2];
    m_pasta = partes[3];
}

ServidorPrivado::~ServidorPrivado()
{
    if (m_pasta.isEmpty())
        return;
    QString saida;
    script({QStringLiteral("stop"), QString::number(m_pid), m_pasta}, saida);
}

void ServidorPrivado::mata()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGKILL); // this server's own process, started above
    QElapsedTimer t;
    t.start();
    while (!terminou(m_pid) && t.elapsed() < 10000)
        QThread::msleep(20);
    // With the id at zero a second mata returns at once, until inicia stores the new one.
    m_pid = 0;
}

bool ServidorPrivado::inicia()
{
    if (m_pasta.isEmpty())
        return false;
    QString saida;
    if (!script({QStringLiteral("restart"), m_pasta}, saida) || saida.toLongLong() <= 0)
        return false;
    m_pid = saida.toLongLong();
    return true;
}

TestServer ServidorPrivado::servidor() const
{
    TestServer s;
    if (!m_falta.isEmpty())
        return s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_porta;
    s.password = m_senha;
    return s;
}

} // namespace orb::test
