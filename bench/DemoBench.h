#pragma once
// The demo municipality of the export tests, for a benchmark, and the plain
// read every export is compared with.

#include "DemoFixture.h"

#include "Medidas.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orb::bench {

// The demo of `linhas` lines a month, made here; or, with ORB_BENCH_DEMO
// naming a folder that db/make-databases filled for the year, a copy of that
// one (making a large year takes minutes, copying it seconds). The lines and
// seed are then the folder's.
struct DemoBench {
    DemoBench(int linhas, int exercicio)
    {
        const QString origem = qEnvironmentVariable("ORB_BENCH_DEMO");
        if (origem.isEmpty()) {
            gerada = std::make_unique<exporta::test::DemoPequena>(linhas, exercicio);
            lay = gerada->lay;
            ano = std::move(gerada->ano);
            plano = std::move(gerada->plano);
            return;
        }
        lay.root = dir.path();
        lay.year = exercicio;
        dbtool::Layout de;
        de.root = origem;
        de.year = exercicio;
        copia(de.yearDatabase(exercicio), lay.yearDatabase(exercicio));
        copia(de.yearDatabase(exercicio - 1), lay.yearDatabase(exercicio - 1));
        copia(de.chartDatabase(), lay.chartDatabase());
        for (const QFileInfo &f : QDir(de.tablesFolder()).entryInfoList(QDir::Files))
            if (f.suffix().compare(QLatin1String("XML"), Qt::CaseInsensitive) == 0)
                copia(f.absoluteFilePath(), lay.tablesFolder() + u'/' + f.fileName());
        ano = abre(lay.yearDatabase(exercicio));
        plano = abre(lay.chartDatabase());
    }

    QString tabelas() const { return lay.tablesFolder() + QStringLiteral("/"); }

    std::unique_ptr<exporta::test::DemoPequena> gerada; // keeps its folder
    QTemporaryDir dir;
    dbtool::Layout lay;
    std::unique_ptr<db::Connection> ano, plano;

private:
    static void copia(const QString &de, const QString &para)
    {
        QDir().mkpath(QFileInfo(para).absolutePath());
        if (!QFile::copy(de, para)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(de));
            std::exit(2);
        }
    }
    static std::unique_ptr<db::Connection> abre(const QString &caminho)
    {
        db::ConnectParams p;
        p.database = caminho;
        auto c = std::make_unique<db::Connection>(p);
        c->connect();
        return c;
    }
};

// March's journal rows of the year with their chart join, read once into
// memory: the time and the number of rows.
inline std::pair<double, long> leituraSimples(db::Connection &ano, int exercicio = 2025)
{
    QElapsedTimer t;
    t.start();
    // The client's rows alone, as the export reads them.
    const QString cliente =
        ano.client() < 0 ? QString() : QStringLiteral(" AND C.DB = %1 AND P.DB = C.DB").arg(ano.client());
    const db::ResultSet r =
        ano.query(QStringLiteral("SELECT C.*, P.ESPECIFIC, P.IDENTIFICADOR_SUP_FINAN FROM CONDIA_ORB C "
                                 "INNER JOIN CONPLA_ORB P ON P.BALCO = C.BALCO WHERE C.DATAE BETWEEN :INI AND :FIM")
                      + cliente,
                  {{QStringLiteral("INI"), Value(QDate(exercicio, 3, 1))},
                   {QStringLiteral("FIM"), Value(QDate(exercicio, 3, 31))}});
    return {ms(t), long(r.rows.size())};
}

} // namespace orb::bench
