// The whole month through the export run (checks, staging, the three files)
// against a plain read of the same month's journal rows: the demo
// municipality with a large month (100,000 journal lines by default).
// Usage: bench_export_mes [lines]

#include "DemoBench.h"
#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <tuple>

using namespace orb;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
    bench::DemoBench demo(linhas);
    const QString pasta = demo.dir.path() + QStringLiteral("/saida/");
    QDir().mkpath(pasta);

    exporta::SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(demo.dir.filePath(QStringLiteral("LOG_ERROS.XML")));
    exporta::EscolhasExportacao e;
    e.mes = TudmGeral::NomeMes(3);
    e.pasta = pasta;
    e.empresa = QStringLiteral("1");
    e.unidade = QStringLiteral("1001");
    e.nomeEntidade = QStringLiteral("PREFEITURA MUNICIPAL DE VILA SERENA");
    e.contador = QStringLiteral("111.444.777-35");
    e.gestor = QStringLiteral("529.982.247-25");
    e.controlador = QStringLiteral("390.533.447-05");
    e.consolidado = true;

    exporta::ExecucaoExportacao x(sessao.contexto());
    x.PastaTabelas = demo.lay.tablesFolder() + QStringLiteral("/");
    x.ArquivoParametros = demo.dir.filePath(QStringLiteral("ORBQZPARAM.ini"));
    ScriptedDialogs dialogos; // every question takes its default answer
    ScopedDialogs escopo(dialogos);

    bench::resetPeak();
    const long antes = bench::statusKb("VmHWM:");
    QElapsedTimer t;
    t.start();
    const exporta::FimExecucao fim = x.Executa(e);
    const double exportMs = bench::ms(t);
    const long picoKb = bench::statusKb("VmHWM:") - antes;
    if (fim != exporta::FimExecucao::Sucesso && fim != exporta::FimExecucao::ComErro) {
        std::fprintf(stderr, "the run did not write the month: %s\n", qPrintable(dialogos.texts().join(" / ")));
        return 1;
    }
    qint64 bytes = 0;
    for (const QString &a : exporta::ExecucaoExportacao::ArquivosDoMes())
        bytes += QFileInfo(pasta + QStringLiteral("3/contabil/") + a).size();

    double leituraMs = 0;
    long lidas = 0;
    std::tie(leituraMs, lidas) = bench::leituraSimples(*demo.ano);
    std::printf("month of %ld journal lines, three files %.1f MiB\n", lidas, double(bytes) / (1024.0 * 1024.0));
    std::printf("  export run (checks and three files)  %9.1f ms\n", exportMs);
    std::printf("  plain read of the month              %9.1f ms\n", leituraMs);
    std::printf("peak memory growth of the run: %ld KiB\n", picoKb);
    std::printf("ratio: %.2f\n", exportMs / leituraMs);
    return 0;
}
