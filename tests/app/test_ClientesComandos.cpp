// Every command of the main window, run for a client of a database of two
// clients, shows, prints and writes what it shows, prints and writes on a
// database that holds that client alone (the same demo): window lists,
// pick lists and searches the same rows, annexes the same pages and PDF
// text, CSV files and the works list the same bytes, the same questions
// and messages. What the second client writes and prints leaves the
// first's rows, files and settings as they were. The commands, the annexes
// and the CSV lists come from the program's own tables: a command without
// a case here fails the test.

#include "ClientesFixture.h"

#include "components/widgets/TEvDateEdit.h"
#include "core/PrincipalQZ.h"
#include "core/forms/JanelasComuns.h"
#include "platform/widgets/ReportPreview.h"
#include "registers/JanelasComandos.h"
#include "registers/forms/LocalizaConta.h"
#include "registers/forms/LocalizaVinculo.h"
#include "registers/forms/PesqAgentePublico.h"
#include "registers/forms/PesqDestino.h"
#include "registers/forms/PesqUnidadeOrc.h"
#include "registers/forms/UPesquisafon.h"
#include "registers/forms/uPesqFundo.h"
#include "reports/forms/RegistroAnexos.h"
#include "reports/forms/UDefineAssina.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>

using namespace orb::test::clientes;

namespace {

// Answers what a command opens on its own, as a user going on would:
// records each print's pages (the preview's or an annex's), the Qt message
// boxes' texts, saves the works list beside the run's files, and prints
// from each parameter window once (closing it when it stays).
class Observador {
public:
    explicit Observador(QString pasta) : m_pasta(std::move(pasta))
    {
        TModuloAnexo::Visualizador = [this](orb::report::Report &r) {
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            guarda(orb::report::layoutReport(r));
        };
        QObject::connect(&m_timer, &QTimer::timeout, [this] { varre(); });
        m_timer.start(20);
    }
    ~Observador() { TModuloAnexo::Visualizador = {}; }

    QStringList tira()
    {
        QStringList r;
        r.swap(m_linhas);
        return r;
    }
    QWidget *emTeste = nullptr; // the window the case drives itself

private:
    void guarda(const orb::report::Document &doc)
    {
        for (int i = 0; i < doc.pageCount(); ++i)
            for (const QString &t : doc.pageTexts(i))
                if (!t.startsWith(QStringLiteral("Impresso em "))) // the one text a reprint changes
                    m_linhas << t;
    }
    void varre()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == emTeste || (emTeste && w->isAncestorOf(emTeste)))
                continue;
            if (auto *p = dynamic_cast<orb::report::ReportPreviewDialog *>(w)) {
                guarda(p->document());
                p->reject();
            } else if (auto *m = qobject_cast<QMessageBox *>(w)) {
                m_linhas << QStringLiteral("caixa: ") + m->text();
                QAbstractButton *b = nullptr;
                for (QAbstractButton *x : m->buttons())
                    if (x->text() == QStringLiteral("- ORB-QZ (Oficial)"))
                        b = x;
                if (!b)
                    b = m->defaultButton() ? m->defaultButton() : m->buttons().value(0);
                if (b)
                    b->click();
                else
                    m->reject();
            } else if (auto *f = qobject_cast<QFileDialog *>(w)) {
                const QString nome = QFileInfo(f->selectedFiles().value(0)).fileName();
                const QString arquivo = m_pasta + (nome.isEmpty() ? QStringLiteral("planilha.csv") : nome);
                m_linhas << QStringLiteral("arquivo: ") + QFileInfo(arquivo).fileName();
                f->selectFile(arquivo);
                static_cast<QDialog *>(f)->accept();
            } else if (auto *d = qobject_cast<QDialog *>(w)) {
                if (m_clicados.contains(d)) {
                    d->reject();
                    continue;
                }
                m_clicados.insert(d);
                QObject::connect(d, &QObject::destroyed, &m_timer, [this, d] { m_clicados.remove(d); });
                m_linhas << QStringLiteral("janela: ") + d->objectName();
                QPointer<QDialog> guarda(d);
                if (QPushButton *b = BotaoDeTexto(
                        d, {QStringLiteral("&Imprimir"), QStringLiteral("&OK"), QStringLiteral("&Visualizar")}))
                    b->click();
                if (guarda && guarda->isVisible())
                    guarda->reject();
            }
        }
    }

    QString m_pasta;
    QStringList m_linhas;
    QSet<QObject *> m_clicados;
    QTimer m_timer;
};

// One client's run of every command on one installation.
struct Rodada {
    Programa &p;
    Observador &obs;
    QString pasta; // where CSV files and the works list go
    int ano;
    std::map<QString, QStringList> saidas;
    QStringList mensagens; // shown before an answer was dropped
    QString raiz;          // the installation's folder, named alike in every one
    // Every case, or (years before the ordinance list) those whose output
    // depends on the year: the export form, the lists and their annexes
    // consolidated, the CSV lists and the signatories' annex codes.
    bool completa = true;

    // Runs f with that answer to its one question; an answer not asked for
    // is not left for the next question.
    void responde(MsgButton resposta, const std::function<void()> &f)
    {
        p.dialogos.answer(resposta);
        f();
        mensagens << p.dialogos.texts();
        p.dialogos.clear();
    }
    // What the case saw, then the messages and the prints since the last one.
    void registra(const QString &chave, QStringList linhas)
    {
        QCoreApplication::processEvents();
        mensagens << p.dialogos.texts();
        p.dialogos.clear();
        for (const QString &t : mensagens)
            linhas << QStringLiteral("mensagem: ") + t;
        mensagens.clear();
        linhas << obs.tira();
        linhas.replaceInStrings(raiz, QStringLiteral("<instalação>"));
        saidas[chave] = linhas;
    }
};

std::unique_ptr<QWidget> Mostra(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w(AbreComoComando(c));
    EXPECT_NE(w, nullptr) << c.nome.toStdString();
    if (!w)
        return w;
    r.obs.emTeste = w.get();
    w->resize(1366, 700);
    w->show();
    QTest::qWait(30);
    return w;
}

// The command's window as the form its case drives.
template <class T> T *Como(const std::unique_ptr<QWidget> &w)
{
    auto *f = dynamic_cast<T *>(w.get());
    EXPECT_NE(f, nullptr);
    return f;
}

void Fecha(Rodada &r, std::unique_ptr<QWidget> &w)
{
    if (!w)
        return;
    r.responde(mbNo, [&w] {
        w->close();
        w.reset();
    });
    r.obs.emTeste = nullptr;
}

// A register, relationship, fix or check window: its lists; then the
// change a user types, saved on closing, and its lists opened again.
void CasoJanela(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w = Mostra(r, c);
    if (!w)
        return;
    QStringList l = Conteudo(w.get());
    bool temLinhas = false; // a window with empty lists has nothing to change
    for (QTableView *g : w->findChildren<QTableView *>())
        temLinhas |= g->isVisible() && g->model() && g->model()->rowCount() > 0;
    const Altera altera = AlteracaoDaJanela(c);
    if (altera && temLinhas) {
        altera(w.get());
        r.responde(mbYes, [&w] { // "Deseja salvar as alterações?"
            w->close();
            w.reset();
            QCoreApplication::processEvents();
        });
        l << QStringLiteral("-- salvo --");
        w = Mostra(r, c);
        if (w)
            l << Conteudo(w.get());
    }
    Fecha(r, w);
    r.registra(c.nome, l);
}

// A window that prints (the demonstratives, the FUNDEF annex, the balance
// check's print): its lists, then what its print button prints.
void CasoImpressao(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w = Mostra(r, c);
    if (!w)
        return;
    QStringList l = Conteudo(w.get());
    // The period the user types (the first quarter) and the first entity.
    for (auto *d : w->findChildren<orb::TEvDateEdit *>()) {
        if (d->objectName() == u"DtIni")
            d->setDateText(QStringLiteral("01/01/%1").arg(r.ano));
        if (d->objectName() == u"DtFim")
            d->setDateText(QStringLiteral("31/03/%1").arg(r.ano));
    }
    if (auto *e = w->findChild<QLineEdit *>(QStringLiteral("edEmpresa"))) {
        e->setText(QStringLiteral("1"));
        emit e->editingFinished();
    }
    for (const QString &texto : {QStringLiteral("&Visualizar"), QStringLiteral("&Imprimir")})
        if (QPushButton *b = BotaoDeTexto(w.get(), {texto})) {
            b->click();
            QCoreApplication::processEvents();
        }
    Fecha(r, w);
    r.registra(c.nome, l);
}

// The export window: the entity typed in and what it brings.
void CasoExportacao(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w = Mostra(r, c);
    auto *f = Como<exporta::TfrmGeraArquivoXML>(w);
    if (!f)
        return;
    f->edEmpresa->setText(QStringLiteral("1"));
    emit f->edEmpresa->editingFinished();
    QStringList l{f->lblNome->text(), f->edUnidade->text(), f->edContador->text(), f->edGestor->text()};
    l << Conteudo(f);
    Fecha(r, w);
    r.registra(c.nome, l);
}

// An annex list: its entries and entities; then every entry for March,
// consolidated and for the first entity.
void CasoLista(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w = Mostra(r, c);
    auto *lista = Como<TfrmListaAnexos>(w);
    if (!lista)
        return;
    QStringList l;
    for (int i = 0; i < lista->cboEnt->count(); ++i)
        l << lista->cboEnt->itemText(i);
    l << Conteudo(lista);
    r.registra(c.nome, l);
    r.obs.emTeste = nullptr;
    const QList<EntradaAnexo> entradas = lista->selecao.entradas;
    for (int i = 0; i < entradas.size(); ++i)
        for (int entidade : r.completa ? QList<int>{0, 1} : QList<int>{0}) {
            lista->CBMES->setCurrentIndex(2);
            emit lista->CBMES->activated(2);
            lista->cboEnt->setCurrentIndex(entidade);
            emit lista->cboEnt->activated(entidade);
            lista->lstMunicipaisClick(i);
            QCoreApplication::processEvents();
            r.registra(c.nome + u' ' + entradas[i].anexo + u' ' + entradas[i].descricao
                           + QStringLiteral(" entidade %1").arg(entidade),
                       {});
        }
    Fecha(r, w);
}

// The signatories: each entity's sides; then a signatory typed for the
// câmara and confirmed, and the sides again.
void CasoAssinaturas(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w = Mostra(r, c);
    auto *f = Como<TFDefineAssina>(w);
    if (!f)
        return;
    const auto lados = [f] {
        QStringList l;
        for (int i = 0; i < f->cboEmp->count(); ++i) {
            f->cboEmp->setCurrentIndex(i);
            emit f->cboEmp->activated(i);
            for (const auto &lado : f->lados)
                l << f->cboEmp->itemText(i) + u'|' + lado.edNome->text() + u'|' + lado.edCargo->text() + u'|'
                         + lado.edCPF->text();
        }
        return l;
    };
    QStringList l = lados();
    if (f->cboEmp->count() > 2) {
        f->cboEmp->setCurrentIndex(2);
        emit f->cboEmp->activated(2);
        f->lados[1].edNome->setFocus();
        f->lados[1].edNome->selectAll();
        QTest::keyClicks(f->lados[1].edNome, QStringLiteral("ASSINANTE DA CAMARA"));
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("BtnConfirma")), Qt::LeftButton);
        l << QStringLiteral("-- salvo --") << lados();
    }
    Fecha(r, w);
    r.registra(c.nome, l);
}

// "Exportar em CSV": every list, the whole year, and March for those of a
// month, through its windows.
void CasoCSV(Rodada &r, const ComandoPrincipal &c)
{
    std::unique_ptr<QWidget> w = Mostra(r, c);
    auto *f = Como<TfrmGerarRelatorio>(w);
    if (!f)
        return;
    EXPECT_EQ(f->lstRelatorio->topLevelItemCount(), ExportacoesCSV().size());
    r.obs.emTeste = nullptr;
    for (const ItemExportacaoCSV &item : ExportacoesCSV())
        for (int mes : item.escolheMes ? QList<int>{0, 3} : QList<int>{0}) {
            const QString pasta = r.pasta + QStringLiteral("csv%1_%2/").arg(item.numero).arg(mes);
            QDir().mkpath(pasta);
            const QByteArray bytes = ExportaCSV(*f, item.numero, pasta, mes);
            r.registra(c.nome + u' ' + item.arquivo + QStringLiteral(" mes %1").arg(mes),
                       QString::fromUtf8(bytes).split(QStringLiteral("\r\n")));
        }
    Fecha(r, w);
}

// The validator and the duplicates' fix start programs of their own: what
// the user is told.
void CasoProgramaExterno(Rodada &r, const ComandoPrincipal &c)
{
    if (c.acao == AcaoComando::Validador)
        AbreColetorVidude(Ambiente().pastaPrograma, dm->Cadcli->Exercicio());
    else
        AcertaCadastrosDuplicados(Ambiente().pastaPrograma);
    r.registra(c.nome, {});
}

using Caso = void (*)(Rodada &, const ComandoPrincipal &);

// The case of each form the commands open.
const std::map<QString, Caso> &Casos()
{
    static const std::map<QString, Caso> casos = {
        {QStringLiteral("TfrmGeraArquivoXML"), CasoExportacao},
        {QStringLiteral("TfrmAnexosORB"), CasoLista},
        {QStringLiteral("TfrmAnexosORB2024"), CasoLista},
        {QStringLiteral("TFDefineAssina"), CasoAssinaturas},
        {QStringLiteral("TfrmGerarRelatorio"), CasoCSV},
        {QStringLiteral("TFConfereSaldo"), CasoImpressao},
        {QStringLiteral("TFrmDemSaude"), CasoImpressao},
        {QStringLiteral("TFrmDemEnsino"), CasoImpressao},
        {QStringLiteral("TFAnexoIFundef"), CasoImpressao},
        {QStringLiteral("TfrmCaminhoNotas"), CasoJanela},
        {QStringLiteral("TFrmAgPolitico"), CasoJanela},
        {QStringLiteral("TFrmAgPoliticoGestorUnidade"), CasoJanela},
        {QStringLiteral("TFrmAgPoliticoOrdenador"), CasoJanela},
        {QStringLiteral("TfrmContaCorrenteQZ"), CasoJanela},
        {QStringLiteral("TfrmAcertaFornecedorQZ"), CasoJanela},
        {QStringLiteral("TfrmAcerto"), CasoJanela},
        {QStringLiteral("TfrmAcertaContaBancariaTipo"), CasoJanela},
        {QStringLiteral("TfrmAcertaCODLO_RP"), CasoJanela},
        {QStringLiteral("TfrmAcertaCNPJConsignacao"), CasoJanela},
        {QStringLiteral("TFM9"), CasoJanela},
        {QStringLiteral("TFVelmaEntidade"), CasoJanela},
        {QStringLiteral("TFVidudeUnidade"), CasoJanela},
        {QStringLiteral("TFrmRelacionarFonte"), CasoJanela},
        {QStringLiteral("TfrmParamFonte"), CasoJanela},
        {QStringLiteral("TFrmRelacionarCATEC"), CasoJanela},
    };
    return casos;
}

// The case of a command; null for those that show nothing of a client
// (menus, separators, exit, empty entries), a failure for a form without one.
Caso CasoDo(const ComandoPrincipal &c)
{
    switch (c.acao) {
    case AcaoComando::Validador:
    case AcaoComando::Duplicados: return CasoProgramaExterno;
    case AcaoComando::Menu:
    case AcaoComando::Submenu:
    case AcaoComando::Sair:
    case AcaoComando::Nada: return nullptr;
    case AcaoComando::Mdi:
    case AcaoComando::Modal:
    case AcaoComando::Simples:
    case AcaoComando::AguardeModal: break;
    }
    const auto i = Casos().find(c.formulario);
    return i == Casos().end() ? nullptr : i->second;
}

// The pick lists and searches the windows open (no table of the program
// lists them).
using FabricaPesquisa = QDialog *(*)();
const std::pair<const char *, FabricaPesquisa> kPesquisas[] = {
    {"TFrmPesqAgentePublico", [] { return static_cast<QDialog *>(new TFrmPesqAgentePublico); }},
    {"TFrmPesqUnidadeOrc", [] { return static_cast<QDialog *>(new TFrmPesqUnidadeOrc); }},
    {"TFrmPesqDestino", [] { return static_cast<QDialog *>(new TFrmPesqDestino); }},
    {"Tfrmpesquisa", [] { return static_cast<QDialog *>(new Tfrmpesquisa); }},
    {"TFrmPesquisaFundo", [] { return static_cast<QDialog *>(new TFrmPesquisaFundo); }},
    {"TFrmpesqconta", [] { return static_cast<QDialog *>(new TFrmpesqconta); }},
    {"TFrmPesquisaVinculo", [] { return static_cast<QDialog *>(new TFrmPesquisaVinculo); }},
    {"TFrmPesquisaEmpresa", [] { return static_cast<QDialog *>(new TFrmPesquisaEmpresa); }},
};

void Pesquisas(Rodada &r)
{
    for (const auto &[nome, cria] : kPesquisas) {
        std::unique_ptr<QDialog> d(cria());
        r.obs.emTeste = d.get();
        d->show();
        QTest::qWait(30);
        QStringList l = Conteudo(d.get());
        // Every row the search finds without a text.
        if (QPushButton *b = BotaoDeTexto(d.get(), {QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar"),
                                                    QStringLiteral("&Localizar"), QStringLiteral("Filtrar")})) {
            b->click();
            QCoreApplication::processEvents();
            l << QStringLiteral("-- pesquisa --") << Conteudo(d.get());
        }
        d->reject();
        d.reset();
        r.obs.emTeste = nullptr;
        r.registra(QString::fromLatin1(nome), l);
    }
}

// The PDF files a client's prints left in its portal folder, by name, as
// text.
std::map<QString, QStringList> PdfsDoCliente(const Instalacao &inst, int ano, int cliente, bool compartilhada)
{
    QString pasta = inst.raiz + QStringLiteral("PORTAL/%1/").arg(ano);
    if (compartilhada)
        pasta += QStringLiteral("CLIENTE_%1/").arg(cliente);
    std::map<QString, QStringList> r;
    for (const QString &nome : QDir(pasta).entryList({QStringLiteral("*.PDF")}, QDir::Files))
        r[nome] = TextoPdf(pasta + nome);
    return r;
}

// Every command, pick list and search of the program, for a client.
std::map<QString, QStringList> Roda(const Instalacao &inst, int cliente, int ano)
{
    Programa p(inst, cliente);
    EXPECT_TRUE(p.iniciado) << p.dialogos.texts().join(u'\n').toStdString();
    if (!p.iniciado)
        return {};
    p.dialogos.clear();
    const QString pasta = inst.programa + QStringLiteral("saida%1/").arg(cliente);
    QDir().mkpath(pasta);
    Observador obs(pasta);
    Rodada r{p, obs, pasta, ano, {}, {}, inst.dir.path(), ano >= 2024};
    for (const ComandoPrincipal *c : ComandosPrincipal().todos()) {
        if (c->separador)
            continue;
        const Caso caso = CasoDo(*c);
        if (!caso) {
            EXPECT_FALSE(!c->formulario.isEmpty() && c->acao != AcaoComando::Menu)
                << "command " << c->nome.toStdString() << " opens " << c->formulario.toStdString()
                << " and has no case";
            continue;
        }
        if (!r.completa && caso != CasoExportacao && caso != CasoLista && caso != CasoCSV && caso != CasoAssinaturas)
            continue;
        SCOPED_TRACE(c->nome.toStdString());
        caso(r, *c);
    }
    if (r.completa)
        Pesquisas(r);
    // The works list the works entry wrote beside the CSV files.
    for (const QString &nome : QDir(pasta).entryList({QStringLiteral("*.csv"), QStringLiteral("*.CSV")}, QDir::Files))
        r.saidas[QStringLiteral("arquivo ") + nome] =
            QString::fromUtf8(Bytes(pasta + nome)).split(QStringLiteral("\r\n"));
    return r.saidas;
}

// The same keys, each with the same lines.
void Compara(const std::map<QString, QStringList> &obtido, const std::map<QString, QStringList> &esperado)
{
    EXPECT_EQ(obtido.size(), esperado.size());
    for (const auto &[chave, linhas] : esperado) {
        SCOPED_TRACE(chave.toStdString());
        const auto i = obtido.find(chave);
        if (i == obtido.end()) {
            ADD_FAILURE() << "missing";
            continue;
        }
        MesmasLinhas(i->second, linhas);
    }
}

class ComandosDosClientes : public ::testing::TestWithParam<int> {};

} // namespace

// The program's tables are walked whole: every annex of the annexes' table
// is an entry of its list (the one without a list is a command's form),
// and every command that opens a form has a case.
TEST(ComandosDosClientes, EveryCommandAndAnnexOfTheProgramsTablesHasItsCase)
{
    for (const ComandoPrincipal *c : ComandosPrincipal().todos())
        if (!c->separador && !c->formulario.isEmpty()) {
            EXPECT_NE(CasoDo(*c), nullptr) << c->nome.toStdString() << " " << c->formulario.toStdString();
        }
    QStringList formularios;
    for (const ComandoPrincipal *c : ComandosPrincipal().todos())
        formularios << c->formulario;
    for (const AnexoDasListas &a : AnexosDasListas()) {
        SCOPED_TRACE(a.modulo.classe.toStdString());
        bool listado = false;
        for (const auto lista : {TSelecaoAnexos::Lista::Resolucao, TSelecaoAnexos::Lista::Portaria}) {
            const char *legenda = lista == TSelecaoAnexos::Lista::Resolucao ? a.resolucao : a.portaria;
            if (!*legenda)
                continue;
            // In the list of one of the years the test runs.
            bool achou = false;
            for (int ano = 2020; ano <= 2025; ++ano) {
                TSelecaoAnexos s(lista, ano);
                s.Mostra();
                for (const EntradaAnexo &e : s.entradas) {
                    const QString acao = QString::fromUtf8(QJsonDocument(e.acao).toJson());
                    achou |= (!a.modulo.classe.isEmpty() && acao.contains(u'"' + a.modulo.classe + u'"'))
                             || (!a.janela.classe.isEmpty() && acao.contains(u'"' + a.janela.classe + u'"'));
                }
            }
            EXPECT_TRUE(achou) << legenda;
            listado = true;
        }
        if (!listado) {
            EXPECT_TRUE(formularios.contains(a.janela.classe));
        }
    }
}

// For the year: each client of the shared database against the database
// of that client alone; then what client 1 left stays client 1's after
// client 2's run, its rows and its PDF files.
TEST_P(ComandosDosClientes, EachClientsCommandsAreThoseOfItsOwnDatabase)
{
    const int ano = GetParam();
    Instalacao dois(ano, {1, 2}, 40);
    Instalacao so1(ano, {1}, 40), so2(ano, {2}, 40);
    const std::map<QString, QStringList> esperado1 = Roda(so1, 1, ano);
    const std::map<QString, QStringList> esperado2 = Roda(so2, 2, ano);
    ASSERT_FALSE(esperado1.empty());
    {
        SCOPED_TRACE("client 1");
        Compara(Roda(dois, 1, ano), esperado1);
    }
    const QStringList linhas1 = LinhasDoCliente(dois.banco(), 1);
    const std::map<QString, QStringList> pdfs1 = PdfsDoCliente(dois, ano, 1, true);
    {
        SCOPED_TRACE("client 1's PDF files");
        Compara(pdfs1, PdfsDoCliente(so1, ano, 1, false));
    }
    {
        SCOPED_TRACE("client 2");
        Compara(Roda(dois, 2, ano), esperado2);
    }
    {
        SCOPED_TRACE("client 2's PDF files");
        Compara(PdfsDoCliente(dois, ano, 2, true), PdfsDoCliente(so2, ano, 2, false));
    }
    // Client 2's run, its saves and prints included, left client 1's as it was.
    SCOPED_TRACE("client 1 after client 2");
    MesmasLinhas(LinhasDoCliente(dois.banco(), 1), linhas1);
    Compara(PdfsDoCliente(dois, ano, 1, true), pdfs1);
    EXPECT_FALSE(pdfs1.empty());
    EXPECT_TRUE(QDir(dois.raiz + QStringLiteral("PORTAL/%1/").arg(ano)).entryList({QStringLiteral("*.PDF")}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Anos, ComandosDosClientes, ::testing::Values(2020, 2021, 2022, 2023, 2024, 2025));
