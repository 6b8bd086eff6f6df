#include "BaseDadosFixture.h"

#include "core/FuncoesGerais.h"
#include "core/IniFile.h"
#include "core/JanelasComunsLogica.h"
#include "core/forms/FrmPrincipalQZ.h"
#include "core/forms/FuncoesForm.h"
#include "core/forms/UFundo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

using orb::Value;

namespace {

// A form that closes itself once shown and tells what it saw.
class FormTeste : public QDialog {
public:
    explicit FormTeste(std::function<void(FormTeste &)> aoMostrar) : m_aoMostrar(std::move(aoMostrar)) {}

protected:
    // The callback is queued, so it runs once the form is on screen and its modal loop is turning.
    // It runs before accept(), while the form is still visible; accept() then ends the loop and
    // control returns to the command that opened the form.
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            if (m_aoMostrar)
                m_aoMostrar(*this);
            accept();
        });
    }

private:
    std::function<void(FormTeste &)> m_aoMostrar;
};

// A child that refuses to close while it is busy, as the export form does
// during a run.
class FormOcupado : public QWidget {
public:
    bool ocupado = true;

protected:
    // An ignored close event makes close() return false and leaves the widget open, which is how
    // the main window learns of the refusal.
    void closeEvent(QCloseEvent *e) override
    {
        if (ocupado)
            e->ignore();
        else
            QWidget::closeEvent(e);
    }
};

// A child that, asked to close while busy, agrees to close once its work
// has stopped (as the export form does when its user answers Sim), or not.
class FormQueParaAntes : public QWidget {
public:
    bool aceita = true;
    // Becomes true at the first request to close; from then on requests are let through.
    bool perguntado = false;

protected:
    // The first request is refused whether or not the form agrees. If it agrees, it marks itself
    // and queues a close of its parent, the MDI subwindow around it. That close brings a second
    // event here, which perguntado now lets pass.
    void closeEvent(QCloseEvent *e) override
    {
        if (perguntado) {
            QWidget::closeEvent(e);
            return;
        }
        e->ignore();
        perguntado = true;
        if (!aceita)
            return;
        // Set only when the form agrees, so a delayed close can be told from a plain refusal.
        setProperty(kFechaAoTerminar, true);
        // The work stops a moment later; then the window closes itself.
        QTimer::singleShot(0, this, [this] { parentWidget()->close(); });
    }
};

// Adds the main window and the register of forms to the database fixture. Tests call registra()
// for the forms they need and abre() to build and show the window.
class Principal : public BaseDadosFixture {
protected:
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        // The last argument is the user's name that the status bar shows as "Usuário: Fulano".
        DefineArgumentos({QStringLiteral("orbqz"), QString(), QStringLiteral("123"), QStringLiteral("Fulano")});
    }
    void TearDown() override
    {
        // The window goes first, while the factories and the database it works with still exist;
        // the base fixture is taken down last.
        janela.reset();
        for (const QString &c : registrados)
            RemoveFormulario(c);
        BaseDadosFixture::TearDown();
    }
    // Remembers the class name so that TearDown() can take the factory out again; otherwise a
    // later test would find the command enabled and get this test's form.
    void registra(const QString &classe, FabricaFormulario f)
    {
        registrados << classe;
        RegistraFormulario(classe, std::move(f));
    }
    // Showing the window is part of the set-up, since its first display does work that tests
    // check. The reference holds until janela is reset or replaced. On a second call the new
    // window is built before the old one is destroyed, so a test that opens several resets janela
    // in between.
    TFrmPrincipalQZ &abre()
    {
        janela = std::make_unique<TFrmPrincipalQZ>(1);
        janela->show();
        return *janela;
    }
    // A multiple-document form with one edit, so the register states touch it.
    static QWidget *formMdi(const QString &nome)
    {
        // Created without a parent: the main window takes the form over when it opens it, and
        // frees it when it closes.
        auto *w = new QWidget;
        w->setObjectName(nome);
        auto *l = new QVBoxLayout(w);
        l->addWidget(new QLineEdit(w));
        return w;
    }
    QStringList registrados;
    std::unique_ptr<TFrmPrincipalQZ> janela;
};

} // namespace

TEST_F(Principal, CreationFillsTheStatusBarAndTheFirstDisplayTheYearsButtons)
{
    TFrmPrincipalQZ &w = abre();
    // Building the window also sets the global pointer through which other code reaches it.
    EXPECT_EQ(FrmPrincipalQZ, &w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tribunal de Dazaru do Estado do Corvália"));
    EXPECT_EQ(w.TextoPainel(0), QStringLiteral("2025"));
    EXPECT_EQ(w.TextoPainel(1), QStringLiteral("PREFEITURA DE UM"));
    EXPECT_EQ(w.TextoPainel(2), QStringLiteral("Versão : ") + VersaoPrograma());
    EXPECT_EQ(w.TextoPainel(3), QStringLiteral("Usuário: Fulano"));
    ASSERT_NE(w.spPortaria, nullptr);
    EXPECT_FALSE(w.spPortaria->isHidden()); // on the MUNICIPAL page
    EXPECT_EQ(w.spPortaria->text(), QStringLiteral(" Portaria nº 928/2024   "));
    EXPECT_EQ(w.Botao(QStringLiteral("spUnidadeOrc"))->text(), QStringLiteral("Gestores por \nUnidade Orçamentária"));
    EXPECT_EQ(w.GrupoBarra->count(), 5);
    EXPECT_TRUE(w.PCenter->isVisible());

    // Every command can be reached with the keyboard: buttons and group headers take focus.
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        // isHidden() is true just for a widget hidden explicitly. Buttons on a group page that is
        // not open at the moment are therefore still checked, which isVisible() would have
        // skipped.
        if (!b->isHidden()) {
            // The bit is tested, not the whole value, because StrongFocus and WheelFocus include
            // TabFocus too.
            EXPECT_TRUE(int(b->focusPolicy()) & Qt::TabFocus) << b->objectName().toStdString();
        }
    }
}

// The caption and its visibility are separate rules: 2023 and 2024 share the 125/2024 text, but it
// shows only from 2024 on, and 2025 changes the text.
TEST_F(Principal, PortariaAndTheSideMarginsFollowTheirRules)
{
    const struct {
        const char *ano;
        bool visivel;
        const char *caption;
    } anos[] = {{"2023", false, " Portaria nº 125/2024   "},
                {"2024", true, " Portaria nº 125/2024   "},
                {"2025", true, " Portaria nº 928/2024   "}};
    for (const auto &a : anos) {
        EXPECT_EQ(PortariaVisivel(QLatin1String(a.ano)), a.visivel) << a.ano;
        EXPECT_EQ(CaptionPortaria(QLatin1String(a.ano)), QString::fromUtf8(a.caption)) << a.ano;
    }
    // Each side margin is half the width beyond 1024, rounded up: 1224 leaves 200, so 100 a side;
    // 1025 leaves 1, so 1; 1920 leaves 896, so 448. At 1024 or less there is no margin.
    const int larguras[][2] = {{1024, 0}, {900, 0}, {1224, 100}, {1025, 1}, {1920, 448}};
    for (const auto &l : larguras)
        EXPECT_EQ(LarguraMargem(l[0]), l[1]) << l[0];
}

// Opened on a large screen and moved to a 1366x768 one, the window fits:
// its side margins follow its width and never hold it wider.
TEST_F(Principal, TheWindowFitsA1366By768Screen)
{
    TFrmPrincipalQZ &w = abre();
    // A maximised window would not take the sizes set below.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1920, 1080);
    // Lets the layout settle at 1920, where the margins are 448 a side, before shrinking. Without
    // this the wide margins might never be applied, and nothing would show whether they hold the
    // window open. At 1366 they should fall to 171 a side, leaving 1024 between them.
    QCoreApplication::processEvents();
    w.resize(1366, 768);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.width(), 1366);
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
}

TEST_F(Principal, OneChildAtATimeAndSairClosesTheChildBeforeTheProgram)
{
    // The command spGerar opens the class TfrmGeraArquivoXML and spAnexo opens TfrmAnexosORB; the
    // object names tell the two forms apart below.
    registra(QStringLiteral("TfrmGeraArquivoXML"), [](QWidget *) { return formMdi(QStringLiteral("gera")); });
    registra(QStringLiteral("TfrmAnexosORB"), [](QWidget *) { return formMdi(QStringLiteral("anexos")); });
    TFrmPrincipalQZ &w = abre();
    w.Executa(QStringLiteral("spGerar"));
    // A QPointer turns null when its object is deleted, so it can tell a freed form from one that
    // was merely closed or hidden.
    QPointer<QWidget> primeira = w.FilhaAtiva();
    ASSERT_FALSE(primeira.isNull());
    EXPECT_EQ(primeira->objectName(), QStringLiteral("gera"));
    EXPECT_FALSE(w.PCenter->isVisible());

    w.Executa(QStringLiteral("spAnexo"));
    EXPECT_TRUE(primeira.isNull()); // closed and freed first
    ASSERT_NE(w.FilhaAtiva(), nullptr);
    EXPECT_EQ(w.FilhaAtiva()->objectName(), QStringLiteral("anexos"));
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);

    // The same button has two meanings: with a child open it closes the child and brings the
    // centre panel back, and with none open it closes the program.
    w.Botao(QStringLiteral("spSair"))->click();
    EXPECT_EQ(w.FilhaAtiva(), nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.PCenter->isVisible());
    w.Botao(QStringLiteral("spSair"))->click();
    EXPECT_FALSE(w.isVisible());
}

// Enter on the main window with no form open ends nothing, wherever the
// focus stands (on "Sair" when the window opens and after a form closes);
// Esc, "Sair" and the close box end the program.
TEST_F(Principal, EnterEndsNothingEscEndsTheProgram)
{
    registra(QStringLiteral("TfrmGeraArquivoXML"), [](QWidget *) { return formMdi(QStringLiteral("gera")); });
    TFrmPrincipalQZ &w = abre();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Sends both the main Enter key and the keypad's to whatever has the focus, or to the window
    // itself when nothing has, and then lets any queued close take effect.
    const auto enter = [&] {
        for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, k);
        QCoreApplication::processEvents();
    };
    enter();
    EXPECT_TRUE(w.isVisible()) << "Enter at the opening";
    // Puts the focus on the exit button on purpose: this is where Enter would do harm if it
    // pressed the focused button.
    w.Botao(QStringLiteral("spSair"))->setFocus();
    enter();
    EXPECT_TRUE(w.isVisible()) << "Enter on Sair";
    w.Executa(QStringLiteral("spGerar"));
    w.Botao(QStringLiteral("spSair"))->click(); // the form closes first
    ASSERT_EQ(w.FilhaAtiva(), nullptr);
    enter();
    EXPECT_TRUE(w.isVisible()) << "Enter after a form closed";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Principal, ABusyChildIsNeitherReplacedNorFreedUntilItClosesItself)
{
    QPointer<FormOcupado> ocupado;
    // The factory stores the new form in the test's own pointer, captured by reference, so the
    // test can change its state and see when it is freed.
    registra(QStringLiteral("TfrmGeraArquivoXML"), [&ocupado](QWidget *) {
        ocupado = new FormOcupado;
        ocupado->setObjectName(QStringLiteral("gera"));
        return static_cast<QWidget *>(ocupado.data());
    });
    registra(QStringLiteral("TfrmAnexosORB"), [](QWidget *) { return formMdi(QStringLiteral("anexos")); });
    TFrmPrincipalQZ &w = abre();
    w.Executa(QStringLiteral("spGerar"));
    ASSERT_FALSE(ocupado.isNull());
    // Another child's command, Sair and the window's close all leave it be.
    w.Executa(QStringLiteral("spAnexo"));
    w.Botao(QStringLiteral("spSair"))->click();
    // The child's refusal must travel up: close() on the main window returns false too.
    EXPECT_FALSE(w.close());
    // Delivers pending deleteLater() requests at once. Had one of the three attempts scheduled the
    // busy form for deletion, the next check would find the pointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(ocupado.isNull());
    EXPECT_EQ(w.FilhaAtiva(), ocupado.data());
    EXPECT_TRUE(w.isVisible());
    // Once it is free, the next command replaces it.
    ocupado->ocupado = false;
    w.Executa(QStringLiteral("spAnexo"));
    EXPECT_TRUE(ocupado.isNull());
    ASSERT_NE(w.FilhaAtiva(), nullptr);
    EXPECT_EQ(w.FilhaAtiva()->objectName(), QStringLiteral("anexos"));
}

// The main window's close button while a child is busy: when the child
// agrees to stop and close, the program closes after it, as asked; when it
// does not, the program stays open.
TEST_F(Principal, TheWindowsCloseWaitsForABusyChildThatAgreedAndThenCloses)
{
    for (const bool aceita : {false, true}) {
        SCOPED_TRACE(aceita);
        QPointer<FormQueParaAntes> filha;
        // Registered anew in each pass, since the lambda refers to that pass's own filha and
        // aceita.
        registra(QStringLiteral("TfrmGeraArquivoXML"), [&](QWidget *) {
            filha = new FormQueParaAntes;
            filha->aceita = aceita;
            return static_cast<QWidget *>(filha.data());
        });
        TFrmPrincipalQZ &w = abre();
        w.Executa(QStringLiteral("spGerar"));
        ASSERT_FALSE(filha.isNull());
        // Returns false in both passes, because the form refuses its first request even when it
        // agrees to stop. The difference shows only after the events below have run.
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        // The child's close, its deletion and the program's own close follow one another through
        // queued events, so several rounds are needed. Deferred deletions are sent explicitly
        // because processEvents() called from a test does not necessarily deliver them.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (aceita) {
            EXPECT_TRUE(filha.isNull());
            EXPECT_FALSE(w.isVisible()) << "the program closes after its child";
        } else {
            ASSERT_FALSE(filha.isNull());
            EXPECT_TRUE(w.isVisible());
            // Makes the form accept further close requests, so it refuses nothing while the window
            // is destroyed below.
            filha->perguntado = true;
        }
        // Ends this window before the next pass builds another; abre() alone would have both alive
        // for a moment.
        janela.reset();
    }
}

TEST_F(Principal, ACommandWithoutItsFormStaysDisabledThroughTheRegisterStates)
{
    registra(QStringLiteral("TfrmGeraArquivoXML"), [](QWidget *) { return formMdi(QStringLiteral("gera")); });
    TFrmPrincipalQZ &w = abre();
    // No factory is registered for this button's form, TFrmAgPolitico, so it must start out
    // disabled.
    QToolButton *agentes = w.Botao(QStringLiteral("spAgentes"));
    ASSERT_NE(agentes, nullptr);
    EXPECT_FALSE(agentes->isEnabled());
    EXPECT_FALSE(w.Acao(QStringLiteral("mnAcertaFornecedor"))->isEnabled());
    EXPECT_FALSE(w.Acao(QStringLiteral("mnIncorporador"))->isEnabled());
    // The collector's commands open no registered form, so they are enabled with nothing
    // registered for them.
    EXPECT_TRUE(w.Acao(QStringLiteral("mnAbrirColetor"))->isEnabled());
    EXPECT_TRUE(w.Acao(QStringLiteral("mnCaminhoColetor"))->isEnabled());
    // Hidden entries are part of the menus without showing.
    EXPECT_FALSE(w.Acao(QStringLiteral("mnRelReceitaDeducao"))->isVisible());
    EXPECT_FALSE(w.Acao(QStringLiteral("mnInutilizados"))->isVisible());

    w.Executa(QStringLiteral("spGerar"));
    QWidget *form = w.FilhaAtiva();
    ASSERT_NE(form, nullptr);
    // Editing disables the commands and navigation enables them again. The second step must not
    // simply enable everything: a command without a form has to stay off.
    ModoEdicao(form);
    EXPECT_FALSE(w.Botao(QStringLiteral("spGerar"))->isEnabled());
    ModoNavegacao(form);
    EXPECT_TRUE(w.Botao(QStringLiteral("spGerar"))->isEnabled());
    EXPECT_FALSE(agentes->isEnabled());
    agentes->click();
    // The backdrop of level 1 accompanies a modal form, so its absence shows that the click opened
    // nothing.
    EXPECT_EQ(FundoDoNivel(1), nullptr);

    // Its form arrives later: the command comes alive.
    registrados << QStringLiteral("TFrmAgPolitico");
    // Here the window's own RegistraFormulario() is called, not the fixture's helper, so the class
    // name was added to registrados by hand for TearDown().
    int mostrado = 0;
    w.RegistraFormulario(QStringLiteral("TFrmAgPolitico"), [&](QWidget *) {
        return new FormTeste([&](FormTeste &) {
            ++mostrado;
            EXPECT_NE(FundoDoNivel(1), nullptr); // modal over the backdrop
        });
    });
    EXPECT_TRUE(agentes->isEnabled());
    // The form is modal and closes itself, so click() returns only after it has come and gone; the
    // counter and the backdrop can be checked straight away.
    agentes->click();
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(FundoDoNivel(1), nullptr);
}

TEST_F(Principal, SignatoriesAnswerAProgrammaticClickAndTheRelationshipFormShowsOnlyItsTab)
{
    int assinaturas = 0;
    registra(QStringLiteral("TFDefineAssina"), [&](QWidget *) {
        return new FormTeste([&](FormTeste &) {
            ++assinaturas;
            EXPECT_EQ(FundoDoNivel(1), nullptr); // plain modal
        });
    });
    QStringList visiveis;
    QString titulo;
    bool primeiroAcesso = false;
    registra(QStringLiteral("TFM9"), [&](QWidget *) {
        // Runs while the form is shown, after the main window has set its title, tabs and
        // property; the lists are refilled at each opening, so the checks see the latest one.
        auto *f = new FormTeste([&](FormTeste &f) {
            visiveis.clear();
            auto *abas = f.findChild<QTabWidget *>();
            for (int i = 0; i < abas->count(); ++i)
                if (abas->isTabVisible(i))
                    visiveis << abas->widget(i)->objectName();
            titulo = f.findChild<QLabel *>(QStringLiteral("pNome"))->text();
            primeiroAcesso = f.property("PrimeiroAcesso").toBool();
        });
        auto *l = new QVBoxLayout(f);
        auto *nome = new QLabel(f);
        nome->setObjectName(QStringLiteral("pNome"));
        l->addWidget(nome);
        auto *abas = new QTabWidget(f);
        // The tabs carry the object names by which the main window picks which of them to show;
        // the label pNome receives the title.
        for (const char *n : {"tConta", "tReceita", "tDespesa", "tabOrcamentaria", "tabDeducao", "tFichaExtra"}) {
            auto *p = new QWidget(abas);
            p->setObjectName(QLatin1String(n));
            abas->addTab(p, QLatin1String(n));
        }
        l->addWidget(abas);
        return f;
    });
    TFrmPrincipalQZ &w = abre();
    ASSERT_NE(w.SbAssinaturas, nullptr);
    w.SbAssinaturas->click();
    EXPECT_EQ(assinaturas, 1);

    w.Acao(QStringLiteral("mnRelReceitaOrcamentaria"))->trigger();
    EXPECT_EQ(visiveis, QStringList{QStringLiteral("tabOrcamentaria")});
    EXPECT_EQ(titulo, QStringLiteral("   Relacionamento da Receita Orçamentária"));
    // PrimeiroAcesso is true at the first opening of this form and false at the next, although a
    // different menu entry opens it then.
    EXPECT_TRUE(primeiroAcesso);
    w.Acao(QStringLiteral("mnRelExtra"))->trigger();
    EXPECT_EQ(visiveis, QStringList{QStringLiteral("tFichaExtra")});
    EXPECT_FALSE(primeiroAcesso);
    // The hidden main menu's entry keeps "FICHAS EXTRAORÇAMENTÁRIAS" as designed.
    w.Executa(QStringLiteral("mnDespesaExtra"));
    EXPECT_EQ(visiveis, (QStringList{QStringLiteral("tDespesa"), QStringLiteral("tFichaExtra")}));
}

// The first display fixes the client's own rows: another client's rows stay
// as they were, and another client's codes already moved stop no move of
// this client's.
TEST_F(Principal, TheFirstDisplayFixesTheCourtCodesOfItsOwnClientOnly)
{
    // The rows go in before the window opens, because its first display makes the corrections.
    // Client 1 has a code in BALCO_ORB with none in COD_ORB, and it is to be moved: 333903000 ends
    // up in COD_ORB and BALCO_ORB becomes null. Client 2 has rows of the same kinds, which must
    // come out unchanged, including the one whose COD_ORB is already filled.
    conn().executeScript(QStringLiteral(R"(
        INSERT INTO ORBQZ_ORDENADOR (PK_ORBQZ_ORDENADOR, DB, CODIGO, UNIDADE) VALUES (-1, 1, 1, '');
        INSERT INTO ORBQZ_ORDENADOR (PK_ORBQZ_ORDENADOR, DB, CODIGO, UNIDADE) VALUES (-2, 2, 2, '');
        INSERT INTO ORBQZ_ORDENADOR (PK_ORBQZ_ORDENADOR, DB, CODIGO, UNIDADE) VALUES (-3, 1, 3, '0201');
        INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, BALCO_ORB, COD_ORB) VALUES (-1, 1, 1, '333903000', NULL);
        INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, BALCO_ORB, COD_ORB) VALUES (-2, 2, 2, '319011000', '319011');
        INSERT INTO RECDIS (PK_RECDIS, DB, FICHA, BALCO_ORB, COD_ORB) VALUES (-1, 1, 1, '411250000', '');
        INSERT INTO RECDIS (PK_RECDIS, DB, FICHA, BALCO_ORB, COD_ORB) VALUES (-2, 2, 2, '417180000', NULL);
    )"));
    abre();
    // Turns each row into one comma-separated string and writes NULL as "null", so that it cannot
    // be mistaken for blank text in the comparisons.
    auto texto = [&](const QString &sql) {
        QStringList r;
        for (const auto &row : conn().query(sql).rows) {
            QStringList c;
            for (const Value &v : row)
                c << (v.isNull() ? QStringLiteral("null") : v.toString());
            r << c.join(u',');
        }
        return r;
    };
    EXPECT_EQ(texto(QStringLiteral("SELECT CODIGO, UNIDADE FROM ORBQZ_ORDENADOR ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1,null"), QStringLiteral("2,"), QStringLiteral("3,0201")}));
    EXPECT_EQ(texto(QStringLiteral("SELECT FICHA, COD_ORB, BALCO_ORB FROM DESDIS ORDER BY FICHA")),
              (QStringList{QStringLiteral("1,333903000,null"), QStringLiteral("2,319011,319011000")}));
    EXPECT_EQ(texto(QStringLiteral("SELECT FICHA, COD_ORB, BALCO_ORB FROM RECDIS ORDER BY FICHA")),
              (QStringList{QStringLiteral("1,411250000,null"), QStringLiteral("2,null,417180000")}));
}

TEST_F(Principal, TheValidatorAndTheFixerStartAsProgramsOrSayWhatIsMissing)
{
    // The functions below join file names straight onto this path, so it ends with a slash.
    const QString programa = pasta.path() + u'/';
    // With no path configured, the default is built from the year, and a missing file is reported
    // in a message.
    AbreColetorVidude(programa, QStringLiteral("2025"));
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().text,
              QStringLiteral("O arquivo C:\\ValidadorVidude2025\\ValidadorVidude.bat não foi encontrado! "
                             "Verifique se o Coletor Vidude foi instalado corretamente ou se o caminho "
                             "do arquivo esta definido corretamente!"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("ATENÇÃO"));

    // A configured program runs in its own folder, with no shell between.
    QDir().mkpath(programa + QStringLiteral("coletor dir"));
    // Both the folder and the file have a space in their names, which a shell would split if the
    // path were passed through one unquoted.
    const QString script = programa + QStringLiteral("coletor dir/Validador Vidude.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to a relative name, so the place where rodou.txt appears shows the
        // folder it was started in.
        f.write("#!/bin/sh\npwd > rodou.txt\n");
    }
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    GravaCaminhoColetor(programa, script);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Parâmetro Salvo Com Sucesso!"));
    EXPECT_EQ(CaminhoColetor(programa, QStringLiteral("2025")), script);
    const int antes = int(scripted.messages().size());
    AbreColetorVidude(programa, QStringLiteral("2025"));
    // A successful start says nothing, so the number of messages must stay the same.
    EXPECT_EQ(int(scripted.messages().size()), antes);
    const QString marca = programa + QStringLiteral("coletor dir/rodou.txt");
    // The program runs on its own and may finish after the call returns; the loop waits for its
    // file for up to 100 times 20 ms, two seconds.
    for (int i = 0; i < 100 && !QFile::exists(marca); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marca));
    // An empty path falls back to the default.
    GravaCaminhoColetor(programa, QString());
    EXPECT_EQ(CaminhoColetor(programa, QStringLiteral("2024")),
              QStringLiteral("C:\\ValidadorVidude2024\\ValidadorVidude.bat"));

    // Clears the earlier messages so that the count of one below concerns this call.
    scripted.clear();
    AcertaCadastrosDuplicados(programa);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.last().text.contains(ArquivoAcertaDuplicados(programa)));
    EXPECT_TRUE(scripted.last().text.endsWith(QStringLiteral("Salve em: ") + programa))
        << scripted.last().text.toStdString();
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Atenção"));

    // A fixer saved by hand runs only when it matches the installation's checksum.
    const QString fixer = ArquivoAcertaDuplicados(programa);
    {
        QFile f(fixer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntouch acertou.txt\n");
    }
    QFile::setPermissions(fixer, QFile::permissions(fixer) | QFileDevice::ExeOwner);
    IniFile ini(programa + QStringLiteral("NUVE.INI"));
    // Stores a checksum that is not the file's own: the call must answer with the "não confere"
    // message.
    ini.writeString(QStringLiteral("ORBQZ"), QStringLiteral("SHA256_ACERTA_DUPLICADOS"), QString(64, u'0'));
    scripted.clear();
    AcertaCadastrosDuplicados(programa);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("não confere"))) << scripted.last().text.toStdString();
    QFile f(fixer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The checksum is now computed from the file itself and stored as hexadecimal text, the form
    // in which the setting is compared, so the same file is accepted.
    ini.writeString(QStringLiteral("ORBQZ"), QStringLiteral("SHA256_ACERTA_DUPLICADOS"),
                    QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    scripted.clear();
    AcertaCadastrosDuplicados(programa);
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
    // No message alone would not show that the fixer ran; the file it creates does, again waited
    // for up to two seconds.
    for (int i = 0; i < 100 && !QFile::exists(programa + QStringLiteral("acertou.txt")); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(programa + QStringLiteral("acertou.txt")));
}

// The mere presence of a file named like orbqz_9.exe in the program's folder switches the title.
// The file here is empty: its modification date goes into the title, followed by the version
// passed in, which the title without the marker leaves out.
TEST_F(Principal, TheUpdateMarkerGivesTheFamilysCaption)
{
    const QString programa = pasta.path() + u'/';
    EXPECT_EQ(TituloPrincipal(programa, QStringLiteral("1.2.3.4")),
              QStringLiteral("Tribunal de Dazaru do Estado do Corvália"));
    QFile f(programa + QStringLiteral("orbqz_9.exe"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString t = TituloPrincipal(programa, QStringLiteral("1.2.3.4"));
    EXPECT_TRUE(t.startsWith(QStringLiteral("NUVE 8.0 - MODULO ORB-QZ - Atualizado dia ")
                             + QFileInfo(f).lastModified().toString(QStringLiteral("dd/MM/yyyy"))))
        << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral("   Versão : 1.2.3.4"))) << t.toStdString();
}
