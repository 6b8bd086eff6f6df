/*
 * Checks the export's shared state and services: the error log, the parameter file names of a
 * year, progress, period and entity filters, the status list, the entity values and the tables
 * loaded from parameter files. The log tests write through ESCREVE_ERRO and read the dataset back
 * in key order, some after a save to a temporary folder. The state tests set values on a TudmGeral
 * of their own and compare the texts and counters it derives. Tests that need SQL fill a
 * TestDatabase first and hand its connection to the object under test, so the inserts must come
 * before the calls that read them.
 */
#include "export/UdmGeral.h"
#include "export/UdmXML.h"
#include "export/udmLContabil.h"

#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orb::Value;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// One log record copied out of the dataset, so that a test can compare records by position without
// moving a cursor.
struct LinhaLog {
    int seq;
    QString id, tipo, erro;
};

// Reads from the first record to the end in the dataset's current index order. The cursor is left
// past the last record, so a caller that reads fields afterwards must position it again.
std::vector<LinhaLog> linhas(orb::ds::DataSet &ds)
{
    std::vector<LinhaLog> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.push_back({ds.fieldByName("SEQ").asInteger(), ds.fieldByName("ID").asString(),
                     ds.fieldByName("TIPO").asString(), ds.fieldByName("ERRO").asString()});
    return r;
}

} // namespace

// The log holds one record for a pair of SEQ and ID, and a later error with the same pair is
// dropped, not written over the first. The empty ID is a key like the others.
TEST(ErrosExportacao, FirstErrorOfASectionAndKeyStands)
{
    TudmGeral g;
    g.IniciaLogErros();
    EXPECT_FALSE(g.ErrosEncontrados);
    struct Chamada {
        int seq;
        const char *id, *erro;
    } chamadas[] = {
        {5, "123", "PRIMEIRO"},    {5, "123", "SEGUNDO"},   // same section and key: dropped
        {3, "123", "OUTRA SECAO"},                          // same key, other section: kept
        {5, "abc", "MINUSCULA"},   {5, "ABC", "MAIUSCULA"}, // keys are case-sensitive
        {0, "", "SEM CHAVE"},      {0, "", "SEM CHAVE DE NOVO"},
    };
    for (const Chamada &c : chamadas)
        g.ESCREVE_ERRO(c.seq, "TITULO", s(c.id), s(c.erro), "FACA ISSO");
    EXPECT_TRUE(g.ErrosEncontrados);

    const auto r = linhas(g.cdsXML_Erros); // in the order SEQ;ID
    // Seven calls less the second "123" of section 5 and the second empty key leave five records.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].seq, 0);
    EXPECT_EQ(r[0].erro, "SEM CHAVE");
    EXPECT_EQ(r[1].seq, 3);
    EXPECT_EQ(r[2].id, "123");
    EXPECT_EQ(r[2].erro, "PRIMEIRO");
    // "ABC" was logged after "abc" but sorts before it, since capitals have the lower character
    // codes.
    EXPECT_EQ(r[3].id, "ABC");
    EXPECT_EQ(r[4].id, "abc");
    // linhas left the cursor at the end, so it goes back before a field is read.
    g.cdsXML_Erros.first();
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("STATUS").asString(), "E");
}

// Title and key are cut to 60 characters and the error to 256. The solution keeps all its 300
// characters, and its first 250 are repeated in RESUMO_SOULUCAO.
TEST(ErrosExportacao, TextsAreCutToTheirWidthsAndTheLogRoundTrips)
{
    QTemporaryDir dir;
    TudmGeral g;
    g.setArquivoLogErros(dir.filePath("LOG_ERROS.XML"));
    g.IniciaLogErros();
    const QString solucao = QString(300, u'S');
    g.ESCREVE_ERRO(21, QString(70, u'T'), QString(61, u'K'), QString(300, u'E'), solucao);
    // Logged second but first in the index, as section 2 comes before 21. The accents, ampersand
    // and angle brackets must survive the trip through the XML file.
    g.ESCREVE_ERRO(2, s("DOMICÍLIO BANCÁRIO"), "77", s("AGÊNCIA & <CONTA>"), "CORRIJA");
    g.cdsXML_Erros.first();
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("TIPO").asString(), s("DOMICÍLIO BANCÁRIO"));
    g.cdsXML_Erros.last();
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("TIPO").asString().size(), 60);
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("ID").asString().size(), 60);
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("ERRO").asString().size(), 256);
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("SOLUCAO").asString(), solucao);
    EXPECT_EQ(g.cdsXML_Erros.fieldByName("RESUMO_SOULUCAO").asString(), solucao.left(250));
    // The 61-character key was stored cut: the same key again is a duplicate.
    g.ESCREVE_ERRO(21, "X", QString(61, u'K'), "OUTRO", "OUTRA");
    EXPECT_EQ(g.cdsXML_Erros.recordCount(), 2);

    g.SalvaLogErros();
    orb::ds::ClientDataSet lido;
    lido.loadFromFile(g.ArquivoLogErros());
    // The index is set on the loaded copy as well, so that the positions checked below do not
    // depend on the order of records in the file.
    lido.setIndexFieldNames("SEQ;ID");
    const auto r = linhas(lido);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].seq, 2);
    EXPECT_EQ(r[0].erro, s("AGÊNCIA & <CONTA>"));
    EXPECT_EQ(r[1].seq, 21);
}

TEST(ErrosExportacao, ANewRunRemovesTheLogOfTheLastOne)
{
    QTemporaryDir dir;
    TudmGeral g;
    g.setArquivoLogErros(dir.filePath("LOG_ERROS.XML"));
    g.IniciaLogErros();
    g.ESCREVE_ERRO(1, "A", "1", "E", "S");
    g.SalvaLogErros();
    // Without this the check after the second start would also pass if no file had ever been
    // written.
    ASSERT_TRUE(QFile::exists(g.ArquivoLogErros()));

    // Starting the log is enough to delete the old file, clear the flag and empty the dataset; no
    // save is needed. A run without errors therefore leaves no earlier list behind.
    g.IniciaLogErros(); // the next run logs nothing
    EXPECT_FALSE(QFile::exists(g.ArquivoLogErros()));
    EXPECT_FALSE(g.ErrosEncontrados);
    EXPECT_EQ(g.cdsXML_Erros.recordCount(), 0);
}

// The year in a file name is not always the year of the run: a table without a new edition keeps
// the latest earlier one. For 2024 the subelement file is that of 2023 and the application code
// file that of 2022. Years outside 2020 to 2025, and a text that is no year, leave all four names
// empty.
TEST(EstadoExportacao, ParameterFilesOfTheYear)
{
    struct Caso {
        const char *ano, *fr, *receita, *aplicacao, *sub;
    } casos[] = {
        {"2019", "", "", "", ""},
        {"2020", "ORBQZ_FONTE_RECURSO_2020.XML", "ORBQZ_RECEITAORC_2020.XML", "ORBQZ_CODIGO_APLICACAO_2019.XML",
         "ORBQZ_SUBELEMDESP_2020.XML"},
        {"2021", "ORBQZ_FONTE_RECURSO_2021.XML", "ORBQZ_RECEITAORC_2021.XML", "ORBQZ_CODIGO_APLICACAO_2019.XML",
         "ORBQZ_SUBELEMDESP_2020.XML"},
        {"2022", "ORBQZ_FONTE_RECURSO_2022.XML", "ORBQZ_RECEITAORC_2022.XML", "ORBQZ_CODIGO_APLICACAO_2022.XML",
         "ORBQZ_SUBELEMDESP_2022.XML"},
        {"2023", "ORBQZ_FONTE_RECURSO_2023.XML", "ORBQZ_RECEITAORC_2023.XML", "ORBQZ_CODIGO_APLICACAO_2022.XML",
         "ORBQZ_SUBELEMDESP_2023.XML"},
        {"2024", "ORBQZ_FONTE_RECURSO_2024.XML", "ORBQZ_RECEITAORC_2024.XML", "ORBQZ_CODIGO_APLICACAO_2022.XML",
         "ORBQZ_SUBELEMDESP_2023.XML"},
        {"2025", "ORBQZ_FONTE_RECURSO_2025.XML", "ORBQZ_RECEITAORC_2025.XML", "ORBQZ_CODIGO_APLICACAO_2022.XML",
         "ORBQZ_SUBELEMDESP_2025.XML"},
        {"2026", "", "", "", ""},
        {"20X5", "", "", "", ""},
    };
    for (const Caso &c : casos) {
        TudmGeral g(c.ano);
        EXPECT_EQ(g._XML_FR, c.fr) << c.ano;
        EXPECT_EQ(g._XML_RECEITA, c.receita) << c.ano;
        EXPECT_EQ(g._XML_APLICACAO, c.aplicacao) << c.ano;
        EXPECT_EQ(g._XML_SUBELEMENTO, c.sub) << c.ano;
    }
}

// The second flag decides first: when true, the call counts one part and ignores the number,
// whatever the first flag says. When it is false, the first flag chooses between adding to the
// total and starting over.
TEST(EstadoExportacao, ProgressBarCases)
{
    BarraProgresso b;
    b.Aplica(false, false, 10); // set
    EXPECT_EQ(b.total, 10);
    b.Aplica(false, true, 50); // one part, total unchanged
    b.Aplica(true, true, 50);
    // Two calls with 50 count two parts, not 100.
    EXPECT_EQ(b.feitos, 2);
    EXPECT_EQ(b.total, 10);
    b.Aplica(true, false, 50); // grows, parts kept
    // The 10 set at the start plus 50.
    EXPECT_EQ(b.total, 60);
    EXPECT_EQ(b.feitos, 2);
    b.Aplica(false, false, 7); // set again
    EXPECT_EQ(b.total, 7);
    EXPECT_EQ(b.feitos, 0);
}

TEST(EstadoExportacao, PeriodEntityFilterAndStop)
{
    TudmGeral g;
    g.DefinePeriodo(QDate(2025, 2, 1), QDate(2025, 2, 28));
    // The quotes belong to the value, which is a complete SQL date literal, day first.
    EXPECT_EQ(g.sDtIni, "'01.02.2025'");
    EXPECT_EQ(g.sDtFim, "'28.02.2025'");
    g.DefineFiltroEmpresa(3);
    // Entity 0 is let in beside the chosen one. FiltroEmpresa gives the same condition for another
    // column, so a query can use its own alias.
    EXPECT_EQ(g.FILTRO_EMPRESA, " AND (TABEMPRESA.EMPRESA IN (0,3)) ");
    EXPECT_EQ(g.FiltroEmpresa("D.UG"), " AND (D.UG IN (0,3)) ");
    g.DefineFiltroConsolidado({1, 2, 8});
    // The consolidated filter replaces the single one. It takes the list as given, without adding
    // 0, and also accepts rows whose entity is null.
    EXPECT_EQ(g.FiltroEmpresa("E.EMPRESA"), " AND (E.EMPRESA IN (1,2,8) OR E.EMPRESA IS NULL) ");
    g.cboMesVIDUDE = TudmGeral::NomeMes(2);
    EXPECT_EQ(g.cboMesVIDUDE, "02 - Fevereiro");
    EXPECT_EQ(g.Mes(), 2);
    // A number past the twelve months still gets a text, built from the number itself.
    EXPECT_EQ(TudmGeral::NomeMes(14), "14 - Movimento 14");

    EXPECT_NO_THROW(g.VerificaParada());
    // The stop is only a request: nothing is interrupted until the next VerificaParada, which then
    // throws EAbort.
    g._Parar = true;
    EXPECT_THROW(g.VerificaParada(), orb::ds::EAbort);
}

// Code "2" opens a line for a file and the next call for that file closes the same line, so eight
// calls make four lines. A closing "0" with 4 records gives state 0, but with no records it gives
// state 3 and a blank count.
TEST(EstadoExportacao, StatusListProtocol)
{
    TudmGeral g;
    std::vector<std::pair<int, bool>> avisos;
    g.OnStatus = [&](int linha, bool nova) { avisos.emplace_back(linha, nova); };
    g.ESCREVE_ESTATUS_XML("Orcamento", "CadastrosAuxiliares", "2", 0);
    g.ESCREVE_ESTATUS_XML("Orcamento", "CadastrosAuxiliares", "1", 12);
    g.ESCREVE_ESTATUS_XML("Decretos", "CadastrosAuxiliares", "2", 0);
    g.ESCREVE_ESTATUS_XML("Decretos", "CadastrosAuxiliares", "0", 0); // no records: nothing to write
    g.ESCREVE_ESTATUS_XML("Fornecedores", "CadastrosAuxiliares", "2", 0);
    g.ESCREVE_ESTATUS_XML("Fornecedores", "CadastrosAuxiliares", "0", 4);
    g.ESCREVE_ESTATUS_XML("Metas", "CadastrosAuxiliares", "2", 0);
    g.ESCREVE_ESTATUS_XML("Metas", "CadastrosAuxiliares", "3", 9);

    ASSERT_EQ(g.lstStatus.size(), 4);
    EXPECT_EQ(g.lstStatus[0].estado, 1);
    EXPECT_EQ(g.lstStatus[0].registros, "12");
    EXPECT_EQ(g.lstStatus[0].arquivo, "CadastrosAuxiliares.xml");
    EXPECT_EQ(g.lstStatus[1].estado, 3);
    EXPECT_TRUE(g.lstStatus[1].registros.isEmpty());
    EXPECT_EQ(g.lstStatus[2].estado, 0);
    EXPECT_EQ(g.lstStatus[2].registros, "4");
    EXPECT_EQ(g.lstStatus[3].estado, 3);
    ASSERT_EQ(avisos.size(), 8u);
    // The seventh call opens the line of Metas: index 3, counted from zero, and flagged as new.
    // Closing calls notify too, which makes eight notices.
    EXPECT_EQ(avisos[6], std::make_pair(3, true));
}

// The list holds "key=text" entries with two-digit keys, while the search takes the number with or
// without its leading zero. Blank, empty and unlisted numbers such as 3, 4 and 22 give an empty
// text.
TEST(ServicosExportacao, ExtraBudgetTypes)
{
    TudmGeral g;
    QStringList lista;
    g.getListaTipoExtra(&lista);
    ASSERT_EQ(lista.size(), 19);
    EXPECT_EQ(lista.first(), "01=1 - ISS");
    EXPECT_EQ(lista.last(), "21=21 - Faltas");
    // A null list is accepted; the call has only to return.
    g.getListaTipoExtra(nullptr);
    struct Caso {
        const char *nome, *texto;
    } casos[] = {{"1", "1 - ISS"},      {"01", "1 - ISS"},         {" ", ""}, {"", ""}, {"3", ""}, {"4", ""},
                 {"21", "21 - Faltas"}, {"6", "6 - INSS (Saúde)"}, {"22", ""}};
    for (const Caso &c : casos)
        EXPECT_EQ(g.searchTipoExtra(s(c.nome)), s(c.texto)) << c.nome;
}

TEST(ServicosExportacao, EntityHeaderValues)
{
    orb::test::TestDatabase db("nuve");
    auto &c = db.conn();
    c.execute("INSERT INTO CADCLI (DB, CLNT1, ENDERE, CID, MEXER) VALUES (1, 'PREFEITURA DE QZ', 'RUA A, 1', "
              "'CORVALIA', '2025')");
    c.execute("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO, CGC, MNOME, ENDERECO) VALUES "
              "(1, 1, 'PREFEITURA', 1, '11.111.111/0001-11', 'N', 'RUA B')");
    c.execute("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO, CGC, MNOME, ENDERECO) VALUES "
              "(1, 2, 'CAMARA MUNICIPAL', 2, '22.222.222/0001-22', 'T', 'RUA C, 9')");
    TudmGeral g({}, &c);
    // Entity 2 answers with its own TABEMPRESA row, except for the city, which comes from CADCLI.
    // Entity 1 takes name and address from CADCLI, and its CNPJ is empty although its TABEMPRESA
    // row has a CGC. The unknown entity 9 falls back to the client's name, and an unknown field
    // gives an empty text.
    struct Caso {
        const char *campo;
        int entidade;
        const char *valor;
    } casos[] = {
        {"NOME", 2, "CAMARA MUNICIPAL"},
        {"ENDERECO", 2, "RUA C, 9"},
        {"CNPJ", 2, "22.222.222/0001-22"},
        {"CIDADE", 2, "CORVALIA"},
        {"NOME", 1, "PREFEITURA DE QZ"},
        {"ENDERECO", 1, "RUA A, 1"},
        {"CNPJ", 1, ""},
        {"NOME", 9, "PREFEITURA DE QZ"},
        {"OUTRO", 2, ""},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(g.Retorna_Entidade(k.campo, k.entidade), k.valor) << k.campo << " " << k.entidade;
}

// The relationship forms list the entities of the services' client: the one
// given to services of their own, or the run's once it names one.
TEST(ServicosExportacao, TheEntitiesAreThoseOfTheServicesClient)
{
    orb::test::TestDatabase db("nuve");
    auto &c = db.conn();
    c.execute("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO) VALUES (1, 1, 'PREFEITURA A', 1)");
    c.execute("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO) VALUES (1, 2, 'CAMARA A', 2)");
    c.execute("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME, TIPO) VALUES (2, 1, 'PREFEITURA B', 1)");
    // Closing and opening again makes the dataset read for the client now set. The names are
    // sorted because the order of the rows is not what is tested.
    auto nomes = [](orb::ds::ClientDataSet &e) {
        e.close();
        e.open();
        QStringList r;
        for (e.first(); !e.eof(); e.next())
            r << e.fieldByName("NOME").asString();
        r.sort();
        return r;
    };
    // Client 1 comes back after client 2 to show that the shared object follows each change and
    // keeps no rows of the client before.
    const struct {
        int cliente;
        QStringList nomes;
    } casos[] = {{1, {"CAMARA A", "PREFEITURA A"}}, {2, {"PREFEITURA B"}}, {1, {"CAMARA A", "PREFEITURA A"}}};
    TudmGeral g({}, &c);
    for (const auto &k : casos) {
        ServicosGeral proprios(&c, k.cliente);
        EXPECT_EQ(nomes(proprios.cdsEntidade.cds), k.nomes) << k.cliente;
        g.DefineCliente(k.cliente);
        EXPECT_EQ(nomes(g.cdsEntidade.cds), k.nomes) << k.cliente;
    }
}

TEST(TabelasTribunal, LoadedByTheirKeysOrAClearMessage)
{
    QTemporaryDir dir;
    // The folder ends in a slash because the file name is appended to it directly, as the expected
    // message below shows.
    const QString pasta = dir.path() + "/";
    {
        orb::ds::ClientDataSet t;
        t.addField("CODIGO", orb::ds::FieldType::String, 25);
        t.addField("DESCRICAO", orb::ds::FieldType::String, 256);
        t.createDataSet();
        // Key 2 is stored before key 1, so finding "1" first after the load proves that the key
        // order was applied.
        t.appendRecord({Value(QStringLiteral("2")), Value(s("APLICAÇÃO B"))});
        t.appendRecord({Value(QStringLiteral("1")), Value(QStringLiteral("APLICACAO A"))});
        t.saveToFile(pasta + "ORBQZ_CODIGO_APLICACAO_2022.XML");
    }
    QFile quebrado(pasta + "ORBQZ_SUBELEMDESP_2025.XML");
    ASSERT_TRUE(quebrado.open(QIODevice::WriteOnly));
    // The XML stops in the middle of a tag, so the file exists but cannot be parsed.
    quebrado.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIEL");
    quebrado.close();

    // Loading parameter files needs no database connection.
    TdmXML x(nullptr);
    TdmXML::CarregaParametro(x.cdsVINGRUPO, "ORBQZ_CODIGO_APLICACAO_2022.XML", "CODIGO", pasta);
    EXPECT_EQ(x.cdsVINGRUPO.fieldByName("CODIGO").asString(), "1"); // first in key order
    ASSERT_TRUE(x.cdsVINGRUPO.findKey({Value(QStringLiteral("2"))}));
    EXPECT_EQ(x.cdsVINGRUPO.fieldByName("DESCRICAO").asString(), s("APLICAÇÃO B"));

    try {
        TdmXML::CarregaParametro(x.cdsFONGRUPO, "ORBQZ_FONTE_RECURSO_2025.XML", "CODIGO", pasta);
        FAIL() << "a missing file must be refused";
    } catch (const ErroParametroTribunal &e) {
        EXPECT_EQ(e.mensagem(), s("Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi "
                                  "encontrado!\r")
                                    + pasta + "ORBQZ_FONTE_RECURSO_2025.XML"
                                    + "\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\"");
    }
    // A file that cannot be read raises the same exception type as a missing one, and the dataset
    // stays closed rather than half loaded.
    try {
        TdmXML::CarregaParametro(x.cdsSUB, "ORBQZ_SUBELEMDESP_2025.XML", "ELEMENTO;SUB", pasta);
        FAIL() << "a broken file must be refused";
    } catch (const ErroParametroTribunal &e) {
        EXPECT_TRUE(e.mensagem().contains("ORBQZ_SUBELEMDESP_2025.XML"));
        EXPECT_FALSE(x.cdsSUB.active());
    }
}

// A kind can be reached by name or by its position in Tipos, and its datasets are named after it
// with a prefix: cds for the client dataset, sql for the query.
TEST(TabelasTribunal, EveryKindHasItsTriple)
{
    orb::test::TestDatabase db("nuve");
    TdmLContabil l(&db.conn());
    ASSERT_EQ(TdmLContabil::Tipos().size(), 21u);
    EXPECT_EQ(l.Tipo("Competencia").cds.name(), "cdsCompetencia");
    EXPECT_EQ(l.Tipo(0).sql.name(), "sqlContaGenerica");
    // A new command text replaces the fields of the last user.
    orb::DataSetTrio &t = l.Tipo("DomicilioBancario");
    t.Abre("SELECT 1 AS A, 2 AS B FROM RDB$DATABASE");
    EXPECT_EQ(t.cds.fieldCount(), 2);
    // One trio serves queries of different shapes in turn. If the fields A and B were kept, the
    // second query would not open with C as its only field.
    t.Abre("SELECT 'X' AS C FROM RDB$DATABASE");
    ASSERT_EQ(t.cds.fieldCount(), 1);
    EXPECT_EQ(t.cds.field(0).fieldName(), "C");
}
