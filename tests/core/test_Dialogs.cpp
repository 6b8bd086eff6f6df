/*
 * Checks the program's message and text-entry functions twice over: against a scripted object that
 * records what it is asked and answers from a queue, and against the Qt object that opens real
 * boxes. ScopedDialogs or setDialogs() decides which object the free functions such as
 * MessageBox() talk to, so each test puts its own in force first. The Qt tests call show(), which
 * blocks until the box closes; the code that inspects and closes the box is therefore queued on a
 * timer before the call and runs inside the box's own event loop.
 */
#include "ImprimeQt.h"
#include "core/Dialogs.h"
#include "core/EsperaRelatorio.h"
#include "core/forms/QtDialogs.h"

#include "core/ScriptedDialogs.h"
#include <QTest>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// No answer is queued, so each call returns the ID of its default button, and the recorded message
// shows how the flag word was split into buttons, default and icon.
TEST(Dialogs, MessageBoxFlagsGiveButtonsIconAndDefault)
{
    struct Caso {
        unsigned flags;
        MsgButtons botoes;
        MsgButton padrao;
        MsgIcon icone;
        int semResposta; // what the default answers
    };
    // MB_DEFBUTTONn counts along the buttons of the set: with MB_YESNO the second is No, so the
    // answer is IDNO; with MB_YESNOCANCEL the third is Cancel, so IDCANCEL. Without such a flag
    // the first button is the default. A row with just an icon flag still gets an OK button, and
    // MB_TASKMODAL changes none of the fields checked here.
    const Caso casos[] = {
        {MB_OK, mbOK, mbOK, MsgIcon::None, IDOK},
        {MB_ICONINFORMATION, mbOK, mbOK, MsgIcon::Information, IDOK},
        {MB_YESNO | MB_ICONQUESTION, mbYesNo, mbYes, MsgIcon::Question, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, mbYesNo, mbNo, MsgIcon::Question, IDNO},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, mbYesNoCancel, mbCancel, MsgIcon::Warning, IDCANCEL},
        {MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL, mbOKCancel, mbOK, MsgIcon::Error, IDOK},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, mbRetry | mbCancel, mbCancel, MsgIcon::None, IDCANCEL},
        {MB_ABORTRETRYIGNORE, mbAbortRetryIgnore, mbAbort, MsgIcon::None, IDABORT},
    };
    for (const auto &c : casos) {
        // A fresh recorder for each row keeps the count of one message, checked below, about this
        // row alone.
        ScriptedDialogs d;
        ScopedDialogs escopo(d);
        EXPECT_EQ(MessageBox(QStringLiteral("texto"), QStringLiteral("Título"), c.flags), c.semResposta) << c.flags;
        ASSERT_EQ(d.messages().size(), 1u);
        const DialogMessage &m = d.last();
        EXPECT_EQ(m.style, MsgStyle::Box);
        EXPECT_EQ(m.caption, QStringLiteral("Título"));
        EXPECT_EQ(m.buttons, c.botoes) << c.flags;
        EXPECT_EQ(m.defaultButton, c.padrao) << c.flags;
        EXPECT_EQ(m.icon, c.icone) << c.flags;
    }
}

// Queued answers are used up first in, first out, one for each message, and the default answers
// once the queue is empty.
TEST(Dialogs, ScriptedAnswersComeInOrder)
{
    ScriptedDialogs d;
    ScopedDialogs escopo(d);
    d.answer(mbNo);
    d.answer(mbYes);
    // Were the queue read from its other end, this call would take the Yes and return IDYES.
    EXPECT_EQ(MessageBox(QStringLiteral("1"), QStringLiteral("PUBLICAR WEB ?"), MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageDlg(QStringLiteral("2"), mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("3"), mtWarning, mbYesNo, mbNo), mrNo); // queue empty: the default
    // A closed box counts as its cancel button.
    d.answer(mbNone);
    // The default button of MB_OKCANCEL is OK, so IDCANCEL can come only from the queued mbNone
    // and not from the fallback.
    EXPECT_EQ(MessageBox(QStringLiteral("4"), QString(), MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(d.texts(), (QStringList{"1", "2", "3", "4"}));
    // Index 1 is the call with text "2": mtConfirmation turned into the question icon, and Yes
    // became the default because the call named none.
    EXPECT_EQ(d.messages()[1].style, MsgStyle::Dialog);
    EXPECT_EQ(d.messages()[1].icon, MsgIcon::Question);
    EXPECT_EQ(d.messages()[1].defaultButton, mbYes);
}

// With nothing queued, the result shows which default MessageDlg picks when the caller gives none:
// OK if the set has it, else Yes, and Abort for a set with neither. An empty set still answers
// mrOk.
TEST(Dialogs, MessageDlgDefaultIsOkThenYes)
{
    ScriptedDialogs d;
    ScopedDialogs escopo(d);
    EXPECT_EQ(MessageDlg(QStringLiteral("a"), mtInformation, mbOKCancel), mrOk);
    EXPECT_EQ(MessageDlg(QStringLiteral("b"), mtConfirmation, mbYesNoCancel), mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("c"), mtError, mbAbortRetryIgnore), mrAbort);
    EXPECT_EQ(MessageDlg(QStringLiteral("d"), mtCustom, mbNone), mrOk);
}

TEST(Dialogs, PlainMessagesTextEntriesAndPleaseWait)
{
    ScriptedDialogs d;
    ScopedDialogs escopo(d);
    // ShowMessage takes no caption, so the application's name stands in for it.
    ShowMessage(QStringLiteral("Parâmetro Salvo Com Sucesso!"));
    EXPECT_EQ(d.last().style, MsgStyle::Plain);
    EXPECT_EQ(d.last().caption, QApplication::applicationName());

    // std::nullopt plays a user who cancels the entry. InputBox has no way to report that and
    // returns the default it was given, whereas InputQuery below returns false.
    d.answerInput(std::nullopt);
    EXPECT_EQ(InputBox(QStringLiteral("Nova Pasta"), QStringLiteral("Digite o Nome:"), QStringLiteral("Nova Pasta")),
              QStringLiteral("Nova Pasta"));
    d.answerInput(QStringLiteral("Relatórios"));
    EXPECT_EQ(InputBox(QStringLiteral("Nova Pasta"), QStringLiteral("Digite o Nome:"), QStringLiteral("Nova Pasta")),
              QStringLiteral("Relatórios"));
    // The variable is both the initial text and the result, so a cancelled entry must leave it as
    // it was; the two different words make either outcome visible.
    QString valor = QStringLiteral("antes");
    d.answerInput(std::nullopt);
    EXPECT_FALSE(InputQuery(QStringLiteral("c"), QStringLiteral("p"), valor));
    EXPECT_EQ(valor, QStringLiteral("antes"));
    d.answerInput(QStringLiteral("depois"));
    EXPECT_TRUE(InputQuery(QStringLiteral("c"), QStringLiteral("p"), valor));
    EXPECT_EQ(valor, QStringLiteral("depois"));
    // InputBox and InputQuery are recorded in the same list: two calls of each make four.
    ASSERT_EQ(d.inputs().size(), 4u);
    EXPECT_EQ(d.inputs()[0].prompt, QStringLiteral("Digite o Nome:"));

    {
        // The inner block limits the life of the wait handle: its destruction closes the wait. The
        // recorder's entry outlives it, which lets the checks after the block read the last
        // maximum and progress.
        auto espera = dialogs().pleaseWait(QStringLiteral("Gerando"));
        espera->setMaximum(10);
        espera->setProgress(3);
        ASSERT_EQ(d.waits().size(), 1u);
        EXPECT_TRUE(d.waits()[0]->open);
    }
    EXPECT_FALSE(d.waits()[0]->open);
    EXPECT_EQ(d.waits()[0]->maximum, 10);
    EXPECT_EQ(d.waits()[0]->progress, 3);
}

TEST(Dialogs, WithoutDialogsTheDefaultAnswers)
{
    // With no dialogs object in force, a question must not block or fail but answer with its
    // default. The previous object is kept and put back at the end because the setting is shared
    // with the tests that run later.
    Dialogs *antes = setDialogs(nullptr);
    EXPECT_EQ(MessageBox(QStringLiteral("sem janela"), QStringLiteral("t"), MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("d")), QStringLiteral("d"));
    setDialogs(antes);
}

// The labels are compared with their accelerator marks, and the lone carriage return in the text
// must reach the box as a line feed.
TEST(QtDialogs, ShowsPortugueseButtonsAndAnswersTheOnePressed)
{
    QtDialogs qt;
    DialogMessage m;
    m.caption = QStringLiteral("Definir Assinaturas?");
    m.text = QStringLiteral("linha um\rlinha dois");
    m.icon = MsgIcon::Question;
    m.buttons = mbYesNo;
    m.defaultButton = mbNo;
    QString titulo, texto, padrao;
    QStringList rotulos;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Everything is copied into the test's own variables while the box is open, since the
        // checks run after show() has returned. The click comes last because it ends the box.
        titulo = box->windowTitle();
        texto = box->text();
        padrao = box->defaultButton()->text();
        for (auto *b : box->buttons())
            rotulos << b->text();
        for (auto *b : box->buttons())
            if (b->text() == u"&Sim")
                b->click();
    });
    EXPECT_EQ(qt.show(m), mbYes);
    EXPECT_EQ(titulo, QStringLiteral("Definir Assinaturas?"));
    EXPECT_EQ(texto, QStringLiteral("linha um\nlinha dois"));
    EXPECT_EQ(padrao, QStringLiteral("&Não"));
    // Qt orders the buttons by the conventions of the platform, so the labels are sorted before
    // they are compared.
    rotulos.sort();
    EXPECT_EQ(rotulos, (QStringList{"&Não", "&Sim"}));
}

// A refusal shown before any window of the program (a second copy's) stays
// above the other programs' windows; one a window of the program owns does
// not need to.
TEST(QtDialogs, ABoxNoWindowOwnsStaysAboveTheOtherPrograms)
{
    QtDialogs qt;
    // Four cases are run: with and without a window of the program, each with and without a
    // details text, because the hint must not depend on how much the box shows.
    for (const bool comJanela : {false, true}) {
        SCOPED_TRACE(comJanela);
        std::unique_ptr<QWidget> janela;
        if (comJanela) {
            janela = std::make_unique<QWidget>();
            janela->show();
        }
        for (const bool detalhes : {false, true}) {
            if (janela) {
                // The box of the previous pass took the activation, so the window is made active
                // again before each message.
                janela->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
            }
            DialogMessage m;
            m.caption = QStringLiteral("Erro na Base de Dados");
            m.text = QStringLiteral("A Base de Dados do sistema está em uso por outro programa neste momento.");
            m.details = detalhes ? QStringLiteral("detalhe") : QString();
            m.icon = MsgIcon::Error;
            bool noTopo = false, ativa = false;
            // Becoming the active window depends on the window system and takes a moment, hence 50
            // ms here where other tests use 0. Both flags start as false, so a callback that never
            // ran cannot satisfy the activation check.
            QTimer::singleShot(50, [&] {
                QWidget *box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                noTopo = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                ativa = QApplication::activeWindow() == box;
                QTest::keyClick(box, Qt::Key_Escape);
            });
            qt.show(m);
            EXPECT_EQ(noTopo, !comJanela) << detalhes;
            EXPECT_TRUE(ativa) << detalhes;
        }
    }
}

TEST(QtDialogs, OwnCaptionsAndAnEscapeThatAnswersNoButton)
{
    QtDialogs qt;
    DialogMessage m;
    m.caption = QStringLiteral("DIARIO ORB");
    m.text = QStringLiteral("rateio");
    m.buttons = mbYesNo;
    // A caption replaces just the label; the button keeps its identity, and pressing "&Vou
    // efetuar!" would still answer mbYes.
    m.captions = {{mbYes, QStringLiteral("&Vou efetuar!")}, {mbNo, QStringLiteral("&Já efetuei!")}};
    m.escapeAnswers = false;
    QStringList rotulos;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // buttons() also lists buttons that are in the box but hidden, so just those the user
        // would see are collected.
        for (auto *b : box->buttons())
            if (b->isVisibleTo(box))
                rotulos << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Escape closes the box without standing for No, which lets the caller tell "closed" from
    // "answered No".
    EXPECT_EQ(qt.show(m), mbNone);
    rotulos.sort();
    EXPECT_EQ(rotulos, (QStringList{"&Já efetuei!", "&Vou efetuar!"}));

    // With the standard escape, Escape answers No.
    m.escapeAnswers = true;
    QTimer::singleShot(0, [&] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(qt.show(m), mbNo);
}

// A short message under a long title: the box is as wide as its whole
// title, whatever icon and text it shows.
TEST(QtDialogs, ASmallBoxKeepsItsWholeTitle)
{
    QtDialogs qt;
    for (const MsgIcon icone : {MsgIcon::Information, MsgIcon::Question, MsgIcon::None}) {
        DialogMessage m;
        m.caption = QStringLiteral("ORB-QZ - Relacionamento da Receita Orçamentária [VIDUDE]");
        m.text = QStringLiteral("Ok");
        m.icon = icone;
        int largura = 0;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            // The width is read while the box is on screen, before Escape ends it.
            largura = box->width();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        qt.show(m);
        // The title is measured in bold, which is wider than the normal weight, to leave room for
        // title bars drawn in bold. The box must be strictly wider than that.
        QFont negrito = QApplication::font();
        negrito.setBold(true);
        EXPECT_GT(largura, QFontMetrics(negrito).horizontalAdvance(m.caption)) << int(icone);
    }
}

} // namespace

// A message a modal window asks for sits on that window, not behind it on
// the main window, whichever window has the focus at the moment.
TEST(QtDialogs, AMessageBelongsToTheModalWindowThatAsked)
{
    QWidget principal;
    principal.setObjectName(QStringLiteral("FrmPrincipalQZ"));
    principal.show();
    QDialog modal(&principal);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    // Starts as null, so a box without a parent fails the final check, just as one placed on the
    // main window does.
    QWidget *pai = nullptr;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        pai = box->parentWidget();
        // The OK button may be Qt's standard one or one added by hand; falling back to the first
        // button closes the box either way, and show() can return.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().first()->click();
    });
    QtDialogs qt;
    DialogMessage m;
    m.text = QStringLiteral("Informações Salvas com Sucesso!");
    qt.show(m);
    EXPECT_EQ(pai, &modal);
}

// A question asked while a report is being prepared hides its wait window,
// which comes back at the work's next row.
TEST(QtDialogs, AQuestionDuringAReportHidesItsWaitWindow)
{
    QtDialogs qt;
    ScopedDialogs escopo(qt);
    EsperaRelatorio espera(0, 0);
    ASSERT_TRUE(espera.Mostrando());
    // Starts as true, so the check after show() fails if the callback never ran.
    bool mostravaNaPergunta = true;
    QTimer::singleShot(0, [&] {
        mostravaNaPergunta = espera.Mostrando();
        // The default button is the No chosen below, which is why show() is expected to return
        // mbNo.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->defaultButton() ? box->defaultButton()->click() : box->buttons().first()->click();
    });
    DialogMessage m;
    m.text = QStringLiteral("Deseja definir as assinaturas agora?");
    m.buttons = mbYesNo;
    m.defaultButton = mbNo;
    EXPECT_EQ(qt.show(m), mbNo);
    EXPECT_FALSE(mostravaNaPergunta);
    espera.step(1, 10);
    EXPECT_TRUE(espera.Mostrando());
}
