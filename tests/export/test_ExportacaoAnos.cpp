// Every fiscal year's demo through the export run as the form starts it:
// the year's court tables, the controller's CPF of the later years, the
// whole-run bar, and the form itself driven by keystrokes.

#include "DemoFixture.h"
#include "FormularioFixture.h"

#include "XmlLint.h"
#include "components/widgets/TEvGauge.h"
#include "core/IniFile.h"
#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"
#include "export/forms/FrmGeraArquivoXML.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

// The messages compared here have accented letters, so the literals are read as UTF-8.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// A file that cannot be opened comes back as an empty array, the same as an empty file, so a check
// that looks for text in it fails without a separate existence test.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The refused values of the last run, one "SEQ|ID|ERRO" each.
QStringList recusas(TudmGeral &g)
{
    QStringList r;
    // A reference, not a copy: the walk moves the session's own log cursor and leaves it past the
    // last record.
    orb::ds::DataSet &log = g.cdsXML_Erros;
    for (log.first(); !log.eof(); log.next())
        r << log.fieldByName(QStringLiteral("SEQ")).asString() + u'|' + log.fieldByName(QStringLiteral("ID")).asString()
                 + u'|' + log.fieldByName(QStringLiteral("ERRO")).asString();
    return r;
}

// A year's demo and a session on it, with the run routine as the form calls it.
class ExportacaoDoAno : public ::testing::TestWithParam<int> {
protected:
    // The demo comes first because the session is built on its two attachments. The parameter is
    // the fiscal year, and each test gets a demo and an output folder of its own.
    void SetUp() override
    {
        ano = GetParam();
        demo = std::make_unique<DemoPequena>(300, ano);
        novaSessao();
        pasta = saidas.path() + QStringLiteral("/saida/");
        QDir().mkpath(pasta);
    }
    // A deletion queued with deleteLater waits for an event loop, and none runs between tests.
    // Delivering those events here lets a closed form go while the session and the demo it was
    // opened on still exist.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The old session is dropped before the new one is built; assigning directly would construct
    // the second while the first still held the same attachments. The error log path belongs to
    // the session, so it is set again each time.
    void novaSessao()
    {
        sessao.reset();
        sessao = std::make_unique<SessaoExportacao>(*demo->ano, *demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
    }
    QString parametros() const { return saidas.filePath(QStringLiteral("ORBQZPARAM.ini")); }

    // Each call takes a fresh context from the current session, while the dialogs and report
    // titles pile up in the fixture. A test that runs more than once clears them between runs, or
    // it would be comparing the messages of several runs.
    FimExecucao executa(const EscolhasExportacao &e, const QString &tabelas = {})
    {
        ExecucaoExportacao x(sessao->contexto());
        x.PastaTabelas = tabelas.isEmpty() ? demo->tabelas() : tabelas;
        x.ArquivoParametros = parametros();
        x.MostraRelatorio = [this](const RelatorioVerificacao &r) { relatorios << r.titulo; };
        ScopedDialogs escopo(dialogos);
        return x.Executa(e);
    }

    int ano = 0;
    std::unique_ptr<DemoPequena> demo;
    QTemporaryDir saidas;
    QString pasta;
    // Declared after the demo, so it is destroyed before the attachments it was built on.
    std::unique_ptr<SessaoExportacao> sessao;
    ScriptedDialogs dialogos;
    QStringList relatorios; // the titles of the check reports shown
};

} // namespace

TEST_P(ExportacaoDoAno, TheRunReadsTheCourtTablesOfItsYear)
{
    // The expected names come from the same function that maps a year to its tables, so this
    // checks that a session opened on a year's database picks that year's set.
    const ArquivosParametro esperados = ArquivosParametroDoAno(ano);
    const TudmGeral &g = sessao->geral();
    EXPECT_EQ(g._XML_FR, esperados.fr);
    EXPECT_EQ(g._XML_APLICACAO, esperados.aplicacao);
    EXPECT_EQ(g._XML_SUBELEMENTO, esperados.subelemento);
    // The demo installs the tables under the names the run looks for.
    const QStringList instalados = QDir(demo->tabelas()).entryList(QDir::Files);
    for (const QString &a : {esperados.fr, esperados.receita, esperados.aplicacao, esperados.subelemento})
        EXPECT_TRUE(instalados.contains(a)) << a.toStdString() << " in " << instalados.join(' ').toStdString();

    // Each table the run loads, missing from the folder, stops it and names the file.
    for (const QString &falta : {esperados.subelemento, esperados.fr, esperados.aplicacao}) {
        SCOPED_TRACE(falta.toStdString());
        // A new folder for each missing table, so exactly one file is absent per pass and the
        // message can be matched to it.
        QTemporaryDir copia;
        // The trailing slash matters: file names are appended to this path directly, both here and
        // in the expected message.
        const QString tabelas = copia.path() + u'/';
        for (const QString &a : instalados)
            if (a != falta) {
                ASSERT_TRUE(QFile::copy(demo->tabelas() + a, tabelas + a));
            }
        dialogos.clear();
        EXPECT_EQ(executa(EscolhasDemo(pasta, 3), tabelas), FimExecucao::Recusada);
        EXPECT_TRUE(dialogos.texts().contains(
            s("Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi encontrado!\r") + tabelas
            + falta + s("\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\"")))
            << dialogos.texts().join(" / ").toStdString();
        // The three passes share one output folder, so a month folder left by any of them would
        // show here.
        EXPECT_FALSE(QDir(pasta + QStringLiteral("3")).exists());
    }
}

TEST_P(ExportacaoDoAno, TheControllerIsAskedSavedAndWrittenFrom2025Only)
{
    // The controller's CPF enters with 2025. This flag drives both halves of the test: the refusal
    // of a blank field, then what the files and the settings file hold.
    const bool comControlador = ano >= 2025;
    EscolhasExportacao e = EscolhasDemo(pasta, 3);
    e.controlador = QStringLiteral("   .   .   -  "); // the mask of an empty field
    const FimExecucao semCpf = executa(e);
    if (comControlador) {
        EXPECT_EQ(semCpf, FimExecucao::Recusada);
        EXPECT_TRUE(
            dialogos.texts().contains(s("Informe o CPF do Controlador Responsável pela Geração dos Arquivos!!")));
    } else {
        // Before 2025 the blank mask is ignored and the run goes through to the end, writing its
        // files and settings. The second run below therefore writes over an earlier one in those
        // years.
        EXPECT_EQ(semCpf, FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    }

    novaSessao();
    dialogos.clear();
    e = EscolhasDemo(pasta, 3);
    EXPECT_EQ(executa(e), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        const QByteArray bytes = le(ExecucaoExportacao::PastaDoMes(pasta, 3) + a);
        // The element holds the CPF as bare digits. The second check looks for the name alone, so
        // in the years before 2025 even an empty element would fail.
        EXPECT_EQ(bytes.contains("<aux:cpfControlador>39053344705</aux:cpfControlador>"), comControlador)
            << a.toStdString();
        EXPECT_EQ(bytes.contains("cpfControlador"), comControlador) << a.toStdString();
    }
    IniFile ini(parametros());
    // The default tells a key that was never written from one written empty. Before 2025 two runs
    // have saved their settings by now, and neither may have left this key.
    EXPECT_EQ(ini.readString(QStringLiteral("PCEQZ"), QStringLiteral("XML_CONTROLADOR"), QStringLiteral("<none>")),
              comControlador ? e.controlador : QStringLiteral("<none>"));
    EXPECT_EQ(ini.readString(QStringLiteral("PCEQZ"), QStringLiteral("XML_GESTOR"), {}), e.gestor);
}

TEST_P(ExportacaoDoAno, TheWholeRunBarHasSixteenPartsForAMonthAndOneForTheYearEnd)
{
    for (const int mes : {1, 13}) {
        SCOPED_TRACE(mes);
        novaSessao();
        dialogos.clear();
        QList<int> totais;
        int passos = 0;
        // A call with passo set is one step of the bar. One with neither soma nor passo and a
        // positive total is taken as setting the bar's length; the other calls are ignored.
        sessao->geral().setOnProgresso2([&](void *, bool soma, bool passo, int total) {
            if (passo)
                ++passos;
            else if (!soma && total > 0)
                totais << total;
        });
        EXPECT_EQ(executa(EscolhasDemo(pasta, mes)), FimExecucao::Sucesso)
            << dialogos.texts().join(" / ").toStdString();
        // Comparing the whole list also requires the length to be set just once: month 1 must give
        // exactly {16} and month 13 exactly {1}.
        EXPECT_EQ(totais, QList<int>{mes <= 12 ? 16 : 1});
        EXPECT_GT(passos, 0);
    }
}

// The demo's promise for every year: any month's first export asks nothing,
// prints no check report and refuses nothing.
TEST_P(ExportacaoDoAno, EveryMonthOfTheDemoExportsWithoutAQuestionOrARefusal)
{
    // The months run in order on one database and one output folder, so each export starts from
    // whatever the earlier ones left. Only the session, the messages and the reports are renewed.
    for (int mes = 1; mes <= 14; ++mes) {
        SCOPED_TRACE(mes);
        novaSessao();
        dialogos.clear();
        relatorios.clear();
        EXPECT_EQ(executa(EscolhasDemo(pasta, mes)), FimExecucao::Sucesso);
        // The list must hold the success message and nothing else, so a question or a warning
        // along the way fails the test even when the run ends well.
        EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta, mes)});
        EXPECT_TRUE(relatorios.isEmpty()) << relatorios.join(" / ").toStdString();
        EXPECT_EQ(recusas(sessao->geral()), QStringList{});
    }
}

// A year the export has no layout for, even in developer mode: refused at
// the court tables, before the January updates or any file.
TEST(ExportacaoForaDosAnos, AYearWithoutLayoutWritesNothingEvenInDeveloperMode)
{
    DemoPequena demo(300, 2025);
    QTemporaryDir saidas;
    const QString pasta = saidas.path() + QStringLiteral("/saida/");
    QDir().mkpath(pasta);
    // Rows are counted per insertion date, so a run that dated even one row would move it from one
    // group to another and change the result. The journal's FONGRUPO counts below work the same
    // way.
    auto datas = [&] {
        return demo.ano
            ->query(QStringLiteral("SELECT DT_INSERIR, COUNT(*) FROM DESDIS GROUP BY 1 ORDER BY 1 "
                                   "/* todos os clientes: a base inteira fica como estava */"))
            .rows;
    };
    const auto antes = datas();
    const auto diarioAntes =
        demo.ano
            ->query(QStringLiteral("SELECT FONGRUPO, COUNT(*) FROM CONDIA_ORB GROUP BY 1 ORDER BY 1 "
                                   "/* todos os clientes: a base inteira fica como estava */"))
            .rows;
    for (const char *anoTexto : {"2019", "2026"}) {
        SCOPED_TRACE(anoTexto);
        SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
        TudmGeral &g = sessao.geral();
        g.setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        // The state a database of that year starts with.
        const ArquivosParametro nomes = ArquivosParametroDoAno(QString::fromLatin1(anoTexto).toInt());
        // The session was opened on the 2025 demo and carries that year's names, so they are
        // replaced by hand along with the context's year. Otherwise the run would find the
        // installed 2025 tables.
        g._XML_FR = nomes.fr;
        g._XML_RECEITA = nomes.receita;
        g._XML_APLICACAO = nomes.aplicacao;
        g._XML_SUBELEMENTO = nomes.subelemento;
        ContextoExportacao ctx = sessao.contexto();
        ctx.exercicio = QString::fromLatin1(anoTexto);
        ExecucaoExportacao x(ctx);
        x.ModoDesign = true;
        x.PastaTabelas = demo.tabelas();
        x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
        x.MostraRelatorio = [](const RelatorioVerificacao &) {};
        ScriptedDialogs dialogos;
        ScopedDialogs escopo(dialogos);
        // January is chosen because it is the month whose run updates the registers, which the
        // counts taken before the loop would reveal.
        EXPECT_EQ(x.Executa(EscolhasDemo(pasta, 1)), FimExecucao::Recusada);
        EXPECT_TRUE(dialogos.texts().first().startsWith(
            s("Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi encontrado!")))
            << dialogos.texts().join(" / ").toStdString();
        EXPECT_EQ(dialogos.texts().size(), 1) << "the refusal is the run's only message";
        EXPECT_FALSE(QDir(pasta + QStringLiteral("1")).exists());
    }
    // Compared after both years have been tried, so a change made by either refused run shows
    // here.
    EXPECT_EQ(datas(), antes);
    EXPECT_EQ(demo.ano
                  ->query(QStringLiteral("SELECT FONGRUPO, COUNT(*) FROM CONDIA_ORB GROUP BY 1 ORDER BY 1 "
                                         "/* todos os clientes: a base inteira fica como estava */"))
                  .rows,
              diarioAntes);
}

// --- The form -------------------------------------------------------------------

namespace {

// Messages answered as the scripted ones, noting what the window showed under each.
class DialogosDoFormulario : public ScriptedDialogs {
public:
    // Not owned. While it is null, messages are answered but nothing is noted.
    TfrmGeraArquivoXML *f = nullptr;
    QStringList vistos;
    // The window's state is noted before the answer is given, as the user would see it behind the
    // message. With the button enabled and an empty status label, the entry reads "text|livre|";
    // with the button disabled, "preso" takes the middle place.
    MsgButton show(const DialogMessage &m) override
    {
        if (f)
            vistos << QStringLiteral("%1|%2|%3")
                          .arg(m.text, f->btnGeraArq->isEnabled() ? QStringLiteral("livre") : QStringLiteral("preso"),
                               f->lblStatus->text());
        return ScriptedDialogs::show(m);
    }
};

} // namespace

TEST_P(ExportacaoDoAno, TheFormExportsJanuaryMarchAndYearEndTheSameTwice)
{
    TfrmGeraArquivoXML *f = abreFormulario(*sessao, parametros(), demo->tabelas());
    // The two limits differ: 2020 shows neither control, 2021 to 2024 show only the configuration
    // button, and 2025 shows both it and the controller field.
    EXPECT_EQ(f->btnconfig->isVisible(), ano > 2020);
    EXPECT_EQ(f->edControlador->isVisible(), ano >= 2025);
    EXPECT_EQ(f->lblControlador->isVisible(), ano >= 2025);
    const EscolhasExportacao e = EscolhasDemo(pasta);
    for (const int mes : {1, 3, 13}) {
        SCOPED_TRACE(mes);
        QList<QByteArray> vistas;
        for (int vez : {1, 2}) {
            // New for each export, so the noted messages are that run's alone. The form is set
            // before any key is sent.
            DialogosDoFormulario dialogos;
            dialogos.f = f;
            ScopedDialogs escopo(dialogos);
            preencheComTeclado(f, mes, pasta, e);
            EXPECT_EQ(f->cboMesVIDUDE->currentText(), TudmGeral::NomeMes(mes));
            EXPECT_EQ(f->lblNome->text(), e.nomeEntidade);
            // Space presses the focused button, and the whole export runs inside this call. The
            // lines after it see the finished run.
            QTest::keyClick(f->btnGeraArq, Qt::Key_Space);
            // The outcome is told with the window at rest: no section's caption, the button back.
            EXPECT_EQ(dialogos.vistos, QStringList{Sucesso(pasta, mes) + s("|livre|")})
                << vez << ": " << recusas(sessao->geral()).join(u'\n').toStdString();
            QByteArray junto;
            for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
                const QString caminho = ExecucaoExportacao::PastaDoMes(pasta, mes) + a;
                EXPECT_TRUE(orb::test::isWellFormedXml(caminho)) << a.toStdString();
                const QByteArray bytes = le(caminho);
                EXPECT_TRUE(bytes.contains(QStringLiteral("vidude%1").arg(ano).toLatin1())) << a.toStdString();
                junto += bytes;
            }
            // The month's files are joined in a fixed order, so one comparison after the second
            // export covers all of them byte for byte.
            vistas << junto;
            EXPECT_TRUE(f->btnGeraArq->isEnabled());
            // Both rows of the entries' file count the entries it holds.
            const int entradas = int(le(ExecucaoExportacao::PastaDoMes(pasta, mes) + "LancamentosContabeis.xml")
                                         .count("<lan:LancamentoContabil>"));
            // Keeps the row counts below from agreeing on an empty file.
            EXPECT_GT(entradas, 0);
            for (const char *linha : {"LancamentoContabil", "LancamentoContabilItem"}) {
                const auto achadas = f->lstStatus->findItems(QString::fromLatin1(linha), Qt::MatchExactly);
                ASSERT_EQ(achadas.size(), 1) << linha;
                EXPECT_EQ(achadas[0]->text(1), QString::number(entradas)) << linha;
                EXPECT_EQ(achadas[0]->text(2), "LancamentosContabeis.xml") << linha;
            }
        }
        EXPECT_EQ(vistas[0], vistas[1]);
    }
    f->close();
}

TEST_P(ExportacaoDoAno, CancelPressedDuringTheFilesLeavesNoneOfThem)
{
    TfrmGeraArquivoXML *f = abreFormulario(*sessao, parametros(), demo->tabelas());
    const EscolhasExportacao e = EscolhasDemo(pasta);
    preencheComTeclado(f, 3, pasta, e);
    // The user presses Cancel once the entries are being written.
    TudmGeral &g = sessao->geral();
    bool pressionado = false;
    QTimer relogio;
    relogio.setInterval(1);
    // The key press below does not return until the run ends, so this fires only when the run lets
    // events through. The index is checked at both ends because the timer can also fire when no
    // status row is current.
    QObject::connect(&relogio, &QTimer::timeout, f, [&] {
        if (pressionado || g.LinhaAtual < 0 || g.LinhaAtual >= g.lstStatus.size()
            || g.lstStatus[g.LinhaAtual].elemento != QLatin1String("LancamentoContabilItem"))
            return;
        // Set before the click, so a timer event handled during the click cannot press Cancel a
        // second time.
        pressionado = true;
        EXPECT_TRUE(f->BitParar->isEnabled());
        EXPECT_FALSE(f->btnGeraArq->isEnabled());
        QTest::mouseClick(f->BitParar, Qt::LeftButton);
    });
    relogio.start();
    ScopedDialogs escopo(dialogos);
    QTest::keyClick(f->btnGeraArq, Qt::Key_Space);
    relogio.stop();
    EXPECT_TRUE(pressionado);
    // One message, and no outcome after it.
    EXPECT_EQ(dialogos.texts(), QStringList{s("Operação Cancelada pelo Usuário!\rNenhum arquivo foi gravado.")});
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
        EXPECT_FALSE(QFile::exists(mes + a)) << a.toStdString();
    EXPECT_TRUE(f->btnGeraArq->isEnabled());
    f->close();
}

namespace {

// Paints of a gauge, with what each showed.
class PinturasDaBarra : public QObject {
public:
    // The filter is removed by Qt when this object is destroyed, and the gauge is not owned.
    explicit PinturasDaBarra(orb::TEvGauge *g) : m_g(g) { g->installEventFilter(this); }
    int pinturas = 0;
    int maiorPintado = 0;
    // The progress is read as the paint event arrives, so it is the value about to be drawn.
    // Returning false lets the gauge go on and paint itself.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_g && e->type() == QEvent::Paint) {
            ++pinturas;
            maiorPintado = std::max(maiorPintado, m_g->Progress());
        }
        return false;
    }

private:
    orb::TEvGauge *m_g;
};

} // namespace

TEST_P(ExportacaoDoAno, TheWindowDrawsTheRunAtAHumanPaceAndShowsItsEnd)
{
    TfrmGeraArquivoXML *f = abreFormulario(*sessao, parametros(), demo->tabelas());
    const EscolhasExportacao e = EscolhasDemo(pasta);
    preencheComTeclado(f, 3, pasta, e);
    // Installed after the form has been filled in, so paints already delivered during the typing
    // are not counted.
    PinturasDaBarra parte(f->GParte), todos(f->GTodos);
    int passos = 0, maiorTodos = 0;
    // Setting a handler replaces the form's own, so that one is kept and called from the new one.
    // Without the forwarding the bars would not move and there would be nothing to measure.
    const TProgresso doFormulario = sessao->geral().OnProgresso1();
    sessao->geral().setOnProgresso1([&](void *quem, bool soma, bool passo, int total) {
        passos += passo ? 1 : 0;
        doFormulario(quem, soma, passo, total);
    });
    const TProgresso todosDoFormulario = sessao->geral().OnProgresso2();
    // The form's handler goes first here, so the progress read afterwards already includes this
    // step.
    sessao->geral().setOnProgresso2([&](void *quem, bool soma, bool passo, int total) {
        todosDoFormulario(quem, soma, passo, total);
        maiorTodos = std::max(maiorTodos, f->GTodos->Progress());
    });
    ScopedDialogs escopo(dialogos);
    QElapsedTimer relogio;
    relogio.start();
    QTest::keyClick(f->btnGeraArq, Qt::Key_Space);
    const qint64 ms = relogio.elapsed();
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta)});
    const int linhas = f->lstStatus->topLevelItemCount();
    // A drawing every 50 ms at the most, and one as each status row starts and ends.
    const qint64 teto = 2 * (ms / orb::TEvGauge::kIntervaloDesenhoMs + 1) + 2 * linhas + 4;
    // With fewer steps than the limit, even a bar drawn at every step would pass the checks below.
    // As an example, a run of 1000 ms with 10 status rows gives 2 * (20 + 1) + 20 + 4 = 66 paints
    // at most.
    EXPECT_GT(passos, teto) << "the month is too small to show the pace";
    EXPECT_LE(parte.pinturas, teto) << passos << " records in " << ms << " ms";
    EXPECT_LE(todos.pinturas, teto);
    // The whole-run bar's last step reached the screen before the outcome.
    EXPECT_GT(maiorTodos, 1);
    // A last step swallowed by the drawing interval would leave the highest painted value below
    // the highest reached one.
    EXPECT_EQ(todos.maiorPintado, maiorTodos);
    f->close();
}

// The years lie on both sides of the limits tested above: 2020 and 2021 for the configuration
// button, 2024 and 2025 for the controller.
INSTANTIATE_TEST_SUITE_P(Anos, ExportacaoDoAno, ::testing::Values(2020, 2021, 2022, 2023, 2024, 2025));
