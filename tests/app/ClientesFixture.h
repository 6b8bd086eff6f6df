#pragma once
// Several clients in one database, as the tests of this folder make and
// start them: a local installation whose year's database holds the demo's
// clients, the program started for one of them through its start-up, and
// what its windows, lists and prints show.

#include "export/DemoFixture.h"

#include "PdfTools.h"
#include "app/Inicio.h"
#include "components/widgets/TEvDBDateEdit.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Formularios.h"
#include "core/ScriptedDialogs.h"
#include "core/uAppException.h"
#include "export/ExecucaoExportacao.h"
#include "export/RelatoriosExportacao.h"
#include "export/forms/FrmGeraArquivoXML.h"
#include "export/layouts/common/ModuloAnual.h"
#include "platform/report/ReportEngine.h"
#include "registers/forms/UAgPolitico.h"
#include "reports/ModuloAnexo.h"
#include "reports/forms/FrmExportaCSV.h"
#include "reports/forms/UAnexosORB.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace orb::test::clientes {

using namespace orb;
using orb::exporta::ContextoExportacao;
using orb::exporta::EscolhasExportacao;
using orb::exporta::ExecucaoExportacao;
using orb::exporta::FimExecucao;

// A local installation whose year's database holds the demo's clients.
struct Instalacao {
    Instalacao(int ano, const std::vector<int> &clientes, int linhas = 150)
    {
        preparaPastas(ano);
        const dbtool::Layout lay{raiz, ano};
        const QString ddl = QStringLiteral(ORB_DB_DIR);
        auto atual =
            dbtool::createDatabase(lay.yearDatabase(ano), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        auto anterior =
            dbtool::createDatabase(lay.yearDatabase(ano - 1), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        auto plano =
            dbtool::createDatabase(lay.chartDatabase(), dbtool::schemaScripts(ddl, QStringLiteral("pcasp")), true);
        for (size_t i = 0; i < clientes.size(); ++i) {
            demo::DemoOptions o;
            o.year = ano;
            o.linesPerMonth = linhas;
            o.client = clientes[i];
            o.sharedDatabases = i == 0;
            o.courtTablesFolder = lay.tablesFolder();
            demo::generateDemo(*atual, anterior.get(), *plano, o);
        }
    }
    // Made by the database tool from the definitions of a folder (an earlier
    // version's, say), its demo of that many clients numbered from 1; what
    // the tool printed and its exit code kept.
    Instalacao(const QString &definicoes, int ano, int clientes, int linhas)
    {
        preparaPastas(ano);
        QProcess ferramenta;
        ferramenta.setProcessChannelMode(QProcess::MergedChannels);
        ferramenta.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orb-make-databases"),
                         {QStringLiteral("--ddl"), definicoes, QStringLiteral("--out"), raiz, QStringLiteral("--year"),
                          QString::number(ano), QStringLiteral("--demo"), QStringLiteral("--clients"),
                          QString::number(clientes), QStringLiteral("--lines"), QString::number(linhas)});
        const bool terminou = ferramenta.waitForFinished(600000);
        saidaFerramenta = QString::fromUtf8(ferramenta.readAll());
        codigoFerramenta = terminou && ferramenta.exitStatus() == QProcess::NormalExit ? ferramenta.exitCode() : -1;
    }
    QString banco() const { return raiz + QStringLiteral("ARQ%1/NUVE%1.FDB").arg(anoBase); }

    QTemporaryDir dir;
    QString raiz, programa;
    int anoBase = 0;
    QString saidaFerramenta;
    int codigoFerramenta = -1;

private:
    // The program's folder with its settings file, naming the databases'.
    void preparaPastas(int ano)
    {
        anoBase = ano;
        raiz = dir.path() + QStringLiteral("/NUVE/");
        programa = dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(programa);
        QFile ini(programa + QStringLiteral("NUVE.INI"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[NUVE]\r\nAno=%1\r\nCaminho_Base_Dados=%2\r\nSO_Servidor=LINUX\r\n")
                          .arg(ano)
                          .arg(raiz)
                          .toUtf8());
    }
};

// The program started on an installation for a client, as the family's main
// module starts it; its modules live until the object goes.
class Programa {
public:
    Programa(const Instalacao &inst, int cliente)
    {
        AmbientePrograma a;
        a.pastaPrograma = inst.programa;
        a.arquivoPrograma = QStringLiteral("orbqz");
        a.variavel = [](const QString &) { return QString(); };
        m_ambiente = std::make_unique<AmbienteEscopo>(a);
        m_escopo = std::make_unique<ScopedDialogs>(dialogos);
        CancelaTermino();
        qputenv("ORBQZ_DB", QByteArray::number(cliente));
        m_modulos = std::make_unique<ModulosGlobais>();
        iniciado = CriaModulos(
            *m_modulos, {QStringLiteral("orbqz"), QString(), QStringLiteral("123"), QStringLiteral("Fulano de Tal")});
    }
    ~Programa()
    {
        m_modulos.reset();
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }

    // March (or the month asked) through the run routine as the export form
    // calls it; the three files by name, empty when the run did not succeed.
    std::map<QString, QByteArray> exporta(int mes = 3)
    {
        std::map<QString, QByteArray> arquivos;
        const QString pasta = m_saida.path() + QStringLiteral("/saida/");
        QDir().mkpath(pasta);
        ExecucaoExportacao x(ContextoExportacao::Global());
        x.ArquivoParametros = m_saida.filePath(QStringLiteral("ORBQZPARAM.ini"));
        EscolhasExportacao e = exporta::test::EscolhasDemo(pasta, mes);
        e.nomeEntidade = dm->Cadcli->CLNT1();
        fim = x.Executa(e);
        if (fim != FimExecucao::Sucesso)
            return arquivos;
        for (const QString &nome : ExecucaoExportacao::ArquivosDoMes()) {
            QFile f(ExecucaoExportacao::PastaDoMes(pasta, mes) + nome);
            arquivos[nome] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        return arquivos;
    }

    ScriptedDialogs dialogos;
    bool iniciado = false;
    FimExecucao fim = FimExecucao::Falha;

private:
    std::unique_ptr<AmbienteEscopo> m_ambiente;
    std::unique_ptr<ScopedDialogs> m_escopo;
    std::unique_ptr<ModulosGlobais> m_modulos;
    QTemporaryDir m_saida;
};

// A staging table's rows of a client, without the client column, sorted.
inline QStringList estagio(const QString &banco, const QString &tabela, const QString &colunas, int cliente)
{
    db::ConnectParams p;
    p.database = banco;
    db::Connection c(p);
    c.connect();
    QStringList linhas;
    const QString onde = cliente < 0 ? QString() : QStringLiteral(" WHERE DB = %1").arg(cliente);
    for (const auto &l : c.query(QStringLiteral("SELECT %1 FROM %2%3").arg(colunas, tabela, onde)).rows) {
        QStringList campos;
        for (const Value &v : l)
            campos << v.toString();
        linhas << campos.join(u'|');
    }
    linhas.sort();
    return linhas;
}

inline const QString kFornecedores =
    QStringLiteral("EMPRESA, CPFCNPJ, REF, NOME, ENDERECO, NUMERO, BAIRRO, CEP, FONE, TIPO, UF, CIDADE");
inline const QString kConciliacao =
    QStringLiteral("EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA, TIPOCONCILIA, DESCRICAO, DATAFATO, "
                   "CHEQUE, DOC, VALOR, SALDO, SALDOBAN, SALDOCON");

// The annexes a user prints from the two annex lists, month and entity
// chosen in the list window, each parameter window answered by its print
// button; every page's texts of each print, by entry.
class Anexos {
public:
    Anexos()
    {
        TModuloAnexo::Visualizador = [this](orb::report::Report &r) {
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            const orb::report::Document doc = orb::report::layoutReport(r);
            for (int i = 0; i < doc.pageCount(); ++i)
                for (const QString &t : doc.pageTexts(i))
                    if (!t.startsWith(QStringLiteral("Impresso em "))) // the one text a reprint changes
                        m_paginas << t;
        };
    }
    ~Anexos() { TModuloAnexo::Visualizador = {}; }

    // The entry of the list, for the month and the entity's position in
    // the entity box (0: consolidated).
    QStringList imprime(TfrmListaAnexos &lista, const QString &anexo, int mes, int entidade)
    {
        m_paginas.clear();
        lista.CBMES->setCurrentIndex(mes - 1);
        emit lista.CBMES->activated(mes - 1);
        lista.cboEnt->setCurrentIndex(entidade);
        emit lista.cboEnt->activated(entidade);
        int indice = -1;
        for (int i = 0; i < lista.selecao.entradas.size(); ++i)
            if (lista.selecao.entradas[i].anexo == anexo)
                indice = i;
        EXPECT_GE(indice, 0) << anexo.toStdString();
        // The revenue annex's layout question and each parameter window.
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *m = qobject_cast<QMessageBox *>(w)) {
                    for (QAbstractButton *b : m->buttons())
                        if (b->text() == QStringLiteral("- ORB-QZ (Oficial)"))
                            b->click();
                    continue;
                }
                auto *d = qobject_cast<QDialog *>(w);
                if (!d)
                    continue;
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("&Imprimir") || b->text() == QStringLiteral("&OK")) {
                        b->click();
                        if (d->isVisible())
                            d->reject();
                        return;
                    }
            }
        });
        t.start(20);
        lista.lstMunicipaisClick(indice);
        t.stop();
        return m_paginas;
    }

private:
    QStringList m_paginas;
};

// The texts equal, the first that differs named.
inline void MesmasLinhas(const QStringList &obtido, const QStringList &esperado)
{
    EXPECT_EQ(obtido.size(), esperado.size());
    for (qsizetype i = 0; i < std::min(obtido.size(), esperado.size()); ++i)
        if (obtido[i] != esperado[i]) {
            ADD_FAILURE() << "text " << i << ": " << obtido[i].toStdString() << " instead of "
                          << esperado[i].toStdString();
            return;
        }
}

// What a window shows in its grids and trees, grid after grid, row after row.
inline QStringList Conteudo(QWidget *janela)
{
    QStringList t;
    for (QAbstractItemView *v : janela->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        if (!m)
            continue;
        t << QStringLiteral("[%1]").arg(v->objectName());
        const std::function<void(const QModelIndex &)> linhas = [&](const QModelIndex &pai) {
            for (int r = 0; r < m->rowCount(pai); ++r) {
                QStringList l;
                for (int c = 0; c < m->columnCount(pai); ++c)
                    l << m->index(r, c, pai).data().toString();
                t << l.join(u'|');
                linhas(m->index(r, 0, pai));
            }
        };
        linhas({});
    }
    return t;
}

// A window of the main window's commands as the program opens it, shown;
// a message box or window it opens on its own is closed.
inline std::unique_ptr<QWidget> AbreJanela(const QString &formulario)
{
    const FabricaFormulario f = FabricaDe(formulario);
    EXPECT_TRUE(f) << formulario.toStdString();
    if (!f)
        return nullptr;
    std::unique_ptr<QWidget> w(f(nullptr));
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&w] {
        for (QWidget *o : QApplication::topLevelWidgets())
            if (o != w.get() && o->isVisible())
                if (auto *d = qobject_cast<QDialog *>(o))
                    d->reject();
    });
    t.start(20);
    w->show();
    QTest::qWait(50);
    t.stop();
    return w;
}

// Every row of a client in every table with a client column, table by
// table, each row's values as the database holds them (binary ones in hex):
// what a command of another client must leave as it was.
inline QStringList LinhasDoCliente(const QString &banco, int cliente)
{
    db::ConnectParams p;
    p.database = banco;
    db::Connection c(p);
    c.connect();
    QStringList r;
    const auto tabelas = c.query(QStringLiteral(
        "SELECT TRIM(F.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS F INNER JOIN RDB$RELATIONS R "
        "ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME WHERE F.RDB$FIELD_NAME = 'DB' AND R.RDB$VIEW_BLR IS NULL "
        "ORDER BY 1"));
    for (const auto &t : tabelas.rows) {
        const QString tabela = t[0].toString();
        QStringList linhas;
        for (const auto &l : c.query(QStringLiteral("SELECT * FROM %1 WHERE DB = %2").arg(tabela).arg(cliente)).rows) {
            QStringList campos;
            for (const Value &v : l)
                campos << (v.type() == Value::Type::Bytes ? QString::fromLatin1(v.toBytes().toHex()) : v.toString());
            linhas << campos.join(u'|');
        }
        linhas.sort();
        r << u'[' + tabela + u']';
        r << linhas;
    }
    return r;
}

// A PDF's text, page after page, without the line a reprint changes.
inline QStringList TextoPdf(const QString &arquivo)
{
    QStringList linhas;
    for (const QString &pagina : pdfPages(arquivo))
        for (const QString &l : pagina.split(u'\n'))
            if (!l.contains(QStringLiteral("Impresso em")))
                linhas << l.simplified(); // the spacing of the columns is the reader's
    return linhas;
}

// A whole file's bytes; empty when it is not there.
inline QByteArray Bytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file a list of "Exportar em CSV" writes through its windows: the
// entry clicked, the month chosen (0: the whole year), the folder typed,
// "Exportar"; the messages go to the program's dialogs.
inline QByteArray ExportaCSV(TfrmGerarRelatorio &lista, int numero, const QString &pasta, int mes = 0)
{
    lista.AntesDeMostrar = [&](QDialog &d) {
        auto *f = static_cast<TfrmExportaRelatorio *>(&d);
        QTimer::singleShot(0, f, [f, pasta, mes] {
            if (mes > 0 && f->cboMes->isEnabled())
                f->cboMes->setCurrentIndex(mes - 1);
            f->edCaminho->setText(pasta);
            f->btnExportarClick();
            f->accept();
        });
    };
    lista.lstRelatorio->setCurrentItem(lista.lstRelatorio->topLevelItem(numero));
    lista.lstRelatorioClick();
    lista.AntesDeMostrar = {};
    return Bytes(pasta + ExportacoesCSV().at(numero).arquivo + QStringLiteral(".csv"));
}

inline QByteArray ExportaCSV(int numero, const QString &pasta, int mes = 0)
{
    TfrmGerarRelatorio lista;
    lista.show();
    return ExportaCSV(lista, numero, pasta, mes);
}

} // namespace orb::test::clientes
