// The three register windows driven by the keyboard and the mouse as a user
// drives them: insert (a bad CPF refused where the window checks one), save,
// edit, cancel and delete, with the confirm and cancel buttons enabled
// exactly while editing.

#include "CadastrosFixture.h"
#include "JanelasComandos.h"
#include "QuandoAparecer.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "registers/forms/PesqAgentePublico.h"
#include "registers/forms/PesqUnidadeOrc.h"
#include "registers/forms/UAgPolitico.h"
#include "registers/forms/UAgPoliticoGestorUnidade.h"
#include "registers/forms/UAgPoliticoOrdenador.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace orb::cadastros;

namespace {

// Managers and authorizers: one window, two tables.
struct JanelaUnidade {
    const char *tabela;
    std::function<TFrmRegistroUnidade *()> cria;
};
const JanelaUnidade kJanelasUnidade[] = {
    {"ORBQZ_GESTOR", [] { return new TFrmAgPoliticoGestorUnidade; }},
    {"ORBQZ_ORDENADOR", [] { return new TFrmAgPoliticoOrdenador; }},
};

class FormsCadastro : public test::CadastrosFixture {
protected:
    void SetUp() override
    {
        CadastrosFixture::SetUp();
        conn().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO) VALUES (1, 10, 'PREFEITURA', 1)"));
        unidadeEmUso(QStringLiteral("0201"), QStringLiteral("GABINETE"), 1);
        unidadeEmUso(QStringLiteral("0302"), QStringLiteral("SAUDE"), 2);
    }

    static void digita(QWidget *w, const QString &texto)
    {
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        QTest::keyClicks(w, texto);
    }
    static void clica(QPushButton *b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The state the bar shows: confirm and cancel only while editing, the
    // other commands only while browsing; alter and delete only with a
    // record loaded.
    static void estado(const BarraCadastro &b, bool editando, bool carregado = true)
    {
        EXPECT_EQ(b.BTNOK->isEnabled(), editando);
        EXPECT_EQ(b.BTNCANCEL->isEnabled(), editando);
        for (QPushButton *p : {b.btnInserir, b.btnVoltar, b.btnPrimeiro, b.btnImportar})
            EXPECT_EQ(p->isEnabled(), !editando) << p->objectName().toStdString();
        for (QPushButton *p : {b.btnAlterar, b.btnExcluir})
            EXPECT_EQ(p->isEnabled(), !editando && carregado) << p->objectName().toStdString();
    }
    // The delete question, naming the record.
    static QString perguntaExcluir(const QStringList &registro)
    {
        return QStringLiteral("Deseja realmente excluir este registro?\r\r") + registro.join(u'\r');
    }
    QString texto(const QString &sql) { return conn().scalar(sql).toString(); }
};

std::unique_ptr<TFrmAgPolitico> abreAgentes()
{
    auto f = std::make_unique<TFrmAgPolitico>();
    f->show();
    f->activateWindow();
    return f;
}

} // namespace

TEST_F(FormsCadastro, AgentsInsertRefusesABadCpfThenSavesEditsCancelsAndDeletes)
{
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    estado(b, false, false);

    clica(b.btnInserir);
    estado(b, true);
    digita(f->edDATA, QStringLiteral("01022025"));
    QTest::keyClick(f->edDATA, Qt::Key_Return);
    EXPECT_TRUE(f->edCPF->hasFocus());
    digita(f->edCPF, QStringLiteral("111.444.777-00"));
    QTest::keyClick(f->edCPF, Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("CPF do Agente Político Inválido!")});
    EXPECT_TRUE(f->edCPF->hasFocus()); // the focus stays to mend it
    digita(f->edCPF, QStringLiteral("111.444.777-35"));
    QTest::keyClick(f->edCPF, Qt::Key_Return);
    EXPECT_TRUE(f->edRG->hasFocus());
    digita(f->edNOME, QStringLiteral("MARIA"));
    f->cbTIPO->setFocus();
    QTest::keyClicks(f->cbTIPO, QStringLiteral("P")); // "PREFEITO"
    ASSERT_EQ(f->cbTIPO->currentIndex(), 0);
    clica(b.BTNOK);
    estado(b, false);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE DB = 1 AND CPF = '111.444.777-35' "
                                   "AND NOME = 'MARIA' AND TIPO = '1' AND DATA = '2025-02-01'")),
              1);

    clica(b.btnAlterar);
    estado(b, true);
    digita(f->edNOME, QStringLiteral("MARIA DAS DORES"));
    clica(b.BTNOK);
    estado(b, false);
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM ORBQZ_AGENTEPOLITICO")), QStringLiteral("MARIA DAS DORES"));

    clica(b.btnAlterar);
    digita(f->edNOME, QStringLiteral("OUTRA"));
    clica(b.BTNCANCEL);
    estado(b, false);
    EXPECT_EQ(f->edNOME->text(), QStringLiteral("MARIA DAS DORES"));
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM ORBQZ_AGENTEPOLITICO")), QStringLiteral("MARIA DAS DORES"));

    scripted.answer(mbYes);
    clica(b.btnExcluir);
    estado(b, false, false);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);
}

// An agent whom managers or authorizers still name is never deleted: the
// refusal says where; any other agent goes only after a Yes ("Não" the
// default).
TEST_F(FormsCadastro, AgentsDeleteAsksAndAnAgentInUseIsRefused)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(conn(), 1, 2, QStringLiteral("529.982.247-25"), QStringLiteral("JOAO"), QStringLiteral("5"));
    linhaUnidade(conn(), "ORBQZ_GESTOR", 1, 1, 1, QStringLiteral("03.01"), orb::Value(QDate(2025, 1, 1)), orb::Value());
    for (int k : {1, 2})
        linhaUnidade(conn(), "ORBQZ_ORDENADOR", 1, k, 1, k == 1 ? QStringLiteral("03.01") : QStringLiteral("02.01"),
                     orb::Value(QDate(2025, 1, 1)), orb::Value());
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    const auto agentes = [this] { return conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")); };

    clica(b.btnPrimeiro);
    EXPECT_EQ(f->edNOME->text(), QStringLiteral("MARIA"));
    clica(b.btnExcluir);
    ASSERT_EQ(scripted.messages().size(), 1u); // refused without a question
    EXPECT_EQ(scripted.last().text,
              QStringLiteral("O agente é gestor da unidade 03.01.\rO agente é ordenador de "
                             "despesa das unidades 02.01, 03.01.\r\rO registro não foi excluído."));
    EXPECT_EQ(agentes(), 2);
    estado(b, false);

    clica(b.btnProximo);
    EXPECT_EQ(f->edNOME->text(), QStringLiteral("JOAO"));
    scripted.clear();
    scripted.answer(mbNo);
    clica(b.btnExcluir);
    EXPECT_EQ(scripted.last().text,
              perguntaExcluir({QStringLiteral("Código: 2"), QStringLiteral("Agente Político: JOAO"),
                               QStringLiteral("CPF: 529.982.247-25"), QStringLiteral("Tipo: SECRETARIO MUNICIPAL")}));
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    EXPECT_EQ(agentes(), 2);
    scripted.answer(mbYes);
    clica(b.btnExcluir);
    EXPECT_EQ(agentes(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE CODIGO = 1")), 1);
    estado(b, false, false);
}

// The managers and authorizers of the other clients do not keep the
// client's agent, nor are their units shown to it: a database of three
// clients whose rows name the same agent code.
TEST_F(FormsCadastro, OtherClientsRowsNeitherKeepTheAgentNorShowTheirUnits)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    linhaUnidade(conn(), "ORBQZ_GESTOR", 2, 1, 1, QStringLiteral("07.01"), orb::Value(QDate(2025, 1, 1)), orb::Value());
    linhaUnidade(conn(), "ORBQZ_ORDENADOR", 3, 1, 1, QStringLiteral("08.01"), orb::Value(QDate(2025, 1, 1)),
                 orb::Value());
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    clica(b.btnPrimeiro);
    scripted.clear();
    scripted.answer(mbYes);
    clica(b.btnExcluir);
    EXPECT_EQ(scripted.texts(),
              QStringList{perguntaExcluir({QStringLiteral("Código: 1"), QStringLiteral("Agente Político: MARIA"),
                                           QStringLiteral("CPF: 111.444.777-35"), QStringLiteral("Tipo: PREFEITO")})});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE DB = 1")), 0);
}

// The agents' window opens on its list, nothing loaded; the row the list
// shows chosen (moved to by the arrows) is the one loaded, so "&Alterar"
// and "&Excluir" act on it, whichever was loaded before.
TEST_F(FormsCadastro, AgentsOpenOnTheListAndActOnTheChosenRow)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(conn(), 1, 2, QStringLiteral("529.982.247-25"), QStringLiteral("JOAO"), QStringLiteral("5"));
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    EXPECT_EQ(f->PageControl1->currentIndex(), 1);
    ASSERT_EQ(f->Grade->model()->rowCount(), 2);
    const int nome = [&] {
        for (int c = 0; c < f->Grade->model()->columnCount(); ++c)
            if (f->Grade->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Nome"))
                return c;
        return -1;
    }();
    ASSERT_GE(nome, 0);
    const auto escolhido = [&] {
        const QModelIndex i = f->Grade->currentIndex();
        return i.isValid() ? f->Grade->model()->index(i.row(), nome).data().toString() : QString();
    };
    const auto aLista = [&] {
        QTest::mouseClick(f->PageControl1->tabBar(), Qt::LeftButton, {},
                          f->PageControl1->tabBar()->tabRect(1).center());
        ASSERT_EQ(f->PageControl1->currentIndex(), 1);
        f->Grade->setFocus();
    };
    f->Grade->setFocus();
    const QString primeiro = escolhido();
    ASSERT_FALSE(primeiro.isEmpty()) << "a row is shown chosen";

    // The highlighted row, nothing loaded yet.
    Alt(Qt::Key_A);
    estado(b, true);
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);
    EXPECT_EQ(f->edNOME->text(), primeiro);
    clica(b.BTNCANCEL);

    // Another row chosen with the list in view.
    aLista();
    QTest::keyClick(f->Grade, Qt::Key_Down);
    const QString segundo = escolhido();
    ASSERT_NE(segundo, primeiro);
    Alt(Qt::Key_A);
    estado(b, true);
    EXPECT_EQ(f->edNOME->text(), segundo);
    digita(f->edNOME, segundo + QStringLiteral(" SILVA"));
    clica(b.BTNOK);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE NOME = '") + segundo
                    + QStringLiteral(" SILVA'")),
              1);

    // Delete asks about the row chosen, not the one loaded.
    aLista();
    QTest::keyClick(f->Grade, Qt::Key_Up);
    ASSERT_EQ(escolhido(), primeiro);
    scripted.clear();
    scripted.answer(mbNo);
    Alt(Qt::Key_E);
    EXPECT_TRUE(scripted.last().text.startsWith(perguntaExcluir({QStringLiteral("Código: ")})));
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("\rAgente Político: ") + primeiro + u'\r'))
        << scripted.last().text.toStdString();
    EXPECT_EQ(f->edNOME->text(), primeiro);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 2);
}

// Managers and authorizers share the window: the agent and the unit typed
// and looked up on leaving them, the dates typed, then the same cycle.
TEST_F(FormsCadastro, ManagersAndAuthorizersInsertEditCancelAndDelete)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    for (const JanelaUnidade &c : kJanelasUnidade) {
        SCOPED_TRACE(c.tabela);
        scripted.clear();
        const QString tabela = QString::fromLatin1(c.tabela);
        std::unique_ptr<TFrmRegistroUnidade> f(c.cria());
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        const BarraCadastro &b = *f->Barra;
        estado(b, false, false);

        clica(b.btnInserir);
        estado(b, true);
        EXPECT_TRUE(f->edCODIGO_AG->hasFocus());
        QTest::keyClicks(f->edCODIGO_AG, QStringLiteral("1"));
        QTest::keyClick(f->edCODIGO_AG, Qt::Key_Return);
        EXPECT_EQ(f->lblNOME->text(), QStringLiteral("MARIA"));
        QTest::keyClicks(f->edUNIDADE, QStringLiteral("0201"));
        QTest::keyClick(f->edUNIDADE, Qt::Key_Return);
        EXPECT_EQ(f->lblNOME_UNIDADE->text(), QStringLiteral("GABINETE"));
        digita(f->edDTINI, QStringLiteral("01012025"));
        QTest::keyClick(f->edDTINI, Qt::Key_Return);
        clica(b.BTNOK);
        estado(b, false);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u'|').toStdString();
        EXPECT_EQ(
            conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = 1 AND CODIGO_AG = 1 AND UNIDADE = '0201' AND "
                                 "DTINI = '2025-01-01'")
                      .arg(tabela)),
            1);

        clica(b.btnAlterar);
        estado(b, true);
        digita(f->edUNIDADE, QStringLiteral("0302"));
        QTest::keyClick(f->edUNIDADE, Qt::Key_Return);
        clica(b.BTNOK);
        EXPECT_EQ(texto(QStringLiteral("SELECT UNIDADE FROM %1").arg(tabela)), QStringLiteral("0302"));

        clica(b.btnAlterar);
        digita(f->edUNIDADE, QStringLiteral("0201"));
        QTest::keyClick(f->edUNIDADE, Qt::Key_Return);
        clica(b.BTNCANCEL);
        estado(b, false);
        EXPECT_EQ(f->edUNIDADE->text(), QStringLiteral("0302"));
        EXPECT_EQ(texto(QStringLiteral("SELECT UNIDADE FROM %1").arg(tabela)), QStringLiteral("0302"));

        scripted.answer(mbYes);
        clica(b.btnExcluir);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)), 0);
    }
}

// Texts pasted into the register: control characters never reach the
// database, and a character the database cannot hold is refused naming its
// field, the record left unsaved.
TEST_F(FormsCadastro, AgentsTextsTakeWhatTheDatabaseHolds)
{
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    auto cola = [](QLineEdit *e, const QString &texto) {
        QGuiApplication::clipboard()->setText(texto);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    };
    clica(b.btnInserir);
    digita(f->edDATA, QStringLiteral("01022025"));
    digita(f->edCPF, QStringLiteral("111.444.777-35"));
    cola(f->edNOME, QStringLiteral("MARIA \U0001F600"));
    EXPECT_EQ(f->edNOME->text(), QStringLiteral("MARIA \U0001F600"));
    f->cbTIPO->setFocus();
    QTest::keyClicks(f->cbTIPO, QStringLiteral("P")); // "PREFEITO"
    clica(b.BTNOK);
    EXPECT_EQ(textos(),
              QStringList{QStringLiteral("O campo \"NOME\" contém um caractere que o banco de dados não aceita: "
                                         "\"\U0001F600\".\rRetire-o ou troque-o e grave novamente; o registro "
                                         "não foi gravado.")});
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);
    estado(b, true); // still editing, to mend it

    cola(f->edNOME, QStringLiteral("MARIA\tDAS\x01 DORES\r\n"));
    EXPECT_EQ(f->edNOME->text(), QStringLiteral("MARIADAS DORES"));
    clica(b.BTNOK);
    estado(b, false);
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM ORBQZ_AGENTEPOLITICO")), QStringLiteral("MARIADAS DORES"));
}

namespace {

const QString kPerguntaSalvar = QStringLiteral("Deseja salvar as alterações?");

} // namespace

// Esc while a record is edited asks before the window goes: Sim saves and
// closes, Não drops and closes, Cancelar keeps the window and the typing.
// With nothing edited Esc closes at once.
TEST_F(FormsCadastro, AgentsEscWhileEditingAsksBeforeClosing)
{
    const struct {
        const char *nome;
        bool edita;
        MsgButton resposta;
        bool aberta;
        int gravados;
    } casos[] = {
        {"Sim", true, mbYes, false, 1},
        {"Não", true, mbNo, false, 0},
        {"Cancelar", true, mbCancel, true, 0},
        {"browsing", false, mbNone, false, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        scripted.clear();
        conn().execute(QStringLiteral("DELETE FROM ORBQZ_AGENTEPOLITICO"));
        auto f = abreAgentes();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        const BarraCadastro &b = *f->Barra;
        if (c.edita) {
            clica(b.btnInserir);
            digita(f->edDATA, QStringLiteral("01022025"));
            digita(f->edCPF, QStringLiteral("111.444.777-35"));
            digita(f->edNOME, QStringLiteral("JOANA"));
            f->cbTIPO->setFocus();
            QTest::keyClicks(f->cbTIPO, QStringLiteral("P"));
            f->edNOME->setFocus();
            scripted.answer(c.resposta);
        }
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : f.get(), Qt::Key_Escape);
        EXPECT_EQ(f->isVisible(), c.aberta);
        EXPECT_EQ(textos(), c.edita ? QStringList{kPerguntaSalvar} : QStringList());
        if (c.edita) {
            EXPECT_EQ(scripted.messages()[0].buttons, mbYesNoCancel);
            EXPECT_EQ(scripted.messages()[0].defaultButton, mbYes);
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE NOME = 'JOANA'")), c.gravados);
        if (c.aberta) {
            EXPECT_TRUE(b.BTNOK->isEnabled()) << "still editing";
            EXPECT_EQ(f->edNOME->text(), QStringLiteral("JOANA"));
        }
    }
}

// Esc in a date box of a record being edited: the date typed there is the
// one the question is about. Sim stores it; Cancelar leaves it in the box
// and in the record, and a later Ok stores it.
TEST_F(FormsCadastro, EscInADateBoxAsksAboutTheDateTyped)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    for (const JanelaUnidade &c : kJanelasUnidade)
        for (const char *campo : {"DTFIM", "DTINI"})
            for (const MsgButton resposta : {mbYes, mbCancel}) {
                SCOPED_TRACE(std::string(c.tabela) + " " + campo + (resposta == mbYes ? " Sim" : " Cancelar"));
                conn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.tabela)));
                scripted.clear();
                std::unique_ptr<TFrmRegistroUnidade> f(c.cria());
                f->show();
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
                clica(f->Barra->btnInserir);
                digita(f->edCODIGO_AG, QStringLiteral("1"));
                QTest::keyClick(f->edCODIGO_AG, Qt::Key_Return);
                digita(f->edUNIDADE, QStringLiteral("0201"));
                QTest::keyClick(f->edUNIDADE, Qt::Key_Return);
                const bool fim = QLatin1String(campo) == u"DTFIM";
                if (fim) {
                    digita(f->edDTINI, QStringLiteral("01022025"));
                    QTest::keyClick(f->edDTINI, Qt::Key_Return);
                }
                orb::TEvDBDateEdit *data = fim ? f->edDTFIM : f->edDTINI;
                digita(data, QStringLiteral("28022025"));
                scripted.answer(resposta);
                QTest::keyClick(data, Qt::Key_Escape);
                EXPECT_EQ(textos(), QStringList{kPerguntaSalvar});
                const QString gravados = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '2025-02-28'")
                                             .arg(QLatin1String(c.tabela), QLatin1String(campo));
                if (resposta == mbYes) {
                    EXPECT_FALSE(f->isVisible());
                    EXPECT_EQ(conta(gravados), 1);
                    continue;
                }
                EXPECT_TRUE(f->isVisible());
                EXPECT_EQ(data->displayText(), QStringLiteral("28/02/2025"));
                EXPECT_EQ(conta(gravados), 0);
                scripted.clear();
                clica(f->Barra->BTNOK);
                EXPECT_TRUE(textos().isEmpty()) << textos().join(u'|').toStdString();
                EXPECT_EQ(conta(gravados), 1);
            }

    // The agents' registration date, altered: what Sim keeps is the date typed.
    conn().execute(QStringLiteral("UPDATE ORBQZ_AGENTEPOLITICO SET DATA = '2025-03-15'"));
    scripted.clear();
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->CarregaDaLista();
    clica(f->Barra->btnAlterar);
    digita(f->edDATA, QStringLiteral("20042025"));
    scripted.answer(mbYes);
    QTest::keyClick(f->edDATA, Qt::Key_Escape);
    EXPECT_EQ(textos(), QStringList{kPerguntaSalvar});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE DATA = '2025-04-20'")), 1);
}

// The keyboard of the agents' window: Alt+C is "&Cancelar" alone, the type
// list opens with Alt+Down and the arrows choose in it.
TEST_F(FormsCadastro, AgentsKeyboardCancelsWithAltCAndOpensTheTypeList)
{
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    clica(b.btnInserir);
    digita(f->edNOME, QStringLiteral("ANA"));
    Alt(Qt::Key_C);
    estado(b, false, false);
    EXPECT_FALSE(f->edNOME->text().contains(u'c')) << f->edNOME->text().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);

    clica(b.btnInserir);
    f->cbTIPO->setFocus();
    QTest::keyClicks(f->cbTIPO, QStringLiteral("P")); // "PREFEITO", the first
    QTest::keyClick(f->cbTIPO, Qt::Key_Down, Qt::AltModifier);
    QWidget *lista = f->cbTIPO->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista->isVisible(); }));
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(f->cbTIPO->currentText(), QStringLiteral("VEREADOR"));
}

// "Excluir" and "Excluir Todos" ask first, "Não" the default: a stray Enter
// deletes nothing.
TEST_F(FormsCadastro, DeleteQuestionsDefaultToNo)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    auto a = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.get()));
    clica(a->Barra->btnUltimo);
    clica(a->Barra->btnExcluir); // unanswered: the default button
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().text,
              perguntaExcluir({QStringLiteral("Código: 1"), QStringLiteral("Agente Político: MARIA"),
                               QStringLiteral("CPF: 111.444.777-35"), QStringLiteral("Tipo: PREFEITO")}));
    EXPECT_EQ(scripted.last().buttons, mbYesNo);
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 1);
    a.reset();
    linhaUnidade(conn(), "ORBQZ_GESTOR", 1, 1, 1, QStringLiteral("0201"), orb::Value(QDate(2025, 1, 1)), orb::Value());

    scripted.clear();
    TFrmAgPoliticoGestorUnidade g;
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    clica(g.Barra->btnUltimo);
    clica(g.Barra->btnExcluir);
    clica(g.btnExcluirTodos);
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_EQ(scripted.messages()[1].text, QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"));
    for (const DialogMessage &m : scripted.messages())
        EXPECT_EQ(m.defaultButton, mbNo) << m.text.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_GESTOR")), 1);
}

// The register lists fill their width: the agents' after a search, the
// managers' as the window opens.
TEST_F(FormsCadastro, TheListsFillTheirWidth)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    linhaUnidade(conn(), "ORBQZ_GESTOR", 1, 1, 1, QStringLiteral("0201"), orb::Value(QDate(2025, 1, 1)), orb::Value());
    const auto enche = [](QTableView *g) {
        QCoreApplication::processEvents();
        ASSERT_GT(g->model()->rowCount(), 0);
        EXPECT_GE(g->horizontalHeader()->length(), g->viewport()->width());
    };
    auto a = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.get()));
    QTest::mouseClick(a->PageControl1->tabBar(), Qt::LeftButton, {}, a->PageControl1->tabBar()->tabRect(1).center());
    ASSERT_EQ(a->PageControl1->currentIndex(), 1);
    enche(a->Grade);
    QTest::mouseClick(a->findChild<QPushButton *>(QStringLiteral("btnPesquisar")), Qt::LeftButton);
    enche(a->Grade);
    a.reset();

    TFrmAgPoliticoGestorUnidade g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    enche(g.Grade);
}

// A stored row shows its agent and its unit by name, the unit found by the
// code the row keeps (not by the court's code of the unit).
TEST_F(FormsCadastro, ManagersStoredRowShowsTheUnitsName)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    conn().execute(QStringLiteral("UPDATE TABUNIDADE SET CODAUDESP = '4001' WHERE CODLO = '0201'"));
    linhaUnidade(conn(), "ORBQZ_GESTOR", 1, 1, 1, QStringLiteral("0201"), orb::Value(QDate(2025, 1, 1)), orb::Value());
    TFrmAgPoliticoGestorUnidade g;
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    clica(g.Barra->btnPrimeiro);
    EXPECT_EQ(g.edUNIDADE->text(), QStringLiteral("0201"));
    EXPECT_EQ(g.lblNOME->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(g.lblNOME_UNIDADE->text(), QStringLiteral("GABINETE"));
}

// Ok refuses a row without agent, unit or start date, naming the field and
// focusing it; a search cancelled keeps what was chosen before.
TEST_F(FormsCadastro, ManagersOkNamesTheMissingFieldAndACancelledSearchKeepsTheChoice)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    for (const JanelaUnidade &c : kJanelasUnidade) {
        SCOPED_TRACE(c.tabela);
        scripted.clear();
        std::unique_ptr<TFrmRegistroUnidade> f(c.cria());
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        const BarraCadastro &b = *f->Barra;
        clica(b.btnInserir);
        const struct {
            std::function<void()> preenche;
            const char *mensagem;
            QWidget *foco;
        } passos[] = {
            {[] {}, "É Obrigatorio Preencher o Campo Agente Político!", f->edCODIGO_AG},
            {[&] { digita(f->edCODIGO_AG, QStringLiteral("1")); },
             "É Obrigatorio Preencher o Campo Unidade Orçamentária!", f->edUNIDADE},
            {[&] { digita(f->edUNIDADE, QStringLiteral("0201")); }, "É Obrigatorio Preencher o Campo Data Início!",
             f->edDTINI},
        };
        for (const auto &p : passos) {
            scripted.clear();
            p.preenche();
            Alt(Qt::Key_O);
            EXPECT_EQ(textos(), QStringList{QString::fromUtf8(p.mensagem)});
            EXPECT_EQ(scripted.last().caption, QStringLiteral("Erro"));
            EXPECT_TRUE(p.foco->hasFocus()) << p.mensagem;
            EXPECT_TRUE(b.BTNOK->isEnabled()) << "still editing";
        }
        EXPECT_EQ(f->lblNOME->text(), QStringLiteral("MARIA"));
        EXPECT_EQ(f->lblNOME_UNIDADE->text(), QStringLiteral("GABINETE"));
        // Both searches cancelled: the agent and the unit stay; the agent
        // search waits in its search text.
        bool focoNaPesquisa = false;
        QuandoAparecer<TFrmPesqAgentePublico>([&](TFrmPesqAgentePublico *d) {
            focoNaPesquisa = QTest::qWaitForWindowActive(d) && d->edPesquisa->hasFocus();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        clica(f->btnPesqAgente);
        EXPECT_TRUE(focoNaPesquisa);
        QuandoAparecer<TFrmPesqUnidadeOrc>([](TFrmPesqUnidadeOrc *d) { QTest::keyClick(d, Qt::Key_Escape); });
        clica(f->btnPesqUnidade);
        // Back in the window, the keys in the agent code.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        EXPECT_TRUE(f->edCODIGO_AG->hasFocus());
        EXPECT_EQ(f->lblNOME->text(), QStringLiteral("MARIA"));
        EXPECT_EQ(f->lblNOME_UNIDADE->text(), QStringLiteral("GABINETE"));
        digita(f->edDTINI, QStringLiteral("01012025"));
        clica(b.BTNOK);
        estado(b, false);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO_AG = 1 AND UNIDADE = '0201' AND "
                                       "DTINI = '2025-01-01'")
                            .arg(QString::fromLatin1(c.tabela))),
                  1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.tabela))), 1);
    }
}

// The date that decides the month an agent is sent is required, and what
// is typed there is stored or refused: an impossible date is said and
// never becomes the month's last day.
TEST_F(FormsCadastro, AgentsDateIsRequiredAndAnImpossibleDateIsRefused)
{
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const BarraCadastro &b = *f->Barra;
    clica(b.btnInserir);
    digita(f->edCPF, QStringLiteral("111.444.777-35"));
    digita(f->edNOME, QStringLiteral("MARIA"));
    f->cbTIPO->setFocus();
    QTest::keyClicks(f->cbTIPO, QStringLiteral("P"));
    Alt(Qt::Key_O);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("É Obrigatorio Preencher o Campo Data Cadastro!")});
    EXPECT_TRUE(f->edDATA->hasFocus());
    estado(b, true);

    scripted.clear();
    digita(f->edDATA, QStringLiteral("31022025"));
    QTest::keyClick(f->edDATA, Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Data Inválida: 31/02/2025!")});
    QCoreApplication::processEvents(); // the refused box takes the focus back on the next turn
    EXPECT_TRUE(f->edDATA->hasFocus()) << "the focus stays to mend it";
    scripted.clear();
    Alt(Qt::Key_O);
    EXPECT_FALSE(textos().isEmpty());
    estado(b, true);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);

    scripted.clear();
    digita(f->edDATA, QStringLiteral("28022025"));
    clica(b.BTNOK);
    estado(b, false);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE DATA = '2025-02-28'")), 1);
}

// --- A pick after a refused code; Enter in the agents' search ----------------

// A code the look-up refused stays in its field to be mended; a pick from
// the search then replaces it, in the field and in what "&Ok" saves.
TEST_F(FormsCadastro, ManagersAPickReplacesARefusedCode)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(conn(), 1, 6, QStringLiteral("529.982.247-25"), QStringLiteral("JOANA"), QStringLiteral("5"));
    // The search as a user runs it: the name, Enter, Enter on the row found.
    const auto escolhe = [](TFrmPesquisaCadastro *d, const QString &nome) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->edPesquisa->setFocus();
        QTest::keyClicks(d->edPesquisa, nome);
        QTest::keyClick(d->edPesquisa, Qt::Key_Return);
        QTest::keyClick(d->Grade, Qt::Key_Return);
    };
    for (const JanelaUnidade &c : kJanelasUnidade) {
        SCOPED_TRACE(c.tabela);
        std::unique_ptr<TFrmRegistroUnidade> f(c.cria());
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        clica(f->Barra->btnInserir);
        scripted.clear();
        digita(f->edCODIGO_AG, QStringLiteral("99999"));
        QTest::keyClick(f->edCODIGO_AG, Qt::Key_Tab);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("Código do Agente Político não Encontrada!")});
        QuandoAparecer<TFrmPesqAgentePublico>([&](TFrmPesqAgentePublico *d) { escolhe(d, QStringLiteral("JOANA")); });
        clica(f->btnPesqAgente);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        EXPECT_EQ(f->edCODIGO_AG->text(), QStringLiteral("6"));
        EXPECT_EQ(f->lblNOME->text(), QStringLiteral("JOANA"));

        scripted.clear();
        digita(f->edUNIDADE, QStringLiteral("0209"));
        QTest::keyClick(f->edUNIDADE, Qt::Key_Tab);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("Unidade Orçamentária não Encontrada!")});
        QuandoAparecer<TFrmPesqUnidadeOrc>([&](TFrmPesqUnidadeOrc *d) { escolhe(d, QStringLiteral("SAUDE")); });
        clica(f->btnPesqUnidade);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        EXPECT_EQ(f->edUNIDADE->text(), QStringLiteral("0302"));
        EXPECT_EQ(f->lblNOME_UNIDADE->text(), QStringLiteral("SAUDE"));

        scripted.clear();
        digita(f->edDTINI, QStringLiteral("01012025"));
        clica(f->Barra->BTNOK);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u'|').toStdString();
        estado(*f->Barra, false);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO_AG = 6 AND UNIDADE = '0302'")
                            .arg(QString::fromLatin1(c.tabela))),
                  1);
    }
}

// Enter in the list page's search text searches, as "Pesquisar" does.
TEST_F(FormsCadastro, AgentsEnterInTheSearchTextSearches)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    agente(conn(), 1, 2, QStringLiteral("529.982.247-25"), QStringLiteral("JOAO"), QStringLiteral("5"));
    auto f = abreAgentes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_EQ(f->Grade->model()->rowCount(), 2);
    digita(f->edPesquisa, QStringLiteral("JOAO"));
    QTest::keyClick(f->edPesquisa, Qt::Key_Return);
    EXPECT_EQ(f->Grade->model()->rowCount(), 1);
    EXPECT_TRUE(f->isVisible());
}

// A date typed without its year belongs to the fiscal year open, not to
// the machine's clock.
TEST_F(FormsCadastro, APartialDateTakesTheFiscalYear)
{
    orb::TEvCustomDateEdit::SetToday(QDate(2026, 3, 14));
    std::unique_ptr<TFrmRegistroUnidade> f(kJanelasUnidade[0].cria());
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    clica(f->Barra->btnInserir);
    for (const auto &[digitado, mostrado] :
         {std::pair{"3112", "31/12/2025"}, std::pair{"15", "15/03/2025"}, std::pair{"010226", "01/02/2026"}}) {
        digita(f->edDTINI, QString::fromLatin1(digitado));
        QTest::keyClick(f->edDTINI, Qt::Key_Tab);
        EXPECT_EQ(f->edDTINI->text(), QString::fromLatin1(mostrado)) << digitado;
    }
    orb::TEvCustomDateEdit::SetToday({});
}

// The calendar opened from a date box goes with its window.
TEST_F(FormsCadastro, ManagersCalendarClosesWithTheWindow)
{
    std::unique_ptr<TFrmRegistroUnidade> f(kJanelasUnidade[0].cria());
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    clica(f->Barra->btnInserir);
    // "c" in a date box opens its calendar.
    f->edDTINI->setFocus();
    QTest::keyClick(f->edDTINI, Qt::Key_C);
    orb::TFrmDBDateEdCal *calendario = orb::TFrmDBDateEdCal::Instance();
    ASSERT_TRUE(calendario->isVisible());
    scripted.answer(mbNo);
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(calendario->isVisible());
    // Opened again and the window destroyed while it shows: gone too.
    f.reset(kJanelasUnidade[0].cria());
    f->show();
    clica(f->Barra->btnInserir);
    f->edDTINI->setFocus();
    QTest::keyClick(f->edDTINI, Qt::Key_C);
    ASSERT_TRUE(calendario->isVisible());
    f.reset();
    EXPECT_FALSE(calendario->isVisible());
}
