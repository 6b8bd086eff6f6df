/*
 * Keeps the hand-filled tables of two report models as stored XML documents, one set per month.
 * Loading takes the stored document if there is one; otherwise it proposes starting lines from an
 * embedded JSON resource or from the entities in the database, stores them and reads them back.
 * Saving posts open edits, writes the tables and loads them again; deleting drops the documents
 * and loads, which proposes the lines anew. In model XXVIII a posted detail line also refreshes
 * the sums on its group's heading.
 */
#include "reports/ModelosManuais.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "registers/CondicoesSQL.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using orb::Value;
using orb::ds::ClientDataSet;
using orb::ds::DataSetState;
using orb::ds::FieldType;

// Q_INIT_RESOURCE must be used outside any namespace, because it declares the resource's global
// initialising function; inside orb::anexos the program would not link.
static void iniciaRecursosModelos() { Q_INIT_RESOURCE(modelos); }

namespace orb::anexos {

namespace {

// Throws only when the resource cannot be opened; a missing model or block gives an empty object
// or array, and so no proposed lines.
QJsonObject LinhasPropostas(const char *modelo)
{
    iniciaRecursosModelos();
    QFile f(QStringLiteral(":/reports/linhas_modelos.json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("linhas_modelos.json");
    return QJsonDocument::fromJson(f.readAll()).object().value(QString::fromLatin1(modelo)).toObject();
}

} // namespace

// Leaves the table open in each case. Without a stored document and without propoe it is open,
// empty and not stored.
void CarregaArmazenado(Tdm &d, ClientDataSet &tabela, const QString &arquivo,
                       const std::function<void(ClientDataSet &)> &propoe)
{
    if (!d.XML_DB_EXISTE(arquivo)) {
        tabela.close();
        tabela.createDataSet();
        if (!propoe)
            return;
        propoe(tabela);
        d.SAVE_XML_DB(tabela, arquivo);
    }
    tabela.close();
    d.LOAD_XML_DB(tabela, arquivo);
    if (!tabela.active())
        tabela.createDataSet();
    tabela.first();
}

// An edit still open is not yet part of the table's lines, so it has to be posted before a save.
// In model XXVIII the post also runs SOMA_LINHAS.
void GravaPendentes(std::initializer_list<ClientDataSet *> tabelas)
{
    for (ClientDataSet *t : tabelas)
        if (t->active() && (t->state() == DataSetState::Edit || t->state() == DataSetState::Insert))
            t->post();
}

// --- model XXVIII ----------------------------------------------------------

TdmModeloXXVIII::TdmModeloXXVIII(Tdm &d)
    : TModuloAnexo(QStringLiteral("TdmModeloXXVIII")), CdsBlocoED(QStringLiteral("CdsBlocoED")),
      cdsBlocoEI(QStringLiteral("cdsBlocoEI")), cdsBlocoL(QStringLiteral("cdsBlocoL")), m_d(d)
{
    tag = 1;
    for (ClientDataSet *t : {&CdsBlocoED, &cdsBlocoEI, &cdsBlocoL}) {
        defineCampos(*t);
        t->afterPost = [this](orb::ds::DataSet &ds) { SOMA_LINHAS(static_cast<ClientDataSet &>(ds)); };
    }
}

// Lines with the same grupo belong together: nivel 1 is the heading that carries the sums, other
// levels are its details. valor_c feeds the capitalizacao total and valor_r the reparticao total.
void TdmModeloXXVIII::defineCampos(ClientDataSet &t)
{
    t.addField(QStringLiteral("ID"), FieldType::Integer);
    t.addField(QStringLiteral("grupo"), FieldType::String, 60);
    t.addField(QStringLiteral("nivel"), FieldType::Integer);
    t.addField(QStringLiteral("descricao"), FieldType::String, 200);
    t.addField(QStringLiteral("valor_c"), FieldType::Currency);
    t.addField(QStringLiteral("valor_r"), FieldType::Currency);
}

// CARREGAR_XML and Grava take these by index, so the order ED, EI, L must stay. A cbmes that
// begins with 03 gives names ending in _03.XML.
QStringList TdmModeloXXVIII::Arquivos() const
{
    const QString mm = cbmes.left(2);
    const QString pasta = RetornaCaminho(QStringLiteral("D"));
    return {pasta + QStringLiteral("ANEXOXXVIII_2024_ED_") + mm + QStringLiteral(".XML"),
            pasta + QStringLiteral("ANEXOXXVIII_2024_EI_") + mm + QStringLiteral(".XML"),
            pasta + QStringLiteral("ANEXOXXVIII_2024_L_") + mm + QStringLiteral(".XML")};
}

void TdmModeloXXVIII::linha(ClientDataSet &t, const QString &grupo, int nivel, const QString &descricao)
{
    m_somando = true; // proposed lines carry no values to sum
    t.append();
    t.fieldByName(QStringLiteral("ID")).setAsInteger(++id);
    t.fieldByName(QStringLiteral("grupo")).setAsString(grupo);
    t.fieldByName(QStringLiteral("nivel")).setAsInteger(nivel);
    t.fieldByName(QStringLiteral("descricao")).setAsString(descricao);
    t.post();
    m_somando = false;
}

void TdmModeloXXVIII::propoe(ClientDataSet &t, const char *bloco)
{
    // linha counts on from id, so each block numbers its lines from 1.
    id = 0;
    for (const QJsonValue &l : LinhasPropostas("modelo_xxviii").value(QString::fromLatin1(bloco)).toArray()) {
        const QJsonArray a = l.toArray();
        linha(t, a.at(0).toString(), a.at(1).toInt(), a.at(2).toString());
    }
}

void TdmModeloXXVIII::propoeIndireta(ClientDataSet &t)
{
    id = 0;
    const QJsonArray detalhes = LinhasPropostas("modelo_xxviii").value(QStringLiteral("EI_detalhes")).toArray();
    const orb::db::ResultSet r =
        m_d.Conexao.query(QStringLiteral("select empresa, nome,  case when tipo = 5 then 'AUTARQUIA' when tipo = 6 "
                                         "then 'FUNDAÇÃO' else 'EMPPUBLICA' "
                                         "end tipo from tabempresa where tipo in (5,6,7)")
                          + DoCliente(""));
    for (const auto &row : r.rows) {
        // The entity's number keeps two entities of the same kind in separate groups: entity 4
        // with tipo 5 gets AUTARQUIA_4. With three detail texts it yields four lines, the heading
        // first.
        const QString grupo = row[2].toString().trimmed() + u'_' + row[0].toString();
        linha(t, grupo, 1, row[1].toString().trimmed());
        for (const QJsonValue &dsc : detalhes)
            linha(t, grupo, 2, dsc.toString());
    }
}

void TdmModeloXXVIII::CARREGAR_XML()
{
    const QStringList a = Arquivos();
    CarregaArmazenado(m_d, CdsBlocoED, a[0], [this](ClientDataSet &t) { propoe(t, "ED"); });
    CarregaArmazenado(m_d, cdsBlocoEI, a[1], [this](ClientDataSet &t) { propoeIndireta(t); });
    CarregaArmazenado(m_d, cdsBlocoL, a[2], [this](ClientDataSet &t) { propoe(t, "L"); });
}

// The blocks a print loads itself (a form loads them before it prints).
QStringList TdmModeloXXVIII::ArquivosDigitados() { return CdsBlocoED.active() ? QStringList() : Arquivos(); }

// Adds up the details of the posted line's group and writes the sums on its heading. m_somando
// stops the heading's own post from starting this again. Details of 100.00, 50.00 and null give a
// heading of 150.00.
void TdmModeloXXVIII::SOMA_LINHAS(ClientDataSet &bloco)
{
    if (m_somando || bloco.fieldByName(QStringLiteral("nivel")).asInteger() == 1)
        return;
    m_somando = true;
    const orb::ds::Bookmark posicao = bloco.bookmark();
    const QString grupo = bloco.fieldByName(QStringLiteral("grupo")).asString();
    bloco.onFilterRecord = [grupo](orb::ds::DataSet &ds, bool &aceita) {
        aceita = ds.fieldByName(QStringLiteral("grupo")).asString() == grupo;
    };
    bloco.setFiltered(true);
    orb::Decimal c(0, 4), r(0, 4);
    for (bloco.first(); !bloco.eof(); bloco.next()) {
        if (bloco.fieldByName(QStringLiteral("nivel")).asInteger() == 1)
            continue;
        const Value vc = bloco.fieldByName(QStringLiteral("valor_c")).value();
        const Value vr = bloco.fieldByName(QStringLiteral("valor_r")).value();
        if (!vc.isNull())
            c += vc.toDecimal();
        if (!vr.isNull())
            r += vr.toDecimal();
    }
    // Only the first heading of the group gets the sums; a group without one is left as it is.
    for (bloco.first(); !bloco.eof(); bloco.next())
        if (bloco.fieldByName(QStringLiteral("nivel")).asInteger() == 1) {
            bloco.edit();
            bloco.fieldByName(QStringLiteral("valor_c")).setAsCurrency(c);
            bloco.fieldByName(QStringLiteral("valor_r")).setAsCurrency(r);
            bloco.post();
            break;
        }
    // The filter goes first, so the whole block is there again when the cursor returns to the line
    // just posted.
    bloco.setFiltered(false);
    bloco.onFilterRecord = {};
    bloco.setIndexFieldNames(QStringLiteral("ID"));
    if (bloco.bookmarkValid(posicao))
        bloco.gotoBookmark(posicao);
    m_somando = false;
}

// The names come from cbmes at this moment, so it must still be the month that was loaded;
// otherwise the lines land under another month.
void TdmModeloXXVIII::Grava()
{
    GravaPendentes({&CdsBlocoED, &cdsBlocoEI, &cdsBlocoL});
    const QStringList a = Arquivos();
    m_d.SAVE_XML_DB(CdsBlocoED, a[0]);
    m_d.SAVE_XML_DB(cdsBlocoEI, a[1]);
    m_d.SAVE_XML_DB(cdsBlocoL, a[2]);
    CARREGAR_XML();
}

void TdmModeloXXVIII::Exclui()
{
    for (const QString &arquivo : Arquivos())
        if (m_d.XML_DB_EXISTE(arquivo))
            m_d.XML_DB_DELETE(arquivo);
    CARREGAR_XML();
}

// Adds the headings only, since they already hold their details: 100.00 and 50.00 under a heading
// of 150.00 count as 150.00, not 300.00. A closed block gives zero.
TdmModeloXXVIII::Totais TdmModeloXXVIII::TotalBloco(ClientDataSet &bloco)
{
    Totais t{orb::Decimal(0, 2), orb::Decimal(0, 2)};
    if (!bloco.active())
        return t;
    // From the last line to the first, as the print walks it.
    for (bloco.last(); !bloco.bof(); bloco.prior()) {
        if (bloco.fieldByName(QStringLiteral("nivel")).asInteger() != 1)
            continue;
        const Value vc = bloco.fieldByName(QStringLiteral("valor_c")).value();
        const Value vr = bloco.fieldByName(QStringLiteral("valor_r")).value();
        if (!vc.isNull())
            t.capitalizacao += vc.toDecimal();
        if (!vr.isNull())
            t.reparticao += vr.toDecimal();
    }
    bloco.first();
    return t;
}

TdmModeloXXVIII::Totais TdmModeloXXVIII::TotalGeral()
{
    Totais g{orb::Decimal(0, 2), orb::Decimal(0, 2)};
    for (ClientDataSet *b : {&CdsBlocoED, &cdsBlocoEI, &cdsBlocoL}) {
        const Totais t = TotalBloco(*b);
        g.capitalizacao += t.capitalizacao;
        g.reparticao += t.reparticao;
    }
    return g;
}

// --- model X ---------------------------------------------------------------

TdmModeloX::TdmModeloX(Tdm &d)
    : TModuloAnexo(QStringLiteral("TdmModeloX")), CdsRREO(QStringLiteral("CdsRREO")), cdsRGF(QStringLiteral("cdsRGF")),
      m_d(d)
{
    defineCampos(CdsRREO);
    defineCampos(cdsRGF);
}

void TdmModeloX::defineCampos(ClientDataSet &t)
{
    t.addField(QStringLiteral("ANEXO"), FieldType::String, 20);
    t.addField(QStringLiteral("LOCAL"), FieldType::String, 200);
    t.addField(QStringLiteral("NUMERO"), FieldType::String, 30);
    t.addField(QStringLiteral("DATA"), FieldType::String, 10);
    t.addField(QStringLiteral("LINK"), FieldType::String, 1024);
}

QString TdmModeloX::ArquivoRREO() const
{
    return RetornaCaminho(QStringLiteral("D")) + QStringLiteral("ANEXOX_2025_%1_RREO.XML").arg(mes);
}

QString TdmModeloX::ArquivoRGF() const
{
    return RetornaCaminho(QStringLiteral("D")) + QStringLiteral("ANEXOX_2025_%1_RGF.XML").arg(mes);
}

// mes has to be set before the names are built, as both contain it. An empty cbmes leaves mes as
// it was.
QStringList TdmModeloX::ArquivosDigitados()
{
    if (CdsRREO.active())
        return {};
    if (!cbmes.isEmpty())
        mes = NumeroMes();
    return {ArquivoRREO(), ArquivoRGF()};
}

void TdmModeloX::CARREGAR_XML()
{
    // The returned function keeps only the pointer, which holds because the callers pass string
    // literals.
    const auto propoe = [](const char *relatorio) {
        return [relatorio](ClientDataSet &t) {
            for (const QJsonValue &a : LinhasPropostas("modelo_x").value(QString::fromLatin1(relatorio)).toArray()) {
                t.append();
                t.fieldByName(QStringLiteral("ANEXO")).setAsString(a.toString());
                t.post();
            }
        };
    };
    CarregaArmazenado(m_d, CdsRREO, ArquivoRREO(), propoe("RREO"));
    // In a month without RGF nothing is proposed, so cdsRGF stays empty and unstored unless a
    // document already exists. The lambda becomes a std::function because the conditional needs
    // one type for both sides.
    CarregaArmazenado(m_d, cdsRGF, ArquivoRGF(),
                      TemRGF() ? std::function<void(ClientDataSet &)>(propoe("RGF")) : nullptr);
}

void TdmModeloX::Grava()
{
    GravaPendentes({&CdsRREO, &cdsRGF});
    m_d.SAVE_XML_DB(CdsRREO, ArquivoRREO());
    if (TemRGF())
        m_d.SAVE_XML_DB(cdsRGF, ArquivoRGF());
    CARREGAR_XML();
}

// Both documents go, whether or not the month has an RGF, so an old one cannot come back with the
// load.
void TdmModeloX::Exclui()
{
    for (const QString &arquivo : {ArquivoRREO(), ArquivoRGF()})
        if (m_d.XML_DB_EXISTE(arquivo))
            m_d.XML_DB_DELETE(arquivo);
    CARREGAR_XML();
}

} // namespace orb::anexos
