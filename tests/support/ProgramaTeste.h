#pragma once
// The program's folder of a start-up test: its NUVE.INI, and the program's
// environment pointed at it (no variables of the machine) while it lives.

#include "core/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

namespace orb::test {

struct ProgramaTeste {
    // pasta ends in a separator.
    ProgramaTeste(const QString &pasta, const QString &ini) : pasta(pasta)
    {
        QDir().mkpath(pasta);
        escreveIni(ini);
        AmbientePrograma a;
        a.pastaPrograma = pasta;
        a.arquivoPrograma = QStringLiteral("orbqz");
        a.variavel = [](const QString &) { return QString(); };
        ambiente = std::make_unique<AmbienteEscopo>(a);
    }
    // False when the file cannot be written.
    bool escreveIni(const QString &ini) const
    {
        QFile f(pasta + QStringLiteral("NUVE.INI"));
        return f.open(QIODevice::WriteOnly) && f.write(ini.toUtf8()) == ini.toUtf8().size();
    }
    QString pasta;
    std::unique_ptr<AmbienteEscopo> ambiente;
};

} // namespace orb::test
