/*
 * Checks the frame the annexes share: header and signature lines, captions chosen by tag, the PDF
 * in the portal folder, the offer to publish it, the SQL filters and the passing of parameters
 * from window to annex. AnexoTeste is a minimal annex that goes through that frame with one row
 * and no query for it. A print starts with Imprime, goes on only if PreparaDados allows it, and
 * leaves its traces in the page texts, the PDF path, the scripted messages and the portal table,
 * where the tests look. A print that asks a question needs its answer queued beforehand.
 */
#include "AnexoFixture.h"

#include "PdfTools.h"
#include "core/Aplicacao.h"
#include "reports/AnexosManuais.h"
#include "reports/forms/RegistroAnexos.h"

#include <QFileInfo>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <functional>

using orb::Value;
namespace rep = orb::report;

namespace {

// The commitments annex's frame with a one-column list of its rows.
class AnexoTeste : public TModuloAnexo {
public:
    // modulo picks the row of the annex table, and with it the legends, the file prefix and the
    // portal code, so this one class can stand in for other annexes.
    explicit AnexoTeste(const QString &modulo = QStringLiteral("TAnexoVIII")) : TModuloAnexo(modulo)
    {
        TituloLinha[0] = QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS");
        TituloLinha[1] = QStringLiteral("RELAÇÃO DE NOTAS EMPENHOS EMITIDAS");
        MontaCabecalho(relatorio.pageHeader);
        // The report keeps the address of a member, which is already built when this body runs. A
        // copy of the object would still point to the rows of the first one.
        relatorio.pipeline = &linhas;
        relatorio.detail.height = 5;
        relatorio.detail.addField(QRectF(0, 0, 40, 5), QStringLiteral("NEMPG"));
        MontaAssinaturas(relatorio.summary, 4);
        linhas.addRow({Value(QStringLiteral("0000123"))});
        cbmes = QStringLiteral("05 - Maio");
        cboent = QStringLiteral("00 - CONSOLIDADO");
        codemp = QStringLiteral("00");
    }
    rep::MemoryPipeline linhas{{QStringLiteral("NEMPG")}};
    bool seguir = true;

protected:
    // Returning false stops Imprime before the preview and the PDF.
    bool PreparaDados() override { return seguir; }
};

// Every field of the parameters, each set apart from its default, so that a
// copy that leaves one out shows by the field's name.
struct CampoDoValor {
    const char *nome;
    std::function<void(ParametrosAnexo &)> define;
};
// The tests walk this table and not the struct, so a field added to ParametrosAnexo is checked
// only once it has a row here. The value in a row must differ from the field's default.
const CampoDoValor camposDoValor[] = {
    {"cbmes", [](ParametrosAnexo &p) { p.cbmes = QStringLiteral("07 - Julho"); }},
    {"vGrupo", [](ParametrosAnexo &p) { p.vGrupo = QStringLiteral("110"); }},
    {"vCodigo", [](ParametrosAnexo &p) { p.vCodigo = QStringLiteral("002"); }},
    {"vFundo", [](ParametrosAnexo &p) { p.vFundo = QStringLiteral("F01"); }},
    {"cboent", [](ParametrosAnexo &p) { p.cboent = QStringLiteral("02 - CAMARA"); }},
    {"codemp", [](ParametrosAnexo &p) { p.codemp = QStringLiteral("02"); }},
    {"dtIni", [](ParametrosAnexo &p) { p.dtIni = QDate(2025, 7, 1); }},
    {"dtFim", [](ParametrosAnexo &p) { p.dtFim = QDate(2025, 7, 31); }},
    {"tag", [](ParametrosAnexo &p) { p.tag = 1; }},
    {"TagRelatorio", [](ParametrosAnexo &p) { p.TagRelatorio = 1; }},
    {"Caminho", [](ParametrosAnexo &p) { p.Caminho = QStringLiteral("/tmp/obras/"); }},
    {"Arquivo", [](ParametrosAnexo &p) { p.Arquivo = QStringLiteral("obras-julho.csv"); }},
};

ParametrosAnexo valorCompleto()
{
    ParametrosAnexo p;
    for (const CampoDoValor &c : camposDoValor)
        c.define(p);
    return p;
}

} // namespace

TEST(ParametrosAnexo, TheModuleGivesBackEveryFieldItTookTheChosenFileToo)
{
    for (const CampoDoValor &c : camposDoValor) {
        ParametrosAnexo p;
        c.define(p);
        // Also proves that the comparison looks at this field: if operator== left it out, a lost
        // value would pass the check below unnoticed.
        ASSERT_FALSE(p == ParametrosAnexo()) << c.nome;
        // A new module for each field, so a value left from an earlier round cannot hide a loss.
        TModuloAnexo a(QStringLiteral("TAnexoVIII"));
        a.DefineParametros(p);
        EXPECT_TRUE(a.Parametros() == p) << c.nome;
    }
    // The works spreadsheet as the selection hands it: folder and file.
    ParametrosAnexo planilha;
    planilha.Caminho = QStringLiteral("/tmp/obras/");
    planilha.Arquivo = QStringLiteral("obras-julho.csv");
    TModuloAnexo a(QStringLiteral("TDM_ANEXO_OBRAS"));
    a.DefineParametros(planilha);
    EXPECT_EQ(a.Arquivo, QStringLiteral("obras-julho.csv"));
    EXPECT_EQ(a.Parametros().Arquivo, QStringLiteral("obras-julho.csv"));
    EXPECT_EQ(a.Parametros().Caminho, QStringLiteral("/tmp/obras/"));
    a.DefineParametros(valorCompleto());
    EXPECT_TRUE(a.Parametros() == valorCompleto());
}

TEST(LinhasAnexo, ReferenceEntityAndLinkLines)
{
    // The number and dash are dropped, the accented name is kept and the year comes from the
    // second argument. The names differ in length, so a cut at a fixed width would show.
    struct Ref {
        const char *cbmes, *esperado;
    } refs[] = {
        {"05 - Maio", "Referência : Maio de 2025"}, // shorter than ten characters
        {"03 - Março", "Referência : Março de 2025"},
        {"09 - Setembro", "Referência : Setembro de 2025"},
        {"12 - Dezembro", "Referência : Dezembro de 2025"},
    };
    for (const Ref &r : refs)
        EXPECT_EQ(LinhaReferencia(QString::fromUtf8(r.cbmes), QStringLiteral("2025")), QString::fromUtf8(r.esperado));

    // Entity 00 gets the fixed word Consolidado, not its text from the list. For the others,
    // trailing spaces go and the name is cut to largura characters, the label not counted: with 5,
    // ABCDEFGHIJ becomes ABCDE.
    struct Ent {
        const char *cboent, *codemp;
        int largura;
        const char *esperado;
    } ents[] = {
        {"00 - CONSOLIDADO", "00", 50, "Entidade: Consolidado"},
        {"01 - PREFEITURA MUNICIPAL ", "01", 50, "Entidade: PREFEITURA MUNICIPAL"},
        {"123 - CÂMARA MUNICIPAL", "123", 50, "Entidade: CÂMARA MUNICIPAL"}, // a three-digit entity keeps its name
        {"02 - ABCDEFGHIJ", "02", 5, "Entidade: ABCDE"},
    };
    for (const Ent &e : ents)
        EXPECT_EQ(LinhaEntidade(QString::fromUtf8(e.cboent), QString::fromUtf8(e.codemp), e.largura),
                  QString::fromUtf8(e.esperado));
    // The code is read as a number, so text that is none throws instead of yielding a line.
    EXPECT_THROW(LinhaEntidade(QStringLiteral("XX - ?"), QStringLiteral("XX")), orb::ConversionError);

    // The space after the group is trimmed, and a group made of spaces alone counts as no group in
    // the next check.
    EXPECT_EQ(LinhaVinculo(QStringLiteral("110 "), QStringLiteral("001")),
              QStringLiteral("VINGRUPO = 110 VINCODIGO = 001"));
    EXPECT_EQ(LinhaVinculo(QStringLiteral("   "), QStringLiteral("001")), QString()); // a code alone: hidden
}

TEST(TabelaAnexos, EveryFileAndPortalCodeBelongsToOneAnnex)
{
    // Hold what earlier rows used. Two annexes with one prefix would write the same PDF in the
    // same month, and two with one code would share a portal row, each print replacing the
    // other's.
    QSet<QString> prefixos, codigos, titulos;
    for (const DadosAnexo &a : TabelaAnexos()) {
        if (!a.prefixo.isEmpty()) {
            EXPECT_FALSE(prefixos.contains(a.prefixo)) << a.modulo.toStdString();
            EXPECT_TRUE(a.prefixo.startsWith(QStringLiteral("ORBQZ_ANX")) && a.prefixo.endsWith(u'_'));
            prefixos << a.prefixo;
        }
        if (!a.codigo.isEmpty()) {
            EXPECT_FALSE(codigos.contains(a.codigo)) << a.modulo.toStdString();
            EXPECT_FALSE(titulos.contains(a.titulo)) << a.modulo.toStdString();
            codigos << a.codigo;
            titulos << a.titulo;
        }
    }
    // The class name is not the printed number: TAnexoVIII is headed ANEXO VII among the annexes
    // (index 0) and MODELO XXII among the models (index 1), while its file and portal code use 8.
    const DadosAnexo *viii = DadosDoAnexo(QStringLiteral("TAnexoVIII"));
    ASSERT_NE(viii, nullptr);
    EXPECT_EQ(viii->legenda[0], "ANEXO VII");
    EXPECT_EQ(viii->legenda[1], "MODELO XXII");
    EXPECT_EQ(viii->assinatura[1], "MOD XXII");
    EXPECT_EQ(viii->prefixo, "ORBQZ_ANX08_");
    EXPECT_EQ(viii->codigo, "ANX8");
    EXPECT_EQ(DadosDoAnexo(QStringLiteral("TdmModeloXVIII"))->prefixo, QString()); // preview only
    // The same shift again: the class says XIX, its signatures go under XVIII.
    EXPECT_EQ(DadosDoAnexo(QStringLiteral("TanexoXIX"))->assinatura[0], "XVIII");
}

using ModuloAnexo = AnexoFixture;

// Every annex and model of the lists previews under the title its user
// knows: the publication title, else its caption in the lists; never the
// class's name.
TEST_F(ModuloAnexo, EveryPreviewIsTitledWithItsAnnexsTitle)
{
    // A title here takes the place of d->titulo in the comparison, for the modules that preview
    // under their caption in the lists.
    const struct {
        const char *modulo, *titulo;
    } semPublicacao[] = {
        {"TAnexoXVI", "Metas e Prioridades (Art. 2º)"},
        {"TdmModelo29_D277", "DEMONSTRATIVO SINTÉTICO DAS DAZARU INTEGRANTES DO ATIVO IMOBILIZADO E INTANGÍVEL"},
        {"TdmModeloXVIII", "MODELO XVIII"},
        {"TAnexoIFUNDEF", "ANEXO I"},
    };
    int vistos = 0;
    for (const AnexoDasListas &a : AnexosDasListas()) {
        // Entries without a factory have nothing to build and are passed over. vistos counts the
        // rest, so the test fails if too few are left to prove anything.
        if (!a.modulo.cria)
            continue;
        const std::string classe = a.modulo.classe.toStdString();
        std::unique_ptr<TModuloAnexo> m = a.modulo.cria();
        ASSERT_TRUE(m) << classe;
        ++vistos;
        const DadosAnexo *d = DadosDoAnexo(a.modulo.classe);
        ASSERT_NE(d, nullptr) << classe;
        QString esperado = d->titulo;
        for (const auto &s : semPublicacao)
            if (a.modulo.classe == QLatin1String(s.modulo))
                esperado = QString::fromUtf8(s.titulo);
        EXPECT_FALSE(esperado.isEmpty()) << classe << ": a row without title";
        EXPECT_EQ(m->relatorio.caption, esperado) << classe;
        EXPECT_FALSE(m->relatorio.caption.contains(a.modulo.classe)) << classe;
    }
    EXPECT_GE(vistos, 25);
}

TEST_F(ModuloAnexo, CaptionsByListAndTheHeaderLines)
{
    DefineTituloAnexos(QStringLiteral("Portaria nº 928/2024"));
    struct Caso {
        // 0 stands for the annex list and 1 for the model list; the tag picks the matching entry
        // of both legenda and TituloLinha.
        int tag;
        const char *legenda, *titulo;
    } casos[] = {
        {0, "ANEXO VII", "RELAÇÃO DE EMPENHOS EMITIDOS"},
        {1, "MODELO XXII", "RELAÇÃO DE NOTAS EMPENHOS EMITIDAS"},
    };
    for (const Caso &c : casos) {
        AnexoTeste a;
        a.tag = c.tag;
        a.Imprime();
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(c.legenda))) << pagina.join(u'|').toStdString();
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(c.titulo)));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Anexos - Portaria nº 928/2024")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Referência : Maio de 2025")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Entidade: Consolidado")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("PREFEITURA DE UM")));
        // Searches the joined page for a piece of text, where contains on the list would want a
        // whole text equal to it; a link line with any values would be caught.
        EXPECT_FALSE(pagina.join(u'|').contains(QStringLiteral("VINGRUPO"))); // no group: no link line
    }

    AnexoTeste v;
    v.vGrupo = QStringLiteral("110");
    v.vCodigo = QStringLiteral("002");
    v.cboent = QStringLiteral("01 - PREFEITURA");
    v.codemp = QStringLiteral("01");
    v.Imprime();
    EXPECT_TRUE(pagina.contains(QStringLiteral("VINGRUPO = 110 VINCODIGO = 002")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Entidade: PREFEITURA")));

    AnexoTeste parado;
    parado.seguir = false; // the annex stopped (a question answered so)
    previas = 0;
    parado.Imprime();
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(parado.ArquivoPDF().isEmpty());
}

TEST_F(ModuloAnexo, SignatureRegionsFollowTheShowFlagsOfTheCurrentRecord)
{
    struct Caso {
        bool esq, cen, dir;
    } casos[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, false}};
    for (const Caso &c : casos) {
        assinaturas(QStringLiteral("0"), QStringLiteral("VII"), c.esq, c.cen, c.dir);
        // Has to come before the print: it makes the matching record current, and the regions take
        // their show flags from that record. The record was stored under entity "0", and asking
        // for "00" finds it.
        ASSERT_TRUE(geral->VerificaAssinatura(QStringLiteral("00"), QStringLiteral("VII")));
        AnexoTeste a;
        a.Imprime();
        EXPECT_EQ(pagina.contains(QStringLiteral("NOME ESQUERDA")), c.esq);
        EXPECT_EQ(pagina.contains(QStringLiteral("CARGO CENTRO")), c.cen);
        EXPECT_EQ(pagina.contains(QStringLiteral("NOME DIREITA")), c.dir);
    }
    // No signatories and the user goes on without them: no region.
    scripted.answer(mbNo);
    // The call still returns true, so absent signatories do not hold the print back; it only
    // leaves no record to fill the regions.
    ASSERT_TRUE(geral->VerificaAssinatura(QStringLiteral("05"), QStringLiteral("VII")));
    AnexoTeste a;
    a.Imprime();
    EXPECT_FALSE(pagina.join(u'|').contains(QStringLiteral("NOME ")));
}

TEST_F(ModuloAnexo, PdfInThePortalFolderReplacedByTheNextPrint)
{
    AnexoTeste a;
    a.Imprime();
    // Made of the exercise year, the client's folder, the annex's prefix and the month number,
    // here 05 from "05 - Maio".
    const QString esperado =
        RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/ORBQZ_ANX08_05.PDF");
    EXPECT_EQ(a.ArquivoPDF(), esperado);
    QStringList paginas = orb::test::pdfPages(esperado);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("ANEXO VII")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Referência : Maio de 2025")));
    // The document is titled as the annex is published.
    EXPECT_EQ(orb::test::pdfInfo(esperado, QStringLiteral("Title")),
              QStringLiteral("ORB-QZ - Anexo 08 - Relação de Empenhos Emitidos"));

    // The model list's print of the same annex and month has the same prefix, so it goes to the
    // same path.
    AnexoTeste b;
    b.tag = 1;
    b.Imprime();
    EXPECT_EQ(b.ArquivoPDF(), esperado);
    paginas = orb::test::pdfPages(esperado);
    // Still one page: the second print replaces the document and does not add to it.
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("MODELO XXII")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("ANEXO VII")));

    AnexoTeste outro(QStringLiteral("TanexoXXII"));
    outro.cbmes = QStringLiteral("11 - Novembro");
    outro.Imprime();
    EXPECT_EQ(QFileInfo(outro.ArquivoPDF()).fileName(), "ORBQZ_ANX22_11.PDF");

    // Its table row has an empty prefix, which gives no file name, so the path stays empty even
    // after a print.
    AnexoTeste soVisualiza(QStringLiteral("TdmModeloXVIII"));
    soVisualiza.Imprime();
    EXPECT_TRUE(soVisualiza.ArquivoPDF().isEmpty());
}

TEST_F(ModuloAnexo, PublishedOnlyWithTheUsersRightOnePortalRowPerMonth)
{
    auto publicados = [this] {
        QStringList r;
        for (const auto &row :
             conn().query(QStringLiteral("SELECT SUBGRUPO, CODIGOREL, PERIODO, RELATORIO FROM TAB_TRANSP_WEB")).rows)
            r << QStringList{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()}.join(u'|');
        return r;
    };
    usuario(QStringLiteral("12"), u'N');
    AnexoTeste sem;
    sem.Imprime();
    EXPECT_TRUE(scripted.messages().empty()); // not even asked
    EXPECT_TRUE(publicados().isEmpty());
    EXPECT_FALSE(sem.ArquivoPDF().isEmpty()); // the PDF is written all the same

    usuario(QStringLiteral("34"), u'S');
    // Two prints of the same annex, month and entity: the question comes both times, but the
    // second Yes replaces the row of the first and one row remains.
    for (int vez = 0; vez < 2; ++vez) {
        scripted.answer(mbYes);
        AnexoTeste com;
        com.Imprime();
    }
    EXPECT_EQ(scripted.messages().size(), 2u);
    EXPECT_EQ(publicados(), QStringList{QStringLiteral("RELPRESTACAO|ANX8|05 - Maio|ORB-QZ - Anexo 08 - Relação de "
                                                       "Empenhos Emitidos")});
}

TEST_F(ModuloAnexo, EachEntitysPrintKeepsItsOwnFileHeaderAndPortalRow)
{
    conn().execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, ENDERECO, CGC) VALUES "
                                  "(-1, 1, 2, 'CÂMARA MUNICIPAL DE UM', 'RUA DA CÂMARA, 5', '12345678000190')"));
    // Another client's entity of the same number is not this client's.
    conn().execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME) VALUES "
                                  "(-1, 2, 3, 'FUNDO DE DOIS')"));
    usuario(QStringLiteral("34"), u'S');
    const QString pasta = RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL/2025/CLIENTE_1/");
    struct Caso {
        // entidade is the value expected in the portal row, the code without its leading zero. A
        // null endereco means that line is not checked.
        const char *cboent, *codemp, *arquivo, *entidade, *cabecalho, *endereco;
    } const casos[] = {
        {"00 - CONSOLIDADO", "00", "ORBQZ_ANX08_05.PDF", "0", "PREFEITURA DE UM", nullptr},
        {"02 - CÂMARA MUNICIPAL DE UM", "02", "ORBQZ_ANX08_05_ENT02.PDF", "2", "CÂMARA MUNICIPAL DE UM",
         "RUA DA CÂMARA, 5  -  CNPJ: 12.345.678/0001-90"},
        // No entity row of the client: the client's own lines head it.
        {"03 - FUNDO", "03", "ORBQZ_ANX08_05_ENT03.PDF", "3", "PREFEITURA DE UM", nullptr},
    };
    // Queues one Yes per print, since each print by this user asks. pagina then holds the texts of
    // that print, so it must be checked before the next call.
    auto imprime = [&](const Caso &c) {
        scripted.answer(mbYes);
        AnexoTeste a;
        a.cboent = QString::fromUtf8(c.cboent);
        a.codemp = QString::fromLatin1(c.codemp);
        a.Imprime();
        return a.ArquivoPDF();
    };
    // Each print twice: the reprint replaces only its own file and row.
    for (int vez = 0; vez < 2; ++vez)
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.codemp);
            // The consolidated print keeps the plain file name and the others add _ENT and the
            // code, so prints of one month do not overwrite each other.
            EXPECT_EQ(imprime(c), pasta + QString::fromLatin1(c.arquivo));
            EXPECT_TRUE(pagina.contains(QString::fromUtf8(c.cabecalho))) << pagina.join(u'|').toStdString();
            if (c.endereco) {
                EXPECT_TRUE(pagina.contains(QString::fromUtf8(c.endereco))) << pagina.join(u'|').toStdString();
            }
            if (QString::fromLatin1(c.codemp) == u"02") {
                EXPECT_FALSE(pagina.contains(QStringLiteral("PREFEITURA DE UM")));
            }
        }
    // Ordered by ENTIDADE the rows come as 0, 2, 3, which is the order of casos, so one index
    // walks both. Six prints must have left three rows.
    const auto rows = conn()
                          .query(QStringLiteral("SELECT ENTIDADE, CODIGOREL, PERIODO, PDF FROM TAB_TRANSP_WEB "
                                                "ORDER BY ENTIDADE"))
                          .rows;
    ASSERT_EQ(rows.size(), std::size(casos));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.codemp);
        EXPECT_EQ(rows[i][0].toString(), QString::fromLatin1(c.entidade));
        EXPECT_EQ(rows[i][1].toString() + u'|' + rows[i][2].toString(), QStringLiteral("ANX8|05 - Maio"));
        // The files now hold the prints of the second round, so equal bytes also show that each
        // row was replaced along with its file.
        QFile f(pasta + QString::fromLatin1(c.arquivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(rows[i][3].toBytes(), f.readAll()); // the row holds its own entity's document
        const QStringList paginas = orb::test::pdfPages(f.fileName());
        ASSERT_EQ(paginas.size(), 1);
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(c.cabecalho)));
        // The entity line comes from the selection and not from the entity table, so entity 03
        // still shows FUNDO under the client's own header.
        EXPECT_TRUE(paginas[0].contains(LinhaEntidade(QString::fromUtf8(c.cboent), QString::fromLatin1(c.codemp))));
    }
}

// A typed annex whose file is still on disk, as an installation from before
// the files went into the database has it: the print stores it once, before
// the moment it reads, and prints its values rather than the first-use rows.
TEST_F(ModuloAnexo, ATypedFileStillOnDiskIsStoredOnceAndPrinted)
{
    TAnexoXXIV m(*d);
    m.cbmes = QStringLiteral("05 - Maio");
    // The month is part of the path, so it has to be set before this call for the file to be the
    // one the print looks for.
    const QString arquivo = m.caminho(m.bloco(0));
    orb::ds::ClientDataSet t;
    // Uses the module's own column definitions, so the saved XML has the layout the print expects
    // to load.
    TAnexoManual::DefineCampos(t, QStringLiteral("XXIV"));
    t.createDataSet();
    t.appendRecord({Value(QStringLiteral("Janeiro")), Value(orb::Decimal::fromString(QStringLiteral("1234.56"))),
                    Value(orb::Decimal::fromString(QStringLiteral("7.89")))});
    t.mergeChangeLog();
    const QByteArray bytes = t.saveToXml();
    {
        // The inner block ends the life of the QFile, which writes out its buffer and closes it
        // before Imprime reads the file.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    m.Imprime();
    // The database row is found by the file name alone, in upper case and without the folder.
    const auto linhas = conn()
                            .query(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE DB = 1 AND NOMEARQUIVO = :N"),
                                   {{QStringLiteral("N"), Value(QFileInfo(arquivo).fileName().toUpper())}})
                            .rows;
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0][0].toBytes(), bytes);
    // The disk copy is gone once stored, so a later print finds nothing there to store again.
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(pagina.contains(QStringLiteral("1.234,56"))) << pagina.join(u'|').toStdString();
    // The typed file held January only, so a February line could only come from the proposed rows.
    EXPECT_FALSE(pagina.contains(QStringLiteral("Fevereiro")));
}

TEST_F(ModuloAnexo, DeveloperModeOffersToPublishWhateverTheClientAndUser)
{
    // Publishing is off for the client and this test gives no user the right to it, so the
    // question can only come from the arguments set next.
    conn().execute(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'N'"));
    DefineArgumentos({QStringLiteral("orbqz"), QString(), QStringLiteral("design"), QStringLiteral("ignorapk")});
    scripted.answer(mbYes);
    AnexoTeste a;
    a.Imprime();
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.last().caption, QStringLiteral("PUBLICAR WEB ?"));
    EXPECT_EQ(scripted.last().defaultButton, mbNo);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE CODIGOREL = 'ANX8'")).toInt(), 1);
}

TEST_F(ModuloAnexo, FiltersBindTheTypedValuesAndMatchPrefixes)
{
    // Row 3 has a null group and row 4 a percent sign in its group. Rows 1 to 3 hang on FICHA 1,
    // rows 4 and 5 on FICHA 2, and all of them have VINCODIGO 001.
    const char *linhas[][3] = {
        // NEMPG, VINGRUPO, FICHA
        {"1", "110", "1"}, {"2", "111", "1"}, {"3", nullptr, "1"}, {"4", "1%0", "2"}, {"5", "210", "2"},
    };
    conn().execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, EMPRESA, FUNDO) VALUES (-1, 1, 1, 'F01')"));
    // The doubled quote is SQL for a single one, so the fund is F0'2. Entity 123 shows that a
    // three-digit code is not cut to two.
    conn().execute(
        QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, EMPRESA, FUNDO) VALUES (-1, 2, 123, 'F0''2')"));
    for (const auto &l : linhas)
        conn().execute(QStringLiteral("INSERT INTO DESPES (PK_DESPES, PKEMP, NEMPG, VINGRUPO, VINCODIGO, FICHA) "
                                      "VALUES (-1, :P, :N, :G, '001', :F)"),
                       {{QStringLiteral("P"), Value(QString::fromLatin1(l[0]).toInt())},
                        {QStringLiteral("N"), Value(QString::fromLatin1(l[0]))},
                        {QStringLiteral("G"), l[1] ? Value(QString::fromLatin1(l[1])) : Value()},
                        {QStringLiteral("F"), Value(QString::fromLatin1(l[2]).toInt())}});
    class Filtros : public AnexoTeste {
    public:
        QStringList nempg(orb::db::Connection &c)
        {
            // Gathers condition text and bound values side by side, so both must reach the query
            // together. WHERE 1 = 1 gives the added conditions something to follow, even when a
            // filter adds none.
            CondicoesSQL f;
            FiltroEmpresa(f, QStringLiteral("DD.EMPRESA"));
            FiltroVinculo(f, QStringLiteral("DP.VINGRUPO"), QStringLiteral("DP.VINCODIGO"));
            FiltroFundo(f, QStringLiteral("DD.FUNDO"));
            QStringList r;
            for (const auto &row : c.query(QStringLiteral("SELECT DP.NEMPG FROM DESPES DP INNER JOIN DESDIS DD ON "
                                                          "DD.FICHA = DP.FICHA WHERE 1 = 1")
                                               + f.texto + QStringLiteral(" ORDER BY 1"),
                                           f.parametros)
                                       .rows)
                r << row[0].toString();
            return r;
        }
    };
    struct Caso {
        // esperado lists NEMPG values. Were "1%" a wildcard, rows 1 and 2 would come too; as plain
        // text only 1%0 begins with it. Code 002 finds nothing because the rows have 001, while 00
        // matches as its beginning. Entity 00 sets no limit, and row 3 stays out because a null
        // group matches no prefix.
        const char *grupo, *codigo, *fundo, *codemp, *esperado;
    } casos[] = {
        {"", "", "", "00", "1,2,4,5"},                               // a blank group matches every non-null group
        {"11", "", "", "00", "1,2"},   {"1%", "", "", "00", "4"},    // the typed "%" is no wildcard
        {"", "002", "", "00", ""},     {"", "00", "", "123", "4,5"}, // the whole entity code
        {"", "", "F0'", "00", "4,5"},                                // a quote in the fund is a value, not SQL
        {"", "", "F01", "01", "1,2"},
    };
    for (const Caso &c : casos) {
        Filtros f;
        f.vGrupo = QString::fromLatin1(c.grupo);
        f.vCodigo = QString::fromLatin1(c.codigo);
        f.vFundo = QString::fromLatin1(c.fundo);
        f.codemp = QString::fromLatin1(c.codemp);
        EXPECT_EQ(f.nempg(conn()).join(u','), QString::fromLatin1(c.esperado))
            << c.grupo << '/' << c.codigo << '/' << c.fundo;
    }
}

// Every parameter window of the annex table keeps the selection under the
// names lcbmes .. ltag (its properties too, where it has them) and hands the
// annex the value it took, every field.
TEST_F(ModuloAnexo, ParameterWindowsKeepTheSelectionUnderTheirNamesAndHandItOnWhole)
{
    struct Nome {
        const char *campo;
        std::function<QVariant(const CamposAnexo &)> daJanela;
        std::function<QVariant(const ParametrosAnexo &)> doValor;
    };
    // TagRelatorio, Caminho and Arquivo have no row here; the comparison of the whole value at the
    // end of each round covers them.
    const Nome nomes[] = {
        {"lcbmes", [](const CamposAnexo &c) { return QVariant(c.lcbmes); },
         [](const ParametrosAnexo &p) { return QVariant(p.cbmes); }},
        {"lcboent", [](const CamposAnexo &c) { return QVariant(c.lcboent); },
         [](const ParametrosAnexo &p) { return QVariant(p.cboent); }},
        {"lcodemp", [](const CamposAnexo &c) { return QVariant(c.lcodemp); },
         [](const ParametrosAnexo &p) { return QVariant(p.codemp); }},
        {"lvGrupo", [](const CamposAnexo &c) { return QVariant(c.lvGrupo); },
         [](const ParametrosAnexo &p) { return QVariant(p.vGrupo); }},
        {"lvCodigo", [](const CamposAnexo &c) { return QVariant(c.lvCodigo); },
         [](const ParametrosAnexo &p) { return QVariant(p.vCodigo); }},
        {"lvFundo", [](const CamposAnexo &c) { return QVariant(c.lvFundo); },
         [](const ParametrosAnexo &p) { return QVariant(p.vFundo); }},
        {"ldtini", [](const CamposAnexo &c) { return QVariant(c.ldtini); },
         [](const ParametrosAnexo &p) { return QVariant(p.dtIni); }},
        {"ldtFim", [](const CamposAnexo &c) { return QVariant(c.ldtFim); },
         [](const ParametrosAnexo &p) { return QVariant(p.dtFim); }},
        {"ltag", [](const CamposAnexo &c) { return QVariant(c.ltag); },
         [](const ParametrosAnexo &p) { return QVariant(p.tag); }},
    };
    const ParametrosAnexo p = valorCompleto();
    QSet<QString> janelas;
    for (const AnexoDasListas &a : AnexosDasListas()) {
        if (!a.janela.cria)
            continue;
        std::unique_ptr<QWidget> w(a.janela.cria(nullptr));
        // The factory returns a plain QWidget; dynamic_cast reaches the two interfaces a window
        // may implement beside it and gives null where it does not. Such a window is skipped
        // without a failure at this point.
        auto *campos = dynamic_cast<CamposAnexo *>(w.get());
        auto *recebe = dynamic_cast<IParametrosAnexo *>(w.get());
        if (!campos || !recebe)
            continue;
        const std::string classe = a.janela.classe.toStdString();
        janelas << a.janela.classe;
        recebe->DefineParametros(p);
        for (const Nome &n : nomes) {
            EXPECT_EQ(n.daJanela(*campos), n.doValor(p)) << classe << ' ' << n.campo;
            // In Qt, property() returns an invalid QVariant for an unknown name, so only windows
            // that declare the property are compared through it.
            if (w->metaObject()->indexOfProperty(n.campo) >= 0) {
                EXPECT_EQ(w->property(n.campo), n.doValor(p)) << classe << ' ' << n.campo;
            }
        }
        EXPECT_TRUE(campos->Parametros() == p) << classe;
    }
    // Guards the skip above: a window that lost one of its interfaces would be missing from the
    // set, and a new window of the lists that has both must be added here.
    EXPECT_EQ(janelas, (QSet<QString>{QStringLiteral("TFAnexoI"), QStringLiteral("TFAnexoII"),
                                      QStringLiteral("TFAnexoVII"), QStringLiteral("TFAnexoIX"),
                                      QStringLiteral("TfrmModeloXVIII"), QStringLiteral("TFAnexoIFundef")}));
}
