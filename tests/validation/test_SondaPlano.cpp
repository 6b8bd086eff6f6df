// Whether the court chart of accounts needs a revision, over charts of a few
// accounts in a database made from db/nuve.

#include "validation/ListasPorAno.h"

#include "ValidacaoFixture.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// One account: code, type and other columns as "COLUMN=value;COLUMN=value".
struct Conta {
    const char *balco, *tipo, *outras = "";
};

class SondaPlano : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        nuve().execute(QStringLiteral("DELETE FROM CONPLA_ORB"));
    }
    static void plano(const std::vector<Conta> &contas)
    {
        static const QStringList colunas{QStringLiteral("IDENTIFICADOR_SUP_FINAN"),
                                         QStringLiteral("USUARIO"),
                                         QStringLiteral("ESPECIFIC"),
                                         QStringLiteral("FILTRO_ORB"),
                                         QStringLiteral("DETALHA_ABERTURA"),
                                         QStringLiteral("DETALHA_14"),
                                         QStringLiteral("GRUPO"),
                                         QStringLiteral("D_C")};
        int pk = 0;
        for (const Conta &c : contas) {
            QStringList nomes{QStringLiteral("PK_CONPLA_ORB"), QStringLiteral("DB"), QStringLiteral("BALCO"),
                              QStringLiteral("TIPO")};
            orb::db::Params p{{QStringLiteral("PK_CONPLA_ORB"), Value(++pk)},
                              {QStringLiteral("DB"), Value(1)},
                              {QStringLiteral("BALCO"), Value(q(c.balco))},
                              {QStringLiteral("TIPO"), Value(q(c.tipo))}};
            for (const QString &par : q(c.outras).split(u';', Qt::SkipEmptyParts)) {
                const QString coluna = par.section(u'=', 0, 0);
                ASSERT_TRUE(colunas.contains(coluna)) << coluna.toStdString();
                nomes << coluna;
                p.push_back({coluna, Value(par.section(u'=', 1))});
            }
            nuve().execute(
                QStringLiteral("INSERT INTO CONPLA_ORB (%1) VALUES (:%2)").arg(nomes.join(u", "), nomes.join(u", :")),
                p);
        }
    }
    std::unique_ptr<TVerificacoesCadastro> de(const char *uf, const char *ano, bool padrao)
    {
        auto v = objeto(q(uf), q(ano));
        v->VUtilizaPlanoPadrao = padrao;
        return v;
    }
    static void fechadas(const TVerificacoesCadastro &v)
    {
        EXPECT_FALSE(v.Conexao.isConnected());
        EXPECT_FALSE(v.ConexaoPCASP.isConnected());
        EXPECT_FALSE(v.ConexaoAnt.isConnected());
    }
};

// An account that no probe looks for.
const Conta kNeutra{"111110100", "A"};

TEST_F(SondaPlano, TabelaDeVereditos)
{
    struct Caso {
        const char *uf, *ano;
        bool padrao;
        std::vector<Conta> contas;
        bool esperado;
    };
    const Conta livre23{"2311101", "A"}, permanente23{"2311101", "A", "IDENTIFICADOR_SUP_FINAN=P"};
    const Caso casos[] = {
        // An empty chart, before the year is read.
        {"CE", "20x3", false, {}, true},
        {"RS", "2017", true, {}, true},
        {"PB", "2024", false, {}, true},
        // No steps of its own: an open account under 23 from 2013 to 2023.
        {"CE", "2013", false, {livre23}, true},
        {"CE", "2023", false, {livre23}, true},
        {"CE", "2023", false, {permanente23}, false},
        {"CE", "2012", false, {livre23}, false},
        {"CE", "2024", false, {livre23}, false},
        {"RN", "2022", false, {{"352450001", "A"}}, true},
        {"RN", "2022", false, {{"352450001", "S"}}, false},
        {"RN", "2023", false, {kNeutra}, true},
        {"RN", "2023", false, {{"113510801", "A", "IDENTIFICADOR_SUP_FINAN=F"}}, false},
        {"TO", "2022", false, {{"72110100", "A"}}, true},
        {"TO", "2022", false, {{"72110100", "A", "FILTRO_ORB=1"}}, false},
        {"TO", "2023", false, {{"7211304000100000001", "A"}}, true},
        {"TO", "2023", false, {{"7211304000100000001", "S"}}, false},
        // PB: a blank group decides and the next line is not read.
        {"PB", "2020", false, {kNeutra}, true},
        {"PB", "2020", false, {{"111110100", "A", "GRUPO=1"}}, false},
        {"PB", "2015", false, {{"111110100", "A", "GRUPO=1"}}, true},
        {"PB", "2015", false, {{"111110100", "A", "GRUPO=1"}, {"121210601", "S", "ESPECIFIC=(5)"}}, false},
        {"PB", "2015", false, {kNeutra, {"121210601", "S", "ESPECIFIC=(5)"}}, true},
        // PR up to 2015: 85315, then the two listed accounts, then 23581 in 2015.
        {"PR", "2014", false, {{"85315000", "A"}, {"2188101010101000000", "A"}}, true},
        {"PR", "2014", false, {{"85315000", "A"}}, false},
        {"PR", "2014", false, {kNeutra}, true},
        {"PR", "2015", false, {{"23581000", "A", "IDENTIFICADOR_SUP_FINAN=P"}}, false},
        {"PR", "2015", false, {{"85315000", "A"}}, true},
        // From 2016 the 33231 line alone: the reading of ISF_T decides nothing.
        {"PR", "2016", false, {{"33231000", "S"}}, true},
        {"PR", "2017", false, {kNeutra}, false},
        // The standard chart in 2019.
        {"ES", "2019", true, {kNeutra}, true},
        {"ES", "2019", false, {kNeutra}, false},
        {"ES", "2019", true, {{"812311101", "A", "DETALHA_ABERTURA=S"}, {"1237501", "A"}}, false},
        // RS without a probe of its own in the year.
        {"RS", "2017", false, {kNeutra}, false},
        {"RS", "2017", true, {{"431919700", "A"}, {"211110500", "S"}}, false},
        {"RS", "2018", false, {kNeutra}, false},
        {"RS", "2018", true, {{"812311010", "A", "DETALHA_14=S"}}, false},
        {"RS", "2024", false, {kNeutra}, false},
        {"RS", "2019", false, {kNeutra}, true},
        // PE: an analytic account under 237 without an indicator.
        {"PE", "2024", false, {{"2371101", "A"}}, true},
        {"PE", "2024", false, {{"2371101", "A", "IDENTIFICADOR_SUP_FINAN=P"}}, false},
        {"PE", "2020", false, {{"2371101", "A", "USUARIO=contador"}}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano + (c.padrao ? " padrao" : ""));
        SetUp();
        plano(c.contas);
        auto v = de(c.uf, c.ano, c.padrao);
        EXPECT_EQ(v->VERIFICA_SE_ATUALIZA_PLANO(), c.esperado);
        fechadas(*v);
    }
}

TEST_F(SondaPlano, AnoQueNaoENumeroComPlanoLevantaEFechaAsConexoes)
{
    plano({kNeutra});
    auto v = de("CE", "20x3", false);
    EXPECT_THROW(v->VERIFICA_SE_ATUALIZA_PLANO(), std::exception);
    fechadas(*v);
}

TEST_F(SondaPlano, ConsultaVoltaAoBancoDoAnoAntesDaPrimeiraSonda)
{
    auto v = de("CE", "2024", false);
    // The chart-of-accounts database has no CONPLA_ORB.
    v->Qrx.setConnection(&v->ConexaoPCASP);
    EXPECT_TRUE(v->VERIFICA_SE_ATUALIZA_PLANO());
    fechadas(*v);
}

TEST_F(SondaPlano, CadaSondaDoArquivoRodaNoBancoDoAno)
{
    plano({kNeutra});
    const QJsonArray passos =
        orb::validation::LeDadosValidacao(QStringLiteral("sonda_plano.json")).value(u"passos").toArray();
    ASSERT_GT(passos.size(), 50);
    for (const QJsonValue &p : passos) {
        const QString sql = p.toObject().value(u"sql").toString();
        SCOPED_TRACE(sql.toStdString());
        EXPECT_NO_THROW(nuve().query(sql));
    }
}

} // namespace

// Each client keeps its own chart: the probes read the client's accounts
// alone, so a client whose chart is empty is told to revise it even while
// another client's chart is whole.
TEST_F(SondaPlano, EachClientsChartIsProbedAlone)
{
    cliente(Value(1), q("2025"), q("QZ"), q("11.111.111/0001-11"));
    cliente(Value(2), q("2025"), q("QZ"), q("22.222.222/0001-22"));
    nuve().execute(
        QStringLiteral("INSERT INTO CONPLA_ORB (PK_CONPLA_ORB, DB, BALCO, TIPO) VALUES (1, 1, '1111', 'A')"));
    const struct {
        int db;
        bool revisar;
    } casos[] = {{1, false}, {2, true}};
    for (const auto &c : casos) {
        auto v = cria(c.db);
        v->VUtilizaPlanoPadrao = false;
        EXPECT_EQ(v->VERIFICA_SE_ATUALIZA_PLANO(), c.revisar) << "cliente " << c.db;
    }
}
