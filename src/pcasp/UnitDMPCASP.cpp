/*
 * Holds a chart-of-accounts module that opens two client-filtered lists, checks the versions of
 * both databases and looks up account filters. Each list chains a query, a provider and an
 * in-memory dataset, wired in the constructor; its statement is rebuilt at opening from the
 * current client context. Connections, client context and PCASP_OBJ may arrive after construction,
 * so they have to be set before a list is opened or a filter is asked for. The year's connection
 * serves the lists and the client queries, while the PCASP connection is opened for a version
 * check or a lookup and closed again afterwards.
 */
#include "pcasp/UnitDMPCASP.h"

#include "core/uAppException.h"

#include <stdexcept>

namespace orb::pcasp {

// Starts null; PlanoNovoPCASP tests it before use and raises logic_error while it is null.
TdmPCASP *dmPCASP = nullptr;

// Wires both chains without opening either list. The handlers capture this, which holds because
// the header forbids copying the module.
TdmPCASP::TdmPCASP(orb::db::Connection *conexao, orb::db::Connection *conexaoPCASP, TCadCli *cadcli)
    : QrValidaCatec(QStringLiteral("QrValidaCatec")), DspValidaCatec(QStringLiteral("DspValidaCatec")),
      CdsValidaCatec(QStringLiteral("CdsValidaCatec")), SQLCDSCONPLA_ORB(QStringLiteral("SQLCDSCONPLA_ORB")),
      DSPCDSCONPLA_ORB(QStringLiteral("DSPCDSCONPLA_ORB")), CDSCONPLA_ORB(QStringLiteral("CDSCONPLA_ORB"))
{
    using namespace orb::ds;
    // This first statement has no client filter. Opening replaces it with QrValidaCatecSQL(),
    // which needs the client context: with none set, cadcli() raises logic_error.
    QrValidaCatec.setSQL(QStringLiteral(
        "select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S'"));
    QrValidaCatec.beforeOpen = [this](DataSet &) { QrValidaCatecBeforeOpen(); };
    DspValidaCatec.setDataSet(&QrValidaCatec);
    DspValidaCatec.setOptions(ProviderOptions(poAllowCommandText | poUseQuoteChar));
    CdsValidaCatec.setProvider(&DspValidaCatec);
    // The provider runs the query's statement without opening the query
    // itself: the list's opening is where the statement is set.
    CdsValidaCatec.beforeOpen = [this](DataSet &) { QrValidaCatecBeforeOpen(); };
    // These names match the three columns that QrValidaCatecSQL selects, so the two have to change
    // together.
    CdsValidaCatec.addField(QStringLiteral("CATEC"), FieldType::String, 12);
    CdsValidaCatec.addField(QStringLiteral("NOME"), FieldType::String, 60).setRequired(true);
    CdsValidaCatec.addField(QStringLiteral("TIPO_CAT"), FieldType::String, 1);
    CdsValidaCatec.onReconcileError = [this](ClientDataSet &, DataSetError &e, UpdateKind k, ReconcileAction &a) {
        CdsValidaCatecReconcileError(e, k, a);
    };

    SQLCDSCONPLA_ORB.setSQL(QStringLiteral("SELECT * FROM CONPLA_ORB"));
    SQLCDSCONPLA_ORB.beforeOpen = [this](DataSet &) { SQLCDSCONPLA_ORBBeforeOpen(); };
    DSPCDSCONPLA_ORB.setDataSet(&SQLCDSCONPLA_ORB);
    DSPCDSCONPLA_ORB.setOptions(ProviderOptions(poFetchBlobsOnDemand | poIncFieldProps | poAutoRefresh
                                                | poPropogateChanges | poAllowCommandText));
    CDSCONPLA_ORB.setProvider(&DSPCDSCONPLA_ORB);
    CDSCONPLA_ORB.beforeOpen = [this](DataSet &) { SQLCDSCONPLA_ORBBeforeOpen(); };
    // The chart is fetched in packets of 50 rows, so that opening the list need not load all of it
    // at once.
    CDSCONPLA_ORB.setPacketRecords(50);
    CDSCONPLA_ORB.addField(QStringLiteral("BALCO"), FieldType::String, 21).setRequired(true);
    CDSCONPLA_ORB.addField(QStringLiteral("TITCO"), FieldType::String, 90);
    CDSCONPLA_ORB.addField(QStringLiteral("D_C"), FieldType::String, 1);
    // Amounts stay exact decimals, as the chart keeps them.
    CDSCONPLA_ORB.addField(QStringLiteral("CREDIT"), FieldType::FMTBcd, 2);
    CDSCONPLA_ORB.addField(QStringLiteral("DEBIT"), FieldType::FMTBcd, 2);
    CDSCONPLA_ORB.addField(QStringLiteral("SALDO"), FieldType::FMTBcd, 2);
    CDSCONPLA_ORB.addField(QStringLiteral("TIPO"), FieldType::String, 1);
    CDSCONPLA_ORB.addField(QStringLiteral("GRUPO"), FieldType::String, 1);
    CDSCONPLA_ORB.addField(QStringLiteral("ESPECIFIC"), FieldType::String, 50);
    CDSCONPLA_ORB.addField(QStringLiteral("FUNCAO"), FieldType::String, 1024);
    CDSCONPLA_ORB.onReconcileError = [this](ClientDataSet &, DataSetError &e, UpdateKind k, ReconcileAction &a) {
        CDSCONPLA_ORBReconcileError(e, k, a);
    };
    MostraErroBanco = [](const QString &texto) { TrataErroBanco(texto); };
    SetConexoes(conexao, conexaoPCASP, cadcli);
}

// Both queries run on the year's connection, so a new one has to be handed to them here as well as
// kept in FConexao. The module does not delete these pointers: what they point to must outlive its
// use.
void TdmPCASP::SetConexoes(orb::db::Connection *conexao, orb::db::Connection *conexaoPCASP, TCadCli *cadcli)
{
    FConexao = conexao;
    FConexaoPCASP = conexaoPCASP;
    FCadcli = cadcli;
    QrValidaCatec.setConnection(conexao);
    SQLCDSCONPLA_ORB.setConnection(conexao);
}

void TdmPCASP::QrValidaCatecBeforeOpen() { QrValidaCatec.setSQL(QrValidaCatecSQL()); }

void TdmPCASP::SQLCDSCONPLA_ORBBeforeOpen() { SQLCDSCONPLA_ORB.setSQL(SQLCDSCONPLA_ORBSQL()); }

// Both lists' handlers end here, so refused changes are treated alike. The callback is tested
// first because calling an empty std::function throws, and acao is set whether or not a message
// was shown.
static void reconcilia(const std::function<void(const QString &)> &mostra, orb::ds::DataSetError &erro,
                       orb::ds::UpdateKind tipo, orb::ds::ReconcileAction &acao)
{
    if (mostra)
        mostra(erro.message());
    acao = tipo == orb::ds::UpdateKind::Delete ? orb::ds::ReconcileAction::Cancel : orb::ds::ReconcileAction::Correct;
}

void TdmPCASP::CdsValidaCatecReconcileError(orb::ds::DataSetError &erro, orb::ds::UpdateKind tipo,
                                            orb::ds::ReconcileAction &acao)
{
    reconcilia(MostraErroBanco, erro, tipo, acao);
}

void TdmPCASP::CDSCONPLA_ORBReconcileError(orb::ds::DataSetError &erro, orb::ds::UpdateKind tipo,
                                           orb::ds::ReconcileAction &acao)
{
    reconcilia(MostraErroBanco, erro, tipo, acao);
}

// Without a Mensagem callback the text is dropped and the caller goes on, so return values do not
// depend on a message being shown.
void TdmPCASP::mostra(const QString &texto, int tipo) const
{
    if (Mensagem)
        Mensagem(texto, tipo);
}

// Turns a null client context into a logic_error, so the other methods can use the reference
// without testing it.
TCadCli &TdmPCASP::cadcli() const
{
    if (!FCadcli)
        throw std::logic_error("TdmPCASP has no client context");
    return *FCadcli;
}

// Goes from the MT rule to the client's own parameter, then to the states that qualify in any
// year, then to those with a starting year. The parameter is read only when the MT rule has not
// already answered.
bool TdmPCASP::Usa_Fonro()
{
    TCadCli &c = cadcli();
    const QString uf = c.Estado();
    if (uf == u"MT" && (c.PCASP() || c.Exercicio() == u"2013"))
        return true;
    if (c.RETORNA_PARAMETRO(QStringLiteral("DAZARU"), QStringLiteral("HABIL_FONRO")) == u"S")
        return true;
    if (uf == u"RO" || uf == u"PA" || uf == u"RS" || uf == u"SE" || uf == u"CE")
        return true;
    // The comparisons mix >= and >, so the first years are QZ 2020, PE 2021, AL 2022 and MG 2023;
    // AL in 2021 is still false.
    const int ano = AnoDoExercicio(c.Exercicio());
    return (uf == u"QZ" && ano >= 2020) || (uf == u"PE" && ano > 2020) || (uf == u"AL" && ano > 2021)
           || (uf == u"MG" && ano > 2022);
}

// True only for MT, when the client's level is "M" and the budget line exists with a nonzero DOTAC
// or a CREDITO of "OR". Other states return before any query is run.
bool TdmPCASP::AtivaNivelDetalha(const QString &varFicha)
{
    TCadCli &c = cadcli();
    if (c.Estado() != u"MT")
        return false;
    const orb::Value nivel = FConexao->scalar(QStringLiteral("SELECT ORBMT_NIVELDETALHA as nivel FROM CADCLI ")
                                              + c.FiltraDB(QString(), QStringLiteral("WHERE")));
    const orb::db::ResultSet rs =
        FConexao->query(QStringLiteral("SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = :FICHA ")
                            + c.FiltraDB(QString(), QStringLiteral("AND")),
                        {{QStringLiteral("FICHA"), varFicha}});
    // The empty test has to come before row 0 is read below; an unknown varFicha therefore answers
    // false.
    if (nivel.toString() != u"M" || rs.isEmpty())
        return false;
    return !rs.value(0, QStringLiteral("DOTAC")).toDecimal().isZero()
           || rs.value(0, QStringLiteral("CREDITO")).toString() == u"OR";
}

// Checks the year's database first, then the PCASP one, and the second only if the first passed
// and the client uses PCASP. MSG decides whether an outdated version is reported; the result is
// the same either way.
bool TdmPCASP::DUREDE_OK_PCASP(bool MSG)
{
    bool result = true;
    const int script = FConexao->scalar(QStringLiteral("SELECT NROSCRIPT FROM VERSAO")).toInt();
    // The minimum itself is accepted: script 18618 passes and 18617 does not.
    if (script < ScriptMinimo) {
        result = false;
        if (MSG)
            mostra(
                QStringLiteral(
                    "Para utilizar essa versão do dazaru será necessário ATUALIZAR O DUREDE no mínimo para o script ")
                    + QString::number(ScriptMinimo) + QStringLiteral(" !") + u'\r'
                    + QStringLiteral("O script atual do seu banco de dados é ") + QString::number(script)
                    + QStringLiteral(".") + u'\r' + QStringLiteral("O módulo será finalizado."),
                0);
    }
    if (result && cadcli().PCASP()) {
        try {
            // Dropping the connection first makes the check start from a fresh one instead of one
            // left open earlier.
            FConexaoPCASP->disconnect();
            FConexaoPCASP->connect();
            const orb::db::ResultSet rs = FConexaoPCASP->query(QStringLiteral("select * from versao"));
            // An empty version table counts as version 0, which is below the minimum and so fails
            // the check.
            const int versao = rs.isEmpty() ? 0 : rs.value(0, QStringLiteral("NROVERSAO")).toInt();
            if (versao < VersaoPCASPMinima) {
                result = false;
                if (MSG)
                    mostra(QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" "
                                          "no mínimo para a Versão 8.21.0.")
                               + QString::number(VersaoPCASPMinima) + QStringLiteral(" !") + u'\r'
                               + QStringLiteral("A versão atual é 8.21.0.") + QString::number(versao)
                               + QStringLiteral(".") + u'\r' + QStringLiteral("O módulo será finalizado!"),
                           0);
            }
            FConexaoPCASP->disconnect();
        } catch (const std::exception &) {
            // The failure may have come before or after the connection opened, so closing gets its
            // own guard; an exception from it would otherwise leave the method before the answer
            // is given.
            try {
                FConexaoPCASP->disconnect();
            } catch (const std::exception &) {
                // The connection never came up: nothing to close.
            }
            mostra(QStringLiteral("Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos Contábeis\" "
                                  "no mínimo para a Versão 8.21.0. ")
                       + QString::number(VersaoPCASPMinima) + QStringLiteral(" !") + u'\r'
                       + QStringLiteral("O módulo será finalizado!"),
                   2);
            result = false;
        }
    }
    return result;
}

// Looks up the account condition of a revenue ("R") or expense ("D") code in the PCASP database.
// An unknown type, a blank code, a missing row or a failure all give the empty text; a failure
// also shows a message. A missing PCASP_OBJ raises instead.
QString TdmPCASP::RETORNA_FILTRO_PCASP(const QString &Tipo, const QString &tpfiltro, const QString &Codigo,
                                       const QString &_FichaReceitaDedutora)
{
    if (!PCASP_OBJ)
        throw std::logic_error("TdmPCASP.PCASP_OBJ is not set");
    QString result;
    FConexaoPCASP->disconnect();
    // Number of digits of the revenue code used as key, two more per level: the old chart goes
    // from 8 digits at length 7 to 16 at length 11, the new one from 8 at length 8 to 14 at length
    // 11.
    int n = 8;
    const bool novo = PCASP_OBJ->UtilizaPlanoNovo();
    switch (PCASP_OBJ->TamanhoConta()) {
    case 11: n = novo ? 14 : 16; break;
    case 10: n = novo ? 12 : 14; break;
    case 9: n = novo ? 10 : 12; break;
    case 8: n = novo ? 8 : 10; break;
    default: n = 8;
    }
    const QString digitos = QString(Codigo).remove(u'.');
    try {
        TCadCli &c = cadcli();
        const QString mexer = c.Exercicio();
        FConexaoPCASP->connect();
        if (Tipo == u"R" && !Codigo.trimmed().isEmpty()) {
            const orb::db::ResultSet rs = FConexaoPCASP->query(
                QStringLiteral("select * from tabreceita where codre = :CODRE and uf = :UF and ano = :ANO "),
                {{QStringLiteral("CODRE"), digitos.left(n)},
                 {QStringLiteral("UF"), PCASP_OBJ->GetUF_RECEITA()},
                 {QStringLiteral("ANO"), mexer}});
            // Reads a column of the first row, or the empty text when the code has no row, so the
            // tests below need no separate check.
            auto campo = [&](const char *nome) {
                return rs.isEmpty() ? QString() : rs.value(0, QLatin1String(nome)).toString();
            };
            if (tpfiltro == u"V") {
                if (AnoDoExercicio(mexer) >= 2023 && Codigo.startsWith(u"1321.04")
                    && _FichaReceitaDedutora.startsWith(u"9910"))
                    result = QStringLiteral(" /*CONTA*/ LIKE '46511%' ");
                else if (!campo("FILTRO_VARIACAO").trimmed().isEmpty())
                    result = campo("FILTRO_VARIACAO");
                else if (!campo("CONTA_VARIACAO").trimmed().isEmpty())
                    result = QStringLiteral("/*CONTA*/ LIKE '") + campo("CONTA_VARIACAO") + u'\'';
            } else if (tpfiltro == u"C") {
                if (!campo("FILTRO_COMPETEN").trimmed().isEmpty())
                    result = campo("FILTRO_COMPETEN");
                else if (!campo("CONTA_COMPETEN").trimmed().isEmpty())
                    result = QStringLiteral("/*CONTA*/ LIKE '") + campo("CONTA_COMPETEN") + u'\'';
            }
        } else if (Tipo == u"D" && !Codigo.trimmed().isEmpty()) {
            const QString uf = c.Estado();
            const bool inteiro = uf == u"RO" || uf == u"PR" || uf == u"TO" || uf == u"MT" || uf == u"AL" || uf == u"RS";
            // Outside the listed states the last level is zeroed: "3.3.90.30.01.05" becomes
            // "3390300105" and is looked up as "3390300100". The listed states search with the
            // digits unchanged.
            const QString chave = inteiro ? digitos : digitos.left(8) + QStringLiteral("00");
            const orb::db::ResultSet rs = FConexaoPCASP->query(
                QStringLiteral("select * from TABCATEC where CATEC = :CATEC and uf = :UF and ano = :ANO "),
                {{QStringLiteral("CATEC"), chave},
                 {QStringLiteral("UF"), PCASP_OBJ->GetUF_DESPESA()},
                 {QStringLiteral("ANO"), mexer}});
            // An unknown tpfiltro leaves the column null, which the next test turns into an empty
            // result.
            const char *coluna = tpfiltro == u"ED"   ? "EMPENHO_DEBITO"
                                 : tpfiltro == u"EC" ? "EMPENHO_CREDITO"
                                 : tpfiltro == u"DD" ? "CONTA_VARIACAO"
                                 : tpfiltro == u"CD" ? "CONTA_COMPETEN"
                                                     : nullptr;
            if (coluna && !rs.isEmpty())
                result = rs.value(0, QLatin1String(coluna)).toString();
        }
    } catch (const std::exception &) {
        // Drops whatever was set before the failure, so the caller gets a whole filter or none.
        result.clear();
        mostra(QStringLiteral("Não foi possível retornar o filtro do PCASP."), 2);
    }
    try {
        FConexaoPCASP->disconnect();
    } catch (const std::exception &) {
        // Already gone.
    }
    return result;
}

// The base statement already has a WHERE, so the client filter is joined with AND; the chart's
// statement below has none and asks for WHERE.
QString TdmPCASP::QrValidaCatecSQL()
{
    return QStringLiteral(
               "select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S' ")
           + cadcli().FiltraDB(QString(), QStringLiteral("AND"));
}

QString TdmPCASP::SQLCDSCONPLA_ORBSQL()
{
    return QStringLiteral("SELECT * FROM CONPLA_ORB ") + cadcli().FiltraDB(QString(), QStringLiteral("WHERE"));
}

} // namespace orb::pcasp
