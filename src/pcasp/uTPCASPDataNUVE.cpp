/*
 * Turns a SELECT into a self-contained data packet. Each query goes through RetornaPacote, which
 * opens the connection if needed and passes the rows to PacoteDeResultado; that rebuilds them in a
 * temporary dataset and returns its data. CarregaPacote goes the other way, from a packet to a
 * dataset. An adapter without its own connections depends on the two shared pointers, so
 * SetConexoesPadrao has to run before its first query, or the answer is a null packet.
 */
#include "pcasp/uTPCASPDataNUVE.h"

namespace orb::pcasp {

namespace {

// Shared by the adapters and not owned here: whoever registers a connection must keep it alive
// while queries may still use it.
orb::db::Connection *g_conexao = nullptr;
orb::db::Connection *g_conexaoPCASP = nullptr;

orb::ds::FieldDef defDaColuna(const orb::db::Column &c)
{
    using orb::db::ColumnType;
    using orb::ds::FieldType;
    orb::ds::FieldDef d;
    d.name = c.alias.isEmpty() ? c.name : c.alias;
    switch (c.type) {
    case ColumnType::Text:
        d.type = FieldType::String;
        d.size = int(c.charLength);
        break;
    case ColumnType::FixedText:
        d.type = FieldType::FixedChar;
        d.size = int(c.charLength);
        break;
    case ColumnType::SmallInt: d.type = FieldType::SmallInt; break;
    case ColumnType::Integer: d.type = FieldType::Integer; break;
    case ColumnType::BigInt: d.type = FieldType::LargeInt; break;
    case ColumnType::Decimal:
        d.type = FieldType::FMTBcd;
        d.size = c.scale < 0 ? -c.scale : c.scale; // digits after the point, whatever the sign
        d.precision = 18;
        break;
    case ColumnType::Float:
    case ColumnType::Double: d.type = FieldType::Float; break;
    case ColumnType::Date: d.type = FieldType::Date; break;
    case ColumnType::Time: d.type = FieldType::Time; break;
    case ColumnType::Timestamp: d.type = FieldType::TimeStamp; break;
    case ColumnType::TextBlob: d.type = FieldType::Memo; break;
    case ColumnType::Blob: d.type = FieldType::Blob; break;
    case ColumnType::Boolean: d.type = FieldType::Boolean; break;
    case ColumnType::Other:
        d.type = FieldType::String;
        d.size = int(c.charLength);
        break;
    }
    // The origin keeps the real column name even when an alias names the field; a column without a
    // relation, such as an expression, gets none.
    if (!c.relation.isEmpty())
        d.origin = c.relation + u'.' + c.name;
    return d;
}

} // namespace

orb::ds::DataPacket PacoteDeResultado(const orb::db::ResultSet &rs)
{
    orb::ds::ClientDataSet cds;
    for (const auto &c : rs.columns) {
        orb::ds::FieldDef d = defDaColuna(c);
        // Two columns of one name (an expression repeated): the second gets a suffix.
        const QString base = d.name;
        // Each try starts again from the base name, so suffixes do not pile up: three columns
        // TOTAL become TOTAL, TOTAL_1 and TOTAL_2.
        for (int n = 1; cds.fieldDefs().indexOf(d.name) >= 0; ++n)
            d.name = base + u'_' + QString::number(n);
        cds.fieldDefs().add(d);
    }
    cds.createDataSet();
    for (const auto &row : rs.rows)
        cds.appendRecord(row);
    // Must come after the appends and before data(), so that the rows travel as original data and
    // not as pending inserts.
    cds.mergeChangeLog();
    return cds.data();
}

std::unique_ptr<orb::ds::ClientDataSet> CarregaPacote(const orb::ds::DataPacket &packet)
{
    auto cds = std::make_unique<orb::ds::ClientDataSet>();
    cds->setData(packet);
    // A packet may leave the dataset inactive, so callers should test active() before reading
    // fields.
    if (cds->active())
        cds->first();
    return cds;
}

orb::ds::DataPacket RetornaPacote(orb::db::Connection *conexao, const QString &sql, const orb::db::Params &params)
{
    if (!conexao)
        return nullptr;
    if (!conexao->isConnected())
        conexao->connect();
    return PacoteDeResultado(conexao->query(sql, params));
}

TPCASPDataNUVE::TPCASPDataNUVE(orb::db::Connection *Fdconexao, orb::db::Connection *FdconexaoPCASP)
    : _conexao(Fdconexao), _conexaoPCASP(FdconexaoPCASP)
{
}

void TPCASPDataNUVE::SetConexoesPadrao(orb::db::Connection *conexao, orb::db::Connection *conexaoPCASP)
{
    g_conexao = conexao;
    g_conexaoPCASP = conexaoPCASP;
}

// The two fallbacks are independent: an adapter given just one connection takes the other from the
// defaults.
orb::db::Connection *TPCASPDataNUVE::GetConexao() const { return _conexao ? _conexao : g_conexao; }

orb::db::Connection *TPCASPDataNUVE::GetConexaoPCASP() const { return _conexaoPCASP ? _conexaoPCASP : g_conexaoPCASP; }

orb::ds::DataPacket TPCASPDataNUVE::RetornaDadosPCASP(const QString &sql, const orb::db::Params &params)
{
    return RetornaPacote(GetConexaoPCASP(), sql, params);
}

orb::ds::DataPacket TPCASPDataNUVE::RetornaDados(const QString &sql, const orb::db::Params &params)
{
    return RetornaPacote(GetConexao(), sql, params);
}

} // namespace orb::pcasp
