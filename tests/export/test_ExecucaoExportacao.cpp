#include "DemoFixture.h"

#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"
#include "export/forms/FrmConfiguracao.h"
#include "export/forms/FrmGeraArquivoXML.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "XmlLint.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

class ExecucaoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = std::make_unique<DemoPequena>(); }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        pasta = saidas.path() + QStringLiteral("/saida/");
        QDir().mkpath(pasta);
        escolhas = EscolhasDemo(pasta);
    }

    ExecucaoExportacao execucao()
    {
        ExecucaoExportacao x(sessao->contexto());
        x.PastaTabelas = s_demo->tabelas();
        x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
        x.MostraRelatorio = [this](const RelatorioVerificacao &r) { relatorios << r.titulo; };
        return x;
    }

    FimExecucao executa()
    {
        ExecucaoExportacao x = execucao();
        ScopedDialogs escopo(dialogos);
        return x.Executa(escolhas);
    }

    QByteArray le(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline std::unique_ptr<DemoPequena> s_demo;
    QTemporaryDir saidas;
    QString pasta;
    std::unique_ptr<SessaoExportacao> sessao;
    EscolhasExportacao escolhas;
    ScriptedDialogs dialogos;
    QStringList relatorios;
};

} // namespace

TEST_F(ExecucaoDemo, AMonthOfTheDemoWritesItsThreeFilesTheSameTwice)
{
    const FimExecucao fim = executa();
    EXPECT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro) << dialogos.texts().join("\n").toStdString();
    const QString mes = pasta + QStringLiteral("3/contabil/");
    QByteArray primeira[3];
    int i = 0;
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        EXPECT_TRUE(orb::test::isWellFormedXml(mes + a)) << a.toStdString();
        primeira[i++] = le(mes + a);
    }
    EXPECT_GT(primeira[1].size(), 10000);

    // A second run on the same database: the same bytes.
    sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
    sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
    executa();
    i = 0;
    // The reconciliation items are numbered by the staging's generator, so a
    // month staged again numbers them anew; everything else is the same.
    auto semNumeracao = [](QByteArray x) {
        return QString::fromUtf8(x).replace(QRegularExpression(QStringLiteral("<aux:numeroSequencial>\\d+<")),
                                            QStringLiteral("<aux:numeroSequencial><"));
    };
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        EXPECT_EQ(semNumeracao(le(mes + a)).toStdString(), semNumeracao(primeira[i]).toStdString()) << a.toStdString();
        ++i;
    }
    EXPECT_EQ(le(mes + "LancamentosContabeis.xml"), primeira[1]);
}

// The demo is consistent with its own court tables and the run's checks: a
// first export of the opening month, of a month of the year and of the
// closing month asks nothing, shows no check report and logs no error row.
TEST_F(ExecucaoDemo, AFirstExportOfAnyMonthOfTheDemoEndsWithSuccess)
{
    for (int mes : {1, 3, 13}) {
        SCOPED_TRACE(mes);
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        dialogos.clear();
        relatorios.clear();
        escolhas.mes = TudmGeral::NomeMes(mes);
        const FimExecucao fim = executa();
        EXPECT_EQ(fim, FimExecucao::Sucesso);
        EXPECT_EQ(dialogos.texts(), QStringList{s("Arquivos Gerados Com Sucesso!")});
        EXPECT_TRUE(relatorios.isEmpty()) << relatorios.join(" / ").toStdString();
        TudmGeral &g = sessao->geral();
        EXPECT_FALSE(g.ErrosEncontrados);
        if (g.cdsXML_Erros.active())
            for (g.cdsXML_Erros.first(); !g.cdsXML_Erros.eof(); g.cdsXML_Erros.next())
                ADD_FAILURE() << g.cdsXML_Erros.fieldByName(QStringLiteral("ERRO")).asString().toStdString();
        EXPECT_FALSE(QFile::exists(saidas.filePath(QStringLiteral("LOG_ERROS.XML"))));
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
            EXPECT_TRUE(orb::test::isWellFormedXml(ExecucaoExportacao::PastaDoMes(pasta, mes) + a)) << a.toStdString();
    }
}

TEST_F(ExecucaoDemo, RefusalsStopTheRunWithTheirMessage)
{
    struct Caso {
        const char *nome;
        std::function<void(EscolhasExportacao &, ExecucaoExportacao &, orb::db::Connection &)> prepara;
        const char *mensagem;
    };
    const QString vazia = saidas.path() + QStringLiteral("/sem_tabelas/");
    QDir().mkpath(vazia);
    const Caso casos[] = {
        {"no month", [](auto &e, auto &, auto &) { e.mes.clear(); }, "Escolha o Mês de Referência !"},
        {"separator", [](auto &e, auto &, auto &) { e.mes = QString(30, u'='); }, "Escolha o Mês de Referência !"},
        {"chamber in month 13",
         [](auto &e, auto &, auto &) {
             e.mes = TudmGeral::NomeMes(13);
             e.empresa = QStringLiteral("2");
         },
         "Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades do Tipo Câmara ! Conforme Nota Técnica nº "
         "03/2015."},
        {"no entity", [](auto &e, auto &, auto &) { e.empresa = QStringLiteral(" "); },
         "Entidade Contábil, Não Pode Ficar Vázio!"},
        {"entity not a number", [](auto &e, auto &, auto &) { e.empresa = QStringLiteral("1 OR 1=1"); },
         "Entidade Contábil Inválida: \"1 OR 1=1\"!"},
        {"folder without separator", [this](auto &e, auto &, auto &) { e.pasta = saidas.path(); },
         "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"},
        {"missing folder", [this](auto &e, auto &, auto &) { e.pasta = saidas.path() + QStringLiteral("/nao_existe/"); },
         "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"},
        {"no accountant", [](auto &e, auto &, auto &) { e.contador = QStringLiteral("   .   .   -  "); },
         "Informe o CPF do Contador Responsável pela Geração dos Arquivos!!"},
        {"no manager", [](auto &e, auto &, auto &) { e.gestor.clear(); },
         "Informe o CPF do Gestor Responsável pela Geração dos Arquivos!!"},
        {"no controller", [](auto &e, auto &, auto &) { e.controlador.clear(); },
         "Informe o CPF do Controlador Responsável pela Geração dos Arquivos!!"},
        {"no agent", [](auto &, auto &, auto &c) { c.execute(QStringLiteral("DELETE FROM ORBQZ_AGENTEPOLITICO")); },
         "Não foi Encontrado Nenhum Agente Político Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
         "\"Cadastros Auxiliares\" > \"Cadastro de Agentes Políticos\""},
        {"no authorizer", [](auto &, auto &, auto &c) { c.execute(QStringLiteral("DELETE FROM ORBQZ_ORDENADOR")); },
         "Não foi Encontrado Nenhum Ordenador de Despesa Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
         "\"Cadastros Auxiliares\" > \"Cadastro de Ordenadores de Despesas\""},
        {"no manager register", [](auto &, auto &, auto &c) { c.execute(QStringLiteral("DELETE FROM ORBQZ_GESTOR")); },
         "Não foi Encontrado Nenhum Gestor Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu \"Cadastros "
         "Auxiliares\" > \"Cadastro de Gestores\""},
        {"no December closing",
         [](auto &e, auto &, auto &c) {
             e.mes = TudmGeral::NomeMes(12);
             c.execute(QStringLiteral("DELETE FROM CONDIA_ORB WHERE IE IN (33, 34)"));
         },
         "Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"},
        {"journal rows without sequence",
         [](auto &, auto &, auto &c) {
             c.execute(QStringLiteral("UPDATE CONDIA_ORB SET SEQ_VIDUDE = NULL WHERE SEQUENCIA = (SELECT MIN(SEQUENCIA) "
                                      "FROM CONDIA_ORB WHERE DATAE = '10.03.2025')"));
         },
         "Existem Lançamentos de Rotina sem Identificação para o VIDUDE, para Corrigir...\r\nEfetue Novamente os "
         "Lançamentos de Rotina no Módulo Diário/Razão para o Período!\r\n\r\nSe o Problema Persistir Entre em Contato "
         "com o Suporte"},
        {"missing parameter file", [vazia](auto &, auto &x, auto &) { x.PastaTabelas = vazia; },
         "Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi encontrado!\r"},
    };
    orb::db::Connection &c = *s_demo->ano;
    for (const Caso &k : casos) {
        dialogos.clear();
        EscolhasExportacao e = escolhas;
        ExecucaoExportacao x = execucao();
        c.startTransaction(); // every change of the case is undone after it
        k.prepara(e, x, c);
        FimExecucao fim;
        {
            ScopedDialogs escopo(dialogos);
            fim = x.Executa(e);
        }
        c.rollback();
        EXPECT_EQ(fim, FimExecucao::Recusada) << k.nome;
        const QStringList t = dialogos.texts();
        ASSERT_GE(t.size(), 2) << k.nome;
        EXPECT_TRUE(t[t.size() - 2].startsWith(s(k.mensagem))) << k.nome << ": " << t.join(" / ").toStdString();
        EXPECT_EQ(t.last(), "Nenhum Arquivo para Ser Exportado!") << k.nome;
        EXPECT_FALSE(QDir(pasta + QStringLiteral("3/contabil")).exists() && !QDir(pasta + "3/contabil").isEmpty())
            << k.nome;
    }
}

TEST_F(ExecucaoDemo, AYearAfterTheLastLayoutIsRefusedBeforeAnythingIsSaved)
{
    ContextoExportacao ctx = sessao->contexto();
    ctx.exercicio = QStringLiteral("2026");
    ExecucaoExportacao x(ctx);
    x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
    ScopedDialogs escopo(dialogos);
    EXPECT_EQ(x.Executa(escolhas), FimExecucao::Recusada);
    EXPECT_EQ(dialogos.texts(), QStringList{s("Gerador de Arquivos Vidude 2026, não está Disponível!")});
    EXPECT_FALSE(QFile::exists(x.ArquivoParametros));
}

TEST_F(ExecucaoDemo, AStopDuringTheFilesLeavesNoneOfThem)
{
    // Files of an earlier run in the month folder.
    const QString mes = pasta + QStringLiteral("3/contabil/");
    QDir().mkpath(mes);
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        QFile f(mes + a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<antigo/>");
    }
    TudmGeral &g = sessao->geral();
    int chamadas = 0;
    // The stop button pressed while the first file is being written.
    g.setOnProgresso1([&](void *, bool, bool pInc, int) {
        if (pInc && ++chamadas == 1)
            g._Parar = true;
    });
    g.setOnProgresso2([](void *, bool, bool, int) {});
    escolhas.empresa = QStringLiteral("1");
    const FimExecucao fim = executa();
    EXPECT_EQ(fim, FimExecucao::Cancelada) << dialogos.texts().join(" / ").toStdString();
    EXPECT_TRUE(dialogos.texts().contains(
        s("Operação Cancelada pelo Usuário!\rOs arquivos gerados nesta execução foram removidos.")));
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
        EXPECT_FALSE(QFile::exists(mes + a)) << a.toStdString();
}

TEST(PeriodoExportacao, MonthsFoldersAndPeriods)
{
    struct Caso {
        int mes, ano;
        QDate edicao, inicio, fim;
    } casos[] = {
        {1, 2025, {2025, 1, 2}, {2025, 1, 1}, {2025, 1, 31}},  {2, 2024, {2024, 2, 1}, {2024, 2, 1}, {2024, 2, 29}},
        {2, 2025, {2025, 2, 1}, {2025, 2, 1}, {2025, 2, 28}},  {13, 2025, {2025, 12, 31}, {2025, 12, 31}, {2025, 12, 31}},
        {14, 2025, {2025, 12, 31}, {2025, 12, 31}, {2025, 12, 31}},
    };
    for (const Caso &c : casos) {
        QDate e, i, f;
        ExecucaoExportacao::PeriodoDoMes(c.mes, c.ano, e, i, f);
        EXPECT_EQ(e, c.edicao) << c.mes;
        EXPECT_EQ(i, c.inicio) << c.mes;
        EXPECT_EQ(f, c.fim) << c.mes;
    }
    EXPECT_EQ(ExecucaoExportacao::PastaDoMes("/x/", 3), "/x/3/contabil/");
    EXPECT_EQ(ExecucaoExportacao::PastaDoMes("/x/", 14), "/x/14/contabil/");
}

TEST_F(ExecucaoDemo, TheFormRunsAMonthAndShowsEverySection)
{
    ScopedDialogs escopo(dialogos);
    auto *f = new TfrmGeraArquivoXML(sessao->contexto());
    f->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
    f->setPastaTabelas(s_demo->tabelas());
    f->MostraRelatorio = [this](const RelatorioVerificacao &r) { relatorios << r.titulo; };
    f->show();
    // Choosing January shows the 2nd in the partial period's first day.
    f->cboMesVIDUDE->setCurrentIndex(0);
    EXPECT_EQ(f->DATAINI->text(), "02/01/2025");
    EXPECT_EQ(f->DATAFIM->text(), "31/01/2025");
    f->cboMesVIDUDE->setCurrentIndex(2);
    f->edCaminho->setText(pasta);
    f->edEmpresa->setText(QStringLiteral("1"));
    f->edEmpresa->editingFinished();
    EXPECT_EQ(f->lblNome->text(), "PREFEITURA MUNICIPAL DE VILA SERENA");
    EXPECT_TRUE(f->chConsolidado->isChecked());
    f->edContador->setText(escolhas.contador);
    f->edGestor->setText(escolhas.gestor);
    f->edControlador->setText(escolhas.controlador);
    const FimExecucao fim = f->btnGeraArqClick();
    EXPECT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro) << dialogos.texts().join(" / ").toStdString();
    EXPECT_GE(f->lstStatus->topLevelItemCount(), 2);
    bool itens = false;
    for (int i = 0; i < f->lstStatus->topLevelItemCount(); ++i)
        if (f->lstStatus->topLevelItem(i)->text(0) == "LancamentoContabilItem")
            itens = f->lstStatus->topLevelItem(i)->text(2) == "LancamentosContabeis.xml";
    EXPECT_TRUE(itens);
    EXPECT_TRUE(f->btnGeraArq->isEnabled());
    // The choices are remembered for the next window.
    f->close();
    auto *g = new TfrmGeraArquivoXML(sessao->contexto());
    g->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
    EXPECT_EQ(g->edCaminho->text(), pasta);
    EXPECT_EQ(g->edContador->text(), escolhas.contador);
    g->close();
}

TEST_F(ExecucaoDemo, TheFormsButtonsOpenTheSettingsAndTheEntitySearch)
{
    ScopedDialogs escopo(dialogos);
    auto *f = new TfrmGeraArquivoXML(sessao->contexto());
    f->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
    QStringList abertas;
    f->ExibeModal = [&](QDialog *d) {
        abertas << d->metaObject()->className();
        if (auto *c = qobject_cast<TFrmConfiguracao *>(d)) {
            d->show();
            abertas << c->lblAno->text();
            d->close();
        }
        return int(QDialog::Rejected);
    };
    f->show();
    f->btnconfig->click();
    // An entity code with no row opens the search; a cancelled search keeps the field for another try.
    f->edEmpresa->setText(QStringLiteral("987"));
    f->edEmpresa->editingFinished();
    f->edEmpresa->setText(QStringLiteral("abc"));
    f->edEmpresa->editingFinished();
    f->btnEntidade->click();
    EXPECT_EQ(abertas, QStringList({"orb::exporta::TFrmConfiguracao", "V E L M A S  -  2025",
                                    "TFrmPesquisaEmpresa", "TFrmPesquisaEmpresa", "TFrmPesquisaEmpresa"}));
    EXPECT_TRUE(f->lblNome->text().isEmpty());
    f->close();
}
