// The heaviest annexes of a large month through their frame (data, layout
// of the preview, PDF), each against one plain read of the rows it prints
// or sums, in the same process: the demo municipality with a large month
// (100,000 journal lines by default), March, consolidated. With "todos",
// every annex module of the table is timed too.
// Usage: bench_anexos_mes [lines] [year] [todos [module]]   (or DEMO_LINES, DEMO_YEAR)
// Module names after "todos" (a1,a2) time only those modules of the table.

#include "DemoBench.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "export/UdmGeral.h"
#include "platform/report/ReportEngine.h"
#include "reports/ExecucaoDespesa.h"
#include "reports/LivroCaixa.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/RelCaixa.h"
#include "reports/SelecaoAnexos.h"
#include "reports/forms/RegistroAnexos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>

using namespace orb;

namespace {

// One statement read whole into memory: the time, the rows and the
// processor time.
std::tuple<double, long, double> leitura(db::Connection &c, const QString &sql, const db::Params &p)
{
    QElapsedTimer t;
    const double cpu = bench::cpuMs();
    t.start();
    const db::ResultSet r = c.query(sql, p);
    return {bench::ms(t), long(r.rows.size()), bench::cpuMs() - cpu};
}

struct Medida {
    double previa = 0, total = 0; // ms: to the preview's pages, to the written PDF
    double cpuPrevia = 0;         // processor ms to the preview's pages
    int paginas = 0;
    long picoKb = 0;
};

// The module's whole print; the preview lays the pages out.
Medida imprime(TModuloAnexo &m, const ParametrosAnexo &p)
{
    Medida r;
    QElapsedTimer t;
    bench::resetPeak();
    const double cpu = bench::cpuMs();
    t.start();
    TModuloAnexo::Visualizador = [&](report::Report &rel) {
        if (rel.onPreviewFormCreate)
            rel.onPreviewFormCreate();
        r.paginas = report::layoutReport(rel).pageCount();
        r.previa = bench::ms(t);
        r.cpuPrevia = bench::cpuMs() - cpu;
    };
    m.DefineParametros(p);
    m.Imprime();
    r.total = bench::ms(t);
    r.picoKb = bench::statusKb("VmHWM:");
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each annex as it ends
    const int linhas = bench::argumento(argc, argv, 1, "DEMO_LINES", 100000);
    const int exercicio = bench::argumento(argc, argv, 2, "DEMO_YEAR", 2025);
    const bool todos = argc > 3 && QByteArray(argv[3]) == "todos";
    const QStringList soModulos = argc > 4 ? QString::fromLocal8Bit(argv[4]).split(u',') : QStringList();
    bench::DemoBench demo(linhas, exercicio);

    // The program's folder is the demo's own (made here or copied): its
    // settings name the databases there.
    const QString pasta = demo.lay.root + u'/';
    QFile ini(pasta + QStringLiteral("NUVE.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        return 2;
    ini.write(QStringLiteral("[NUVE]\nAno=%1\nServidor=\nSO_Servidor=LINUX\nCaminho_Base_Dados=%2\n")
                  .arg(exercicio)
                  .arg(pasta)
                  .toUtf8());
    ini.close();
    AmbientePrograma a = AmbienteDoProcesso();
    a.pastaPrograma = pasta;
    a.arquivoPrograma = QStringLiteral("orbqz");
    AmbienteEscopo ambiente(a);
    demo.ano.reset();
    demo.plano.reset();
    Tdm central(1);
    dm = &central;
    TudmGeral geral(QString(), &central.Conexao);
    udmGeral = &geral;
    central.Cadcli->refreshConnection(1);

    TSelecaoAnexos selecao(TSelecaoAnexos::Lista::Resolucao, exercicio);
    selecao.Mostra();
    selecao.DefineMes(3);
    const ParametrosAnexo p = selecao.Parametros(0);
    const db::Params mes = {{QStringLiteral("INI"), Value(p.dtIni)}, {QStringLiteral("FIM"), Value(p.dtFim)}};

    struct Caso {
        const char *nome;
        std::function<std::unique_ptr<TModuloAnexo>()> modulo;
        QString leitura;             // the rows it prints (or sums), read once
        std::function<void()> dados; // the module's rows and figures, without the layout
    };
    const Caso casos[] = {
        {"ANEXO VI", [] { return std::make_unique<anexos::TAnexoVII>(); },
         QStringLiteral("SELECT O.* FROM ORDCAI O WHERE O.DTLAN BETWEEN :INI AND :FIM"),
         [&] {
             anexos::FiltroCaixa f;
             static_cast<ParametrosAnexo &>(f) = p;
             anexos::CarregaLivroCaixa(central.Conexao, f);
         }},
        {"ANEXO V", [] { return std::make_unique<anexos::TFAnexoVI>(); },
         QStringLiteral("SELECT E.PKEMP, E.FICHA, E.DATAE, E.VADEM FROM DESPES E WHERE E.DATAE <= :FIM "
                        "UNION ALL SELECT L.PKEMP, 0, L.DATAE, L.VADEM FROM VIEWLIQ L WHERE L.DATAE <= :FIM "
                        "UNION ALL SELECT A.PKEMP, 0, A.DTLAN, A.VALOR FROM RATEIO_PAGAMENTO A WHERE A.DTLAN <= :FIM "
                        "UNION ALL SELECT 0, S.FICHA, S.DTLAN, S.VALOR FROM DESALD S WHERE S.DTLAN <= :FIM "
                        "AND :INI IS NOT NULL"),
         [&] {
             anexos::FiltroDespesa f;
             f.mes = 3;
             f.ano = exercicio;
             anexos::ExecucaoDespesa(central.Conexao, f);
         }},
    };
    double pior = 0;
    std::printf("anexos_mes: %d journal lines a month, %d, March, consolidated\n", linhas, exercicio);
    for (const Caso &c : casos) {
        const auto [lido, linhasLidas, cpuLido] = leitura(central.Conexao, c.leitura, mes);
        std::unique_ptr<TModuloAnexo> m = c.modulo();
        QElapsedTimer t;
        t.start();
        c.dados();
        const double soDados = bench::ms(t);
        const Medida r = imprime(*m, p);
        const double razao = r.previa / std::max(lido, 1.0);
        pior = std::max(pior, razao);
        std::printf("%-9s read %ld rows %.0f ms; its rows and figures %.0f ms; preview %.0f ms (%d pages), "
                    "with the PDF %.0f ms; peak memory %.1f MB; preview/read %.2f; processor time: read %.0f ms, "
                    "preview %.0f ms, preview/read %.2f\n",
                    c.nome, linhasLidas, lido, soDados, r.previa, r.paginas, r.total, r.picoKb / 1024.0, razao, cpuLido,
                    r.cpuPrevia, r.cpuPrevia / std::max(cpuLido, 1.0));
    }
    if (todos) {
        RegistraAnexosContabeis();
        RegistraFormulariosAnexos();
        RegistraFormulariosAnexosExecucao();
        RegistraFormulariosAnexosManuais();
        for (const DadosAnexo &d : TabelaAnexos()) {
            std::unique_ptr<TModuloAnexo> m = CriaAnexo(d.modulo);
            if (!m || (!soModulos.isEmpty() && !soModulos.contains(d.modulo)))
                continue;
            for (int tag = 0; tag < 2; ++tag) {
                if (d.legenda[tag].isEmpty())
                    continue;
                ParametrosAnexo q = p;
                q.tag = tag;
                std::unique_ptr<TModuloAnexo> n = CriaAnexo(d.modulo);
                try {
                    const Medida r = imprime(*n, q);
                    std::printf("%-14s %-18s preview %6.0f ms (%d pages), with the PDF %6.0f ms\n",
                                qUtf8Printable(d.legenda[tag]), qUtf8Printable(d.modulo), r.previa, r.paginas, r.total);
                } catch (const std::exception &e) {
                    std::printf("%-14s %-18s failed: %s\n", qUtf8Printable(d.legenda[tag]), qUtf8Printable(d.modulo),
                                e.what());
                }
            }
        }
    }
    TModuloAnexo::Visualizador = {};
    udmGeral = nullptr;
    dm = nullptr;
    std::printf("peak memory: %.1f MB\n", bench::statusKb("VmHWM:") / 1024.0);
    std::printf("ratio: %.2f\n", pior);
    return 0;
}
