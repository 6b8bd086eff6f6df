/*
 * Keeps one connection tied to one client: finds the client number, loads that client's CADCLI row
 * into fields and builds the DB filter that the other statements append. refreshConnection drives
 * it, opening the connection if need be, setting the session context and then reloading the row
 * when it is stale. Each filter goes through GetDB, which first needs EstruturaDB to have read the
 * database version; an older database gets no filter. The version, the row, the CONFIG_NUVE
 * parameters and the two lock texts are cached, while the remaining getters query on each call.
 */
#include "core/ClasseCadcli.h"

#include <QSet>
#include <QStringList>
#include <stdexcept>

using orb::Value;
using orb::db::Connection;
using orb::db::FbError;

namespace {

// The three texts go as they stand into an ALTER TABLE ... ADD statement, so tipo must be a
// complete column type.
struct ColunaGarantida {
    const char *tabela;
    const char *coluna;
    const char *tipo;
};

// Columns the context adds when a database lacks them, in this order.
constexpr ColunaGarantida kColunas[] = {
    {"CADCLI", "EST", "VARCHAR(2)"},
    {"CADCLI", "MEXER", "VARCHAR(4)"},
    {"CADCLI", "CGC", "VARCHAR(18)"},
    {"CADCLI", "CLNT1", "VARCHAR(80)"},
    {"CADCLI", "CONTROLE_RESERVA", "VARCHAR(1)"},
    {"CADCLI", "CID", "VARCHAR(30)"},
    {"CADCLI", "SEMXML", "VARCHAR(1)"},
    {"CADCLI", "CICLO_PPA", "INTEGER"},
    {"CADCLI", "PCASP", "VARCHAR(1)"},
    {"CADCLI", "CIDADE_IBGE", "VARCHAR(7)"},
    {"CADCLI", "CARREGA_XML", "VARCHAR(1)"},
    {"CADCLI", "EMPRESA", "INTEGER"},
    {"TABEMPRESA", "TIPO", "INTEGER"},
};

// The columns SetCampo may write: its own callers' and the guaranteed ones.
bool colunaConhecida(const QString &campo)
{
    // Trimmed and upper-cased, so " trava " is accepted as TRAVA.
    const QString c = campo.trimmed().toUpper();
    if (c == u"TRAVA" || c == u"TRAVADIARIO")
        return true;
    // The table is compared too: TIPO belongs to TABEMPRESA in the list and is therefore refused
    // for CADCLI.
    for (const auto &k : kColunas)
        if (QLatin1String(k.tabela) == u"CADCLI" && c == QLatin1String(k.coluna))
            return true;
    return false;
}

} // namespace

// _Conexao is kept as a bare pointer and not deleted here, so it must outlive this object.
TCadCli::TCadCli(Connection *_Conexao, int _db) : FConexao(_Conexao), FDB(_db)
{
    // FDB starts as the number asked for, so the first refresh loads the row.
    FAtualizado = false;
    // vNROSCRIPT at -1 means "version not read yet", and FEstruturaDB counts only once it has been
    // read.
    FEstruturaDB = false;
    vNROSCRIPT = -1;
    refreshConnection(_db);
}

bool TCadCli::isOpen() const { return FConexao && FConexao->isConnected(); }

void TCadCli::refreshConnection(int _db)
{
    // Only a different number makes the row stale; a refresh with the same number sets the session
    // context again but keeps the loaded row.
    if (_db != FDB)
        FAtualizado = false;
    FDB = _db;
    // Without a client number the version has to be read again: EstruturaDB looks for the only
    // client just after reading it, and returns early while vNROSCRIPT is above -1. A closed
    // connection is opened here only for a number of 0 or more.
    if (_db < 0)
        vNROSCRIPT = -1;
    else if (FConexao && !FConexao->isConnected())
        FConexao->connect();
    if (isOpen()) {
        // The context comes before the row, so the row is already read with the attachment set to
        // its client.
        setContextoDB(FConexao);
        AtualizaDados();
    }
}

void TCadCli::setContextoDB(Connection *_Conexao)
{
    if (!_Conexao || !_Conexao->isConnected())
        return;
    // The attachment keeps to the client its statements filter by (none
    // before the multi-client structure).
    const int db = GetDB();
    _Conexao->setClient(db);
    // Where the structure gives no filter (db is -1), the session still gets the number asked for:
    // with FDB 3 on version 15000 the procedure receives '3'.
    try {
        // The number is ours, not outside input: a quoted decimal as the procedure expects.
        _Conexao->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '%1');").arg(db >= 0 ? db : FDB));
    } catch (const FbError &) {
        // The database may lack the procedure; the session value is then simply not set.
    }
}

// The connector is part of the result, so a statement without a filter is not left with a dangling
// WHERE or AND. For 5, "CC" and "WHERE" it gives "  WHERE CC.DB = 5 "; with a blank alias and
// connector, just " DB = 5 ".
orb::db::ClientCondition FiltroClienteDB(int db, const QString &alias, const QString &conector)
{
    // 0 is a valid client number; only negative ones mean no filter.
    if (db < 0)
        return {};
    QString r = QStringLiteral(" ");
    if (!conector.trimmed().isEmpty())
        r += u' ' + conector.trimmed() + u' ';
    if (!alias.trimmed().isEmpty())
        r += alias.trimmed() + u'.';
    r += QStringLiteral("DB = %1 ").arg(db);
    return orb::db::ClientCondition(r);
}

orb::db::ClientCondition FiltroClienteEntre(int db, const QString &alias, const QString &conector)
{
    // The blank keeps the words on both sides of the filter apart when there is none.
    const orb::db::ClientCondition filtro = FiltroClienteDB(db, alias, conector);
    return filtro.isEmpty() ? orb::db::ClientCondition(QStringLiteral(" ")) : filtro;
}

orb::db::ClientCondition MesmoClienteDB(int db, const QString &a, const QString &b)
{
    // db only decides whether the condition exists; its number is not in the text. With 5, "A" and
    // "B" the result is " AND A.DB = B.DB ", which still needs a filter on one of the two tables
    // to pick the client.
    return orb::db::ClientCondition(db < 0 ? QString() : QStringLiteral(" AND %1.DB = %2.DB ").arg(a, b));
}

orb::db::ClientCondition TCadCli::FiltraDB(const QString &ALIAS, const QString &TPFILTRO)
{
    return FiltroClienteDB(GetDB(), ALIAS, TPFILTRO);
}

int ClienteUnico(Connection &conexao)
{
    const orb::db::ResultSet rs =
        conexao.query(QStringLiteral("SELECT DB FROM CADCLI /* todos os clientes: o único cliente da base */"));
    // With several rows no client can be chosen for the caller, so that case gives -1 just as an
    // empty table or a null number does.
    if (rs.rows.size() != 1 || rs.rows[0][0].isNull())
        return -1;
    return rs.rows[0][0].toInt();
}

int TCadCli::GetDB()
{
    // This call must come first: it is what fills FClienteUnico, used below.
    if (!EstruturaDB())
        return -1;
    // Started without a client on a database of one: that row's number, so
    // nothing is read or written for no client.
    return FDB >= 0 ? FDB : FClienteUnico;
}

bool TCadCli::EstruturaDB()
{
    // Once a version is known it is not queried again. On a closed connection the last known
    // answer stands.
    if (!isOpen() || vNROSCRIPT > -1)
        return FEstruturaDB;
    FEstruturaDB = false;
    const orb::db::ResultSet rs = FConexao->query(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    // An empty VERSAO leaves vNROSCRIPT at -1, so the next call asks again.
    if (!rs.rows.empty()) {
        vNROSCRIPT = rs.rows[0][0].toInt();
        // The DB column is relied on from 15344 up: 15343 still gives false.
        FEstruturaDB = vNROSCRIPT > 15343;
    }
    // Looked up only when no number was given, since a number of 0 or more takes precedence in
    // GetDB.
    FClienteUnico = FEstruturaDB && FDB < 0 ? ClienteUnico(*FConexao) : -1;
    return FEstruturaDB;
}

void TCadCli::AtualizaDados()
{
    if (!isOpen() || FAtualizado)
        return;
    // The parameters were read with the former client's filter and must not outlive it.
    FECHA_CDS_PARAMETRO();

    try {
        // One query asks for all the guaranteed columns at once, as table and column pairs joined
        // by OR.
        QStringList pares;
        for (const auto &k : kColunas)
            pares << QStringLiteral("(TRIM(RDB$RELATION_NAME) = '%1' AND TRIM(RDB$FIELD_NAME) = '%2')")
                         .arg(QLatin1String(k.tabela), QLatin1String(k.coluna));
        const orb::db::ResultSet rs =
            FConexao->query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TBL, TRIM(RDB$FIELD_NAME) AS CLMN "
                                           "FROM RDB$RELATION_FIELDS WHERE ")
                            + pares.join(QStringLiteral(" OR ")));
        QSet<QString> existentes;
        for (const auto &row : rs.rows)
            existentes.insert(row[0].toString() + u';' + row[1].toString());
        // The keys have the form "CADCLI;EST" on both sides. The first ALTER that fails leaves the
        // loop, so the columns after it are not tried in this pass.
        for (const auto &k : kColunas) {
            const QString chave = QLatin1String(k.tabela) + u';' + QLatin1String(k.coluna);
            if (!existentes.contains(chave))
                FConexao->execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                      .arg(QLatin1String(k.tabela), QLatin1String(k.coluna), QLatin1String(k.tipo)));
        }
    } catch (const FbError &) {
        // A database we may not alter still works with what it has.
    }

    // The values are taken by position below, so a column added or removed in the middle shifts
    // the ones after it. CGC appears twice (2 and 8) and EMPRESA is at 13; positions 8 and 13 are
    // not read.
    const orb::db::ResultSet rs = FConexao->query(
        QStringLiteral("SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, CC.CONTROLE_RESERVA, "
                       "CC.CID, CC.CGC, CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE "
                       "FROM CADCLI CC")
        + FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    // Set only after the query succeeded, so a failure is tried again at the next refresh. A
    // client without a row counts as loaded too.
    FAtualizado = true;
    // Everything is emptied before the row is looked at, or a client without a row would show the
    // former client's data.
    FExercicio.clear();
    FEstado.clear();
    FCNPJ.clear();
    FCLNT1.clear();
    FCidade.clear();
    FENDERECO.clear();
    FCidade_IBGE.clear();
    FSEMXML = FCONTROLE_RESERVA = FPCASP = FCarregaXML = FOrdcre = false;
    FCicloPPA = 0;
    if (rs.rows.empty())
        return;
    const auto &r = rs.rows[0];
    // Only a capital "S" is true; any other text is false.
    auto flag = [](const Value &v) { return v.toString() == u"S"; };
    FEstado = r[0].toString();
    // The year comes from the column MEXER.
    FExercicio = r[1].toString();
    FCNPJ = r[2].toString();
    FSEMXML = flag(r[3]);
    FCLNT1 = r[4].toString();
    FCicloPPA = r[5].toInt();
    FCONTROLE_RESERVA = flag(r[6]);
    FCidade = r[7].toString();
    FENDERECO = r[9].toString();
    FPCASP = flag(r[10]);
    FCidade_IBGE = r[11].toString();
    FCarregaXML = flag(r[12]);
    FOrdcre = flag(r[14]);
}

QString TCadCli::RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO)
{
    if (!isOpen())
        return QString();
    // The first request loads all the client's parameters, and later ones are answered from
    // memory. A row changed in the database is seen only after FECHA_CDS_PARAMETRO.
    if (!FConfigAberta) {
        const orb::db::ResultSet rs =
            FConexao->query(QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_NUVE A ")
                            + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        FConfig.clear();
        for (const auto &row : rs.rows) {
            const auto key = qMakePair(row[0].toString(), row[1].toString());
            if (!FConfig.contains(key)) // the first row of a key, as a key search finds it
                FConfig.insert(key, row[2].toString());
        }
        // Marked only after the rows are in, so a query that fails is repeated at the next
        // request.
        FConfigAberta = true;
    }
    // A key that does not exist gives an empty text, the same as a blank value.
    return FConfig.value(qMakePair(MODULO, PARAMETRO)).trimmed();
}

void TCadCli::FECHA_CDS_PARAMETRO()
{
    FConfigAberta = false;
    FConfig.clear();
}

QString TCadCli::GetCampo(const QString &campo)
{
    if (!isOpen())
        return QString();
    // The name asked for stays out of the statement: all columns are read and it is looked up in
    // the result.
    const orb::db::ResultSet rs =
        FConexao->query(QStringLiteral("select * from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")));
    const int i = rs.columnIndex(campo);
    // Checked before the rows, so an unknown column raises even when the client has no row.
    if (i < 0)
        throw std::runtime_error(
            (QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.\r\n")
             + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"))
                .toStdString());
    return rs.rows.empty() ? QString() : rs.rows[0][size_t(i)].toString();
}

void TCadCli::SetCampo(const QString &campo, const QString &valor)
{
    if (!isOpen())
        return;
    // The column name goes into the statement: only the known ones.
    if (!colunaConhecida(campo))
        throw std::invalid_argument(
            (QStringLiteral("Campo: ") + campo + QStringLiteral(" não pode ser alterado na tabela cadcli."))
                .toStdString());
    const QString col = campo.trimmed().toUpper();
    // The value travels as a parameter, and an empty text is sent as a default Value instead of an
    // empty string.
    FConexao->execute(QStringLiteral("UPDATE CADCLI SET %1 = :VALOR").arg(col)
                          + FiltraDB(QString(), QStringLiteral("WHERE")),
                      {{QStringLiteral("VALOR"), valor.isEmpty() ? Value() : Value(valor)}});
}

QString TCadCli::firstValue(const QString &sql)
{
    if (!isOpen())
        return QString();
    return FConexao->scalar(sql).toString();
}

QString TCadCli::Empresa()
{
    return firstValue(QStringLiteral("SELECT EMPRESA FROM CADCLI")
                      + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")));
}

// The filter joins with AND because the WHERE is already taken by the join. For client 5 the
// conditions added are A.DB = B.DB and B.DB = 5.
QString TCadCli::EmpresaTipo()
{
    // The client's entity among its own: every client may use the same code.
    return firstValue(QStringLiteral("SELECT A.TIPO FROM TABEMPRESA A, CADCLI B WHERE A.EMPRESA = B.EMPRESA")
                      + MesmoClienteDB(GetDB(), QStringLiteral("A"), QStringLiteral("B"))
                      + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")));
}

QString TCadCli::CHAVE()
{
    return firstValue(QStringLiteral("SELECT CHAVE FROM CADCLI") + FiltraDB(QString(), QStringLiteral("WHERE")));
}

// A null ORCAMENTO counts as IMPLANTADO and gives true; any other text, or a closed connection,
// gives false.
bool TCadCli::Implantado()
{
    return firstValue(QStringLiteral("SELECT COALESCE(ORCAMENTO, 'IMPLANTADO') FROM CADCLI")
                      + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")))
           == u"IMPLANTADO";
}

// For "LEI" and "PPA" with client 5 this asks SELECT LEI FROM AUTORCAM WHERE TIPOLEI = 'PPA' AND
// DB = 5.
QString TCadCli::leiDoTipo(const QString &coluna, const QString &tipo)
{
    // coluna and tipo are this class's own constants.
    return firstValue(QStringLiteral("SELECT %1 FROM AUTORCAM WHERE TIPOLEI = '%2'").arg(coluna, tipo)
                      + FiltraDB(QString(), QStringLiteral("AND")));
}

QString TCadCli::LeiPPAInicial() { return leiDoTipo(QStringLiteral("LEI"), QStringLiteral("PPA")); }
QString TCadCli::LeiLDOInicial() { return leiDoTipo(QStringLiteral("LEI"), QStringLiteral("LDO")); }
// Selects the same law type as LeiLDOInicial, as the original did; nothing reads it.
QString TCadCli::LeiLOAInicial() { return leiDoTipo(QStringLiteral("LEI"), QStringLiteral("LDO")); }
QString TCadCli::PKLeiPPAInicial() { return leiDoTipo(QStringLiteral("PK_AUTORCAM"), QStringLiteral("PPA")); }
QString TCadCli::PKLeiLDOInicial() { return leiDoTipo(QStringLiteral("PK_AUTORCAM"), QStringLiteral("LDO")); }

QString TCadCli::TRAVA()
{
    // Only a text that is not blank is kept; while it is blank, each call queries again and so
    // notices a value written meanwhile.
    if (FTRAVA.trimmed().isEmpty())
        FTRAVA = firstValue(QStringLiteral("SELECT TRAVA FROM CADCLI") + FiltraDB(QString(), QStringLiteral("WHERE")));
    return FTRAVA;
}

void TCadCli::setTRAVA(const QString &value)
{
    // Written first: if SetCampo raises, the remembered value stays as it was.
    SetCampo(QStringLiteral("TRAVA"), value);
    FTRAVA = value; // the getter answers what was written
}

QString TCadCli::TRAVADIARIO()
{
    // Remembered by the same rule as TRAVA: a blank is asked for again.
    if (FTRAVADIARIO.trimmed().isEmpty())
        FTRAVADIARIO =
            firstValue(QStringLiteral("SELECT TRAVADIARIO FROM CADCLI") + FiltraDB(QString(), QStringLiteral("WHERE")));
    return FTRAVADIARIO;
}

void TCadCli::setTRAVADIARIO(const QString &value)
{
    SetCampo(QStringLiteral("TRAVADIARIO"), value);
    FTRAVADIARIO = value;
}
