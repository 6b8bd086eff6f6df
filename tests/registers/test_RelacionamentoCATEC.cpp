/*
 * Tests how budget categories are tied to the codes of the court's table, first through
 * TRelacionamentoCATEC alone and then through its window. A test inserts categories and, when it
 * needs one, writes the court's XML file before building the object. Mostra loads the categories
 * in use into cdsCategoria, edits stay there as pending changes, and Salva writes them to
 * TABCATEC. Answers to questions are queued in scripted before the call that asks, and the
 * messages shown are read back from it.
 */
#include "RelacionamentoFixture.h"

#include "registers/RelacionamentoCATEC.h"
#include "registers/forms/FormsRelacionamento.h"
#include "registers/forms/GradeRelacionamento.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace orb::cadastros::test {
namespace {

// Adds to the base fixture the rows a category needs to count as in use, a writer for the court's
// table and a reader for the stored code. The path from arquivo is handed over even when no file
// was written there, which is how a test runs without the court's table.
class Categorias : public BaseRelacionamento {
protected:
    void SetUp() override
    {
        BaseRelacionamento::SetUp();
        insere("DESDIS",
               {{"FICHA", orb::Value(1)}, {"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(QStringLiteral("N"))}});
    }
    // A category; in use when a commitment names it.
    void categoria(const char *catec, const char *elemento, const char *desdobro, bool emUso,
                   const orb::Value &cod = orb::Value())
    {
        // COD_ORB is null unless a test passes a code, which stands for a category not yet tied to
        // the court's table.
        insere("TABCATEC", {{"CATEC", orb::Value(QString::fromLatin1(catec))},
                            {"ELEMENTO", orb::Value(QString::fromLatin1(elemento))},
                            {"DESDOBRO", orb::Value(QString::fromLatin1(desdobro))},
                            {"NOME", orb::Value(QStringLiteral("CATEGORIA ") + QString::fromLatin1(catec))},
                            {"COD_ORB", cod}});
        // Without this commitment the category exists in TABCATEC, but Mostra does not list it.
        if (emUso)
            insere("DESPES", {{"PKEMP", orb::Value(++m_pkemp)},
                              {"FICHA", orb::Value(1)},
                              {"CATEC", orb::Value(QString::fromLatin1(catec))}});
    }
    // Reads the database and not the dataset, so it shows what was saved; a category without a
    // code gives a null value.
    orb::Value codigo(const char *catec)
    {
        return valor(QStringLiteral("SELECT COD_ORB FROM TABCATEC WHERE CATEC = '%1'").arg(QString::fromLatin1(catec)));
    }
    QString arquivo() const { return pasta() + QStringLiteral("ORBQZ_SUBELEMDESP_2025.XML"); }
    // Each row is given in the order ELEMENTO, SUB, DESCRICAO. The file name here and the one in
    // arquivo have to stay equal, or the form will find no table.
    void tribunal(const std::vector<QStringList> &linhas)
    {
        arquivoTribunal(QStringLiteral("ORBQZ_SUBELEMDESP_2025.XML"),
                        {QStringLiteral("ELEMENTO"), QStringLiteral("SUB"), QStringLiteral("DESCRICAO")}, linhas);
    }
    // Moves the dataset to a category, since AplicaEscolha, LimpaAtual and Pedido work on the
    // current row.
    bool vaiPara(TRelacionamentoCATEC &f, const char *catec)
    {
        return f.cdsCategoria.cds.locate(QStringLiteral("CATEC"), orb::Value(QString::fromLatin1(catec)));
    }
    int m_pkemp = 0;
};

// Each category keeps its own code: two modalities of one element and
// sub-element, and a category out of use, are written apart.
TEST_F(Categorias, SaveWritesEachCategoryByItsOwnKey)
{
    categoria("3.3.90.30.01", "30", "01", true, orb::Value(QStringLiteral("3.3.90.30.001")));
    categoria("3.3.50.30.01", "30", "01", true);
    categoria("3.3.91.30.01", "30", "01", false, orb::Value(QStringLiteral("3.3.91.30.001")));
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    ASSERT_EQ(f.cdsCategoria.cds.recordCount(), 2);
    ASSERT_TRUE(vaiPara(f, "3.3.50.30.01"));
    // The choice is only the sub-element and the rest comes from the category, so 3.3.50.30.01
    // with 002 becomes 3.3.50.30.002. The other two categories share element 30 and sub-element
    // 01, so a save keyed on those two would write this code to them as well.
    f.AplicaEscolha(QStringLiteral("002"));
    ASSERT_TRUE(vaiPara(f, "3.3.90.30.01"));
    f.LimpaAtual();
    scripted.answer(mbYes); // the cleared code is saved empty
    ASSERT_TRUE(f.Salva());
    EXPECT_EQ(codigo("3.3.50.30.01"), orb::Value(QStringLiteral("3.3.50.30.002")));
    EXPECT_TRUE(codigo("3.3.90.30.01").isNull());
    EXPECT_EQ(codigo("3.3.91.30.01"), orb::Value(QStringLiteral("3.3.91.30.001")));
    ASSERT_EQ(scripted.texts().size(), 2);
    EXPECT_TRUE(scripted.texts()[0].startsWith(QStringLiteral("As categorias abaixo ficarão sem a Categoria ORB:")));
    EXPECT_EQ(scripted.texts()[1], QStringLiteral("Arquivos alterados com sucesso!"));
}

// The first category is valid and the second is refused by the database, so the test fails if
// Salva keeps the part that went through. Both codes stay null, and the user gets the refusal
// alone, without the success text.
TEST_F(Categorias, AFailedSaveWritesNothingAndIsReported)
{
    categoria("3.3.90.30.01", "30", "01", true);
    categoria("3.3.90.39.01", "39", "01", true);
    recusa("TABCATEC", "NEW.ELEMENTO = '39' AND NEW.COD_ORB IS NOT NULL");
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    for (const char *c : {"3.3.90.30.01", "3.3.90.39.01"}) {
        ASSERT_TRUE(vaiPara(f, c));
        f.AplicaEscolha(QStringLiteral("001"));
    }
    EXPECT_FALSE(f.Salva());
    EXPECT_TRUE(codigo("3.3.90.30.01").isNull());
    EXPECT_TRUE(codigo("3.3.90.39.01").isNull());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.last().text.contains(QStringLiteral("RECUSADO PELO TESTE")));
    EXPECT_FALSE(scripted.texts().contains(QStringLiteral("Arquivos alterados com sucesso!")));
}

// The court's element is looked for without leading zeros and the code
// is built from CATEC's first seven characters and the court's row.
TEST_F(Categorias, AutomaticCorrelationByElementAndSubElement)
{
    tribunal({{QStringLiteral("1"), QStringLiteral("02"), QStringLiteral("APOSENTADORIAS")},
              {QStringLiteral("30"), QStringLiteral("01"), QStringLiteral("COMBUSTIVEIS")}});
    categoria("3.1.90.01.02", "01", "02", true);
    categoria("3.3.90.30.01", "30", "01", true);
    categoria("3.3.90.39.05", "39", "05", true, orb::Value(QStringLiteral("3.3.90.39.005")));
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    scripted.answer(mbNo);
    f.CorrelacionaAutomaticamente();
    EXPECT_EQ(f.cdsCategoria.cds.changeCount(), 0);
    scripted.answer(mbYes);
    f.CorrelacionaAutomaticamente();
    struct Caso {
        const char *catec;
        const char *cod;
    };
    // For 3.1.90.01.02 the first seven characters are "3.1.90.", and the court's row adds 1 and
    // 02, giving 3.1.90.1.02. Element 39 is not in the table, so that category keeps the code it
    // had and is named in the closing message.
    for (const Caso &c : {Caso{"3.1.90.01.02", "3.1.90.1.02"}, Caso{"3.3.90.30.01", "3.3.90.30.01"},
                          Caso{"3.3.90.39.05", "3.3.90.39.005"}}) {
        ASSERT_TRUE(vaiPara(f, c.catec));
        EXPECT_EQ(f.cdsCategoria.cds.fieldByName(QStringLiteral("COD_ORB")).asString(), QString::fromLatin1(c.cod))
            << c.catec;
    }
    EXPECT_EQ(scripted.waits().size(), 1u);
    ASSERT_EQ(scripted.messages().size(), 3u); // the two questions, then what was done
    EXPECT_TRUE(
        scripted.last().text.contains(QStringLiteral("3.3.90.39.05: elemento 39 não consta da tabela do ORB-QZ")))
        << scripted.last().text.toStdString();
}

// With no file at the path, Situacao answers SemTabela, a case apart from NaoEncontrado, so a code
// is not called wrong when there was nothing to compare it with. The automatic pass, though
// accepted, gives the message and changes no row.
TEST_F(Categorias, WithoutTheCourtFileTheCorrelationStopsWithTheMessage)
{
    categoria("3.3.90.30.01", "30", "01", true);
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    EXPECT_EQ(f.Situacao(QStringLiteral("30"), QStringLiteral("3.3.90.30.001")), SituacaoCodigo::SemTabela);
    scripted.answer(mbYes);
    f.CorrelacionaAutomaticamente();
    EXPECT_EQ(scripted.last().caption, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(scripted.last().text, QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                                                   "Arquivos Auxiliares (Durede)\r\rInstale a Atualização "));
    EXPECT_EQ(f.cdsCategoria.cds.changeCount(), 0);
}

// Descriptions come from the row's element and the code's characters 11
// to 13; a typed code the table lacks is kept with a warning.
TEST_F(Categorias, DescriptionsAndTypedCodes)
{
    tribunal({{QStringLiteral("30"), QStringLiteral("001"), QStringLiteral("COMBUSTIVEIS")}});
    categoria("3.3.90.30.01", "30", "01", true);
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    orb::ds::ClientDataSet &ds = f.cdsCategoria.cds;
    const PedidoListaCATEC p = f.Pedido();
    EXPECT_EQ(p.elemento, QStringLiteral("30"));
    EXPECT_EQ(p.desdobro, QStringLiteral("01"));
    EXPECT_EQ(p.status, QStringLiteral("3.3.90.30.01 - ELEMENTO (30)  CATEGORIA 3.3.90.30.01"));
    f.AplicaEscolha(QStringLiteral("001"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("COD_ORB")).asString(), QStringLiteral("3.3.90.30.001"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NDESDO_ORB")).displayText(), QStringLiteral("COMBUSTIVEIS"));
    EXPECT_TRUE(scripted.messages().empty());
    // A typed code takes effect with the post of the row. 009 is not listed under element 30, so
    // the warning is shown, the code stays and the description goes blank.
    ds.edit();
    ds.fieldByName(QStringLiteral("COD_ORB")).setAsString(QStringLiteral("3.3.90.30.009"));
    ds.post();
    EXPECT_EQ(scripted.texts(),
              QStringList{QStringLiteral("Categorias Econômicas não encontrada na tabela do ORB-QZ!")});
    EXPECT_EQ(ds.fieldByName(QStringLiteral("COD_ORB")).asString(), QStringLiteral("3.3.90.30.009"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NDESDO_ORB")).displayText(), QString());
    // The mask's dots with blanks between them count as an empty code, not as one the table lacks.
    EXPECT_EQ(f.Situacao(QStringLiteral("30"), QStringLiteral(" . .  .  .")), SituacaoCodigo::Vazio);
    EXPECT_EQ(f.Situacao(QStringLiteral("30"), QStringLiteral("3.3.90.30.009")), SituacaoCodigo::NaoEncontrado);
}

// The court's table as another program leaves it: a change log whose rows
// are originals (RowState 1), one of them followed by its change. Each row
// is the table's, the changed one with its new description.
TEST_F(Categorias, ACourtTableWrittenAsOriginalsGivesItsDescriptions)
{
    QByteArray linhas;
    // Row i gets element 30 + i % 10 and sub-element i / 10 in three digits: row 7 is 37/000 and
    // row 999 is 39/099. Each pair occurs once, so a description identifies its row.
    for (int i = 0; i < 1000; ++i) {
        linhas += "<ROW RowState=\"1\" ELEMENTO=\"" + QByteArray::number(30 + i % 10) + "\" SUB=\""
                  + QByteArray::number(i / 10).rightJustified(3, '0') + "\" DESCRICAO=\"SUBELEMENTO "
                  + QByteArray::number(i) + "\"/>";
        // The change row carries only DESCRICAO. Its element and sub-element have to come from the
        // original just before it, so it must be written directly after row 7.
        if (i == 7)
            linhas += "<ROW RowState=\"8\" DESCRICAO=\"ALTERADO\"/>";
    }
    QFile f(arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"ELEMENTO\" fieldtype=\"string\" WIDTH=\"2\"/><FIELD attrname=\"SUB\" "
            "fieldtype=\"string\" WIDTH=\"3\"/><FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA>"
            + linhas + "</ROWDATA></DATAPACKET>");
    // Closing flushes the file; the form opens it by path and could otherwise read it cut short.
    f.close();
    TRelacionamentoCATEC form(conn(), arquivo());
    form.Mostra();
    EXPECT_EQ(form.Descricao(QStringLiteral("30"), QStringLiteral("3.3.90.30.000")), QStringLiteral("SUBELEMENTO 0"));
    EXPECT_EQ(form.Descricao(QStringLiteral("37"), QStringLiteral("3.3.90.37.000")), QStringLiteral("ALTERADO"));
    EXPECT_EQ(form.Descricao(QStringLiteral("39"), QStringLiteral("3.3.90.39.099")), QStringLiteral("SUBELEMENTO 999"));
    EXPECT_EQ(form.Situacao(QStringLiteral("30"), QStringLiteral("3.3.90.30.100")), SituacaoCodigo::NaoEncontrado);
}

// The court writes its sub-elements with two digits, the grid's mask with
// three: the codes meet as numbers, so descriptions show and a wrong code
// is marked.
TEST_F(Categorias, CourtCodesAreComparedAsTheCourtWritesThem)
{
    tribunal({{QStringLiteral("14"), QStringLiteral("00"), QStringLiteral("DIARIAS")},
              {QStringLiteral("30"), QStringLiteral("99"), QStringLiteral("OUTROS MATERIAIS")},
              {QStringLiteral("1"), QStringLiteral("02"), QStringLiteral("APOSENTADORIAS")}});
    categoria("3.3.90.14.00", "14", "00", true);
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    struct Caso {
        const char *elemento, *codigo, *descricao;
        SituacaoCodigo situacao;
    };
    // In 3.3.90.14.000 the 000 meets the court's 00 as zero, and element 01 meets the court's 1
    // likewise. 3.3.90.14.10 shows that 10 does not pass for 00. Descricao is empty both for a
    // code not found and for the blank mask, so only Situacao tells the two apart.
    for (const Caso &c : {Caso{"14", "3.3.90.14.000", "DIARIAS", SituacaoCodigo::Encontrado},
                          Caso{"30", "3.3.90.30.099", "OUTROS MATERIAIS", SituacaoCodigo::Encontrado},
                          Caso{"01", "3.1.90.01.002", "APOSENTADORIAS", SituacaoCodigo::Encontrado},
                          Caso{"30", "3.3.90.30.001", "", SituacaoCodigo::NaoEncontrado},
                          Caso{"14", "3.3.90.14.10", "", SituacaoCodigo::NaoEncontrado},
                          Caso{"14", " . .  .  .", "", SituacaoCodigo::Vazio}}) {
        const QString e = QString::fromLatin1(c.elemento), cod = QString::fromLatin1(c.codigo);
        EXPECT_EQ(f.Descricao(e, cod), QString::fromLatin1(c.descricao)) << c.codigo;
        EXPECT_EQ(f.Situacao(e, cod), c.situacao) << c.codigo;
    }
}

// Runs the same logic through the real window with key events, so the grid's mask and editor take
// part. One category in use is set up, already with a code the table holds, and it is row 0 of the
// grid.
class FormCategorias : public Categorias {
protected:
    void SetUp() override
    {
        Categorias::SetUp();
        tribunal({{QStringLiteral("14"), QStringLiteral("00"), QStringLiteral("DIARIAS")}});
        categoria("3.3.90.14.00", "14", "00", true, orb::Value(QStringLiteral("3.3.90.14.000")));
        form = std::make_unique<TFrmRelacionarCATEC>(conn(), arquivo());
        form->show();
        form->activateWindow();
        // The typing helper sends keys to the widget that has the focus, which needs an active
        // window; the set-up stops here if it does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grade = form->findChild<GradeRelacionamento *>(QStringLiteral("grdCategoria"));
        ASSERT_NE(grade, nullptr);
        for (int c = 0; c < grade->modelo()->columnCount(); ++c)
            if (grade->modelo()->fieldAt(c)->fieldName() == u"COD_ORB")
                colunaCodigo = c;
        ASSERT_GE(colunaCodigo, 0);
    }
    void TearDown() override
    {
        // The window was built on the fixture's connection, so it is destroyed before the base
        // class tears down.
        form.reset();
        Categorias::TearDown();
    }
    // Types into the code cell of the first row: the first key opens the
    // editor, the rest go where the focus is, then Enter.
    void digitaCodigo(const QString &teclas, bool apagaTudo = false)
    {
        // teclas needs at least one character, as the first is sent apart. With apagaTudo the text
        // typed only opens the editor, and everything in it is deleted before Enter.
        grade->setFocus();
        grade->setCurrentIndex(grade->modelo()->index(0, colunaCodigo));
        QTest::keyClick(grade, teclas.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        // If the focus is still on the grid, no editor opened and the remaining keys would go to
        // the wrong widget.
        ASSERT_NE(editor, grade);
        QTest::keyClicks(editor, teclas.mid(1));
        if (apagaTudo) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid takes the edit on its next turn
    }
    QString celula() { return grade->modelo()->index(0, colunaCodigo).data().toString(); }
    void salva() { QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnSalvar")), Qt::LeftButton); }
    std::unique_ptr<TFrmRelacionarCATEC> form;
    GradeRelacionamento *grade = nullptr;
    int colunaCodigo = -1;
};

// Letters are swallowed where they are typed: letters alone leave the
// stored code as it was, a stray letter among digits leaves the digits.
TEST_F(FormCategorias, LettersAreRefusedAndTheStoredCodeStays)
{
    EXPECT_EQ(form->logica().cdsCategoria.cds.fieldByName(QStringLiteral("NDESDO_ORB")).displayText(),
              QStringLiteral("DIARIAS"));
    digitaCodigo(QStringLiteral("abc"));
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
    EXPECT_EQ(celula(), QStringLiteral("3.3.90.14.000"));
    EXPECT_EQ(form->logica().cdsCategoria.cds.changeCount(), 0);
    scripted.clear();
    salva();
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Arquivos alterados com sucesso!")});
    EXPECT_EQ(codigo("3.3.90.14.00"), orb::Value(QStringLiteral("3.3.90.14.000")));
}

// Of 3390a14001 the digits 339014001 remain, and the mask spreads them as 3.3.90.14.001. The table
// of this fixture has only 00 under element 14, so the code has no counterpart there and keeps its
// three digits when stored.
TEST_F(FormCategorias, AStrayLetterAmongTheDigitsIsSwallowedAndTheDigitsKept)
{
    digitaCodigo(QStringLiteral("3390a14001"));
    EXPECT_EQ(celula(), QStringLiteral("3.3.90.14.001"));
    scripted.clear();
    salva();
    EXPECT_EQ(scripted.texts().last(), QStringLiteral("Arquivos alterados com sucesso!"));
    EXPECT_EQ(codigo("3.3.90.14.00"), orb::Value(QStringLiteral("3.3.90.14.001")));
}

// An emptied code is painted as missing, and saving it asks first.
TEST_F(FormCategorias, AnEmptiedCodeIsPaintedAndItsSaveAsked)
{
    // The digit only opens the editor; what is entered in the end is an empty cell, and that gives
    // no warning, unlike a code the table lacks.
    digitaCodigo(QStringLiteral("1"), true);
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();
    EXPECT_TRUE(TRelacionamentoCATEC::CodigoVazio(celula()))
        << celula().toStdString() << " | " << scripted.texts().join(u'|').toStdString();
    // corCelula gets a field name and no row, so the dataset is placed on the emptied row first.
    form->logica().cdsCategoria.cds.first();
    EXPECT_EQ(grade->corCelula(QStringLiteral("COD_ORB"), false), std::optional<QColor>(QColor(255, 128, 128)));

    // The question names the category with the code stored until now, and its default button is
    // No. Refusing leaves the database as it was while the cleared cell stays pending, so the
    // second save can be accepted and write null.
    scripted.answer(mbNo);
    salva();
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().text, QStringLiteral("As categorias abaixo ficarão sem a Categoria ORB:\r3.3.90.14.00 "
                                                   "(era 3.3.90.14.000)\r\rDeseja salvar assim mesmo?"));
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    EXPECT_EQ(codigo("3.3.90.14.00"), orb::Value(QStringLiteral("3.3.90.14.000")));

    scripted.clear();
    scripted.answer(mbYes);
    salva();
    EXPECT_EQ(scripted.texts().last(), QStringLiteral("Arquivos alterados com sucesso!"));
    EXPECT_TRUE(codigo("3.3.90.14.00").isNull());
}

// Esc with unsaved edits asks: Cancelar keeps the window and the edit,
// Não closes without writing; with nothing changed it just closes.
TEST_F(FormCategorias, EscAsksBeforeDroppingEdits)
{
    form->logica().AplicaEscolha(QStringLiteral("99"));
    scripted.answer(mbCancel);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(scripted.last().text, QStringLiteral("Deseja salvar as alterações?"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_GT(form->logica().cdsCategoria.cds.changeCount(), 0);
    scripted.answer(mbNo);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(codigo("3.3.90.14.00"), orb::Value(QStringLiteral("3.3.90.14.000")));

    scripted.clear();
    form->show();
    // Mostra loads the stored rows again, so the edit dropped above is no longer pending and Esc
    // has nothing to ask.
    form->logica().Mostra();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(scripted.messages().empty());
    EXPECT_FALSE(form->isVisible());
}

// --- One stored form of a code, whatever path set it ------------------------

// The court's table writes its elements and sub-elements with two digits,
// and the export reads the sub-element in characters 11 and 12 of the code:
// typed, picked or correlated, a code is stored in that form. The
// automatic pass leaves a code the table holds with its sub-element,
// correlates the others, and says what it skipped and why.
TEST_F(Categorias, EveryPathStoresTheCourtsFormAndTheAutomaticPassSaysWhatItSkipped)
{
    tribunal({{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("APOSENTADORIAS")},
              {QStringLiteral("11"), QStringLiteral("00"), QStringLiteral("VENCIMENTOS")},
              {QStringLiteral("11"), QStringLiteral("99"), QStringLiteral("OUTROS")},
              {QStringLiteral("30"), QStringLiteral("01"), QStringLiteral("COMBUSTIVEIS")}});
    // The five categories cover the outcomes of the pass: one without a code that the table can
    // give, two whose code the table holds, one whose sub-element is missing and one whose element
    // is missing.
    categoria("3.1.90.01.02", "01", "02", true);
    categoria("3.1.90.11.00", "11", "00", true, orb::Value(QStringLiteral("3.1.90.11.99")));
    categoria("3.1.90.11.01", "11", "01", true, orb::Value(QStringLiteral("3.1.90.11.000")));
    categoria("3.3.90.30.07", "30", "07", true);
    categoria("3.3.90.39.05", "39", "05", true);
    TRelacionamentoCATEC f(conn(), arquivo());
    f.Mostra();
    orb::ds::ClientDataSet &ds = f.cdsCategoria.cds;
    // Moves to the category as well as reading it, so the row stays current for the edits that
    // follow. It checks with EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    const auto codigoDe = [&](const char *catec) {
        EXPECT_TRUE(vaiPara(f, catec)) << catec;
        return ds.fieldByName(QStringLiteral("COD_ORB")).asString();
    };

    // Typed with the mask's three digits, picked with the court's two: one form.
    ASSERT_TRUE(vaiPara(f, "3.1.90.11.00"));
    // 000 and 099 are the same numbers as the court's 00 and 99, so the code is rewritten:
    // 3.1.90.11.000 becomes 3.1.90.11.00 and 3.1.90.11.099 becomes 3.1.90.11.99.
    ds.edit();
    ds.fieldByName(QStringLiteral("COD_ORB")).setAsString(QStringLiteral("3.1.90.11.000"));
    ds.post();
    EXPECT_EQ(codigoDe("3.1.90.11.00"), QStringLiteral("3.1.90.11.00"));
    ds.edit();
    ds.fieldByName(QStringLiteral("COD_ORB")).setAsString(QStringLiteral("3.1.90.11.099"));
    ds.post();
    // Read before the pick overwrites it; AplicaEscolha then acts on the row codigoDe has just
    // made current.
    const QString digitado = codigoDe("3.1.90.11.00");
    f.AplicaEscolha(QStringLiteral("99"));
    EXPECT_EQ(digitado, QStringLiteral("3.1.90.11.99"));
    EXPECT_EQ(codigoDe("3.1.90.11.00"), digitado);
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'|').toStdString();

    scripted.answer(mbYes);
    f.CorrelacionaAutomaticamente();
    struct Caso {
        const char *catec, *codigo;
    };
    // 3.1.90.11.01 ends with sub-element 00 though its own is 01: a code the table holds wins over
    // the category's sub-element, and only its spelling changes.
    for (const Caso &c : {Caso{"3.1.90.01.02", "3.1.90.01.02"}, // element 01 found as the court writes it
                          Caso{"3.1.90.11.00", "3.1.90.11.99"}, // a right code left alone
                          Caso{"3.1.90.11.01", "3.1.90.11.00"}, // its sub-element kept, in the court's form
                          Caso{"3.3.90.30.07", ""}, Caso{"3.3.90.39.05", ""}}) {
        const QString codigo = codigoDe(c.catec);
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigo)) << c.catec;
        if (!codigo.isEmpty()) {
            EXPECT_FALSE(f.Descricao(ds.fieldByName(QStringLiteral("ELEMENTO")).asString(), codigo).isEmpty())
                << c.catec;
        }
    }
    // One correlated, two kept and two skipped make the five categories. The one whose code went
    // from 000 to 00 counts as kept.
    EXPECT_EQ(scripted.last().text,
              QStringLiteral("Correlação automática concluída.\r\rCategorias correlacionadas: 1\r"
                             "Categorias que já tinham um código da tabela do ORB-QZ (mantido): 2\r\r"
                             "Categorias não correlacionadas (2):\r"
                             "3.3.90.30.07: desdobramento 07 do elemento 30 não consta da tabela do ORB-QZ\r"
                             "3.3.90.39.05: elemento 39 não consta da tabela do ORB-QZ"));

    // What is saved is what the export reads: the court's sub-element in characters 11 and 12.
    scripted.clear();
    ASSERT_TRUE(f.Salva());
    EXPECT_EQ(codigo("3.1.90.11.01"), orb::Value(QStringLiteral("3.1.90.11.00")));
    // mid counts from 0, so mid(10, 2) is characters 11 and 12. 3.1.90.11.99 gives 99, where the
    // mask's 3.1.90.11.099 would give 09.
    EXPECT_EQ(codigo("3.1.90.11.00").toString().mid(10, 2), QStringLiteral("99"));
    EXPECT_EQ(codigo("3.1.90.01.02").toString().mid(10, 2), QStringLiteral("02"));
}

} // namespace
} // namespace orb::cadastros::test
