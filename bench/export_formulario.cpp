// The month through the export window, offscreen, driven as a user drives it
// (the month, the folder, the entity, the CPFs, the button), against the run
// routine alone on the same databases, in the same process: what the window
// costs. The demo municipality with a month of 50,000 journal lines by
// default, fiscal year 2025.
// Usage: bench_export_formulario [lines] [year]   (or DEMO_LINES, DEMO_YEAR)

#include "DemoBench.h"
#include "FormularioFixture.h"
#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace orb;

namespace {

struct Resultado {
    double ms = 0;
    exporta::FimExecucao fim = exporta::FimExecucao::Falha;
};

Resultado rotina(bench::DemoBench &demo, const QString &pasta, ScriptedDialogs &dialogos)
{
    exporta::SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(demo.dir.filePath(QStringLiteral("LOG_ERROS.XML")));
    exporta::ExecucaoExportacao x(sessao.contexto());
    x.PastaTabelas = demo.tabelas();
    x.ArquivoParametros = demo.dir.filePath(QStringLiteral("ORBQZPARAM.ini"));
    x.MostraRelatorio = [](const exporta::RelatorioVerificacao &) {};
    ScopedDialogs escopo(dialogos);
    QElapsedTimer t;
    t.start();
    Resultado r;
    r.fim = x.Executa(exporta::test::EscolhasDemo(pasta, 3));
    r.ms = bench::ms(t);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int linhas = bench::argumento(argc, argv, 1, "DEMO_LINES", 50000);
    const int exercicio = bench::argumento(argc, argv, 2, "DEMO_YEAR", 2025);
    bench::DemoBench demo(linhas, exercicio);
    const QString pasta = demo.dir.path() + QStringLiteral("/saida/");
    QDir().mkpath(pasta);
    ScriptedDialogs dialogos; // every question takes its default answer

    // The routine before and after the window, so neither side is the first run.
    const Resultado antes = rotina(demo, pasta, dialogos);

    exporta::SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(demo.dir.filePath(QStringLiteral("LOG_ERROS.XML")));
    auto *f =
        exporta::test::abreFormulario(sessao, demo.dir.filePath(QStringLiteral("ORBQZPARAM.ini")), demo.tabelas());
    exporta::test::preencheComTeclado(f, 3, pasta, exporta::test::EscolhasDemo(pasta, 3));
    // The longest the window went without answering, seen by a timer.
    QElapsedTimer entreEventos;
    qint64 maiorEspera = 0;
    QTimer sonda;
    sonda.setInterval(5);
    QObject::connect(&sonda, &QTimer::timeout, [&] { maiorEspera = std::max(maiorEspera, entreEventos.restart()); });
    dialogos.clear(); // the window's own texts are checked
    bench::resetPeak();
    const long memAntes = bench::statusKb("VmHWM:");
    QElapsedTimer t;
    double formMs = 0;
    {
        ScopedDialogs escopo(dialogos);
        entreEventos.start();
        sonda.start();
        t.start();
        QTest::keyClick(f->btnGeraArq, Qt::Key_Space);
        formMs = bench::ms(t);
        sonda.stop();
    }
    const long picoKb = bench::statusKb("VmHWM:") - memAntes;
    const bool formOk =
        dialogos.texts().contains(exporta::test::Sucesso(pasta, 3))
        || dialogos.texts().value(dialogos.texts().size() - 1).startsWith(QStringLiteral("Arquivos Gerados Com Erro"));
    f->close();

    const Resultado depois = rotina(demo, pasta, dialogos);
    const auto escreveu = [](const Resultado &r) {
        return r.fim == exporta::FimExecucao::Sucesso || r.fim == exporta::FimExecucao::ComErro;
    };
    if (!formOk || !escreveu(antes) || !escreveu(depois)) {
        std::fprintf(stderr, "a run did not write the month: %s\n", qPrintable(dialogos.texts().join(" / ")));
        return 1;
    }
    const double rotinaMs = (antes.ms + depois.ms) / 2;
    std::printf("fiscal year %d, March of the demo with %d journal lines a month\n", exercicio, linhas);
    std::printf("  run routine alone (before, after)  %9.1f ms, %9.1f ms\n", antes.ms, depois.ms);
    std::printf("  through the window, click to end   %9.1f ms\n", formMs);
    std::printf("  longest wait for the window        %9lld ms\n", static_cast<long long>(maiorEspera));
    std::printf("peak memory growth of the window's run: %ld KiB\n", picoKb);
    std::printf("ratio: %.2f\n", formMs / rotinaMs);
    return 0;
}
