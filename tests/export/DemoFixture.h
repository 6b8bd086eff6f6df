#pragma once
// The demo municipality, small, made once per test program in a folder of
// its own: the year's, the previous year's and the chart-of-accounts
// databases and the court's parameter files, as a local installation.

#include "DatabaseMaker.h"
#include "DemoData.h"
#include "export/ExecucaoExportacao.h"
#include "export/UdmGeral.h"

#include <QTemporaryDir>
#include <memory>

namespace orb::exporta::test {

struct DemoPequena {
    explicit DemoPequena(int linhas = 300, int exercicio = 2025)
    {
        lay.root = dir.path();
        lay.year = exercicio;
        const QString ddl = QStringLiteral(ORB_DB_DIR);
        ano = dbtool::createDatabase(lay.yearDatabase(exercicio), dbtool::schemaScripts(ddl, QStringLiteral("nuve")),
                                     true);
        auto anterior = dbtool::createDatabase(lay.yearDatabase(exercicio - 1),
                                               dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        plano = dbtool::createDatabase(lay.chartDatabase(), dbtool::schemaScripts(ddl, QStringLiteral("pcasp")), true);
        demo::DemoOptions o;
        o.year = exercicio;
        o.linesPerMonth = linhas;
        o.courtTablesFolder = lay.tablesFolder();
        demo::generateDemo(*ano, anterior.get(), *plano, o);
    }
    QString tabelas() const { return lay.tablesFolder() + QStringLiteral("/"); }

    QTemporaryDir dir;
    dbtool::Layout lay;
    std::unique_ptr<db::Connection> ano, plano;
};

// The form's choices for a month of the demo's prefeitura, consolidated.
inline EscolhasExportacao EscolhasDemo(const QString &pasta, int mes = 3)
{
    EscolhasExportacao e;
    e.mes = TudmGeral::NomeMes(mes);
    e.pasta = pasta;
    e.empresa = QStringLiteral("1");
    e.unidade = QStringLiteral("1001");
    e.nomeEntidade = QStringLiteral("PREFEITURA MUNICIPAL DE VILA SERENA");
    e.contador = QStringLiteral("111.444.777-35");
    e.gestor = QStringLiteral("529.982.247-25");
    e.controlador = QStringLiteral("390.533.447-05");
    e.consolidado = true;
    return e;
}

// The success as the run tells it: the month's folder named.
inline QString Sucesso(const QString &pasta, int mes = 3)
{
    return QStringLiteral("Arquivos Gerados Com Sucesso!\rPasta dos arquivos: ") + pasta + QString::number(mes)
           + QStringLiteral("/contabil/");
}

} // namespace orb::exporta::test
