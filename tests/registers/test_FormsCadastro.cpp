// The three register windows driven by the keyboard and the mouse as a user
// drives them: insert (a bad CPF refused where the window checks one), save,
// edit, cancel and delete, with the confirm and cancel buttons enabled
// exactly while editing.

#include "CadastrosFixture.h"

#include "components/TEvDBDateEdit.h"
#include "registers/forms/UAgPolitico.h"
#include "registers/forms/UAgPoliticoGestorUnidade.h"
#include "registers/forms/UAgPoliticoOrdenador.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace orb::cadastros;

namespace {

class FormsCadastro : public test::CadastrosFixture {
protected:
    void SetUp() override
    {
        CadastrosFixture::SetUp();
        conn().execute(QStringLiteral("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO) VALUES (1, 10, 'PREFEITURA', 1)"));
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
    // other commands only while browsing.
    static void estado(const BarraCadastro &b, bool editando)
    {
        EXPECT_EQ(b.BTNOK->isEnabled(), editando);
        EXPECT_EQ(b.BTNCANCEL->isEnabled(), editando);
        for (QPushButton *p : {b.btnInserir, b.btnAlterar, b.btnExcluir, b.btnVoltar, b.btnPrimeiro, b.btnImportar})
            EXPECT_EQ(p->isEnabled(), !editando) << p->objectName().toStdString();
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
    estado(b, false);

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

    clica(b.btnExcluir);
    estado(b, false);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")), 0);
}

// Managers and authorizers share the window: the agent and the unit typed
// and looked up on leaving them, the dates typed, then the same cycle.
TEST_F(FormsCadastro, ManagersAndAuthorizersInsertEditCancelAndDelete)
{
    agente(conn(), 1, 1, QStringLiteral("111.444.777-35"), QStringLiteral("MARIA"), QStringLiteral("1"));
    struct Caso {
        const char *tabela;
        std::function<TFrmRegistroUnidade *()> cria;
    };
    const Caso casos[] = {
        {"ORBQZ_GESTOR", [] { return new TFrmAgPoliticoGestorUnidade; }},
        {"ORBQZ_ORDENADOR", [] { return new TFrmAgPoliticoOrdenador; }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela);
        scripted.clear();
        const QString tabela = QString::fromLatin1(c.tabela);
        std::unique_ptr<TFrmRegistroUnidade> f(c.cria());
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        const BarraCadastro &b = *f->Barra;
        estado(b, false);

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
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = 1 AND CODIGO_AG = 1 AND UNIDADE = '0201' AND "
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

        clica(b.btnExcluir);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)), 0);
    }
}

// Texts pasted into the register: control characters never reach the
// database, and a character the database cannot hold is refused naming its
// field, the record left unsaved.
TEST_F(FormsCadastro, DISABLED_AgentsTextsTakeWhatTheDatabaseHolds)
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
    f->cbTIPO->setCurrentIndex(0);
    clica(b.BTNOK);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("O campo \"NOME\" contém um caractere que o banco de dados não aceita: "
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
