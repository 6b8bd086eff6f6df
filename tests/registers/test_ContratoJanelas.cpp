// Every window that the main window's register, relationship and fix
// commands open keeps one contract with its user: work typed and not saved
// is asked about before each action that reloads or leaves it, a code the
// look-up does not know is never saved, Tab reaches every control, and no
// grid is titled with a raw column name.

#include "ArquivosDanificados.h"
#include "CorrecaoFixture.h"
#include "DigitaCelula.h"
#include "JanelasComandos.h"
#include "QuandoAparecer.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "components/widgets/TEvDateEdit.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "core/Formularios.h"
#include "core/PrincipalQZ.h"
#include "core/uAppException.h"
#include "export/UdmGeral.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/db/Transacoes.h"
#include "platform/widgets/FieldBinder.h"
#include "registers/CorrecaoEnvio.h"
#include "registers/forms/ContratoJanela.h"
#include "registers/forms/Escolhas.h"
#include "registers/forms/FrmConfereSaldo.h"
#include "registers/forms/FrmRegistroUnidade.h"
#include "registers/forms/GradeRelacionamento.h"
#include "registers/forms/PesqAgentePublico.h"
#include "registers/forms/PesqUnidadeOrc.h"
#include "registers/forms/RegistroCadastros.h"
#include "registers/forms/RegistroCorrecoes.h"
#include "registers/forms/RegistroRelacionamentos.h"
#include "registers/forms/UAgPolitico.h"
#include "reports/ModuloAnexo.h"
#include "reports/forms/FrmAnexosManuais.h"
#include "reports/forms/FrmModelosManuais.h"
#include "reports/forms/RegistroAnexos.h"
#include "reports/forms/UDefineAssina.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <tuple>

using orb::Value;
using orb::cadastros::ContratoJanela;
using orb::registros::test::CorrecaoFixture;

namespace {

const QString kPergunta = QStringLiteral("Deseja salvar as alterações?");

// A window's command as the main window opens it: its title, its tabs and
// its first-access mark.
struct Janela {
    QString nome; // the command's, for the messages
    const ComandoPrincipal *comando;
};

class ContratoJanelas : public CorrecaoFixture {
protected:
    explicit ContratoJanelas(bool noServidor = false) : CorrecaoFixture(noServidor) {}
    void SetUp() override
    {
        CorrecaoFixture::SetUp();
        RegistraFormulariosCadastros();
        RegistraFormulariosCorrecoes();
        RegistraFormulariosRelacionamentos();
        // The pick list answers as a user picking its first row.
        orb::cadastros::Escolhas().lista = [](const orb::cadastros::PedidoLista &, QWidget *) {
            return std::optional<QString>(QStringLiteral("1"));
        };
        geral = std::make_unique<TudmGeral>(QStringLiteral("2025"), &ano());
        // As the program's start does: the entity list keeps to the client.
        geral->DefineCliente(d->Cadcli->GetDB());
        udmGeral = geral.get();
        insere("TABEMPRESA",
               {{"DB", Value(1)}, {"EMPRESA", Value(10)}, {"NOME", Value("PREFEITURA")}, {"TIPO", Value("1")}});
        insere("ORBQZ_AGENTEPOLITICO", {{"DB", Value(1)},
                                        {"CODIGO", Value(1)},
                                        {"CPF", Value("111.444.777-35")},
                                        {"NOME", Value("MARIA")},
                                        {"TIPO", Value("1")},
                                        {"DATA", Value(QDate(2025, 1, 1))}});
        insere("TABUNIDADE", {{"DB", Value(1)},
                              {"CODLO", Value("0201")},
                              {"NOME", Value("GABINETE")},
                              {"CODAUDESP", Value("0201")},
                              {"PODER", Value("01")},
                              {"ORGAO", Value("002")},
                              {"UNIDADE", Value("01")}});
        insere("DESDIS", {{"DB", Value(1)},
                          {"FICHA", Value(1)},
                          {"EMPRESA", Value(10)},
                          {"EXTRA", Value("N")},
                          {"CODLO", Value("0201")},
                          {"BALCO", Value("33903000")},
                          {"CATEC", Value("3.3.90.14.00")}});
        insere("DESDIS", {{"DB", Value(1)},
                          {"FICHA", Value(2)},
                          {"EMPRESA", Value(10)},
                          {"EXTRA", Value("S")},
                          {"CODLO", Value("0201")},
                          {"BALCO", Value("21881")}});
        insere("DESPES", {{"DB", Value(1)},
                          {"PKEMP", Value(1)},
                          {"FICHA", Value(1)},
                          {"NEMPG", Value("1")},
                          {"CATEC", Value("3.3.90.14.00")},
                          {"VADEM", Value(10)}});
        insere("TABCATEC", {{"DB", Value(1)},
                            {"CATEC", Value("3.3.90.14.00")},
                            {"NOME", Value("DIARIAS")},
                            {"ELEMENTO", Value("14")},
                            {"DESDOBRO", Value("00")}});
        insere("DESCON", {{"DB", Value(1)},
                          {"EMPRESA", Value(10)},
                          {"CONTA", Value("12345-6")},
                          {"BANCO", Value("001")},
                          {"DT_INSERIR_CORVALIA", Value(QDate(2025, 1, 1))}});
        insere("VIDUDE_FORNECEDOR", {{"DB", Value(1)},
                                     {"EMPRESA", Value(10)},
                                     {"CPFCNPJ", Value("11144477735")},
                                     {"REF", Value("01.2025")},
                                     {"NOME", Value("BARBOSA")},
                                     {"CIDADE", Value("CIDADE")}});
        for (const auto &[ficha, extra, codre] : {std::tuple{11, "S", "1100"}, std::tuple{12, "N", "1112500100000"}}) {
            insere("RECDIS", {{"DB", Value(1)},
                              {"FICHA", Value(ficha)},
                              {"EMPRESA", Value(10)},
                              {"EXTRA", Value(extra)},
                              {"CODRE", Value(codre)},
                              {"COD_ORB", Value("11125001")},
                              {"BALCO", Value("4")}});
            insere("RECTAB",
                   {{"DB", Value(1)}, {"CODRE", Value(codre)}, {"NOMRE", Value("RECEITA")}, {"VALIDO", Value("S")}});
        }
        insere("RECORC_DEDUCOES", {{"DB", Value(1)},
                                   {"FICHA", Value(12)},
                                   {"CODRE", Value("1112500100000")},
                                   {"CODRE_REF", Value("9510000000000")},
                                   {"COD_ORB", Value("9")}});
        insere("EXTRA",
               {{"DB", Value(1)}, {"EMPRESA", Value(10)}, {"EXTRA", Value(9001)}, {"DESCRICAO", Value("ISS")}});
        insere("VINCODIGO", {{"DB", Value(1)},
                             {"VINGRUPO", Value("001")},
                             {"VINCODIGO", Value("000001")},
                             {"VINCODIGONOME", Value("RECURSO")}});
    }
    void TearDown() override
    {
        orb::cadastros::Escolhas() = {};
        udmGeral = nullptr;
        geral.reset();
        CorrecaoFixture::TearDown();
    }

    // The subsystem's windows, one per command of the main window.
    std::vector<Janela> janelas() const
    {
        std::vector<Janela> r;
        const QStringList nossos = FormulariosRegistrados();
        QSet<QString> vistos;
        for (const ComandoPrincipal *c : ComandosPrincipal().todos()) {
            if (!nossos.contains(c->formulario) || (c->acao != AcaoComando::Modal && c->acao != AcaoComando::Simples))
                continue;
            const QString nome = c->formulario + u' ' + c->titulo.trimmed();
            if (vistos.contains(nome))
                continue;
            vistos.insert(nome);
            r.push_back({nome, c});
        }
        return r;
    }

    // The windows of those that are registers with a list and a record.
    std::vector<Janela> registrosComLista()
    {
        std::vector<Janela> r;
        for (const Janela &j : janelas()) {
            std::unique_ptr<QWidget> w = mostra(j);
            if (dynamic_cast<TFrmCadastroBase *>(w.get()))
                r.push_back(j);
            if (w)
                fecha(w);
        }
        return r;
    }

    std::unique_ptr<QWidget> mostra(const Janela &j)
    {
        std::unique_ptr<QWidget> w(AbreComoComando(*j.comando));
        EXPECT_NE(w, nullptr) << j.nome.toStdString();
        if (!w)
            return w;
        w->resize(1366, 700);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())) << j.nome.toStdString();
        QCoreApplication::processEvents();
        return w;
    }
    // Closes a window under test whatever it holds (Não to the question).
    void fecha(std::unique_ptr<QWidget> &w)
    {
        // A cell's editor a refusal left open is dropped first, as the
        // grid's own Esc drops it: the window goes without it.
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            QWidget *editor = QApplication::focusWidget();
            while (editor && editor->parentWidget() != v->viewport())
                editor = editor->parentWidget();
            if (editor)
                emit v->itemDelegateForIndex(v->currentIndex())
                    ->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
        scripted.answer(mbNo);
        w->close();
        w.reset();
        scripted.clear();
    }

    // An agent of the client db, registered on 01/01/2025.
    void agente(int db, int codigo, const char *cpf, const char *nome, const char *tipo)
    {
        insere("ORBQZ_AGENTEPOLITICO", {{"DB", Value(db)},
                                        {"CODIGO", Value(codigo)},
                                        {"CPF", Value(cpf)},
                                        {"NOME", Value(nome)},
                                        {"TIPO", Value(tipo)},
                                        {"DATA", Value(QDate(2025, 1, 1))}});
    }

    std::unique_ptr<TudmGeral> geral;
};

struct Saida {
    const char *nome;
    std::function<bool(QWidget *)> executa; // false: the window has no such action
};

const Saida kSaidas[] = {
    {"Esc",
     [](QWidget *w) {
         QWidget *foco = QApplication::focusWidget();
         QTest::keyClick(foco && foco->window() == w ? foco : w, Qt::Key_Escape);
         return true;
     }},
    {"botão fechar",
     [](QWidget *w) {
         w->close();
         return true;
     }},
    {"Voltar",
     [](QWidget *w) {
         QPushButton *b = BotaoDeTexto(w, {QStringLiteral("&Voltar"), QStringLiteral("Cancelar")});
         if (b)
             QTest::mouseClick(b, Qt::LeftButton);
         return b != nullptr;
     }},
    {"Filtrar",
     [](QWidget *w) {
         QPushButton *b = BotaoDeTexto(w, {QStringLiteral("Filtrar")});
         if (b)
             QTest::mouseClick(b, Qt::LeftButton);
         return b != nullptr;
     }},
    {"Enter num filtro",
     [](QWidget *w) {
         for (const char *nome : {"edConta", "edNome"})
             if (auto *e = w->findChild<QLineEdit *>(QLatin1String(nome)); e && e->isVisible()) {
                 e->setFocus();
                 QTest::keyClick(e, Qt::Key_Return);
                 return true;
             }
         return false;
     }},
};

} // namespace

TEST_F(ContratoJanelas, TheTableWalksEveryWindowOfTheCommands)
{
    QStringList nomes;
    for (const Janela &j : janelas())
        nomes << j.comando->formulario;
    for (const char *f :
         {"TFrmAgPolitico", "TFrmAgPoliticoGestorUnidade", "TFrmAgPoliticoOrdenador", "TfrmContaCorrenteQZ",
          "TfrmAcertaFornecedorQZ", "TfrmAcerto", "TfrmAcertaContaBancariaTipo", "TfrmAcertaCODLO_RP",
          "TfrmAcertaCNPJConsignacao", "TFConfereSaldo", "TFM9", "TFVelmaEntidade", "TFVidudeUnidade",
          "TFrmRelacionarFonte", "TfrmParamFonte", "TFrmRelacionarCATEC"})
        EXPECT_TRUE(nomes.contains(QLatin1String(f))) << f;
    EXPECT_EQ(nomes.count(QStringLiteral("TFM9")), 5);
}

// Unsaved work and each action that would reload or leave it: the question
// comes, Cancelar keeps the window and the work as they were.
TEST_F(ContratoJanelas, EachLeavingActionAsksAboutUnsavedWork)
{
    for (const Janela &j : janelas()) {
        const Altera altera = AlteracaoDaJanela(*j.comando);
        {
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w);
            auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
            ASSERT_NE(contrato, nullptr) << j.nome.toStdString() << " keeps no contract";
            EXPECT_FALSE(contrato->Alterado()) << j.nome.toStdString() << " holds work before any typing";
            fecha(w);
        }
        if (!altera)
            continue;
        for (const Saida &s : kSaidas) {
            SCOPED_TRACE(j.nome.toStdString() + " / " + s.nome);
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w);
            auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
            altera(w.get());
            if (j.comando->formulario == u"TFVelmaEntidade") {
                // Each entity row is saved as it is posted: nothing is left.
                EXPECT_FALSE(contrato->Alterado());
                fecha(w);
                break;
            }
            ASSERT_TRUE(contrato->Alterado()) << "the typing left no unsaved work";
            scripted.clear();
            scripted.answer(mbCancel);
            if (!s.executa(w.get())) {
                fecha(w);
                continue;
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(scripted.texts().contains(kPergunta)) << scripted.texts().join(u'|').toStdString();
            EXPECT_TRUE(w->isVisible()) << "Cancelar closed the window";
            EXPECT_TRUE(contrato->Alterado()) << "Cancelar dropped the work";
            fecha(w);
        }
    }
}

namespace {

// One data-aware edit of a window, of each kind it has: a date box, a
// bound text, a masked code (a box or a cell), a grid cell (a date cell too).
struct Edicao {
    QString tipo;
    QWidget *campo = nullptr; // the box, or the grid
    int coluna = -1;          // the grid's column
    QString digitado;
};

std::vector<Edicao> Edicoes(QWidget *w)
{
    std::vector<Edicao> r;
    QSet<QString> tipos;
    const auto poe = [&](const Edicao &e) {
        if (!tipos.contains(e.tipo)) {
            tipos.insert(e.tipo);
            r.push_back(e);
        }
    };
    const auto pronto = [](QWidget *c) { return c->isVisible() && c->isEnabled(); };
    for (orb::TEvDBDateEdit *d : w->findChildren<orb::TEvDBDateEdit *>())
        if (pronto(d) && !d->isReadOnly() && d->Field())
            poe({QStringLiteral("data"), d, -1, QStringLiteral("28022025")});
    for (orb::ds::FieldBinder *b : w->findChildren<orb::ds::FieldBinder *>())
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            const QString campo = b->fieldOf(e);
            const orb::ds::Field *f = campo.isEmpty() ? nullptr : b->dataSet()->findField(campo);
            if (!f || !pronto(e) || e->isReadOnly())
                continue;
            const QString texto = orb::ds::isNumericType(f->dataType()) ? QStringLiteral("7") : QStringLiteral("X7");
            poe({e->inputMask().isEmpty() ? QStringLiteral("texto") : QStringLiteral("código com máscara"), e, -1,
                 e->inputMask().isEmpty() ? texto : QStringLiteral("12")});
        }
    for (QTableView *g : w->findChildren<QTableView *>()) {
        auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
        // A cell opened by the key typed in it.
        if (!m || !pronto(g) || !(g->editTriggers() & QAbstractItemView::AnyKeyPressed) || m->rowCount() == 0)
            continue;
        auto *gr = qobject_cast<orb::cadastros::GradeRelacionamento *>(g);
        for (int c = 0; c < m->columnCount(); ++c) {
            const orb::ds::Field *f = m->fieldAt(c);
            if (!f || g->isColumnHidden(c) || !(m->flags(m->index(0, c)) & Qt::ItemIsEditable)
                || (gr && gr->caixa(f->fieldName())))
                continue;
            if (f->dataType() == orb::ds::FieldType::Date)
                poe({QStringLiteral("data na grade"), g, c, QStringLiteral("28022025")});
            else if (gr && gr->mascaras.contains(f->fieldName()))
                poe({QStringLiteral("código com máscara na grade"), g, c, QStringLiteral("339014001")});
            else
                poe({QStringLiteral("célula"), g, c, QStringLiteral("7")});
        }
    }
    return r;
}

// Types into the edit, leaving it open (a cell's editor opened by its first key).
QWidget *DigitaSemSair(const Edicao &e, const QString &texto)
{
    if (auto *g = qobject_cast<QTableView *>(e.campo)) {
        g->setCurrentIndex(g->model()->index(0, e.coluna));
        g->setFocus();
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        return QApplication::focusWidget();
    }
    e.campo->setFocus();
    if (auto *l = qobject_cast<QLineEdit *>(e.campo))
        l->selectAll();
    QTest::keyClicks(e.campo, texto);
    return e.campo;
}

// What the edit's record holds: the box's field, or the grid's cell.
QVariant NoRegistro(const Edicao &e, QWidget *janela)
{
    if (auto *g = qobject_cast<QTableView *>(e.campo))
        return g->model()->index(0, e.coluna).data(Qt::EditRole);
    if (auto *d = qobject_cast<orb::TEvDBDateEdit *>(e.campo))
        return d->Field()->isNull() ? QVariant() : QVariant(d->Field()->asDate());
    for (orb::ds::FieldBinder *b : janela->findChildren<orb::ds::FieldBinder *>())
        if (const QString campo = b->fieldOf(e.campo); !campo.isEmpty())
            return b->dataSet()->fieldByName(campo).asString();
    return {};
}

QString Mostrado(QWidget *editor)
{
    auto *l = qobject_cast<QLineEdit *>(editor);
    return l ? l->displayText() : QString();
}

} // namespace

// Esc in any data-aware edit of any window, the typing not yet left: what
// the edit shows goes into the record first (a whole date, or the refusal
// of one that cannot be), then the window asks; Cancelar leaves the edit
// and the record as typed. A window that keeps each post at once has
// nothing left to ask about.
TEST_F(ContratoJanelas, EscInAnEditTakesWhatItShowsThenAsks)
{
    int vistas = 0;
    QSet<QString> tipos;
    for (const Janela &j : janelas()) {
        const Altera altera = AlteracaoDaJanela(*j.comando);
        std::vector<QString> nomes;
        {
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w);
            if (altera)
                altera(w.get());
            for (const Edicao &e : Edicoes(w.get()))
                nomes.push_back(e.tipo);
            fecha(w);
        }
        for (const QString &tipo : nomes) {
            SCOPED_TRACE(j.nome.toStdString() + " / " + tipo.toStdString());
            tipos.insert(tipo);
            ++vistas;
            const bool data = tipo.startsWith(u"data");
            for (const bool impossivel : {false, true}) {
                if (impossivel && !data)
                    continue;
                SCOPED_TRACE(impossivel ? "31/02/2025" : "");
                std::unique_ptr<QWidget> w = mostra(j);
                ASSERT_TRUE(w);
                auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
                if (altera)
                    altera(w.get());
                Edicao e;
                for (const Edicao &x : Edicoes(w.get()))
                    if (x.tipo == tipo)
                        e = x;
                ASSERT_NE(e.campo, nullptr);
                QWidget *editor = DigitaSemSair(e, impossivel ? QStringLiteral("31022025") : e.digitado);
                ASSERT_NE(editor, nullptr);
                const QString digitado = data ? QStringLiteral("28/02/2025") : Mostrado(editor);
                scripted.clear();
                scripted.answer(mbCancel);
                QTest::keyClick(editor, Qt::Key_Escape);
                QCoreApplication::processEvents();
                if (impossivel) {
                    EXPECT_TRUE(scripted.texts().join(u'|').startsWith(QStringLiteral("Data Inválida: 31/02/2025!")))
                        << scripted.texts().join(u'|').toStdString();
                    EXPECT_FALSE(scripted.texts().contains(kPergunta));
                    EXPECT_TRUE(w->isVisible());
                    EXPECT_EQ(Mostrado(QApplication::focusWidget()), QStringLiteral("31/02/2025"));
                    fecha(w);
                    continue;
                }
                if (!scripted.texts().contains(kPergunta)) {
                    if (w->isVisible()) {
                        // Refused where it was typed, and said: it stays there to be mended.
                        EXPECT_FALSE(scripted.texts().isEmpty());
                        EXPECT_EQ(Mostrado(QApplication::focusWidget()), digitado);
                    } else {
                        // Kept by the window itself as it was typed.
                        EXPECT_FALSE(contrato->Alterado()) << scripted.texts().join(u'|').toStdString();
                    }
                    fecha(w);
                    continue;
                }
                EXPECT_TRUE(w->isVisible()) << "Cancelar closed the window";
                EXPECT_TRUE(contrato->Alterado()) << "Cancelar dropped the work";
                const QVariant registro = NoRegistro(e, w.get());
                if (data) {
                    EXPECT_EQ(registro.toDate(), QDate(2025, 2, 28));
                } else {
                    EXPECT_EQ(registro.toString().trimmed(), digitado.trimmed());
                }
                if (!qobject_cast<QTableView *>(e.campo)) {
                    EXPECT_EQ(Mostrado(e.campo), digitado) << "the edit shows what was typed";
                }
                fecha(w);
            }
        }
    }
    // Every kind of edit is met somewhere, so none passes unseen.
    for (const char *t : {"data", "texto", "código com máscara na grade", "célula", "data na grade"})
        EXPECT_TRUE(tipos.contains(QString::fromUtf8(t))) << t;
    EXPECT_GT(vistas, 10);
}

// Tab, from the first control, reaches every control the window offers.
TEST_F(ContratoJanelas, TabReachesEveryControl)
{
    for (const Janela &j : janelas()) {
        SCOPED_TRACE(j.nome.toStdString());
        std::unique_ptr<QWidget> w = mostra(j);
        ASSERT_TRUE(w);
        QSet<QWidget *> esperados;
        for (QWidget *c : w->findChildren<QWidget *>())
            if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()
                && !qobject_cast<QAbstractItemView *>(c->parentWidget() ? c->parentWidget()->parentWidget() : nullptr))
                esperados.insert(c);
        QSet<QWidget *> visitados;
        QWidget *foco = QApplication::focusWidget();
        if (!foco || foco->window() != w.get()) {
            w->setFocus();
            foco = w.get();
        }
        for (int i = 0; i < 3 * esperados.size() + 3; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Tab);
            if (QWidget *f = QApplication::focusWidget())
                visitados.insert(f);
        }
        // Of a group of options Tab reaches the one chosen; the arrows, from
        // there, the others (the keyboard's own way with option groups).
        for (QWidget *c : esperados) {
            auto *r = qobject_cast<QRadioButton *>(c);
            if (!r || visitados.contains(c) || !r->autoExclusive())
                continue;
            for (QRadioButton *irma :
                 r->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!visitados.contains(irma))
                    continue;
                irma->setFocus();
                for (int i = 0; i < 4 && !visitados.contains(c); ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                    visitados.insert(QApplication::focusWidget());
                }
                break;
            }
        }
        QStringList faltam;
        for (QWidget *c : esperados)
            if (!visitados.contains(c))
                faltam << QString::fromLatin1(c->metaObject()->className()) + u':' + c->objectName();
        faltam.sort();
        EXPECT_TRUE(faltam.isEmpty()) << faltam.join(QStringLiteral(", ")).toStdString();
        fecha(w);
    }
}

// Every title of a shown grid column is a caption, not the column's name
// (an acronym is its own caption).
TEST_F(ContratoJanelas, NoGridTitleIsARawColumnName)
{
    const QSet<QString> siglas{QStringLiteral("CPF"), QStringLiteral("UF"), QStringLiteral("IOC")};
    for (const Janela &j : janelas()) {
        SCOPED_TRACE(j.nome.toStdString());
        std::unique_ptr<QWidget> w = mostra(j);
        ASSERT_TRUE(w);
        for (QTableView *g : w->findChildren<QTableView *>()) {
            auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
            if (!g->isVisible() || !m)
                continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (g->isColumnHidden(c) || !m->fieldAt(c))
                    continue;
                const QString campo = m->fieldAt(c)->fieldName();
                const QString titulo = m->headerData(c, Qt::Horizontal).toString();
                EXPECT_FALSE(titulo.trimmed().isEmpty()) << campo.toStdString();
                if (!siglas.contains(campo)) {
                    EXPECT_NE(titulo, campo) << g->objectName().toStdString();
                }
            }
        }
        fecha(w);
    }
}

// A code the look-up has just said does not exist, or a period that ends
// before it starts, is never saved: "&Ok" refuses, naming the field, and the
// record stays to be mended.
TEST_F(ContratoJanelas, NothingSavedPointsAtNothing)
{
    const struct {
        const char *caso, *agente, *unidade, *inicio, *fim, *aviso;
    } casos[] = {
        {"agente 99", "99", "0201", "01012025", "", "Código do Agente Político não Encontrada!"},
        {"unidade 9999", "1", "9999", "01012025", "", "Unidade Orçamentária não Encontrada!"},
        {"fim antes do início", "1", "0201", "01062025", "31122024",
         "A Data Final não pode ser anterior à Data Início!"},
    };
    for (const Janela &j : janelas()) {
        if (j.comando->formulario != u"TFrmAgPoliticoGestorUnidade"
            && j.comando->formulario != u"TFrmAgPoliticoOrdenador")
            continue;
        const QString tabela = j.comando->formulario == u"TFrmAgPoliticoOrdenador" ? QStringLiteral("ORBQZ_ORDENADOR")
                                                                                   : QStringLiteral("ORBQZ_GESTOR");
        for (const auto &c : casos) {
            SCOPED_TRACE(j.nome.toStdString() + " / " + c.caso);
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w);
            auto *f = dynamic_cast<TFrmRegistroUnidade *>(w.get());
            Clica(f->Barra->btnInserir);
            scripted.clear();
            const auto digita = [](QWidget *e, const char *texto) {
                e->setFocus();
                QTest::keyClicks(e, QString::fromLatin1(texto));
                QTest::keyClick(e, Qt::Key_Tab);
            };
            digita(f->edCODIGO_AG, c.agente);
            digita(f->edUNIDADE, c.unidade);
            digita(f->edDTINI, c.inicio);
            digita(f->edDTFIM, c.fim);
            Clica(f->Barra->BTNOK);
            EXPECT_TRUE(scripted.texts().contains(QString::fromUtf8(c.aviso)))
                << scripted.texts().join(u'|').toStdString();
            EXPECT_TRUE(f->Barra->BTNOK->isEnabled()) << "still editing";
            EXPECT_EQ(ano()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 /* todos os clientes: nada gravado para "
                                                 "cliente algum */")
                                      .arg(tabela))
                          .toInt(),
                      0);
            fecha(w);
        }
    }
}

namespace {

// The titles of a window's shown grid columns that are their raw column
// names (an acronym is its own title).
QStringList TitulosCrus(QWidget *janela)
{
    QStringList crus;
    for (QTableView *g : janela->findChildren<QTableView *>()) {
        auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
        if (!g->isVisible() || !m)
            continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            const orb::ds::Field *f = m->fieldAt(c);
            if (!f || g->isColumnHidden(c) || f->fieldName() == u"CPF")
                continue;
            if (m->headerData(c, Qt::Horizontal).toString() == f->fieldName())
                crus << f->fieldName();
        }
    }
    return crus;
}

// The answers of a script, looking at the window while each box is read.
class OlhaAoMostrar : public ScriptedDialogs {
public:
    std::function<void(const DialogMessage &)> aoMostrar;
    MsgButton show(const DialogMessage &m) override
    {
        if (aoMostrar)
            aoMostrar(m);
        return ScriptedDialogs::show(m);
    }
};

} // namespace

// Behind a message the window's grids already carry their titles: the
// managers' list after registering for every unit, the balance check's
// result, and the agent and unit searches' results.
TEST_F(ContratoJanelas, GridsAreTitledWhileAMessageIsRead)
{
    OlhaAoMostrar olha;
    ScopedDialogs escopo(olha);
    QStringList crus;
    QWidget *janela = nullptr;
    olha.aoMostrar = [&](const DialogMessage &m) {
        if (janela)
            for (const QString &c : TitulosCrus(janela))
                crus << m.text.left(30) + u':' + c;
    };
    for (const Janela &j : janelas()) {
        const QString f = j.comando->formulario;
        if (f != u"TFrmAgPoliticoGestorUnidade" && f != u"TFrmAgPoliticoOrdenador" && f != u"TFConfereSaldo")
            continue;
        SCOPED_TRACE(j.nome.toStdString());
        std::unique_ptr<QWidget> w = mostra(j);
        ASSERT_TRUE(w);
        janela = w.get();
        olha.clear();
        if (auto *r = dynamic_cast<TFrmRegistroUnidade *>(w.get())) {
            Clica(r->Barra->btnInserir);
            QTest::keyClicks(r->edCODIGO_AG, QStringLiteral("1"));
            r->edDTINI->setFocus();
            QTest::keyClicks(r->edDTINI, QStringLiteral("01012025"));
            olha.answer(mbYes);
            Clica(r->btnTodas);
        } else {
            ano().execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 1 WHERE DB = 1"));
            auto *c = dynamic_cast<orb::registros::TFConfereSaldo *>(w.get());
            c->edEmpresa->setText(QStringLiteral("10"));
            c->edConta->setText(QStringLiteral("111111111"));
            Clica(w->findChild<QPushButton *>(QStringLiteral("btnVisualizar")));
        }
        EXPECT_FALSE(olha.messages().empty());
        janela = nullptr;
        olha.answer(mbNo);
        w->close();
    }
    for (const auto &abre : std::vector<std::function<TFrmPesquisaCadastro *()>>{
             [] { return new TFrmPesqAgentePublico; }, [] { return new TFrmPesqUnidadeOrc; }}) {
        std::unique_ptr<TFrmPesquisaCadastro> p(abre());
        p->show();
        Clica(p->btnPesquisar);
        EXPECT_GT(p->Grade->model()->rowCount(), 0) << p->objectName().toStdString();
        for (const QString &c : TitulosCrus(p.get()))
            crus << p->objectName() + u':' + c;
    }
    EXPECT_TRUE(crus.isEmpty()) << crus.join(QStringLiteral(", ")).toStdString();
}

namespace {

// What a window shows once open: its title and its grids' rows.
QString EstadoJanela(QWidget *w)
{
    QStringList partes{w->windowTitle()};
    for (QTableView *g : w->findChildren<QTableView *>())
        if (g->model())
            partes << g->objectName() + u'=' + QString::number(g->model()->rowCount());
    return partes.join(u'|');
}

// The court's table files the windows read.
const char *const kArquivosTribunal[] = {"ORBQZ_RECEITAORC_2025.XML", "ORBQZ_RECEITAEXT_2014.XML",
                                         "ORBQZ_DESPESAEXT_2014.XML", "ORBQZ_FONTE_RECURSO_2025.XML",
                                         "ORBQZ_SUBELEMDESP_2025.XML"};

} // namespace

// A court table file that a broken download, a full disk or a wrong copy
// left damaged: every window that reads it says so as the export does, in
// Portuguese, and opens as it does without the file.
TEST_F(ContratoJanelas, ADamagedCourtFileIsToldAndTheWindowOpensAsWithoutIt)
{
    const QString pastaTribunal = RetornaCaminho(QStringLiteral("TD"));
    ASSERT_TRUE(QDir().mkpath(pastaTribunal));
    const auto percorre = [&](QMap<QString, QString> &estados, QStringList &avisos) {
        for (const Janela &j : janelas()) {
            scripted.clear();
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w) << j.nome.toStdString();
            QStringList outras;
            for (const QString &t : scripted.texts())
                (t.startsWith(QStringLiteral("O arquivo de parâmetros não pôde ser lido:")) ? avisos : outras)
                    << j.nome + QStringLiteral(": ") + t;
            estados[j.nome] = EstadoJanela(w.get()) + u'|' + outras.join(u'|').remove(j.nome + QStringLiteral(": "));
            fecha(w);
        }
    };
    for (const char *a : kArquivosTribunal)
        QFile::remove(pastaTribunal + QLatin1String(a));
    QMap<QString, QString> semArquivos;
    QStringList nenhum;
    percorre(semArquivos, nenhum);
    EXPECT_TRUE(nenhum.isEmpty());

    for (const auto &dano : orb::cadastros::test::ArquivosDanificados()) {
        SCOPED_TRACE(dano.caso);
        for (const char *a : kArquivosTribunal) {
            QFile f(pastaTribunal + QLatin1String(a));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(dano.conteudo);
        }
        QMap<QString, QString> estados;
        QStringList avisos;
        percorre(estados, avisos);
        for (auto i = semArquivos.cbegin(); i != semArquivos.cend(); ++i)
            EXPECT_EQ(estados.value(i.key()).toStdString(), i.value().toStdString()) << i.key().toStdString();
        for (const char *a : kArquivosTribunal)
            EXPECT_TRUE(avisos.filter(QLatin1String(a)).size() > 0) << a << " is read by no window";
        for (const QString &t : avisos) {
            EXPECT_TRUE(
                t.contains(QStringLiteral("Atualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\"")))
                << t.toStdString();
            for (const char *ingles : {"Invalid", "nested", "offset", "Field", "levels"})
                EXPECT_FALSE(t.contains(QLatin1String(ingles))) << t.toStdString();
        }
        // Nothing was put aside or taken in: the file is where the user left it.
        for (const char *a : kArquivosTribunal)
            EXPECT_TRUE(QFile::exists(pastaTribunal + QLatin1String(a))) << a;
    }
}

// ---------------------------------------------------------------------------
// Two users of one database on the Firebird server: the windows' connection
// and another user's (the fixture's own connection to the same database).
// ---------------------------------------------------------------------------

namespace {

struct Concorrente;

class ContratoJanelasServidor : public ContratoJanelas {
protected:
    // The window shown on the rows the case prepares, read as the case reads it.
    std::unique_ptr<QWidget> abreLido(const Janela &j, const Concorrente &c);
    ContratoJanelasServidor() : ContratoJanelas(true) {}
    void SetUp() override
    {
        if (!Servidor())
            GTEST_SKIP() << "Firebird server not available (ORB_TEST_FB_SERVER unset)";
        ContratoJanelas::SetUp();
    }
    // The other user's statement, committed at once.
    void outroUsuario(const QString &sql) { conn().execute(sql); }
    int conta(const QString &sql) { return conn().scalar(sql).toInt(); }
};

const QString kConflito = QStringLiteral("Outro usuário alterou este registro");

bool Perguntou(const ScriptedDialogs &s)
{
    for (const DialogMessage &m : s.messages())
        if (m.text.startsWith(kConflito))
            return true;
    return false;
}

// A register record loaded and put in edit, as read from the database.
void CarregaEAltera(QWidget *w)
{
    auto *f = dynamic_cast<TFrmCadastroBase *>(w);
    Clica(f->Barra->btnPrimeiro);
    Clica(f->Barra->btnAlterar);
}

void DigitaData(orb::TEvDBDateEdit *d, const char *texto)
{
    // Typed over from the first position, as the masked box takes it.
    d->setFocus();
    QTest::keyClick(d, Qt::Key_Home);
    QTest::keyClicks(d, QString::fromLatin1(texto));
}

// For each window whose typed work a save writes: the row read, the other
// user's change to what the window then types, and how many rows hold the
// other's value (all of them before the write over it, one less after).
struct Concorrente {
    const char *formulario;
    const char *titulo;  // a part of the command's title, for the windows of several commands
    const char *prepara; // rows the window reads (or none)
    const char *outro;   // the other user's change
    const char *doOutro; // how many rows hold it
    int linhas;
    std::function<void(QWidget *)> le, digita;
};

const Concorrente kConcorrentes[] = {
    {"TFrmAgPolitico", nullptr, nullptr, "UPDATE ORBQZ_AGENTEPOLITICO SET NOME = 'NOME DO OUTRO' WHERE DB = 1",
     "SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE DB = 1 AND NOME = 'NOME DO OUTRO'", 1, CarregaEAltera,
     [](QWidget *w) {
         auto *a = dynamic_cast<TFrmAgPolitico *>(w);
         a->edNOME->setFocus();
         a->edNOME->selectAll();
         QTest::keyClicks(a->edNOME, QStringLiteral("JOANA"));
     }},
    {"TFrmAgPoliticoGestorUnidade", nullptr,
     "INSERT INTO ORBQZ_GESTOR (DB, CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, 5, 1, '0201', '2025-01-01', "
     "'2025-06-30')",
     "UPDATE ORBQZ_GESTOR SET DTFIM = '2025-03-31' WHERE DB = 1",
     "SELECT COUNT(*) FROM ORBQZ_GESTOR WHERE DB = 1 AND DTFIM = '2025-03-31'", 1, CarregaEAltera,
     [](QWidget *w) { DigitaData(dynamic_cast<TFrmRegistroUnidade *>(w)->edDTFIM, "31122025"); }},
    {"TFrmAgPoliticoOrdenador", nullptr,
     "INSERT INTO ORBQZ_ORDENADOR (DB, CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, 5, 1, '0201', "
     "'2025-01-01', "
     "'2025-06-30')",
     "UPDATE ORBQZ_ORDENADOR SET DTFIM = '2025-03-31' WHERE DB = 1",
     "SELECT COUNT(*) FROM ORBQZ_ORDENADOR WHERE DB = 1 AND DTFIM = '2025-03-31'", 1, CarregaEAltera,
     [](QWidget *w) { DigitaData(dynamic_cast<TFrmRegistroUnidade *>(w)->edDTFIM, "31122025"); }},
    {"TfrmContaCorrenteQZ",
     nullptr,
     nullptr,
     "UPDATE DESCON SET DT_INSERIR_CORVALIA = '2025-03-01' WHERE DB = 1",
     "SELECT COUNT(*) FROM DESCON WHERE DB = 1 AND DT_INSERIR_CORVALIA = '2025-03-01'",
     1,
     {},
     [](QWidget *w) { DigitaCodigo(w, orb::registros::kColunaEnvioConta, QStringLiteral("15022025")); }},
    {"TfrmAcertaFornecedorQZ", nullptr,
     "INSERT INTO VIDUDE_FORNECEDOR (DB, EMPRESA, CPFCNPJ, REF, NOME, CIDADE) VALUES (1, 10, '52998224725', '01.2025', "
     "'SOUZA', 'CIDADE')",
     "UPDATE VIDUDE_FORNECEDOR SET REF = '12.2025' WHERE DB = 1 AND CPFCNPJ = '11144477735'",
     "SELECT COUNT(*) FROM VIDUDE_FORNECEDOR WHERE DB = 1 AND REF = '12.2025'", 1, ListaFornecedorBarbosa,
     OutraReferencia},
    {"TFVelmaEntidade",
     nullptr,
     nullptr,
     "UPDATE TABEMPRESA SET CODAUDESP = 1203 WHERE DB = 1",
     "SELECT COUNT(*) FROM TABEMPRESA WHERE DB = 1 AND CODAUDESP = 1203",
     1,
     {},
     [](QWidget *w) { DigitaCodigo(w, "CODAUDESP", QStringLiteral("1103")); }},
    {"TFVidudeUnidade",
     nullptr,
     nullptr,
     "UPDATE TABUNIDADE SET CODORB = 'Z' WHERE DB = 1",
     "SELECT COUNT(*) FROM TABUNIDADE WHERE DB = 1 AND CODORB = 'Z'",
     1,
     {},
     {}},
    {"TFrmRelacionarFonte",
     nullptr,
     nullptr,
     "UPDATE VINCODIGO SET VINCODIGO_ORB = '9999' WHERE DB = 1",
     "SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1 AND VINCODIGO_ORB = '9999'",
     1,
     {},
     {}},
    {"TFrmRelacionarCATEC",
     nullptr,
     nullptr,
     "UPDATE TABCATEC SET COD_ORB = '3.3.90.14.99' WHERE DB = 1",
     "SELECT COUNT(*) FROM TABCATEC WHERE DB = 1 AND COD_ORB = '3.3.90.14.99'",
     1,
     {},
     {}},
    {"TFM9",
     "Receita Orçamentária",
     nullptr,
     "UPDATE RECDIS SET COD_ORB = '99999999' WHERE DB = 1",
     "SELECT COUNT(*) FROM RECDIS WHERE DB = 1 AND COD_ORB = '99999999'",
     2,
     {},
     {}},
    {"TFM9",
     "Deduções",
     nullptr,
     "UPDATE RECORC_DEDUCOES SET COD_ORB = '8' WHERE DB = 1",
     "SELECT COUNT(*) FROM RECORC_DEDUCOES WHERE DB = 1 AND COD_ORB = '8'",
     1,
     {},
     {}},
    {"TFM9",
     "Extraorçamentária",
     nullptr,
     "UPDATE EXTRA SET TIPO_ORB = 3 WHERE DB = 1",
     "SELECT COUNT(*) FROM EXTRA WHERE DB = 1 AND TIPO_ORB = 3",
     1,
     {},
     {}},
};

const Concorrente *ConcorrenteDe(const Janela &j)
{
    for (const Concorrente &c : kConcorrentes)
        if (j.comando->formulario == QLatin1String(c.formulario)
            && (!c.titulo || j.comando->titulo.contains(QString::fromUtf8(c.titulo))))
            return &c;
    return nullptr;
}

// Types what the case types: its own typing, else the window's.
void Digita(const Janela &j, const Concorrente &c, QWidget *w)
{
    c.digita ? c.digita(w) : AlteracaoDaJanela (*j.comando)(w);
}

} // namespace

std::unique_ptr<QWidget> ContratoJanelasServidor::abreLido(const Janela &j, const Concorrente &c)
{
    if (c.prepara)
        outroUsuario(QString::fromUtf8(c.prepara));
    std::unique_ptr<QWidget> w = mostra(j);
    if (w && c.le)
        c.le(w.get());
    return w;
}

// A row another user changed between this window's read and its save: the
// save asks, showing the other's value; Cancelar writes nothing and keeps
// the typed work; "Gravar por Cima" then writes it. Every window whose
// typed work a save writes is in the table, so a window added later is
// covered or fails here.
TEST_F(ContratoJanelasServidor, AnotherUsersChangeIsAskedAboutAndTheTypedWorkKept)
{
    QStringList semCaso;
    int vistas = 0;
    for (const Janela &j : janelas()) {
        const Concorrente *c = ConcorrenteDe(j);
        const Altera altera = AlteracaoDaJanela(*j.comando);
        if (!c) {
            if (altera)
                semCaso << j.nome;
            continue;
        }
        SCOPED_TRACE(j.nome.toStdString());
        ++vistas;
        std::unique_ptr<QWidget> w = abreLido(j, *c);
        ASSERT_TRUE(w);
        auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
        outroUsuario(QString::fromUtf8(c->outro));
        const QString doOutro = QString::fromUtf8(c->doOutro);
        ASSERT_EQ(conta(doOutro), c->linhas);
        scripted.clear();
        scripted.answer(mbCancel);
        c->digita ? c->digita(w.get()) : altera(w.get());
        if (!Perguntou(scripted))
            contrato->SalvaAlteracoes();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Perguntou(scripted)) << scripted.texts().join(u'|').toStdString();
        EXPECT_EQ(conta(doOutro), c->linhas) << "written over the other's value";
        EXPECT_TRUE(contrato->Alterado()) << "the typed work was dropped";
        EXPECT_TRUE(w->isVisible());

        scripted.clear();
        scripted.answer(mbYes);
        EXPECT_TRUE(contrato->SalvaAlteracoes()) << scripted.texts().join(u'|').toStdString();
        EXPECT_TRUE(Perguntou(scripted));
        EXPECT_EQ(conta(doOutro), c->linhas - 1) << scripted.texts().join(u'|').toStdString();
        EXPECT_FALSE(contrato->Alterado());
        fecha(w);
    }
    EXPECT_TRUE(semCaso.isEmpty()) << semCaso.join(QStringLiteral(", ")).toStdString();
    EXPECT_GE(vistas, 11);
}

// After a save the record shows the row as stored: another user's change to
// a column this save did not write is there, with what was typed.
TEST_F(ContratoJanelasServidor, AfterASaveTheRecordShowsTheStoredRow)
{
    for (const Janela &j : janelas()) {
        if (j.comando->formulario != u"TFrmAgPolitico")
            continue;
        std::unique_ptr<QWidget> w = mostra(j);
        ASSERT_TRUE(w);
        auto *a = dynamic_cast<TFrmAgPolitico *>(w.get());
        CarregaEAltera(a);
        outroUsuario(QStringLiteral("UPDATE ORBQZ_AGENTEPOLITICO SET NOME = 'NOME DO OUTRO' WHERE CODIGO = 1"));
        a->edEMAIL->setFocus();
        QTest::keyClicks(a->edEMAIL, QStringLiteral("maria@exemplo.gov.br"));
        scripted.clear();
        Clica(a->Barra->BTNOK);
        EXPECT_FALSE(Perguntou(scripted)) << "a column this save does not write is no conflict";
        EXPECT_FALSE(a->Barra->BTNOK->isEnabled());
        EXPECT_EQ(a->edNOME->text(), QStringLiteral("NOME DO OUTRO"));
        EXPECT_EQ(a->edEMAIL->text(), QStringLiteral("maria@exemplo.gov.br"));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE NOME = 'NOME DO OUTRO' AND "
                                       "EMAIL = 'maria@exemplo.gov.br'")),
                  1);
        fecha(w);
    }
}

// A record another user deleted meanwhile: the save says so in the system's
// own words, nothing of the engine's English, and the typed work stays.
TEST_F(ContratoJanelasServidor, ASaveOfARecordAnotherUserDeletedSaysSoInPortuguese)
{
    for (const Janela &j : janelas()) {
        if (j.comando->formulario != u"TFrmAgPolitico")
            continue;
        std::unique_ptr<QWidget> w = mostra(j);
        ASSERT_TRUE(w);
        auto *a = dynamic_cast<TFrmAgPolitico *>(w.get());
        CarregaEAltera(a);
        outroUsuario(QStringLiteral("DELETE FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO = 1"));
        a->edNOME->setFocus();
        a->edNOME->selectAll();
        QTest::keyClicks(a->edNOME, QStringLiteral("JOANA"));
        scripted.clear();
        Clica(a->Barra->BTNOK);
        EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Este registro foi excluído por outro usuário!!")});
        EXPECT_TRUE(a->Barra->BTNOK->isEnabled());
        EXPECT_EQ(a->edNOME->text(), QStringLiteral("JOANA"));
        fecha(w);
    }
}

namespace {

// The record named in a window's conflict question, as the window shows it.
struct NomeNaPergunta {
    const char *formulario, *titulo, *nome;
};

const NomeNaPergunta kNomes[] = {
    {"TFrmAgPolitico", nullptr, "Código 1, Nome MARIA"},
    {"TFrmAgPoliticoGestorUnidade", nullptr, "Código 5, Agente 1, Unidade 0201, Início 01/01/2025, Fim 30/06/2025"},
    {"TFrmAgPoliticoOrdenador", nullptr, "Código 5, Agente 1, Unidade 0201, Início 01/01/2025, Fim 30/06/2025"},
    {"TfrmContaCorrenteQZ", nullptr, "Conta 12345-6, Banco 001"},
    {"TfrmAcertaFornecedorQZ", nullptr, "CPF/CNPJ 11144477735, Nome BARBOSA"},
    {"TFVelmaEntidade", nullptr, "Entidade 10, Nome PREFEITURA"},
    {"TFVidudeUnidade", nullptr, "Unidade 0201, Nome GABINETE"},
    {"TFrmRelacionarFonte", nullptr, "Código 001 000001, Descrição RECURSO"},
    {"TFrmRelacionarCATEC", nullptr, "Categoria 3.3.90.14.00, Descrição DIARIAS"},
    {"TFM9", "Receita Orçamentária", "Ficha 12, Receita 1112500100000"},
    {"TFM9", "Deduções", "Ficha 12, Receita 9510000000000"},
    {"TFM9", "Extraorçamentária", "Entidade 10, Ficha 9001, Descrição ISS"},
};

// Windows whose other user stores the row once more while the question is
// open: that value is asked about again, and shown.
struct DeNovo {
    const char *formulario, *sql, *mostrado;
};

const DeNovo kDeNovo[] = {
    {"TFrmAgPolitico", "UPDATE ORBQZ_AGENTEPOLITICO SET NOME = 'TERCEIRO' WHERE DB = 1", "\"TERCEIRO\""},
    {"TfrmContaCorrenteQZ", "UPDATE DESCON SET DT_INSERIR_CORVALIA = '2025-04-01' WHERE DB = 1", "01/04/2025"},
    {"TFrmRelacionarCATEC", "UPDATE TABCATEC SET COD_ORB = '3.3.90.14.98' WHERE DB = 1", "\"3.3.90.14.98\""},
};

template <typename T, std::size_t N> const T *DaJanela(const T (&tabela)[N], const Janela &j)
{
    for (const T &t : tabela)
        if (j.comando->formulario == QLatin1String(t.formulario)) {
            if constexpr (requires { t.titulo; }) {
                if (t.titulo && !j.comando->titulo.contains(QString::fromUtf8(t.titulo)))
                    continue;
            }
            return &t;
        }
    return nullptr;
}

// Closes a window under a looking script (Não to the question).
void FechaOlhando(OlhaAoMostrar &olha, std::unique_ptr<QWidget> &w)
{
    olha.aoMostrar = nullptr;
    olha.clear();
    olha.answer(mbNo);
    w->close();
    w.reset();
    olha.clear();
}

} // namespace

// While a window's question about another user's change is open, no row is
// held: the other user's save of that very row goes through at once (no
// wait). The question names the record as the window shows it, and once
// answered the row is compared again: a value stored meanwhile is asked
// about again. Every window whose typed work a save writes.
TEST_F(ContratoJanelasServidor, TheQuestionHoldsNoRowNamesTheRecordAndComparesAgain)
{
    OlhaAoMostrar olha;
    ScopedDialogs escopo(olha);
    int vistas = 0;
    for (const Janela &j : janelas()) {
        const Concorrente *c = ConcorrenteDe(j);
        if (!c)
            continue;
        SCOPED_TRACE(j.nome.toStdString());
        const NomeNaPergunta *nome = DaJanela(kNomes, j);
        ASSERT_NE(nome, nullptr) << "a window without the name of its record";
        const DeNovo *deNovo = DaJanela(kDeNovo, j);
        ++vistas;
        std::unique_ptr<QWidget> w = abreLido(j, *c);
        ASSERT_TRUE(w);
        auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
        outroUsuario(QString::fromUtf8(c->outro));
        QStringList perguntas, recusas;
        olha.clear();
        olha.aoMostrar = [&](const DialogMessage &m) {
            if (!m.text.startsWith(kConflito))
                return;
            perguntas << m.text;
            if (perguntas.size() == 1) {
                // The other user saves the row again, waiting for no lock.
                try {
                    orb::db::Transacao t(conn(), orb::db::SeAberta::Salva, orb::db::OpcoesTransacao{.espera = 0});
                    conn().execute(QString::fromUtf8(deNovo ? deNovo->sql : c->outro));
                    t.Confirma();
                } catch (const std::exception &e) {
                    recusas << QString::fromUtf8(e.what());
                }
            }
            olha.answer(mbYes);
        };
        Digita(j, *c, w.get());
        if (perguntas.isEmpty())
            contrato->SalvaAlteracoes();
        QCoreApplication::processEvents();
        EXPECT_TRUE(recusas.isEmpty()) << "the row was held during the question: " << recusas.join(u'|').toStdString();
        ASSERT_EQ(perguntas.size(), deNovo ? 2 : 1) << olha.texts().join(u'|').toStdString();
        EXPECT_TRUE(perguntas[0].startsWith(kConflito + QStringLiteral(" (") + QString::fromUtf8(nome->nome) + u')'))
            << perguntas[0].toStdString();
        // Each column changed is named as the window names it, not by the
        // table's name of it.
        static const QRegularExpression nomeDaTabela(QStringLiteral("^[A-Z0-9_]+$"));
        for (const QString &linha : perguntas[0].split(u'\r'))
            if (const qsizetype p = linha.indexOf(QStringLiteral(": lido ")); p > 0) {
                const QString rotulo = linha.left(p);
                EXPECT_TRUE(rotulo == QLatin1String("CPF") || rotulo == QLatin1String("UF")
                            || !nomeDaTabela.match(rotulo).hasMatch())
                    << linha.toStdString();
            }
        if (deNovo) {
            EXPECT_TRUE(perguntas[1].contains(QString::fromUtf8(deNovo->mostrado))) << perguntas[1].toStdString();
        }
        // Gravar por Cima at each question: the typed work is stored.
        EXPECT_EQ(conta(QString::fromUtf8(c->doOutro)), c->linhas - 1);
        EXPECT_FALSE(contrato->Alterado());
        FechaOlhando(olha, w);
    }
    EXPECT_GE(vistas, 11);
}

// A row the other user holds (an uncommitted change of it) makes a save
// stop within the lock timeout, with the system's message naming the record
// and what to do; the typed work stays, and the save goes through once the
// other user is done. Every window whose typed work a save writes.
TEST_F(ContratoJanelasServidor, ASaveMeetingAHeldRowStopsWithinTheTimeoutNamingTheRecord)
{
    const int antes = orb::db::Connection::defaultLockTimeout();
    orb::db::Connection::setDefaultLockTimeout(1);
    ano().setLockTimeout(1);
    int vistas = 0;
    for (const Janela &j : janelas()) {
        const Concorrente *c = ConcorrenteDe(j);
        if (!c)
            continue;
        SCOPED_TRACE(j.nome.toStdString());
        ++vistas;
        // The record's first part, as the window names it ("Conta 12345-6").
        const QString nome = QString::fromUtf8(DaJanela(kNomes, j)->nome).section(QStringLiteral(", "), 0, 0);
        std::unique_ptr<QWidget> w = abreLido(j, *c);
        ASSERT_TRUE(w);
        auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
        auto outro = std::make_unique<orb::db::Transacao>(conn());
        conn().execute(QString::fromUtf8(c->outro));
        scripted.clear();
        QElapsedTimer relogio;
        relogio.start();
        Digita(j, *c, w.get());
        const auto preso = [&] {
            for (const QString &t : scripted.texts())
                if (t.contains(QStringLiteral("Outro usuário está alterando")))
                    return t;
            return QString();
        };
        if (preso().isEmpty())
            contrato->SalvaAlteracoes();
        const qint64 ms = relogio.elapsed();
        outro.reset();
        EXPECT_LT(ms, 4000) << "waited past the lock timeout";
        EXPECT_TRUE(preso().contains(QStringLiteral("tente novamente"))) << scripted.texts().join(u'|').toStdString();
        EXPECT_TRUE(preso().contains(nome)) << preso().toStdString();
        EXPECT_FALSE(Perguntou(scripted));
        EXPECT_TRUE(contrato->Alterado()) << "the typed work was dropped";
        scripted.clear();
        EXPECT_TRUE(contrato->SalvaAlteracoes()) << scripted.texts().join(u'|').toStdString();
        EXPECT_FALSE(contrato->Alterado());
        fecha(w);
    }
    orb::db::Connection::setDefaultLockTimeout(antes);
    EXPECT_GE(vistas, 11);
}

namespace {

// For each grid window: another user's change to a column the window shows
// and its save does not write, and that value as the grid shows it.
struct Releitura {
    const char *formulario, *titulo, *outro, *mostrado;
};

const Releitura kReleituras[] = {
    {"TfrmContaCorrenteQZ", nullptr, "UPDATE DESCON SET BANCO = '237' WHERE DB = 1", "237"},
    {"TfrmAcertaFornecedorQZ", nullptr, "UPDATE VIDUDE_FORNECEDOR SET CIDADE = 'OUTRA CIDADE' WHERE DB = 1",
     "OUTRA CIDADE"},
    {"TFVelmaEntidade", nullptr, "UPDATE TABEMPRESA SET NOME = 'PREFEITURA NOVA' WHERE DB = 1", "PREFEITURA NOVA"},
    {"TFVidudeUnidade", nullptr, "UPDATE TABUNIDADE SET NOME = 'GABINETE NOVO' WHERE DB = 1", "GABINETE NOVO"},
    {"TFrmRelacionarFonte", nullptr, "UPDATE VINCODIGO SET VINCODIGONOME = 'RECURSO NOVO' WHERE DB = 1",
     "RECURSO NOVO"},
    {"TFrmRelacionarCATEC", nullptr, "UPDATE TABCATEC SET NOME = 'DIARIAS NOVAS' WHERE DB = 1", "DIARIAS NOVAS"},
    {"TFM9", "Receita Orçamentária", "UPDATE RECTAB SET NOMRE = 'RECEITA NOVA' WHERE DB = 1", "RECEITA NOVA"},
    {"TFM9", "Deduções", "UPDATE RECTAB SET NOMRE = 'DEDUCAO NOVA' WHERE DB = 1", "DEDUCAO NOVA"},
    {"TFM9", "Extraorçamentária", "UPDATE EXTRA SET DESCRICAO = 'ISS NOVO' WHERE DB = 1", "ISS NOVO"},
};

bool GradeMostra(QWidget *janela, const QString &texto)
{
    for (QTableView *g : janela->findChildren<QTableView *>()) {
        const QAbstractItemModel *m = g->model();
        if (!g->isVisible() || !m)
            continue;
        for (int l = 0; l < m->rowCount(); ++l)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(l, c).data().toString().trimmed() == texto)
                    return true;
    }
    return false;
}

} // namespace

// After a save every grid shows the rows as stored: another user's change
// to a column this save did not write is there. Every grid window whose
// typed work a save writes.
TEST_F(ContratoJanelasServidor, AfterASaveEveryGridShowsTheStoredRows)
{
    int vistas = 0;
    for (const Janela &j : janelas()) {
        const Concorrente *c = ConcorrenteDe(j);
        if (!c || j.comando->formulario.startsWith(u"TFrmAgPolitico"))
            continue;
        SCOPED_TRACE(j.nome.toStdString());
        const Releitura *r = DaJanela(kReleituras, j);
        ASSERT_NE(r, nullptr) << "a grid window without its case";
        ++vistas;
        std::unique_ptr<QWidget> w = abreLido(j, *c);
        ASSERT_TRUE(w);
        auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
        const QString mostrado = QString::fromUtf8(r->mostrado);
        ASSERT_FALSE(GradeMostra(w.get(), mostrado));
        outroUsuario(QString::fromUtf8(r->outro));
        scripted.clear();
        Digita(j, *c, w.get());
        if (contrato->Alterado()) {
            EXPECT_TRUE(contrato->SalvaAlteracoes()) << scripted.texts().join(u'|').toStdString();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(Perguntou(scripted));
        EXPECT_TRUE(GradeMostra(w.get(), mostrado)) << "the grid shows the rows as they were read";
        fecha(w);
    }
    EXPECT_EQ(vistas, int(std::size(kReleituras)));
}

// A delete compares like a save: a record another user changed since this
// window read it is asked about, showing what changed; Cancelar deletes
// nothing and shows the record as stored (so does Recarregar); the next
// delete, of what is now shown, asks nothing more. Every register window.
TEST_F(ContratoJanelasServidor, ADeleteOfARecordAnotherUserChangedIsAskedAbout)
{
    // Cancelar and Recarregar both leave the record undeleted, shown as stored.
    const struct {
        const char *formulario, *tabela, *mostrado;
        MsgButton resposta;
        std::function<QString(QWidget *)> campo;
    } casos[] = {
        {"TFrmAgPolitico", "ORBQZ_AGENTEPOLITICO", "\"NOME DO OUTRO\"", mbCancel,
         [](QWidget *w) { return dynamic_cast<TFrmAgPolitico *>(w)->edNOME->text(); }},
        {"TFrmAgPoliticoGestorUnidade", "ORBQZ_GESTOR", "31/03/2025", mbRetry,
         [](QWidget *w) { return dynamic_cast<TFrmRegistroUnidade *>(w)->edDTFIM->text(); }},
        {"TFrmAgPoliticoOrdenador", "ORBQZ_ORDENADOR", "31/03/2025", mbCancel,
         [](QWidget *w) { return dynamic_cast<TFrmRegistroUnidade *>(w)->edDTFIM->text(); }},
    };
    int vistas = 0;
    for (const Janela &j : janelas()) {
        for (const auto &caso : casos) {
            if (j.comando->formulario != QLatin1String(caso.formulario))
                continue;
            SCOPED_TRACE(j.nome.toStdString());
            ++vistas;
            const Concorrente *c = ConcorrenteDe(j);
            ASSERT_NE(c, nullptr);
            // Nothing else names the agent: its delete is not refused for
            // that; and the managers' rows name it again once it is gone.
            outroUsuario(QStringLiteral("DELETE FROM ORBQZ_GESTOR"));
            outroUsuario(QStringLiteral("DELETE FROM ORBQZ_ORDENADOR"));
            outroUsuario(
                QStringLiteral("UPDATE OR INSERT INTO ORBQZ_AGENTEPOLITICO (DB, CODIGO, CPF, NOME, TIPO, DATA) "
                               "VALUES (1, 1, '111.444.777-35', 'MARIA', '1', '2025-01-01') MATCHING (DB, CODIGO)"));
            if (c->prepara)
                outroUsuario(QString::fromUtf8(c->prepara));
            const QString linhas = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = 1").arg(caso.tabela);
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w);
            auto *f = dynamic_cast<TFrmCadastroBase *>(w.get());
            Clica(f->Barra->btnPrimeiro);
            outroUsuario(QString::fromUtf8(c->outro));
            scripted.clear();
            scripted.answer(mbYes);         // "Deseja realmente excluir este registro?"
            scripted.answer(caso.resposta); // the question about the other's change
            ASSERT_TRUE(f->Barra->btnExcluir->isEnabled());
            Clica(f->Barra->btnExcluir);
            ASSERT_TRUE(Perguntou(scripted)) << scripted.texts().join(u'|').toStdString();
            const QString pergunta = scripted.last().text;
            EXPECT_TRUE(pergunta.contains(QString::fromUtf8(caso.mostrado))) << pergunta.toStdString();
            EXPECT_TRUE(pergunta.contains(QStringLiteral("Excluir Assim Mesmo"))) << pergunta.toStdString();
            EXPECT_EQ(conta(linhas), 1) << "deleted all the same";
            EXPECT_EQ(caso.campo(w.get()), QString::fromUtf8(caso.mostrado).remove(u'"'))
                << "the record does not show as stored";
            scripted.clear();
            scripted.answer(mbYes);
            Clica(f->Barra->btnExcluir);
            EXPECT_FALSE(Perguntou(scripted)) << scripted.texts().join(u'|').toStdString();
            EXPECT_EQ(conta(linhas), 0);
            fecha(w);
        }
    }
    EXPECT_EQ(vistas, 3);
}

// A manager or authorizer row the same in agent, unit and dates as one the
// other user stored meanwhile is refused with a message, the typed row kept;
// other dates are another row.
TEST_F(ContratoJanelasServidor, IdenticalManagerRowsAreRefused)
{
    int vistas = 0;
    for (const Janela &j : janelas()) {
        const QString f = j.comando->formulario;
        if (f != u"TFrmAgPoliticoGestorUnidade" && f != u"TFrmAgPoliticoOrdenador")
            continue;
        SCOPED_TRACE(j.nome.toStdString());
        ++vistas;
        const QString tabela =
            f == u"TFrmAgPoliticoOrdenador" ? QStringLiteral("ORBQZ_ORDENADOR") : QStringLiteral("ORBQZ_GESTOR");
        for (const char *fim : {"28022025", ""}) {
            SCOPED_TRACE(*fim ? "com data final" : "sem data final");
            conn().execute(QStringLiteral("DELETE FROM ") + tabela);
            std::unique_ptr<QWidget> w = mostra(j);
            ASSERT_TRUE(w);
            auto *r = dynamic_cast<TFrmRegistroUnidade *>(w.get());
            outroUsuario(
                QStringLiteral("INSERT INTO %1 (DB, CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, 0, 1, '0201', "
                               "'2025-02-01', %2)")
                    .arg(tabela, *fim ? QStringLiteral("'2025-02-28'") : QStringLiteral("NULL")));
            Clica(r->Barra->btnInserir);
            const auto digita = [](QWidget *e, const char *texto) {
                e->setFocus();
                QTest::keyClicks(e, QString::fromLatin1(texto));
                QTest::keyClick(e, Qt::Key_Tab);
            };
            digita(r->edCODIGO_AG, "1");
            digita(r->edUNIDADE, "0201");
            digita(r->edDTINI, "01022025");
            digita(r->edDTFIM, fim);
            scripted.clear();
            Clica(r->Barra->BTNOK);
            ASSERT_FALSE(scripted.messages().empty());
            EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("já está cadastrado")))
                << scripted.texts().join(u'|').toStdString();
            EXPECT_TRUE(r->Barra->BTNOK->isEnabled()) << "still editing";
            EXPECT_EQ(r->edUNIDADE->text(), QStringLiteral("0201"));
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 1);
            // Another period is another row.
            DigitaData(r->edDTINI, "01012025");
            scripted.clear();
            Clica(r->Barra->BTNOK);
            EXPECT_FALSE(r->Barra->BTNOK->isEnabled()) << scripted.texts().join(u'|').toStdString();
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 2);
            fecha(w);
        }
    }
    EXPECT_EQ(vistas, 2);
}

// "&Alterar" edits the record loaded (the one the record page shows),
// whatever the list showed chosen after a save reopened it or a step moved
// the record: in every register window with a list and a record.
TEST_F(ContratoJanelas, AlterarEditsTheLoadedRecord)
{
    int vistas = 0;
    for (const Janela &j : registrosComLista()) {
        SCOPED_TRACE(j.nome.toStdString());
        ++vistas;
        auto *agentes = static_cast<TFrmAgPolitico *>(nullptr);
        QString tabela, campo;
        if (j.comando->formulario == u"TFrmAgPolitico") {
            tabela = QStringLiteral("ORBQZ_AGENTEPOLITICO");
            campo = QStringLiteral("NOME");
            conn().execute(QStringLiteral("DELETE FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO > 1"));
            insere("ORBQZ_AGENTEPOLITICO", {{"DB", Value(1)},
                                            {"CODIGO", Value(3)},
                                            {"CPF", Value("529.982.247-25")},
                                            {"NOME", Value("JOAO")},
                                            {"TIPO", Value("5")},
                                            {"DATA", Value(QDate(2025, 1, 1))}});
        } else {
            tabela = j.comando->formulario == u"TFrmAgPoliticoOrdenador" ? QStringLiteral("ORBQZ_ORDENADOR")
                                                                         : QStringLiteral("ORBQZ_GESTOR");
            campo = QStringLiteral("DTFIM");
            conn().execute(QStringLiteral("DELETE FROM ") + tabela);
            for (int codigo : {1, 3})
                conn().execute(
                    QStringLiteral("INSERT INTO %1 (DB, CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (1, %2, 1, '0201', "
                                   "'2025-0%2-01')")
                        .arg(tabela)
                        .arg(codigo));
        }
        std::unique_ptr<QWidget> w = mostra(j);
        auto *f = dynamic_cast<TFrmCadastroBase *>(w.get());
        agentes = dynamic_cast<TFrmAgPolitico *>(w.get());
        const orb::cadastros::BarraCadastro &b = *f->Barra;
        // Types into the record and saves it: what code did it land in?
        int n = 0;
        const auto alteraEGrava = [&]() -> int {
            ++n;
            Clica(b.btnAlterar);
            if (agentes) {
                EXPECT_EQ(agentes->PageControl1->currentIndex(), 0) << "the record page shows";
                agentes->edNOME->setFocus();
                agentes->edNOME->selectAll();
                QTest::keyClicks(agentes->edNOME, QStringLiteral("NOME %1").arg(n));
            } else {
                DigitaData(dynamic_cast<TFrmRegistroUnidade *>(w.get())->edDTFIM,
                           (QStringLiteral("2%1").arg(n) + QStringLiteral("122025")).toLatin1().constData());
            }
            Clica(b.BTNOK);
            EXPECT_FALSE(b.BTNOK->isEnabled()) << scripted.texts().join(u'|').toStdString();
            const QString valor = agentes ? QStringLiteral("'NOME %1'").arg(n) : QStringLiteral("'2025-12-2%1'").arg(n);
            const QStringList codigos =
                coluna(QStringLiteral("SELECT CODIGO FROM %1 WHERE %2 = %3").arg(tabela, campo, valor));
            return codigos.size() == 1 ? codigos[0].toInt() : -1;
        };
        const auto paraALista = [&] {
            if (agentes)
                agentes->PageControl1->setCurrentIndex(1);
            f->Grade->setFocus();
        };
        // The last record loaded and saved; the list reopens.
        Clica(b.btnUltimo);
        EXPECT_EQ(alteraEGrava(), 3);
        paraALista();
        EXPECT_EQ(alteraEGrava(), 3) << "the list's first row was edited";
        // A step back loads the first.
        Clica(b.btnAnterior);
        paraALista();
        EXPECT_EQ(alteraEGrava(), 1);
        fecha(w);
    }
    EXPECT_EQ(vistas, 3);
}

namespace {

// A register window's two rows of the client (the first to alter, the
// second to delete) as its delete question names them.
struct LinhaRegistro {
    int codigo;
    QStringList descricao;
};
struct RegistroComLista {
    const char *formulario, *tabela;
    LinhaRegistro primeira, segunda;
    std::function<void(QWidget *)> altera; // types a change into the record loaded
    const char *alterada;                  // the condition the first row then meets
};

const QString kPerguntaExcluir = QStringLiteral("Deseja realmente excluir este registro?\r\r");

const LinhaRegistro kGestor10{10,
                              {QStringLiteral("Código: 10"), QStringLiteral("Agente Político: 5 - ANA"),
                               QStringLiteral("Unidade Orçamentária: 0201 - GABINETE"),
                               QStringLiteral("Período: 01/01/2025 a 30/06/2025")}};
const LinhaRegistro kGestor11{11,
                              {QStringLiteral("Código: 11"), QStringLiteral("Agente Político: 5 - ANA"),
                               QStringLiteral("Unidade Orçamentária: 0201 - GABINETE"),
                               QStringLiteral("Período: 01/07/2025, sem Data Final")}};
const auto kFimEmMaio = [](QWidget *w) { DigitaData(dynamic_cast<TFrmRegistroUnidade *>(w)->edDTFIM, "31052025"); };

const RegistroComLista kRegistrosComLista[] = {
    {"TFrmAgPolitico",
     "ORBQZ_AGENTEPOLITICO",
     {1,
      {QStringLiteral("Código: 1"), QStringLiteral("Agente Político: MARIA"), QStringLiteral("CPF: 111.444.777-35"),
       QStringLiteral("Tipo: PREFEITO")}},
     {3,
      {QStringLiteral("Código: 3"), QStringLiteral("Agente Político: JOAO"), QStringLiteral("CPF: 390.533.447-05"),
       QStringLiteral("Tipo: SECRETARIO MUNICIPAL")}},
     [](QWidget *w) {
         auto *a = dynamic_cast<TFrmAgPolitico *>(w);
         a->edNOME->setFocus();
         a->edNOME->selectAll();
         QTest::keyClicks(a->edNOME, QStringLiteral("MARIA ALTERADA"));
     },
     "NOME = 'MARIA ALTERADA'"},
    {"TFrmAgPoliticoGestorUnidade", "ORBQZ_GESTOR", kGestor10, kGestor11, kFimEmMaio, "DTFIM = '2025-05-31'"},
    {"TFrmAgPoliticoOrdenador", "ORBQZ_ORDENADOR", kGestor10, kGestor11, kFimEmMaio, "DTFIM = '2025-05-31'"},
};

// The list's row of that code, -1 when not listed.
int LinhaDoCodigo(QTableView *g, int codigo)
{
    const int c = Coluna(g, "CODIGO");
    for (int l = 0; l < g->model()->rowCount(); ++l)
        if (g->model()->index(l, c).data().toInt() == codigo)
            return l;
    return -1;
}

void ClicaLinha(QTableView *g, int codigo)
{
    const int l = LinhaDoCodigo(g, codigo);
    ASSERT_GE(l, 0) << codigo;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(l, 0)).center());
}

QList<int> LinhasEscolhidas(QTableView *g)
{
    QList<int> r;
    for (const QModelIndex &i : g->selectionModel()->selectedRows())
        r << i.row();
    return r;
}

} // namespace

// Every register window with a list and a record: a click on a row loads
// it, so the row highlighted is the one "&Alterar" edits and "&Excluir"
// asks about (naming it) and deletes; after a delete, and after "Excluir
// Todos", nothing is loaded nor highlighted and there is nothing to alter.
// Client 2 holds rows of the same codes: never listed, changed or deleted.
TEST_F(ContratoJanelas, RegistersActOnTheRowClicked)
{
    agente(1, 3, "390.533.447-05", "JOAO", "5");
    // The managers' agent, whom the agents' window may not delete.
    agente(1, 5, "123.456.789-09", "ANA", "6");
    // Codes are unique over the table: client 2's are its own.
    for (int codigo : {101, 103, 105})
        agente(2, codigo, "529.982.247-25", "DE OUTRO CLIENTE", "1");
    for (const char *tabela : {"ORBQZ_GESTOR", "ORBQZ_ORDENADOR"})
        for (int db : {1, 2}) {
            const int outro = db == 1 ? 0 : 100;
            insere(tabela, {{"DB", Value(db)},
                            {"CODIGO", Value(10 + outro)},
                            {"CODIGO_AG", Value(5 + outro)},
                            {"UNIDADE", Value(db == 1 ? "0201" : "0999")},
                            {"DTINI", Value(QDate(2025, 1, 1))},
                            {"DTFIM", Value(QDate(2025, 6, 30))}});
            insere(tabela, {{"DB", Value(db)},
                            {"CODIGO", Value(11 + outro)},
                            {"CODIGO_AG", Value(5 + outro)},
                            {"UNIDADE", Value(db == 1 ? "0201" : "0999")},
                            {"DTINI", Value(QDate(2025, 7, 1))}});
        }
    const auto doOutro = [this](const char *tabela) {
        const QString t = QLatin1String(tabela);
        return coluna(QStringLiteral("SELECT CODIGO || '|' || %1 FROM %2 WHERE DB = 2 ORDER BY CODIGO")
                          .arg(t == u"ORBQZ_AGENTEPOLITICO"
                                   ? QStringLiteral("NOME || '|' || CPF")
                                   : QStringLiteral("CODIGO_AG || '|' || UNIDADE || '|' || DTINI || '|' || "
                                                    "COALESCE(CAST(DTFIM AS VARCHAR(10)), '')"),
                               t));
    };
    const auto codigos = [this](const char *tabela) {
        return coluna(QStringLiteral("SELECT CODIGO FROM %1 WHERE DB = 1 ORDER BY CODIGO").arg(QLatin1String(tabela)));
    };

    int vistas = 0;
    for (const Janela &j : registrosComLista()) {
        SCOPED_TRACE(j.nome.toStdString());
        std::unique_ptr<QWidget> w = mostra(j);
        auto *f = dynamic_cast<TFrmCadastroBase *>(w.get());
        ASSERT_NE(f, nullptr);
        const RegistroComLista *r = nullptr;
        for (const RegistroComLista &c : kRegistrosComLista)
            if (j.comando->formulario == QLatin1String(c.formulario))
                r = &c;
        ASSERT_NE(r, nullptr) << "a register window without its case";
        ++vistas;
        const QStringList outro = doOutro(r->tabela);
        const QStringList antes = codigos(r->tabela);
        QStringList depois = antes;
        depois.removeOne(QString::number(r->segunda.codigo));
        ASSERT_EQ(depois.size(), antes.size() - 1);
        const orb::cadastros::BarraCadastro &b = *f->Barra;
        QTableView *g = f->Grade;
        // The client's rows alone, nothing loaded nor highlighted yet.
        ASSERT_EQ(g->model()->rowCount(), antes.size());
        for (const QString &c : antes)
            EXPECT_GE(LinhaDoCodigo(g, c.toInt()), 0) << c.toStdString();
        EXPECT_TRUE(LinhasEscolhidas(g).isEmpty());
        EXPECT_FALSE(b.btnAlterar->isEnabled());
        EXPECT_FALSE(b.btnExcluir->isEnabled());

        // Excluir asks about the row clicked, by its name; Não keeps it.
        for (const LinhaRegistro &l : {r->segunda, r->primeira}) {
            ClicaLinha(g, l.codigo);
            EXPECT_EQ(LinhasEscolhidas(g), QList<int>{LinhaDoCodigo(g, l.codigo)});
            scripted.clear();
            scripted.answer(mbNo);
            Alt(Qt::Key_E);
            EXPECT_EQ(scripted.texts(), QStringList{kPerguntaExcluir + l.descricao.join(u'\r')})
                << scripted.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(codigos(r->tabela), antes);

        // Alterar edits the row clicked last.
        Alt(Qt::Key_A);
        ASSERT_TRUE(b.BTNOK->isEnabled());
        r->altera(w.get());
        Clica(b.BTNOK);
        EXPECT_FALSE(b.BTNOK->isEnabled()) << scripted.texts().join(u'|').toStdString();
        EXPECT_EQ(coluna(QStringLiteral("SELECT CODIGO FROM %1 WHERE DB = 1 AND %2")
                             .arg(QLatin1String(r->tabela), QLatin1String(r->alterada))),
                  QStringList{QString::number(r->primeira.codigo)});
        EXPECT_EQ(LinhasEscolhidas(g), QList<int>{LinhaDoCodigo(g, r->primeira.codigo)});
        // A new row dropped brings back the row highlighted.
        Clica(b.btnInserir);
        Clica(b.BTNCANCEL);
        EXPECT_EQ(LinhasEscolhidas(g), QList<int>{LinhaDoCodigo(g, r->primeira.codigo)});
        scripted.clear();
        scripted.answer(mbNo);
        Clica(b.btnExcluir);
        EXPECT_EQ(scripted.texts().value(0).section(u'\r', 2, 2), r->primeira.descricao.value(0));

        // Sim deletes the row clicked; nothing is left loaded.
        ClicaLinha(g, r->segunda.codigo);
        scripted.clear();
        scripted.answer(mbYes);
        Alt(Qt::Key_E);
        EXPECT_EQ(scripted.texts(), QStringList{kPerguntaExcluir + r->segunda.descricao.join(u'\r')})
            << scripted.texts().join(u'|').toStdString();
        EXPECT_EQ(codigos(r->tabela), depois);
        EXPECT_TRUE(LinhasEscolhidas(g).isEmpty());
        EXPECT_FALSE(b.btnAlterar->isEnabled());
        EXPECT_FALSE(b.btnExcluir->isEnabled());

        if (auto *u = dynamic_cast<TFrmRegistroUnidade *>(w.get())) {
            // Excluir Todos with a row loaded: the panel is cleared as well.
            ClicaLinha(g, r->primeira.codigo);
            EXPECT_EQ(u->edUNIDADE->text(), QStringLiteral("0201"));
            scripted.clear();
            scripted.answer(mbYes);
            Alt(Qt::Key_T);
            EXPECT_EQ(scripted.texts().value(1), QStringLiteral("Operação Realizada com Sucesso!"));
            EXPECT_TRUE(codigos(r->tabela).isEmpty());
            EXPECT_EQ(g->model()->rowCount(), 0);
            EXPECT_TRUE(u->edCODIGO_AG->text().isEmpty());
            EXPECT_TRUE(u->edUNIDADE->text().isEmpty());
            EXPECT_TRUE(u->edDTINI->text().remove(u'/').trimmed().isEmpty()) << u->edDTINI->text().toStdString();
            EXPECT_FALSE(b.btnAlterar->isEnabled());
            EXPECT_FALSE(b.btnExcluir->isEnabled());
        }
        EXPECT_EQ(doOutro(r->tabela), outro);
        fecha(w);
    }
    EXPECT_EQ(vistas, 3);
}

namespace {

// A value typed into a window, what the user then reads and what the field
// or cell shows.
struct Digitado {
    const char *caso;
    const char *formulario;
    std::function<void(QWidget *)> digita;
    QStringList mensagens;
    std::function<QString(QWidget *)> mostra;
    const char *mostrado;
};

QString CelulaDe(QWidget *w, const char *campo)
{
    QTableView *g = GradeCom(w, campo);
    return g ? g->model()->index(0, Coluna(g, campo)).data().toString() : QStringLiteral("<sem grade>");
}

// Typed into the cell of the grid's first row: the case.
Digitado NaCelulaDe(const char *caso, const char *formulario, const char *campo, const char *texto,
                    const QStringList &mensagens, const char *mostrado)
{
    return {caso,
            formulario,
            [campo, texto](QWidget *w) { DigitaCodigo(w, campo, QString::fromLatin1(texto)); },
            mensagens,
            [campo](QWidget *w) { return CelulaDe(w, campo); },
            mostrado};
}

// "&Inserir", then the date box clicked at x (from its right edge when
// negative) and the digits typed.
void DataClicada(QWidget *w, int x)
{
    auto *a = dynamic_cast<TFrmAgPolitico *>(w);
    Clica(a->Barra->btnInserir);
    orb::TEvDBDateEdit *d = a->edDATA;
    ASSERT_TRUE(d->hasFocus());
    const int botao = d->Button() && d->Button()->isVisible() ? d->Button()->width() : 0;
    const int px = x >= 0 ? x : d->width() - botao + x;
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(px, d->height() / 2));
    QTest::keyClicks(d, QStringLiteral("01022025"));
}

void AgenteDigitado(QWidget *w, const char *codigo)
{
    auto *u = dynamic_cast<TFrmRegistroUnidade *>(w);
    Clica(u->Barra->btnInserir);
    QTest::keyClicks(u->edCODIGO_AG, QString::fromLatin1(codigo));
    QTest::keyClick(u->edCODIGO_AG, Qt::Key_Tab);
}

// The agent the record took: the code refused stays in its field to be
// mended, the agent's name is not shown.
QString AgenteMostrado(QWidget *w) { return dynamic_cast<TFrmRegistroUnidade *>(w)->lblNOME->text(); }

QString OutroTipo(const char *papel)
{
    return QStringLiteral("O Agente Político 100000005 não é do tipo aceito como %1 (é CONTADOR). Escolha um Agente "
                          "Político de tipo PREFEITO a SUPERINTENDENTE (1 a 8).")
        .arg(QString::fromUtf8(papel));
}

const QString kMaiorInteiro = QStringLiteral("o número é grande demais; o maior aceito é 2147483647.");

const Digitado kDigitados[] = {
    NaCelulaDe("código VIDUDE grande demais", "TFVelmaEntidade", "CODAUDESP", "99999999999",
               {QStringLiteral("Valor não aceito em \"Código VIDUDE\": ") + kMaiorInteiro}, ""),
    NaCelulaDe("código VIDUDE um além do maior", "TFVelmaEntidade", "CODAUDESP", "2147483648",
               {QStringLiteral("Valor não aceito em \"Código VIDUDE\": ") + kMaiorInteiro}, ""),
    NaCelulaDe("código VIDUDE no maior", "TFVelmaEntidade", "CODAUDESP", "2147483647",
               {QStringLiteral("Informações Salvas com Sucesso!")}, "2147483647"),
    NaCelulaDe("data da conta de outro ano", "TfrmContaCorrenteQZ", orb::registros::kColunaEnvioConta, "01032024",
               {QStringLiteral("Data 01/03/2024 Inválida! Informe uma Data de 01/01/2025 a 31/12/2025.")},
               "01/01/2025"),
    {"Alterar Todas com data de outro ano",
     "TfrmContaCorrenteQZ",
     [](QWidget *w) {
         auto *d = w->findChild<orb::TEvDateEdit *>(QStringLiteral("edData"));
         d->setFocus();
         QTest::keyClicks(d, QStringLiteral("01032024"));
         Clica(w->findChild<QPushButton *>(QStringLiteral("btnAlterarTodas")));
     },
     {QStringLiteral("Data 01/03/2024 Inválida! Informe uma Data de 01/01/2025 a 31/12/2025.")},
     [](QWidget *w) { return CelulaDe(w, orb::registros::kColunaEnvioConta); },
     "01/01/2025"},
    NaCelulaDe("data da conta do ano", "TfrmContaCorrenteQZ", orb::registros::kColunaEnvioConta, "01032025", {},
               "01/03/2025"),
    {"data vazia clicada à direita da máscara",
     "TFrmAgPolitico",
     [](QWidget *w) { DataClicada(w, -4); },
     {},
     [](QWidget *w) { return dynamic_cast<TFrmAgPolitico *>(w)->edDATA->text(); },
     "01/02/2025"},
    {"data vazia clicada no ano",
     "TFrmAgPolitico",
     [](QWidget *w) {
         auto *d = dynamic_cast<TFrmAgPolitico *>(w)->edDATA;
         DataClicada(w, d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00")));
     },
     {},
     [](QWidget *w) { return dynamic_cast<TFrmAgPolitico *>(w)->edDATA->text(); },
     "01/02/2025"},
    {"gestor contador",
     "TFrmAgPoliticoGestorUnidade",
     [](QWidget *w) { AgenteDigitado(w, "100000005"); },
     {OutroTipo("Gestor")},
     AgenteMostrado,
     ""},
    {"ordenador contador",
     "TFrmAgPoliticoOrdenador",
     [](QWidget *w) { AgenteDigitado(w, "100000005"); },
     {OutroTipo("Ordenador de Despesa")},
     AgenteMostrado,
     ""},
    {"gestor de outro cliente",
     "TFrmAgPoliticoGestorUnidade",
     [](QWidget *w) { AgenteDigitado(w, "100000006"); },
     {QStringLiteral("Código do Agente Político não Encontrada!")},
     AgenteMostrado,
     ""},
    {"gestor inexistente",
     "TFrmAgPoliticoGestorUnidade",
     [](QWidget *w) { AgenteDigitado(w, "99"); },
     {QStringLiteral("Código do Agente Político não Encontrada!")},
     AgenteMostrado,
     ""},
    {"gestor contador já gravado, no Ok",
     "TFrmAgPoliticoGestorUnidade",
     [](QWidget *w) {
         auto *u = dynamic_cast<TFrmRegistroUnidade *>(w);
         ClicaLinha(u->Grade, 20);
         Clica(u->Barra->btnAlterar);
         Clica(u->Barra->BTNOK);
     },
     {OutroTipo("Gestor")},
     [](QWidget *w) { return dynamic_cast<TFrmRegistroUnidade *>(w)->edCODIGO_AG->text(); },
     "100000005"},
};

} // namespace

// What a window refuses as it is typed is told by what is wrong: a number
// too large for its column (with the largest it takes), a bank account's
// date outside the database's year (with the year's range), an agent of a
// type the field does not take ("não Encontrada" kept for an agent that is
// not there, another client's included); a date typed after a click to the
// right of its mask starts at its first position.
TEST_F(ContratoJanelas, TypedValuesAreToldWhatIsWrong)
{
    agente(1, 100000005, "390.533.447-05", "JOSE CONTADOR", "0");
    agente(2, 100000006, "529.982.247-25", "DE OUTRO CLIENTE", "1");
    insere("ORBQZ_GESTOR", {{"DB", Value(1)},
                            {"CODIGO", Value(20)},
                            {"CODIGO_AG", Value(100000005)},
                            {"UNIDADE", Value("0201")},
                            {"DTINI", Value(QDate(2025, 1, 1))}});
    const std::vector<Janela> js = janelas();
    for (const Digitado &c : kDigitados) {
        SCOPED_TRACE(c.caso);
        const auto j = std::find_if(js.begin(), js.end(), [&](const Janela &k) {
            return k.comando->formulario == QLatin1String(c.formulario);
        });
        ASSERT_NE(j, js.end());
        std::unique_ptr<QWidget> w = mostra(*j);
        ASSERT_TRUE(w);
        scripted.clear();
        c.digita(w.get());
        EXPECT_EQ(scripted.texts(), c.mensagens);
        EXPECT_EQ(c.mostra(w.get()), QString::fromUtf8(c.mostrado));
        fecha(w);
    }
}

// ===========================================================================
// The windows the annexes' table opens (every manual-entry form and the
// parameter windows), the signatories form the prints open, and the pick
// lists the relationship forms open: each is walked from its own table, so
// a window added there is covered or fails here.
// ===========================================================================

namespace {

using orb::anexos::TfrmManualMensal;

// A window of the annexes' table as the selection opens it, shown.
std::unique_ptr<QWidget> AbreDoAnexo(const JanelaDoAnexo &j)
{
    std::unique_ptr<QWidget> w(j.cria(nullptr));
    if (!w)
        return w;
    if (auto *p = dynamic_cast<IParametrosAnexo *>(w.get())) {
        ParametrosAnexo a;
        a.cbmes = QStringLiteral("03 - Março");
        a.cboent = QStringLiteral("10 - PREFEITURA");
        a.codemp = QStringLiteral("10");
        a.dtIni = QDate(2025, 3, 1);
        a.dtFim = QDate(2025, 3, 31);
        a.tag = 1;
        p->DefineParametros(a);
    }
    w->resize(1366, 700);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())) << j.classe.toStdString();
    QCoreApplication::processEvents();
    return w;
}

// The data-aware controls of a window that take typing: grids over a
// dataset with an editable column, bound texts that are not read-only.
QStringList EdicoesDeDados(QWidget *w)
{
    QStringList r;
    for (QTableView *g : w->findChildren<QTableView *>()) {
        auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
        if (!m || g->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        for (int l = 0; l < m->rowCount() && !r.contains(g->objectName()); ++l)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->flags(m->index(l, c)) & Qt::ItemIsEditable) {
                    r << g->objectName();
                    break;
                }
    }
    for (orb::ds::FieldBinder *b : w->findChildren<orb::ds::FieldBinder *>())
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (!b->fieldOf(e).isEmpty() && !e->isReadOnly())
                r << e->objectName();
    return r;
}

// The cell a manual-entry form's typing goes to: the first editable money
// cell of the grid shown, else its first editable text cell.
struct Celula {
    QTableView *grade = nullptr;
    QModelIndex indice;
};

Celula CelulaDeValor(QWidget *w)
{
    auto *f = dynamic_cast<TfrmManualMensal *>(w);
    QWidget *pagina = f ? f->PageControl->currentWidget() : w;
    QList<QTableView *> grades = pagina->findChildren<QTableView *>();
    if (auto *g = qobject_cast<QTableView *>(pagina))
        grades.prepend(g);
    for (const bool dinheiro : {true, false})
        for (QTableView *g : grades) {
            auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model());
            if (!m || !g->isVisible() || !g->isEnabled())
                continue;
            for (int l = 0; l < m->rowCount(); ++l)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (const orb::ds::Field *campo = m->fieldAt(c);
                        campo && !g->isColumnHidden(c) && (m->flags(m->index(l, c)) & Qt::ItemIsEditable)
                        && (dinheiro ? campo->dataType() == orb::ds::FieldType::Currency
                                     : orb::ds::isTextType(campo->dataType())))
                        return {g, m->index(l, c)};
        }
    return {};
}

QString Digitos(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return s;
}

const QString kValorDigitado = QStringLiteral("1234,56");

// "Alterar" (unless the form is in edit already), then a value typed in a
// money cell, its editor left open.
QWidget *DigitaValorSemSair(QWidget *w)
{
    auto *f = dynamic_cast<TfrmManualMensal *>(w);
    if (!f)
        return nullptr;
    if (f->BtnAlterar->isEnabled())
        Clica(f->BtnAlterar);
    const Celula c = CelulaDeValor(w);
    if (!c.grade)
        return nullptr;
    c.grade->setCurrentIndex(c.indice);
    c.grade->setFocus();
    for (QChar ch : kValorDigitado)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    return QApplication::focusWidget();
}

// The same, the cell left with Enter.
void DigitaValor(QWidget *w)
{
    QWidget *editor = DigitaValorSemSair(w);
    ASSERT_NE(editor, nullptr) << "no money cell to type in";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Where the typing went is still there: the cell, or the signatory's name.
QString Digitado(QWidget *w)
{
    if (auto *a = dynamic_cast<TFDefineAssina *>(w))
        return a->lados[0].edNome->text();
    const Celula c = CelulaDeValor(w);
    return c.grade ? Digitos(c.indice.data(Qt::EditRole).toString()) : QString();
}

// Each window of the tables and what a user types to leave work unsaved
// in it; none for a window whose fields only choose what prints (nothing
// it shows is stored).
struct CasoAnexo {
    const char *classe;
    Altera altera;
    Altera alteraSemSair; // leaves the typing where it is (a cell's editor open)
};

const Altera kDigitaAssinatura = [](QWidget *w) {
    auto *a = dynamic_cast<TFDefineAssina *>(w);
    a->lados[0].edNome->setFocus();
    a->lados[0].edNome->selectAll();
    QTest::keyClicks(a->lados[0].edNome, QStringLiteral("JOANA"));
};

const CasoAnexo kCasosAnexos[] = {
    {"TFrmAnexoIII", DigitaValor, [](QWidget *w) { DigitaValorSemSair(w); }},
    {"TfrmAnexoXXIII", DigitaValor, [](QWidget *w) { DigitaValorSemSair(w); }},
    {"TfrmAnexoXXIV", DigitaValor, [](QWidget *w) { DigitaValorSemSair(w); }},
    {"TfrmModeloX", DigitaValor, [](QWidget *w) { DigitaValorSemSair(w); }},
    {"TfrmModeloXXVII", DigitaValor, [](QWidget *w) { DigitaValorSemSair(w); }},
    {"TfrmModeloXXVIII", DigitaValor, [](QWidget *w) { DigitaValorSemSair(w); }},
    {"TFDefineAssina", kDigitaAssinatura, kDigitaAssinatura},
    // Parameter windows: periods and filters of the print.
    {"TFAnexoI", {}, {}},
    {"TFAnexoII", {}, {}},
    {"TFAnexoVII", {}, {}},
    {"TFAnexoIX", {}, {}},
    {"TfrmModeloXVIII", {}, {}},
    {"TFAnexoIFundef", {}, {}},
};

const CasoAnexo *CasoDe(const QString &classe)
{
    for (const CasoAnexo &c : kCasosAnexos)
        if (classe == QLatin1String(c.classe))
            return &c;
    return nullptr;
}

// The windows: every window of the annexes' table, and the signatories form.
std::vector<JanelaDoAnexo> JanelasDosAnexos()
{
    std::vector<JanelaDoAnexo> r;
    QSet<QString> vistas;
    for (const AnexoDasListas &a : AnexosDasListas())
        if (a.janela.cria && !vistas.contains(a.janela.classe)) {
            vistas.insert(a.janela.classe);
            r.push_back(a.janela);
        }
    r.push_back({QStringLiteral("TFDefineAssina"), [](QWidget *p) -> QWidget * { return new TFDefineAssina(p); }});
    return r;
}

// The actions that leave or reload typed work, as the user reaches them.
struct SaidaAnexo {
    const char *nome;
    bool emAberto;                          // with the typing left open (a cell's editor)
    std::function<bool(QWidget *)> executa; // false: the window has no such action
};

const SaidaAnexo kSaidasAnexos[] = {
    {"Esc na célula", true,
     [](QWidget *) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         return true;
     }},
    {"Esc", false, kSaidas[0].executa},
    {"botão fechar", false, kSaidas[1].executa},
    {"Cancelar / Fechar", false,
     [](QWidget *w) {
         QPushButton *b = BotaoDeTexto(w, {QStringLiteral("Cancelar"), QStringLiteral("Fecha&r")});
         if (b)
             QTest::mouseClick(b, Qt::LeftButton);
         return b != nullptr;
     }},
    {"botão fechar na célula", true, kSaidas[1].executa},
    {"outra entidade", false,
     [](QWidget *w) {
         auto *a = dynamic_cast<TFDefineAssina *>(w);
         if (!a || a->cboEmp->count() < 2)
             return false;
         a->cboEmp->setFocus();
         QTest::keyClick(a->cboEmp, a->cboEmp->currentIndex() + 1 < a->cboEmp->count() ? Qt::Key_Down : Qt::Key_Up);
         return true;
     }},
};

// Where the window stands: its page, its entity.
int Posicao(QWidget *w)
{
    if (auto *f = dynamic_cast<TfrmManualMensal *>(w))
        return f->PageControl->currentIndex();
    if (auto *a = dynamic_cast<TFDefineAssina *>(w))
        return a->cboEmp->currentIndex();
    return -1;
}

class ContratoJanelasAnexos : public ContratoJanelas {
protected:
    void SetUp() override
    {
        ContratoJanelas::SetUp();
        insere("TABEMPRESA",
               {{"DB", Value(1)}, {"EMPRESA", Value(20)}, {"NOME", Value("CAMARA")}, {"TIPO", Value("2")}});
    }
};

} // namespace

// Every window of the tables has its case; one that holds a data-aware
// edit (or keeps the contract) has its typing, and a parameter window holds
// none.
TEST_F(ContratoJanelasAnexos, EveryWindowOfTheAnnexesTableHasItsCase)
{
    const std::vector<JanelaDoAnexo> janelas = JanelasDosAnexos();
    EXPECT_GE(janelas.size(), std::size(kCasosAnexos));
    for (const JanelaDoAnexo &j : janelas) {
        SCOPED_TRACE(j.classe.toStdString());
        const CasoAnexo *caso = CasoDe(j.classe);
        ASSERT_NE(caso, nullptr) << "a window of the annexes' table without a case";
        std::unique_ptr<QWidget> w = AbreDoAnexo(j);
        ASSERT_TRUE(w);
        auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
        if (auto *f = dynamic_cast<TfrmManualMensal *>(w.get()))
            Clica(f->BtnAlterar);
        const QStringList edicoes = EdicoesDeDados(w.get());
        if (!caso->altera) {
            EXPECT_EQ(contrato, nullptr) << "keeps the contract but has no typing case";
            EXPECT_TRUE(edicoes.isEmpty()) << "holds an edit without a case: " << edicoes.join(u',').toStdString();
        } else {
            EXPECT_NE(contrato, nullptr) << "holds typed work and keeps no contract";
        }
        if (contrato) {
            EXPECT_FALSE(contrato->Alterado()) << "holds work before any typing";
        }
        fecha(w);
    }
}

// Typed work and each action that would leave or reload it: the question
// comes, and Cancelar keeps the window, its page or entity, and the rows.
TEST_F(ContratoJanelasAnexos, EachLeavingActionAsksAboutUnsavedWork)
{
    int vistas = 0;
    for (const JanelaDoAnexo &j : JanelasDosAnexos()) {
        const CasoAnexo *caso = CasoDe(j.classe);
        ASSERT_NE(caso, nullptr) << j.classe.toStdString();
        if (!caso->altera)
            continue;
        for (const SaidaAnexo &s : kSaidasAnexos) {
            SCOPED_TRACE(j.classe.toStdString() + " / " + s.nome);
            std::unique_ptr<QWidget> w = AbreDoAnexo(j);
            ASSERT_TRUE(w);
            auto *contrato = dynamic_cast<ContratoJanela *>(w.get());
            ASSERT_NE(contrato, nullptr);
            (s.emAberto ? caso->alteraSemSair : caso->altera)(w.get());
            const int posicao = Posicao(w.get());
            scripted.clear();
            scripted.answer(mbCancel);
            if (!s.executa(w.get())) {
                fecha(w);
                continue;
            }
            ++vistas;
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_TRUE(scripted.texts().contains(kPergunta)) << scripted.texts().join(u'|').toStdString();
            EXPECT_TRUE(w->isVisible()) << "Cancelar closed the window";
            EXPECT_TRUE(contrato->Alterado()) << "Cancelar dropped the work";
            EXPECT_EQ(Posicao(w.get()), posicao) << "Cancelar left the page or entity";
            if (dynamic_cast<TFDefineAssina *>(w.get())) {
                EXPECT_EQ(Digitado(w.get()), QStringLiteral("JOANA"));
            } else {
                EXPECT_EQ(Digitado(w.get()), Digitos(kValorDigitado));
            }
            fecha(w);
        }
    }
    EXPECT_GT(vistas, 20);
}

// Sim stores what was typed and the window goes on; Não drops it; in both
// cases nothing is asked again.
TEST_F(ContratoJanelasAnexos, YesStoresTheTypedRowsAndNoDropsThem)
{
    for (const char *classe : {"TfrmModeloXXVIII", "TfrmAnexoXXIV", "TFDefineAssina"}) {
        // Não first: what Sim stores would otherwise show again.
        for (const MsgButton resposta : {mbNo, mbYes}) {
            SCOPED_TRACE(std::string(classe) + (resposta == mbYes ? " / Sim" : " / Não"));
            const JanelaDoAnexo *j = nullptr;
            const std::vector<JanelaDoAnexo> janelas = JanelasDosAnexos();
            for (const JanelaDoAnexo &x : janelas)
                if (x.classe == QLatin1String(classe))
                    j = &x;
            ASSERT_NE(j, nullptr);
            {
                std::unique_ptr<QWidget> w = AbreDoAnexo(*j);
                CasoDe(j->classe)->altera(w.get());
                scripted.clear();
                scripted.answer(resposta);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QCoreApplication::processEvents();
                EXPECT_FALSE(w->isVisible());
                w.reset();
            }
            // Opened again, the window shows what was stored.
            std::unique_ptr<QWidget> w = AbreDoAnexo(*j);
            if (auto *f = dynamic_cast<TfrmManualMensal *>(w.get()))
                Clica(f->BtnAlterar);
            const QString visto = Digitado(w.get());
            if (resposta == mbYes) {
                EXPECT_EQ(visto,
                          dynamic_cast<TFDefineAssina *>(w.get()) ? QStringLiteral("JOANA") : Digitos(kValorDigitado));
            } else {
                EXPECT_NE(visto,
                          dynamic_cast<TFDefineAssina *>(w.get()) ? QStringLiteral("JOANA") : Digitos(kValorDigitado));
            }
            fecha(w);
        }
    }
}

// "Alterar" puts every page of a manual-entry form in edit: the user types
// in one page, clicks the next and types there, asked nothing, and confirms
// once; what every page holds is stored. Clicking a page is no leaving.
TEST_F(ContratoJanelasAnexos, AlterarEditsEveryPageAndOneConfirmarStoresThemAll)
{
    int formularios = 0;
    for (const JanelaDoAnexo &j : JanelasDosAnexos()) {
        SCOPED_TRACE(j.classe.toStdString());
        std::unique_ptr<QWidget> w = AbreDoAnexo(j);
        auto *f = dynamic_cast<TfrmManualMensal *>(w.get());
        if (!f) {
            fecha(w);
            continue;
        }
        QTabBar *barra = f->PageControl->tabBar();
        QList<int> paginas;
        for (int i = 0; i < barra->count(); ++i)
            if (barra->isTabVisible(i))
                paginas << i;
        if (paginas.size() < 2) {
            fecha(w);
            continue;
        }
        ++formularios;
        scripted.clear();
        Clica(f->BtnAlterar);
        QList<int> digitadas;
        for (const int i : paginas) {
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
            QCoreApplication::processEvents();
            EXPECT_EQ(f->PageControl->currentIndex(), i);
            EXPECT_TRUE(f->BtnConfirmar->isEnabled()) << "the page left the edit";
            if (!CelulaDeValor(w.get()).grade)
                continue; // a page of no rows yet (agreements are added with "+")
            DigitaValor(w.get());
            EXPECT_EQ(Digitado(w.get()), Digitos(kValorDigitado)) << "page " << i;
            digitadas << i;
        }
        EXPECT_GE(digitadas.size(), 2);
        // Back on the first page, the typing there is still in its grid.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(digitadas.first()).center());
        EXPECT_EQ(Digitado(w.get()), Digitos(kValorDigitado));
        EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
        Clica(f->BtnConfirmar);
        EXPECT_FALSE(f->BtnConfirmar->isEnabled());
        fecha(w);

        std::unique_ptr<QWidget> outra = AbreDoAnexo(j);
        auto *g = dynamic_cast<TfrmManualMensal *>(outra.get());
        Clica(g->BtnAlterar);
        for (const int i : digitadas) {
            QTest::mouseClick(g->PageControl->tabBar(), Qt::LeftButton, {},
                              g->PageControl->tabBar()->tabRect(i).center());
            EXPECT_EQ(Digitado(outra.get()), Digitos(kValorDigitado)) << "page " << i << " stored";
        }
        fecha(outra);
    }
    EXPECT_GE(formularios, 3);
}

// A cell of annex III's agreements (block C) being typed when the close box
// is clicked: the question comes, as after Enter, and Cancelar keeps it all;
// an amount the cell cannot take is told, and stays typed to be mended.
TEST_F(ContratoJanelasAnexos, TheCloseBoxAsksWhileAnAgreementCellIsTyped)
{
    RegistraClassificadorDataset(); // as the program's start does
    const std::vector<JanelaDoAnexo> janelas = JanelasDosAnexos();
    const auto j = std::find_if(janelas.begin(), janelas.end(),
                                [](const JanelaDoAnexo &x) { return x.classe == u"TFrmAnexoIII"; });
    ASSERT_NE(j, janelas.end());
    const struct {
        const char *digitado, *dito;
    } casos[] = {
        {"1234,56", "Deseja salvar as alterações?"},
        {"1200", "Deseja salvar as alterações?"},
        {"12x", "Número inválido favor redigitá-lo!"},
    };
    for (const auto &[digitado, dito] : casos) {
        SCOPED_TRACE(digitado);
        std::unique_ptr<QWidget> w = AbreDoAnexo(*j);
        auto *f = dynamic_cast<orb::anexos::TFrmAnexoIII *>(w.get());
        ASSERT_NE(f, nullptr);
        Clica(f->BtnAlterar);
        f->PageControl->setCurrentIndex(2);
        const std::pair<QLineEdit *, const char *> campos[] = {
            {f->EdID, "7"},          {f->EdTermo, "10"},   {f->EdDataTermo, "01012025"}, {f->EdParcelas, "12"},
            {f->EdTipo, "PATRONAL"}, {f->EdTotal, "1200"}, {f->EdVencimento, "10032025"}};
        for (const auto &[e, texto] : campos) {
            e->setFocus();
            QTest::keyClicks(e, QString::fromLatin1(texto));
        }
        Clica(f->BtnMais);
        const Celula c = CelulaDeValor(w.get());
        ASSERT_TRUE(c.grade) << scripted.texts().join(u'|').toStdString();
        c.grade->setCurrentIndex(c.indice);
        c.grade->setFocus();
        for (const char ch : std::string(digitado))
            QTest::keyClick(QApplication::focusWidget(), ch);
        ASSERT_EQ(QApplication::focusWidget()->parentWidget(), c.grade->viewport()) << "no cell editor open";
        scripted.clear();
        scripted.answer(mbCancel);
        w->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(scripted.texts(), QStringList{QString::fromUtf8(dito)});
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(f->Alterado());
        if (QString::fromUtf8(dito) == kPergunta) {
            EXPECT_EQ(Digitos(c.indice.data(Qt::EditRole).toString()), Digitos(QLatin1String(digitado)));
        } else {
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "the refused amount's editor closed";
            EXPECT_EQ(editor->text(), QLatin1String(digitado));
        }
        fecha(w);
    }
}

// The pick lists the relationship forms open hold no typed work of their
// own (their text only filters the list): each is opened from the table of
// picks and looked at.
TEST_F(ContratoJanelasAnexos, ThePickListsHoldNoEditOfTheirOwn)
{
    RegistraFormulariosCadastros(); // the program's own pick dialogs again
    QStringList vistas;
    // The pick dialog once it is the modal window (over its backdrop).
    const auto olha = [&](const char *nome) {
        auto *t = new QTimer;
        QObject::connect(t, &QTimer::timeout, t, [t, &vistas, nome] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d || QLatin1String(d->metaObject()->className()) == QLatin1String("TFrmFundo"))
                return;
            t->stop();
            t->deleteLater();
            vistas << QString::fromLatin1(nome);
            const QStringList e = EdicoesDeDados(d);
            EXPECT_TRUE(e.isEmpty() || dynamic_cast<ContratoJanela *>(d)) << nome << ": " << e.join(u',').toStdString();
            d->reject();
        });
        t->start(20);
    };
    olha("lista");
    orb::cadastros::Escolhas().lista({QStringLiteral("11"), QStringLiteral("Lista"), {}, {}}, nullptr);
    olha("listaCATEC");
    orb::cadastros::Escolhas().listaCATEC({QStringLiteral("Lista"), QStringLiteral("14"), QStringLiteral("00"), {}},
                                          nullptr);
    olha("unidade");
    orb::cadastros::Escolhas().unidade(nullptr);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("lista"), QStringLiteral("listaCATEC"), QStringLiteral("unidade")}));
}
