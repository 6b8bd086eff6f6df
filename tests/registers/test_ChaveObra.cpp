// One works key for the relationship form, the works list and the export.

#include "core/BaseDadosFixture.h"
#include "core/ScriptedDialogs.h"
#include "export/ExportacaoFixture.h"
#include "registers/ChaveObra.h"
#include "registers/RelacionamentoTabelas.h"

namespace {

using orb::Value;

// Stores three works, each with its own contract, and one commitment that names work 7, then
// follows that commitment's CODOBRA through three readers. The SQL condition lists the work, the
// export writes its contract into the XML, and the relationship form lets the user change it. All
// three must match CODOBRA against SEQUENCIAL, never against NUMERO. SetUp stores the rows,
// obrasListadas reads the link back, and the test compares its answer before and after the form
// saves. The second fixture checks that the same key look-up respects the client.
class ChaveObra : public orb::exporta::test::BaseExportacao {
protected:
    void SetUp() override
    {
        BaseExportacao::SetUp();
        dialogos = std::make_unique<ScopedDialogs>(scripted);
        ano().execute(
            QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, EMPRESA, EXTRA, CODLO, FUNCAO, SUBFUNCAO, "
                           "PROGRAMA, PROJATIV, CFPRO, CATEC, FONINDUSO, FONGRUPO, BALCO) VALUES (-1, 1, 1, 'N', "
                           "'020100', '04', '122', '0002', '2001', '04.122.0002.2001', '4.4.90.51.00', '0', "
                           "'500', '')"));
        ano().execute(QStringLiteral("INSERT INTO DESFOR (PK_DESFOR, CODIF, NOME, INSMF, CODTIP) "
                                     "VALUES (-1, 1, 'F', '111.444.777-35', '01')"));
        ano().execute(QStringLiteral("INSERT INTO ORBQZ_AGENTEPOLITICO (PK_ORBQZ_AGENTEPOLITICO, CODIGO, CPF) "
                                     "VALUES (-1, 1, '529.982.247-25')"));
        ano().execute(QStringLiteral("INSERT INTO ORBQZ_ORDENADOR (PK_ORBQZ_ORDENADOR, CODIGO, CODIGO_AG, UNIDADE, "
                                     "DTINI, DTFIM) VALUES (-1, 1, 1, '020100', '2025-01-01', '2025-12-31')"));
        ano().execute(
            QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO) VALUES (-1, '999', '0')"));
        // Each work's number is the other's key: a join by the wrong column
        // picks the other work.
        obra(7, "3", "CONTRATO-SETE");
        // Work 3 carries number 7, so matching the commitment's CODOBRA 7 against NUMERO would
        // return CONTRATO-TRES, a visible wrong answer instead of an empty one.
        obra(3, "7", "CONTRATO-TRES");
        // Work 20 is the valid key the form is given later. Its number 9 is no work's SEQUENCIAL,
        // so typing 9 has to be refused.
        obra(20, "9", "CONTRATO-VINTE");
        // PKEMP, FICHA, CODIF and the VINGRUPO/VINCODIGO pair repeat the keys of the rows stored
        // above. CODOBRA 7 is the value under test.
        insere("DESPES", {{"PK_DESPES", Value(-1)},
                          {"PKEMP", Value(1)},
                          {"FICHA", Value(1)},
                          {"NEMPG", Value(QStringLiteral("001"))},
                          {"TPEM", Value(QStringLiteral("OR"))},
                          {"DATAE", Value(QDate(2025, 2, 10))},
                          {"VADEM", Value(orb::Decimal::fromString(QStringLiteral("1000")))},
                          {"CODIF", Value(1)},
                          {"CATEGORIA", Value(QStringLiteral("4"))},
                          {"GRUPO", Value(QStringLiteral("4"))},
                          {"MODALIDADE", Value(QStringLiteral("90"))},
                          {"ELEMENTO", Value(QStringLiteral("51"))},
                          {"DESDOBRO", Value(QStringLiteral("01"))},
                          {"CATEC", Value(QStringLiteral("4.4.90.51.01"))},
                          {"PRODU", Value(QStringLiteral("OBRA"))},
                          {"FONRO", Value(QStringLiteral("9999"))},
                          {"VINGRUPO", Value(QStringLiteral("999"))},
                          {"VINCODIGO", Value(QStringLiteral("0"))},
                          {"CODOBRA", Value(7)}});
        // Hangs on the commitment through PKEMP 1. Its date follows the commitment's 2025-02-10
        // and its 300 stays within the 1000 committed.
        insere("DESLIQ", {{"PK_DESLIQ", Value(-1)},
                          {"PKEMP", Value(1)},
                          {"NUMSUB", Value(1)},
                          {"DATAE", Value(QDate(2025, 3, 1))},
                          {"VADEM", Value(orb::Decimal::fromString(QStringLiteral("300")))}});
    }
    // The sequencial goes into SEQUENCIAL, CODIGO and NUMOBRA alike, while numero goes only into
    // NUMERO. The contract's text therefore tells which work a join reached.
    void obra(int sequencial, const char *numero, const char *contrato)
    {
        insere("CADOBRA", {{"PK_CADOBRA", Value(-1)},
                           {"SEQUENCIAL", Value(sequencial)},
                           {"NUMERO", Value(QString::fromLatin1(numero))},
                           {"ANO", Value(2025)}});
        insere("CONTRATOS", {{"PK_CONTRATOS", Value(-1)},
                             {"CODIGO", Value(sequencial)},
                             {"SACOP", Value(QString::fromLatin1(contrato))},
                             {"NUMOBRA", Value(sequencial)}});
    }
    // The works a works list names through the commitments.
    QList<int> obrasListadas()
    {
        QList<int> r;
        // The condition is spliced in as text, so the aliases passed to it must be the O and A of
        // this statement. EXISTS lists a work once however many commitments name it, and the order
        // keeps the comparison with a QList stable.
        for (const auto &l : ano()
                                 .query(QStringLiteral("SELECT O.SEQUENCIAL FROM CADOBRA O WHERE EXISTS (SELECT 1 FROM "
                                                       "DESPES A WHERE ")
                                        + orb::cadastros::CondicaoObraEmpenho(QStringLiteral("O"), QStringLiteral("A"))
                                        + QStringLiteral(") ORDER BY 1"))
                                 .rows)
            r << l[0].toInt();
        return r;
    }
    ScriptedDialogs scripted;
    // Declared after scripted, so it is destroyed before the script it was built on.
    std::unique_ptr<ScopedDialogs> dialogos;
};

TEST_F(ChaveObra, FormWorksListAndExportPickTheSameWork)
{
    EXPECT_EQ(obrasListadas(), QList<int>{7});
    geral().DefineMes(13, 2025);
    modulo()->Gera_EmpenhoseRP();
    const QStringList contratos = textos(QStringLiteral("emp:numeroContOrb"), "EmpenhoseRP.xml");
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(contratos.isEmpty());
    for (const QString &c : contratos)
        EXPECT_EQ(c, QStringLiteral("CONTRATO-SETE"));

    // The relationship form accepts a work by its key only.
    QTemporaryDir tabelas;
    orb::cadastros::TRelacionamentoTabelas f(ano(), geral(), 2025, tabelas.path() + u'/');
    f.setVisiveis({orb::cadastros::AbaTabela::Obras});
    f.Mostra();
    orb::ds::ClientDataSet &ds = f.Dados(orb::cadastros::AbaTabela::Obras);
    ASSERT_EQ(ds.recordCount(), 1);
    ds.edit();
    ds.fieldByName(QStringLiteral("CODOBRA")).setAsInteger(9); // a work's number, not its key
    EXPECT_THROW(ds.post(), orb::ds::EAbort);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Número Sequencial da Obra não Encontrado!")});
    // The refused post clears the field but leaves the row in edit, which is why 20 can be set
    // next without another edit().
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("CODOBRA")).isNull());
    ds.fieldByName(QStringLiteral("CODOBRA")).setAsInteger(20);
    ds.post();
    ASSERT_TRUE(f.Salva());
    // No WHERE is needed: SetUp stores a single commitment.
    EXPECT_EQ(ano().scalar(QStringLiteral("SELECT CODOBRA FROM DESPES")).toInt(), 20);
    // The list moves from 7 to 20, so the condition follows the stored key and not the work first
    // registered with the commitment.
    EXPECT_EQ(obrasListadas(), QList<int>{20});
    EXPECT_TRUE(orb::cadastros::ObraCadastrada(ano(), 20));
    EXPECT_FALSE(orb::cadastros::ObraCadastrada(ano(), 9));
}

} // namespace

// A commitment of client 1 cannot name a work only client 2 registered:
// the export and the works list, which keep to the client, would not find it.
class ChaveObraClientes : public BaseDadosFixture {};

// Crosses two clients with two works. Key and number are equal in each work, so a wrong answer
// here can only come from the client, not from the column compared.
TEST_F(ChaveObraClientes, AWorkIsRegisteredForTheClientThatHoldsIt)
{
    conn().execute(QStringLiteral("INSERT INTO CADOBRA (DB, SEQUENCIAL, NUMERO, ANO) VALUES (2, 5, '5', 2025)"));
    conn().execute(QStringLiteral("INSERT INTO CADOBRA (DB, SEQUENCIAL, NUMERO, ANO) VALUES (1, 6, '6', 2025)"));
    const struct {
        int cliente, obra;
        bool cadastrada;
    } casos[] = {{1, 5, false}, {1, 6, true}, {2, 5, true}, {2, 6, false}};
    for (const auto &c : casos) {
        // ObraCadastrada receives no client, so the client in force has to be switched before each
        // call.
        cliente(c.cliente);
        EXPECT_EQ(orb::cadastros::ObraCadastrada(d->Conexao, c.obra), c.cadastrada)
            << "cliente " << c.cliente << " obra " << c.obra;
    }
}
