// The whole month through the export run (checks, staging, the three files)
// against a plain read of the same month's journal rows: the demo
// municipality with a large month (100,000 journal lines by default) of the
// fiscal year (2025 by default).
// Usage: bench_export_mes [lines] [year]   (or DEMO_LINES, DEMO_YEAR);
// ORB_BENCH_PERF: Medidas.h's perf().

#include "DemoBench.h"
#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"
#include "export/layouts/2020/Layout2020.h"
#include "export/layouts/2021/Layout2021.h"
#include "export/layouts/2022/Layout2022.h"
#include "export/layouts/2023/Layout2023.h"
#include "export/layouts/2024/Layout2024.h"
#include "export/layouts/2025/Layout2025.h"
#include "platform/base/GravadorArquivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <tuple>

using namespace orb;

namespace {

// Where the run's time goes: the checks until the year's module is made,
// then each file's driver, and inside the registers file the two sections
// that stage their rows first (bank reconciliation, suppliers), timed from
// their status row to the next one.
struct Fases {
    // Started in main() right before the run; every moment kept here is counted from that start.
    QElapsedTimer relogio;
    // inicioModulo is a moment and stays -1 if no module is ever asked for; lancamentos, empenhos,
    // estagio and cadastros are durations in ms.
    double inicioModulo = -1, fimCadastros = 0, lancamentos = 0, empenhos = 0, estagio = 0, cadastros = 0;
    QString secaoAberta;
    double inicioSecao = 0;

    double agora() const { return double(relogio.nsecsElapsed()) / 1e6; }
    // A section has no end signal of its own: the next new status row closes it, so the previous
    // one is settled before the new start is noted.
    void abreSecao(const QString &elemento)
    {
        fechaSecao();
        secaoAberta = elemento;
        inicioSecao = agora();
    }
    // Only the two staging sections add to estagio. Clearing the name makes a second call
    // harmless: Fornecedor opened at 1200 ms and closed at 1500 ms adds 300, and closing again
    // adds nothing.
    void fechaSecao()
    {
        if (secaoAberta == QLatin1String("ConciliacaoBancaria") || secaoAberta == QLatin1String("Fornecedor"))
            estagio += agora() - inicioSecao;
        secaoAberta.clear();
    }
};

// The year's module, its three drivers timed.
template <class Ano> class ModuloMedido : public Ano {
public:
    // Keeps a reference to the caller's Fases, which must outlive the module.
    ModuloMedido(const exporta::ContextoExportacao &ctx, Fases &f) : Ano(ctx), m_f(f) {}
    // The last section of the file has no following row to end it, so it is closed here, before
    // the total is taken. The total still contains the staging time, which main() subtracts when
    // printing.
    void Gera_CadastrosAuxiliares() override
    {
        const double t0 = m_f.agora();
        Ano::Gera_CadastrosAuxiliares();
        m_f.fechaSecao();
        m_f.cadastros = m_f.agora() - t0;
    }
    void Gera_LancamentosContabeis() override
    {
        const double t0 = m_f.agora();
        Ano::Gera_LancamentosContabeis();
        // Closes whatever section this file left open, so that its time does not run on into the
        // next driver.
        m_f.fechaSecao();
        m_f.lancamentos = m_f.agora() - t0;
    }
    void Gera_EmpenhoseRP() override
    {
        const double t0 = m_f.agora();
        Ano::Gera_EmpenhoseRP();
        m_f.fechaSecao();
        m_f.empenhos = m_f.agora() - t0;
    }

private:
    Fases &m_f;
};

// The base class is a template argument and must be known at compile time, hence one case for each
// year. A new fiscal year needs its own case here and its layout header above; any other year
// gives null.
std::unique_ptr<exporta::TdmGeralAnual> moduloMedido(int ano, const exporta::ContextoExportacao &ctx, Fases &f)
{
    switch (ano) {
    case 2020: return std::make_unique<ModuloMedido<exporta::TdmGeral2020>>(ctx, f);
    case 2021: return std::make_unique<ModuloMedido<exporta::TdmGeral2021>>(ctx, f);
    case 2022: return std::make_unique<ModuloMedido<exporta::TdmGeral2022>>(ctx, f);
    case 2023: return std::make_unique<ModuloMedido<exporta::TdmGeral2023>>(ctx, f);
    case 2024: return std::make_unique<ModuloMedido<exporta::TdmGeral2024>>(ctx, f);
    case 2025: return std::make_unique<ModuloMedido<exporta::TdmGeral2025>>(ctx, f);
    default: return nullptr;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = bench::argumento(argc, argv, 1, "DEMO_LINES", 100000);
    const int exercicio = bench::argumento(argc, argv, 2, "DEMO_YEAR", 2025);
    bench::DemoBench demo(linhas, exercicio);
    const QString pasta = demo.dir.path() + QStringLiteral("/saida/");
    QDir().mkpath(pasta);

    exporta::SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(demo.dir.filePath(QStringLiteral("LOG_ERROS.XML")));
    const exporta::EscolhasExportacao e = exporta::test::EscolhasDemo(pasta, 3);

    exporta::ExecucaoExportacao x(sessao.contexto());
    // Both callbacks below hold it by reference, so it has to stay alive throughout the run.
    Fases fases;
    // Takes the place of the run's own factory so that it gets the timed module. The moment of the
    // call also marks the end of the checks.
    x.CriaModulo = [&fases](int ano,
                            const exporta::ContextoExportacao &ctx) -> std::unique_ptr<exporta::TdmGeralAnual> {
        fases.inicioModulo = fases.agora();
        return moduloMedido(ano, ctx, fases);
    };
    // Only a new row opens a section; updates of a row already shown are ignored, as they would
    // cut the section's time short.
    sessao.geral().OnStatus = [&fases, &sessao](int linha, bool nova) {
        if (nova)
            fases.abreSecao(sessao.geral().lstStatus.value(linha).elemento);
    };
    x.PastaTabelas = demo.lay.tablesFolder() + QStringLiteral("/");
    x.ArquivoParametros = demo.dir.filePath(QStringLiteral("ORBQZPARAM.ini"));
    ScriptedDialogs dialogos; // every question takes its default answer
    // Stays in force until main() ends, so the run's questions are answered without a user.
    ScopedDialogs escopo(dialogos);

    // The peak is first brought down to the current size; otherwise the making of the demo could
    // hide the growth caused by the run.
    bench::resetPeak();
    const long antes = bench::statusKb("VmHWM:");
    QElapsedTimer t;
    t.start();
    // Started right after `t`, so the phase times and exportMs have practically the same origin.
    fases.relogio.start();
    // The sealing time is a running total of the process, so the run's share is the difference of
    // two readings.
    const qint64 selagemAntes = orb::TempoSelagemNs();
    bench::perf(true);
    const double cpuAntes = bench::cpuMs();
    const exporta::FimExecucao fim = x.Executa(e);
    // Both clocks are read before perf(false), which keeps the write to the fifo out of them.
    const double exportMs = bench::ms(t);
    const double exportCpu = bench::cpuMs() - cpuAntes;
    bench::perf(false);
    const double selagemMs = double(orb::TempoSelagemNs() - selagemAntes) / 1e6;
    const long picoKb = bench::statusKb("VmHWM:") - antes;
    // A run that ended with errors still wrote the month and is measured. After any other ending
    // the ratio would mean nothing, so the program stops with the dialog texts as explanation.
    if (fim != exporta::FimExecucao::Sucesso && fim != exporta::FimExecucao::ComErro) {
        std::fprintf(stderr, "the run did not write the month: %s\n", qPrintable(dialogos.texts().join(" / ")));
        return 1;
    }
    qint64 bytes = 0;
    for (const QString &a : exporta::ExecucaoExportacao::ArquivosDoMes())
        bytes += QFileInfo(pasta + QStringLiteral("3/contabil/") + a).size();

    // ORB_BENCH_SAIDA=<folder> keeps the three files and the error log to compare.
    const QString guarda = qEnvironmentVariable("ORB_BENCH_SAIDA");
    if (!guarda.isEmpty()) {
        QStringList copias;
        for (const QString &a : exporta::ExecucaoExportacao::ArquivosDoMes())
            copias << pasta + QStringLiteral("3/contabil/") + a;
        copias << demo.dir.filePath(QStringLiteral("LOG_ERROS.XML"));
        for (const QString &c : copias) {
            const QString destino = guarda + u'/' + QFileInfo(c).fileName();
            // QFile::copy does not overwrite, so a file kept from an earlier run has to go first.
            QFile::remove(destino);
            QFile::copy(c, destino);
        }
    }

    double leituraMs = 0;
    long lidas = 0;
    const double cpuLeitura = bench::cpuMs();
    // Done after the peak and the run's times are taken, so the rows held in memory here do not
    // count against the export.
    std::tie(leituraMs, lidas) = bench::leituraSimples(*demo.ano, exercicio);
    const double leituraCpu = bench::cpuMs() - cpuLeitura;
    std::printf("fiscal year %d\n", exercicio);
    std::printf("month of %ld journal lines, three files %.1f MiB\n", lidas, double(bytes) / (1024.0 * 1024.0));
    std::printf("  checks                               %9.1f ms\n", fases.inicioModulo);
    std::printf("  staging (reconciliation, suppliers)  %9.1f ms\n", fases.estagio);
    // The staging sections run inside this file's driver: 5000 ms in total with 1200 ms of staging
    // prints 3800.
    std::printf("  CadastrosAuxiliares.xml (the rest)   %9.1f ms\n", fases.cadastros - fases.estagio);
    std::printf("  LancamentosContabeis.xml             %9.1f ms\n", fases.lancamentos);
    std::printf("  EmpenhoseRP.xml                      %9.1f ms\n", fases.empenhos);
    // Reported on its own and not taken out of the other figures, so the rows need not add up to
    // the run's total.
    std::printf("  sealing (fsync, renames, month swap) %9.1f ms\n", selagemMs);
    std::printf("  export run (checks and three files)  %9.1f ms\n", exportMs);
    std::printf("  plain read of the month              %9.1f ms\n", leituraMs);
    std::printf("processor time of the run, of the plain read: %.1f ms, %.1f ms (%.2f)\n", exportCpu, leituraCpu,
                exportCpu / leituraCpu);
    std::printf("peak memory growth of the run: %ld KiB\n", picoKb);
    // Wall-clock times, unlike the processor-time ratio above, so waiting for the disk counts
    // here.
    std::printf("ratio: %.2f\n", exportMs / leituraMs);
    return 0;
}
