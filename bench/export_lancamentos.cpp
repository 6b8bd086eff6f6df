// The month's entries file against a plain read of the same month: the demo
// municipality with a large month (100,000 journal lines by default) and one
// ten times smaller; for each, the export of LancamentosContabeis.xml of
// March, and the month's journal rows read once with their chart join into
// memory. Times, file size, memory; last the ratio of the large month.
// Usage: bench_export_lancamentos [fiscal year] [lines]; the year defaults to
// DEMO_YEAR or 2025, the lines to DEMO_LINES or 100,000.

#include "DemoBench.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"

#include "Medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>

using namespace orb;

namespace {

using orb::bench::ms;
using orb::bench::resetPeak;
using orb::bench::statusKb;

struct Figuras {
    double exportMs = 0, readMs = 0;
    long lines = 0, entries = 0;
    qint64 bytes = 0;
    long peakKb = 0;
};

Figuras mede(int exercicio, int linhasMes)
{
    bench::DemoBench demo(linhasMes, exercicio);
    db::Connection *ano = demo.ano.get(), *plano = demo.plano.get();
    Figuras f;
    const QString saida = demo.dir.path() + QStringLiteral("/3/contabil/");
    QDir().mkpath(saida);
    {
        exporta::SessaoExportacao sessao(*ano, *plano, 1);
        TudmGeral &g = sessao.geral();
        g.DefineMes(3, exercicio);
        g.DefineFiltroConsolidado({1, 2, 3});
        g.Escolhas.unidade = QStringLiteral("1001");
        g.Escolhas.nomeEntidade = QStringLiteral("PREFEITURA");
        g.Escolhas.contador = g.Escolhas.gestor = g.Escolhas.controlador = QStringLiteral("111.444.777-35");
        g.CaminhoTXT = saida;
        g.TipoNEMPG = QStringLiteral("P");
        g.IniciaLogErros();
        // The year's module, as the run makes it.
        const exporta::ContextoExportacao ctx = sessao.contexto();
        const std::unique_ptr<exporta::TdmGeralAnual> modulo =
            exporta::ExecucaoExportacao(ctx).CriaModulo(exercicio, ctx);
        if (!modulo) {
            std::fprintf(stderr, "no layout for %d\n", exercicio);
            std::exit(2);
        }
        exporta::TdmGeralAnual &m = *modulo;
        resetPeak();
        const long antes = statusKb("VmHWM:");
        QElapsedTimer t;
        t.start();
        m.Gera_LancamentosContabeis();
        f.exportMs = ms(t);
        f.peakKb = statusKb("VmHWM:") - antes;
        f.entries = m.vRegistros;
        f.bytes = QFileInfo(saida + QStringLiteral("LancamentosContabeis.xml")).size();
        // ORB_BENCH_SAIDA=<folder> keeps the file to look at.
        const QString guarda = qEnvironmentVariable("ORB_BENCH_SAIDA");
        if (!guarda.isEmpty())
            QFile::copy(saida + QStringLiteral("LancamentosContabeis.xml"),
                        guarda + QStringLiteral("/LancamentosContabeis_%1.xml").arg(linhasMes));
    }
    std::tie(f.readMs, f.lines) = bench::leituraSimples(*demo.ano, exercicio);
    return f;
}

void imprime(const char *nome, const Figuras &f)
{
    std::printf("%s: %ld journal lines, %ld entries, file %.1f MiB\n", nome, f.lines, f.entries,
                double(f.bytes) / (1024.0 * 1024.0));
    std::printf("  export LancamentosContabeis.xml  %9.1f ms (peak memory growth %ld KiB)\n", f.exportMs, f.peakKb);
    std::printf("  plain read of the month          %9.1f ms\n", f.readMs);
    std::printf("  export / plain read              %9.2f\n", f.exportMs / f.readMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto numero = [](const char *v, int padrao) { return v && *v ? std::atoi(v) : padrao; };
    const int exercicio = argc > 1 ? std::atoi(argv[1]) : numero(std::getenv("DEMO_YEAR"), 2025);
    const int linhas = argc > 2 ? std::atoi(argv[2]) : numero(std::getenv("DEMO_LINES"), 100000);
    std::printf("fiscal year %d\n", exercicio);
    const Figuras pequeno = mede(exercicio, linhas / 10);
    imprime("small month", pequeno);
    const Figuras grande = mede(exercicio, linhas);
    imprime("large month", grande);
    std::printf("peak memory growth of the large export: %ld KiB (small: %ld KiB)\n", grande.peakKb, pequeno.peakKb);
    std::printf("ratio: %.2f\n", grande.exportMs / grande.readMs);
    return 0;
}
