// The program's statements on client tables that no other test runs for a
// client, read through the database layer's client check as the program
// composes them for client 1 (the conditions its client helpers add
// included), as the rule files' statements are. Each statement's opening
// still stands in its source file, so the table follows the code.

#include "TestDatabase.h"

#include "core/ClasseCadcli.h"
#include "platform/db/ClientScope.h"
#include "validation/ManutencaoFontes.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Gives the condition for client 1 on one table alias. The connector depends on what precedes it:
// AND continues an existing WHERE or ON, and a statement without conditions has to ask for WHERE.
QString F(const char *alias, const char *conector = "AND")
{
    return FiltroClienteDB(1, QLatin1String(alias), QLatin1String(conector));
}
// Decodes as UTF-8 because some of the texts, such as the marks in the second test, contain
// accented letters.
QString S(const char *s) { return QString::fromUtf8(s); }

// A source file with its adjacent string literals joined, as the compiler reads them.
QString fonte(const QString &arquivo)
{
    QFile f(QStringLiteral(ORB_SOURCE_DIR "/src/") + arquivo);
    // A file that cannot be opened yields an empty text. It does not contain the opening looked
    // for, so a moved or renamed source fails the check instead of being skipped.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Matches a closing quote, a line break with blanks around it, and the next opening quote.
    // Removing them turns "SELECT A " and, on the next line, "FROM B" into "SELECT A FROM B".
    // Literals that share a line, or have something other than white space between them, stay
    // apart.
    static const QRegularExpression junta(QStringLiteral("\"\\s*\\n\\s*\""));
    return QString::fromUtf8(f.readAll()).replace(junta, QString());
}

// Only the opening is compared with the source file. The full statement is put together here, so a
// change further on in the program's statement has to be carried over by hand.
struct Caso {
    const char *arquivo;
    // Escapes are not resolved in the source text, so an opening is best chosen from a stretch
    // without escaped quotes. It may also begin inside the statement, as the ORBQZ_GESTOR row does
    // with its FROM.
    const char *inicio; // the statement's opening literal as the source has it
    QString sql;        // the statement as the program runs it for client 1
};

} // namespace

TEST(InstrucoesClientes, StatementsNoOtherTestRunsForAClientLimitEachClientTable)
{
    orb::test::TestDatabase banco(QStringLiteral("nuve"));
    // The set of client tables comes from the connection and not from a list kept here, so the
    // check judges the statements by the tables the database reports.
    const QSet<QString> clientes = banco.conn().clientTables();
    const QString logo = S("select * from LOGO");
    const QString config = S("SELECT A.* FROM CONFIG_NUVE A WHERE A.modulo = :MODULO AND A.parametro = :PARAMETRO ");
    const QString cadcli = S("SELECT C.BLOQBANCO, C.BLOQNOME, C.BLOQMSG FROM CADCLI C");
    // Reads two tables, so the table below adds one condition for D and one for P before the ORDER
    // BY. A single condition would leave the rows of the other table open to all clients.
    const QString restos = S("SELECT DISTINCT D.EMPRESA, P.CODLO_ANT, P.ANO_RESTO, P.NEMPG FROM DESPES P INNER JOIN "
                             "DESDIS D ON D.FICHA = P.FICHA WHERE D.BALCO LIKE '3211%'");
    const QString sequencia = S("UPDATE CONDIA_ORB SET SEQ_VIDUDE = :SEQ WHERE SEQUENCIA = :SEQUENCIA");
    // Ends in a complete WHERE condition, so that the three conditions for U, G and A can follow
    // with AND.
    const QString gestores = S("SELECT DISTINCT A.CPF, G.UNIDADE, G.DTINI AS \"DATA_ATO\", G.DTINI AS \"DATA\",  '1' "
                               "\"TIPO\" FROM ORBQZ_GESTOR G INNER JOIN ORBQZ_AGENTEPOLITICO A ON G.CODIGO_AG = "
                               "A.CODIGO INNER JOIN TABUNIDADE U ON U.CODLO = G.UNIDADE WHERE U.CODORB = '6' ");
    // The client condition has to land where the SQL can take it. It follows the WHERE but
    // precedes GROUP BY and ORDER BY. For a table under LEFT JOIN, as O in the TABUNIDADE row, it
    // stands in the ON part, so units without a match are still returned; in the WHERE it would
    // drop them. The "1 = 1" gives the AND for T something to follow. Statements that already
    // compare DB with a parameter get nothing added, and those of the validation sources pass
    // through ComCliente with client 1.
    const Caso casos[] = {
        {"core/BaseDados.cpp", "select * from LOGO", logo + F("", "WHERE")},
        {"core/BaseDadosServicos.cpp", "SELECT A.* FROM CONFIG_NUVE A", config + F("A")},
        {"core/BaseDados.cpp", "SELECT COUNT(*) FROM CADCLI WHERE DB = :DB",
         S("SELECT COUNT(*) FROM CADCLI WHERE DB = :DB")},
        {"core/BaseDados.cpp", "SELECT FIRST 1 MEXER FROM CADCLI WHERE DB = :DB",
         S("SELECT FIRST 1 MEXER FROM CADCLI WHERE DB = :DB")},
        {"core/ClasseCadcli.cpp", "SELECT COALESCE(ORCAMENTO, 'IMPLANTADO') FROM CADCLI",
         S("SELECT COALESCE(ORCAMENTO, 'IMPLANTADO') FROM CADCLI") + F("CADCLI", "WHERE")},
        {"core/uAppException.cpp", "SELECT A.VALOR FROM CONFIG_NUVE A WHERE A.MODULO = 'DAZARU'",
         S("SELECT A.VALOR FROM CONFIG_NUVE A WHERE A.MODULO = 'DAZARU' AND A.PARAMETRO = :PARAMETRO ") + F("A")},
        {"core/uAppException.cpp", "SELECT C.BLOQBANCO, C.BLOQNOME, C.BLOQMSG FROM CADCLI C", cadcli + F("C", "WHERE")},
        {"export/ConfiguracaoNumLiq.cpp", "SELECT DISTINCT A.ANO_DOC FROM CONDIA_ORB A",
         S("SELECT DISTINCT A.ANO_DOC FROM CONDIA_ORB A INNER JOIN CONPLA_ORB B ON B.BALCO = A.BALCO")
             + FiltroClienteEntre(1, S("B")) + S("INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG")
             + FiltroClienteEntre(1, S("E"))
             + S("WHERE TRIM(SUBSTRING(B.ESPECIFIC FROM 1 FOR 4)) = '(20)' AND A.SEQ_VIDUDE IS NOT NULL AND A.IE < "
                 "32 AND A.ANO_DOC IS NOT NULL")
             + FiltroClienteEntre(1, S("A")) + S(" ORDER BY A.ANO_DOC")},
        {"export/ExecucaoExportacao.cpp", "SELECT DISTINCT EMPRESA FROM TABEMPRESA WHERE TIPO = 8",
         S("SELECT DISTINCT EMPRESA FROM TABEMPRESA WHERE TIPO = 8") + F("") + S(" ORDER BY 1")},
        {"export/UdmGeralSemChamada.cpp", "UPDATE CONDIA_ORB SET SEQ_VIDUDE = :SEQ WHERE SEQUENCIA = :SEQUENCIA",
         sequencia + F("")},
        {"export/UdmGeralSemChamada.cpp", "SELECT DISTINCT D.EMPRESA, P.CODLO_ANT",
         restos + F("D") + F("P") + S(" ORDER BY 1, 3, 4")},
        {"export/UdmGeralSemChamada.cpp", "SELECT EMPRESA, BANCO, AGENCIA, CONTAC, CLASSQZ FROM DESCON",
         S("SELECT EMPRESA, BANCO, AGENCIA, CONTAC, CLASSQZ FROM DESCON") + F("", "WHERE")},
        {"export/layouts/common/Cadastros.cpp", "FROM ORBQZ_GESTOR G INNER JOIN ORBQZ_AGENTEPOLITICO A",
         gestores + F("U") + F("G") + F("A")},
        {"export/layouts/common/ItensGenericos.cpp", "SELECT FIRST 1 CLASSQZ FROM DESCON WHERE CONTA = :CONTA",
         S("SELECT FIRST 1 CLASSQZ FROM DESCON WHERE CONTA = :CONTA") + F("") + S(" ORDER BY PK_DESCON")},
        {"pcasp/UnitDMPCASP.cpp", "SELECT ORBMT_NIVELDETALHA as nivel FROM CADCLI ",
         S("SELECT ORBMT_NIVELDETALHA as nivel FROM CADCLI ") + F("", "WHERE")},
        {"pcasp/UnitDMPCASP.cpp", "SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = :FICHA ",
         S("SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = :FICHA ") + F("")},
        {"pcasp/UnitDMPCASP.cpp", "SELECT * FROM CONPLA_ORB ", S("SELECT * FROM CONPLA_ORB ") + F("", "WHERE")},
        {"pcasp/uTPCASP.cpp", "select cgc from cadcli ", S("select cgc from cadcli ") + F("", "WHERE")},
        {"pcasp/uTPCASP.cpp", "SELECT FIRST 1 O.CONTA FROM ORDCAI O ",
         S("SELECT FIRST 1 O.CONTA FROM ORDCAI O JOIN DESCON_DETALHE DD ON DD.CONTA = O.CONTA AND DD.CONTAD = "
           "O.CONTAD JOIN DESCON D ON D.CONTA = O.CONTA WHERE O.DTLAN > :INICIO AND (CAST(O.DEBIT AS NUMERIC(14,2)) "
           "> 0 OR CAST(O.CREDI AS NUMERIC(14,2)) > 0) AND EXTRACT(MONTH FROM O.DTLAN) = :MES")
             + F("O") + F("DD") + F("D")},
        {"pcasp/uTPCASP.cpp", "SELECT FIRST 1 L.PKEMP FROM VIEWLIQ L JOIN DESPES P ON P.PKEMP = L.PKEMP ",
         S("SELECT FIRST 1 L.PKEMP FROM VIEWLIQ L JOIN DESPES P ON P.PKEMP = L.PKEMP JOIN DESDIS S ON S.FICHA = "
           "P.FICHA WHERE S.EXTRA = 'N' AND L.VADEM > 0 AND EXTRACT(MONTH FROM L.DATAE) = :MES")
             + F("L") + F("P") + F("S")},
        {"pcasp/uTPCASP.cpp", "SELECT FIRST 1 R.FICHA FROM RECALP R JOIN RECDIS S ON S.FICHA = R.FICHA ",
         S("SELECT FIRST 1 R.FICHA FROM RECALP R JOIN RECDIS S ON S.FICHA = R.FICHA WHERE S.EXTRA = 'N' AND "
           "R.VALOR > 0 AND EXTRACT(MONTH FROM R.DTLAN) = :MES")
             + F("R") + F("S")},
        {"registers/CorrecaoEnvio.cpp", "SELECT DISTINCT T.CODLO, T.NOME, T.DT_INSERIR FROM TABUNIDADE T",
         S("SELECT DISTINCT T.CODLO, T.NOME, T.DT_INSERIR FROM TABUNIDADE T LEFT JOIN DESORC O ON O.CODLO = T.CODLO")
             + F("O") + S(" WHERE 1 = 1") + F("T")},
        {"export/UdmGeralSemChamada.cpp", "SELECT UG, CODLO, ANO_DOC, NDOC, DTREF, SEQ_VIDUDE",
         S("SELECT UG, CODLO, ANO_DOC, NDOC, DTREF, SEQ_VIDUDE, SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, 0)) FROM "
           "CONDIA_ORB WHERE CODLO IS NOT NULL AND IE IN (1, 16) AND (BALCO LIKE '53%' OR BALCO LIKE '63%') ")
             + F("")
             + S(" GROUP BY UG, CODLO, ANO_DOC, NDOC, DTREF, SEQ_VIDUDE HAVING SUM(COALESCE(CREDI, 0) - "
                 "COALESCE(DEBIT, 0)) <> 0 ORDER BY UG, ANO_DOC, NDOC")},
        {"export/UdmGeralSemChamada.cpp", "SELECT DISTINCT UG, BANCO, AGENCIA, DVAGENCIA",
         S("SELECT DISTINCT UG, BANCO, AGENCIA, DVAGENCIA, CONTA_XML || COALESCE(DVCONTA_XML, '') AS CONTA, "
           "COALESCE(CONTA_TIPO, '1') AS CONTA_TIPO FROM CONDIA_ORB WHERE IE = 1 AND BANCO IS NOT NULL ")
             + F("") + S(" ORDER BY UG, BANCO, AGENCIA")},
        {"export/layouts/common/ItensGenericos.cpp", "SELECT FIRST 1 FONGRUPO FROM CONDIA_ORB WHERE CONTA_XML",
         S("SELECT FIRST 1 FONGRUPO FROM CONDIA_ORB WHERE CONTA_XML = :CONTA AND UG = :UG AND FONGRUPO IS NOT NULL "
           "AND FONGRUPO <> '' AND FONGRUPO <> '0' AND DB = :DB ORDER BY SEQUENCIA")},
        {"pcasp/UnitDMPCASP.cpp", "select catec, nome, TIPO_CAT from tabcatec where valido = 'S'",
         S("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S' ")
             + F("")},
        {"pcasp/uTPCASP.cpp", "SELECT FIRST 1 T.EMPRESA FROM TABEMPRESA T ",
         S("SELECT FIRST 1 T.EMPRESA FROM TABEMPRESA T WHERE (T.ABERTURA_DIARIO = 'S' OR T.ABERTURA_DIARIO IS NULL) "
           "AND (CAST(T.DATA_EXT AS DATE) >= :INICIO OR T.DATA_EXT IS NULL) AND (CAST(T.DATA_INICIO AS DATE) <= "
           ":INICIO OR T.DATA_INICIO IS NULL)")
             + F("T")},
        {"pcasp/uTPCASP.cpp", "SELECT FIRST 1 P.PKEMP FROM DESPES P JOIN DESDIS S ON S.FICHA = P.FICHA ",
         S("SELECT FIRST 1 P.PKEMP FROM DESPES P JOIN DESDIS S ON S.FICHA = P.FICHA WHERE S.EXTRA = 'N' AND P.VADEM "
           "> 0 AND EXTRACT(MONTH FROM P.DATAE) = :MES")
             + F("P") + F("S")},
        {"pcasp/uTPCASP.cpp", "SELECT FIRST 1 A.FICHA FROM DESALD A JOIN DESDIS S ON S.FICHA = A.FICHA ",
         S("SELECT FIRST 1 A.FICHA FROM DESALD A JOIN DESDIS S ON S.FICHA = A.FICHA WHERE S.EXTRA = 'N' AND A.VALOR "
           "> 0 AND EXTRACT(MONTH FROM A.DTLAN) = :MES")
             + F("A") + F("S")},
        {"registers/CorrecaoEnvio.cpp", "SELECT DISTINCT T.PROGRAMA, P.NOME, P.OBJETIVOS, T.DT_INSERIR",
         S("SELECT DISTINCT T.PROGRAMA, P.NOME, P.OBJETIVOS, T.DT_INSERIR FROM TABPROGRAMA T LEFT JOIN "
           "PPATABPROGRAMAS P ON P.PROGRAMA = T.PROGRAMA")
             + F("P") + S(" WHERE 1 = 1") + F("T")},
        {"registers/CorrecaoEnvio.cpp", "SELECT DISTINCT DESDIS.FICHA, DESDIS.CATEC, DESDIS.DT_INSERIR FROM DESDIS",
         S("SELECT DISTINCT DESDIS.FICHA, DESDIS.CATEC, DESDIS.DT_INSERIR FROM DESDIS WHERE DESDIS.EXTRA = 'N'")
             + F("DESDIS")},
        {"validation/GravadoresFontes.cpp", "SELECT * FROM VINCODIGO WHERE VINGRUPO = :GRUPO AND VINCODIGO",
         orb::validation::ComCliente(S("SELECT * FROM VINCODIGO WHERE VINGRUPO = :GRUPO AND VINCODIGO = :CODIGO"), 1)},
        {"registers/RelacionamentoEntidades.cpp", "SELECT COUNT(*) FROM TABUNIDADE WHERE TRIM(CODLO) = :C",
         S("SELECT COUNT(*) FROM TABUNIDADE WHERE TRIM(CODLO) = :C") + F("")},
        {"reports/FluxoAlmoxarifado.cpp", "select cod, desti from destino where cod = :COD ",
         S("select cod, desti from destino where cod = :COD ") + F("")},
        {"reports/LivroCaixa.cpp", "SELECT SALDO FROM DESCON WHERE CONTA = :CONTA",
         S("SELECT SALDO FROM DESCON WHERE CONTA = :CONTA") + F("")},
        {"validation/GravadoresFontes.cpp", "SELECT * FROM VINGRUPO WHERE VINGRUPO = :GRUPO",
         orb::validation::ComCliente(S("SELECT * FROM VINGRUPO WHERE VINGRUPO = :GRUPO"), 1)},
        {"validation/ObjetivosODS.cpp", "select pk_objetivo_ods from objetivo_ods where objetivoods = ",
         orb::validation::ComCliente(S("select pk_objetivo_ods from objetivo_ods where objetivoods = 3"), 1)},
    };
    // Failures are collected instead of asserted one by one, so a single run lists every statement
    // that breaks the rule.
    QStringList falhas;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio);
        // Ties the row to the program: if the statement's opening is changed or moved to another
        // file, the row fails and has to be brought up to date.
        EXPECT_TRUE(fonte(S(c.arquivo)).contains(S(c.inicio))) << c.arquivo;
        const auto r = orb::db::checkClientScope(c.sql, clientes, 1);
        // A statement in which the check recognises no client table would have nothing to find and
        // would pass for the wrong reason. This expectation rules that out.
        EXPECT_TRUE(r.namesClientTable);
        // The message joins the two lists the check returns, tables and values, and puts the
        // statement on one line with simplified so that the report stays readable.
        if (r.findings())
            falhas << S(c.arquivo) + QStringLiteral(" (") + (r.tables + r.values).join(u',') + QStringLiteral("): ")
                          + c.sql.simplified();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " statements:\n" << falhas.join(u'\n').toStdString();
}

// Statements that concern no client's rows (the database's own record of its
// definitions update, the year of a database whose one client row has no
// number) run on attachments of no client; read through the check for a
// client, each passes by its mark and says why.
TEST(InstrucoesClientes, StatementsOfNoClientPassByTheirMarkAndSayWhy)
{
    orb::test::TestDatabase banco(QStringLiteral("nuve"));
    const QSet<QString> clientes = banco.conn().clientTables();
    // The mark is an SQL comment, so it changes nothing in what the database does. The words after
    // the colon are the reason that the check is expected to hand back.
    const QString base = S(" /* todos os clientes: o registro da atualização é da própria base (DB nulo) */");
    // In the first three rows the mark is added here and is not part of the opening that is looked
    // up. In the last row the opening includes the mark, so the source must contain that wording
    // exactly.
    const Caso casos[] = {
        {"core/AtualizacaoDefinicoes.cpp", "INSERT INTO LOG_NUVE (PK_LOG_NUVE, DB, USUARIO",
         S("INSERT INTO LOG_NUVE (PK_LOG_NUVE, DB, USUARIO, ACAO, TABELA, EMPRESA, TEXTO) VALUES (:PK, NULL, "
           "RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER'), 'DUREDE', NULL, -1, :T)")
             + base},
        {"core/AtualizacaoDefinicoes.cpp", "UPDATE LOG_NUVE SET TEXTO = :T WHERE PK_LOG_NUVE = :PK",
         S("UPDATE LOG_NUVE SET TEXTO = :T WHERE PK_LOG_NUVE = :PK") + base},
        {"core/AtualizacaoDefinicoes.cpp", "SELECT TEXTO FROM LOG_NUVE WHERE PK_LOG_NUVE = :PK AND ACAO = 'DUREDE'",
         S("SELECT TEXTO FROM LOG_NUVE WHERE PK_LOG_NUVE = :PK AND ACAO = 'DUREDE'") + base},
        {"core/BaseDados.cpp", "SELECT FIRST 1 MEXER FROM CADCLI /* todos os clientes: a única linha, sem número */",
         S("SELECT FIRST 1 MEXER FROM CADCLI /* todos os clientes: a única linha, sem número */")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio);
        // As in the first test, the opening must still stand in its source, so an exemption cannot
        // outlive the statement it was given for.
        EXPECT_TRUE(fonte(S(c.arquivo)).contains(S(c.inicio))) << c.arquivo;
        const auto r = orb::db::checkClientScope(c.sql, clientes, 1);
        EXPECT_TRUE(r.namesClientTable);
        // The exemption has to be noticed as such: the check reports that the statement crosses
        // clients and gives a reason that is more than blanks. A mark without a reason would fail
        // the next line.
        EXPECT_TRUE(r.crossing);
        EXPECT_FALSE(r.reason.trimmed().isEmpty());
        EXPECT_FALSE(r.findings()) << (r.tables + r.values).join(u',').toStdString();
        // Without its mark the statement would be refused.
        const qsizetype marca = c.sql.indexOf(S("/*"));
        // The counter-check: the same statement without its mark must produce findings. It shows
        // that the mark alone lets the statement pass, and that the check does not overlook the
        // table.
        EXPECT_TRUE(orb::db::checkClientScope(c.sql.left(marca), clientes, 1).findings());
    }
}
