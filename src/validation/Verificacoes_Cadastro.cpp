/*
 * Holds the connections, session values and client settings that the registry checks work on. The
 * constructor attaches the main connection, settles which client the object serves, reads that
 * client's record and then wires the datasets. Everything later depends on that client number:
 * RetornaFiltroDB puts it into the statements, and the connect hooks give it to the database
 * session. A report attaches through PreparaConexao and lets FechaAoSair close the connections
 * when it leaves, so one object can run several reports in turn. The remaining methods answer
 * rules by state, year and stored settings.
 */
#include "validation/Verificacoes_Cadastro.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ClasseCadcli.h"
#include "core/FuncoesGerais.h"
#include "core/IniFile.h"
#include "validation/Conversao.h"

#include <stdexcept>

using orb::validation::StrToInt;

namespace {

// The connections differ only in the database; the login is read anew for each and is the same
// source for all.
orb::db::ConnectParams parametros(const QString &database)
{
    const LoginBanco login = LeLoginBanco();
    orb::db::ConnectParams p;
    p.database = database;
    p.user = login.usuario;
    p.password = login.senha;
    return p;
}

// Chains a query to a provider and the provider to a client dataset. The links are plain pointers,
// so the three objects and the connection must live equally long; here they are all members of one
// object.
void montaTrio(orb::TFDQuery &q, orb::ds::DataSetProvider &dsp, orb::TClientDataSet &cds, orb::db::Connection *c)
{
    q.setConnection(c);
    dsp.setDataSet(&q);
    dsp.setOptions(orb::ds::poIncFieldProps | orb::ds::poAutoRefresh | orb::ds::poPropogateChanges
                   | orb::ds::poAllowCommandText);
    cds.setProvider(&dsp);
}

} // namespace

TVerificacoesCadastro::TVerificacoesCadastro(void *AOwner, const QString &CodEmpresa, const QString &StrConn,
                                             const QString &StrConnPCASP, bool UtilizaPlanoPadrao, int _DB)
    : _Owner(AOwner), Conexao(parametros(StrConn)), ConexaoPCASP(parametros(StrConnPCASP)),
      ConexaoAnt(parametros(QString())), Qrx(QStringLiteral("Qrx")), Qra(QStringLiteral("Qra")),
      QrxGrava(QStringLiteral("QRXGRAVA_TEMP")), Empresa(CodEmpresa), FDB(_DB), QAUX(QStringLiteral("Q_AUX_TEMP")),
      DSPAUX(QStringLiteral("DSP_AUX_TEMP")), CDSAUX(QStringLiteral("CDS_AUX_TEMP")),
      QVERIFICA(QStringLiteral("Q_VERIFICA_TEMP")), DSPVERIFICA(QStringLiteral("DSP_VERIFICA_TEMP")),
      CDSVERIFICA(QStringLiteral("CDS_VERIFICA_TEMP")), QANT(QStringLiteral("Q_ANT_TEMP")),
      DSPANT(QStringLiteral("DSP_ANT_TEMP")), CDSANT(QStringLiteral("CDS_ANT_TEMP")),
      m_fonteStn(QStringLiteral("Q_FONTE_STN_TEMP"))
{
    // The session's client goes with every attachment, a new one after a
    // lost connection too.
    Conexao.setAfterConnect([this](orb::db::Connection &) { defineContexto(); });
    // Repeats the steps of defineContexto because that method works on Conexao only.
    ConexaoAnt.setAfterConnect([this](orb::db::Connection &c) {
        c.setClient(FDB);
        c.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ") + QuotedStr(QString::number(FDB))
                  + QStringLiteral(");"));
    });
    // Comes after the hooks are set, as connecting is what triggers them. If no client number was
    // given, the negative one goes to the session here and is replaced once the client is found
    // below.
    Conexao.connect();
    // The database's change log stays off on this attachment.
    Conexao.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');"));

    Qra.setConnection(&ConexaoAnt);
    VUtilizaPlanoPadrao = UtilizaPlanoPadrao;
    Qrx.setConnection(&Conexao);

    if (FDB < 0) {
        // Every client row counts, a CGC left empty too: without a client
        // number the work is refused on a database of several.
        Qrx.setSQL(QStringLiteral("select count(*) from cadcli /* todos os clientes: quantos clientes a base tem */"));
        Qrx.open();
        const int n = Qrx.field(0).asInteger();
        Qrx.close();
        // Three clients stop the construction here, one is adopted, and an empty table leaves the
        // number negative, so no session value is set again.
        if (n > 1)
            throw std::runtime_error(
                QStringLiteral("Necessário informar o DB no construtor da classe “TVerificacoesCadastro” do Projeto!")
                    .toStdString());
        // A database of one client: its rows are that client's.
        if (n == 1)
            FDB = ClienteUnico(Conexao);
        if (FDB >= 0)
            defineContexto();
    }
    // Must come after the client number is settled, because the filter is built from it at this
    // moment.
    Qrx.setSQL(QStringLiteral("select mexer, est, CGC, PCASP, CORR_EXTRA from cadcli ")
               + RetornaFiltroDB(QString(), QStringLiteral("WHERE")));
    Qrx.open();
    if (!Qrx.isEmpty()) {
        Qrx.first();
        Mexer = Qrx.fieldByName(QStringLiteral("mexer")).asString();
        // Upper-cased because the checks compare the state with literals such as "SP" and "RO",
        // where case matters.
        UF = Qrx.fieldByName(QStringLiteral("est")).asString().toUpper();
        CGC = Qrx.fieldByName(QStringLiteral("CGC")).asString();
        CORR_EXTRA = Qrx.fieldByName(QStringLiteral("CORR_EXTRA")).asString();
        PCASP = Qrx.fieldByName(QStringLiteral("PCASP")).asString();
    }
    Qrx.close();

    QrxGrava.setConnection(&Conexao);
    QrxGrava.setCachedUpdates(true);
    montaTrio(QAUX, DSPAUX, CDSAUX, &Conexao);
    montaTrio(QVERIFICA, DSPVERIFICA, CDSVERIFICA, &Conexao);
    montaTrio(QANT, DSPANT, CDSANT, &ConexaoAnt);
    m_fonteStn.setConnection(&Conexao);

    // A dataset that reattaches the closed year's connection sets the
    // client's session value again, so the database log keeps the client.
    const auto reabre = [this](orb::ds::DataSet &) { PreparaConexao(); };
    // These datasets work on Conexao, which a finished report leaves closed; the hook attaches it
    // again on opening. CDSANT is not among them, since it uses ConexaoAnt, which PreparaConexao
    // does not attach.
    for (orb::ds::DataSet *ds :
         {static_cast<orb::ds::DataSet *>(&QrxGrava), static_cast<orb::ds::DataSet *>(&CDSAUX),
          static_cast<orb::ds::DataSet *>(&CDSVERIFICA), static_cast<orb::ds::DataSet *>(&m_fonteStn)})
        ds->beforeOpen = reabre;
    // Qrx can be pointed at another connection, so the connection is checked at each opening and
    // not fixed here.
    Qrx.beforeOpen = [this](orb::ds::DataSet &) {
        if (Qrx.connection() == &Conexao)
            PreparaConexao();
    };
}

// Turns the change log back on while the attachment still exists, then closes. Both steps swallow
// their errors because an exception leaving a destructor ends the program.
TVerificacoesCadastro::~TVerificacoesCadastro()
{
    try {
        if (Conexao.isConnected())
            Conexao.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'S');"));
    } catch (const std::exception &) {
        // Going away: the attachment ends with the object anyway.
    }
    try {
        FechaConexoes();
    } catch (const std::exception &) {
    }
}

void TVerificacoesCadastro::defineContexto()
{
    // The number is the object's own; passed as the quoted decimal the procedure expects.
    Conexao.setClient(FDB);
    Conexao.execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ") + QuotedStr(QString::number(FDB))
                    + QStringLiteral(");"));
}

// Does nothing when already attached. Otherwise the connect hook sets the client again, so callers
// need not do it.
void TVerificacoesCadastro::PreparaConexao()
{
    if (Conexao.isConnected())
        return;
    Conexao.connect();
}

TVerificacoesCadastro::FechaAoSair::~FechaAoSair()
{
    try {
        m_o.FechaConexoes();
    } catch (const std::exception &) {
        // Leaving anyway: the error that brought us here, if any, goes on.
    }
}

void TVerificacoesCadastro::FechaConexoes()
{
    Conexao.disconnect();
    ConexaoPCASP.disconnect();
    ConexaoAnt.disconnect();
}

// The connector is placed before the condition, so callers append the result directly: WHERE when
// it is the only condition, AND after others.
orb::db::ClientCondition TVerificacoesCadastro::RetornaFiltroDB(const QString &alias, const QString &conector) const
{
    return FiltroClienteDB(FDB, alias, conector);
}

int TVerificacoesCadastro::ano() const { return StrToInt(Mexer); }

// Uses a query of its own, so it can be called while Qrx has rows open. The value comes back
// trimmed, and is empty when the setting has no row.
QString TVerificacoesCadastro::RetornaParametroConfig(const QString &modulo, const QString &parametro)
{
    PreparaConexao();
    orb::TFDQuery q(QStringLiteral("QrParametro"));
    q.setConnection(&Conexao);
    q.setSQL(QStringLiteral("SELECT VALOR FROM CONFIG_NUVE WHERE modulo = :MODULO  AND parametro = :PARAMETRO ")
             + RetornaFiltroDB(QString(), QStringLiteral("AND")));
    q.paramByName(QStringLiteral("MODULO")).value = orb::Value(modulo);
    q.paramByName(QStringLiteral("PARAMETRO")).value = orb::Value(parametro);
    q.open();
    QString r;
    if (!q.isEmpty()) {
        q.first();
        r = q.fieldByName(QStringLiteral("VALOR")).asString().trimmed();
    }
    q.close();
    return r;
}

// Once a value is held the arguments no longer matter, so this suits a single setting per object.
// An empty answer is not kept and is read again on the next call.
QString TVerificacoesCadastro::RetornaParametroControleExtra(const QString &modulo, const QString &parametro)
{
    // The first value read answers for the life of the object.
    if (_PARAMETRO_CONTROLE_EXTRA.isEmpty())
        _PARAMETRO_CONTROLE_EXTRA = RetornaParametroConfig(modulo, parametro);
    return _PARAMETRO_CONTROLE_EXTRA;
}

bool TVerificacoesCadastro::Existe_Fonte_Extra() { return UF == QStringLiteral("SP") && ano() >= 2021; }

// State and year are tested first, so elsewhere the setting is not queried at all.
bool TVerificacoesCadastro::Obriga_fonte_extra_orb()
{
    if (!Existe_Fonte_Extra())
        return false;
    return RetornaParametroControleExtra(QStringLiteral("DAZARU"), QStringLiteral("CONTROLE_EXTRA")) == u"S";
}

// The part name is accepted in either case. The joined form is the group followed by the code:
// "190" and "000" give "190000". An unknown name, or a client outside the rule, gives an empty
// text.
QString TVerificacoesCadastro::Retorna_Fonte_Extra(const QString &AtpFonte)
{
    if (!Existe_Fonte_Extra())
        return QString();
    const QString tipo = AtpFonte.toUpper();
    if (tipo == u"FONGRUPO")
        return QStringLiteral("19");
    if (tipo == u"VINGRUPO")
        return QStringLiteral("190");
    if (tipo == u"VINCODIGO")
        return QStringLiteral("000");
    if (tipo == u"VINGRUPOVINCODIGO")
        return QStringLiteral("190000");
    return QString();
}

// Where the rule is not in force any source passes. Where it is, the match is exact: for FONGRUPO
// "19" passes and "01" does not.
bool TVerificacoesCadastro::Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte)
{
    if (!Obriga_fonte_extra_orb())
        return true;
    return AFonte == Retorna_Fonte_Extra(AtpFonte);
}

QString TVerificacoesCadastro::CnpjCamaraExcecaoMG()
{
    const QString ini = RetornaDiretorioIni(QStringLiteral("NUVE.INI"), false) + QStringLiteral("Nuve.ini");
    // The environment variable wins over the ini file. The ini value is only the default, so a
    // variable that is set but empty gives an empty result.
    return qEnvironmentVariable(
        "ORBQZ_CNPJ_CAMARA_EXCECAO_MG",
        IniFile(ini).readString(QStringLiteral("ORBQZ"), QStringLiteral("CNPJ_CAMARA_EXCECAO_MG")));
}
