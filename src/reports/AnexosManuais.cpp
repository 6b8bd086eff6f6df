/*
 * Keeps the annexes whose figures are typed by hand. The JSON resource describes the blocks; the
 * constructor makes one client dataset for each, and CARREGAR_XML gives them fields and rows,
 * seeding what is not stored and then loading it all. Confirmar, Cancelar and Excluir end in
 * CARREGAR_XML, so the screen shows what storage holds. Derived annexes join in through
 * aposCarregar, antesGravar and aposGravar, and add their own calculations and row handling.
 */
#include "reports/AnexosManuais.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Dialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using orb::Decimal;
using orb::Value;
using orb::ds::DataSetState;
using orb::ds::FieldType;

// Stands outside any namespace because Q_INIT_RESOURCE declares a global function and does not
// work inside one.
static void iniciaRecursosAnexos() { Q_INIT_RESOURCE(AnexosManuais); }

namespace {

// Read and parsed on the first call and kept from then on. If the file cannot be opened the static
// stays unset, so the next call tries again. Malformed JSON gives an empty object and shows up
// later, as an unknown annex or a group without fields.
const QJsonObject &dadosAnexos()
{
    static const QJsonObject dados = [] {
        iniciaRecursosAnexos();
        QFile f(QStringLiteral(":/anexos/anexos_manuais.json"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("anexos_manuais.json missing");
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return dados;
}

// Any other type name becomes a currency field without an error, so a new type in the JSON needs
// its own branch here.
FieldType tipoCampo(const QString &t)
{
    if (t == QLatin1String("string"))
        return FieldType::String;
    if (t == QLatin1String("integer"))
        return FieldType::Integer;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    return FieldType::Currency; // "money"
}

bool editando(const orb::ds::DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

Decimal dec(const orb::ds::DataSet &ds, const char *campo)
{
    return ds.fieldByName(QString::fromLatin1(campo)).asDecimal();
}

} // namespace

QStringList MesesAnexo()
{
    QStringList m;
    for (const auto &v : dadosAnexos().value(QStringLiteral("meses")).toArray())
        m << v.toString();
    return m;
}

// Each entry is an array of name, type and size; a size left out counts as 0. A group the JSON
// does not know throws, so no dataset is created without fields.
void TAnexoManual::DefineCampos(orb::ds::DataSet &ds, const QString &grupo)
{
    ds.fieldDefs().clear();
    const QJsonArray campos = dadosAnexos().value(QStringLiteral("campos")).toObject().value(grupo).toArray();
    if (campos.isEmpty())
        throw std::logic_error(("no fields for " + grupo).toStdString());
    for (const auto &c : campos) {
        const QJsonArray a = c.toArray();
        ds.fieldDefs().add(a.at(0).toString(), tipoCampo(a.at(1).toString()), a.at(2).toInt(0));
    }
}

// An unknown annex gives an empty text here; the constructor body then throws for it.
QString TAnexoManual::ModuloDoAnexo(const QString &anexo)
{
    return dadosAnexos().value(QStringLiteral("modulos")).toObject().value(anexo).toString();
}

// Falls back to the field's own name when the JSON has no label for it.
QString TAnexoManual::Rotulo(const QString &grupo, const QString &campo)
{
    return dadosAnexos()
        .value(QStringLiteral("rotulos"))
        .toObject()
        .value(grupo)
        .toObject()
        .value(campo)
        .toString(campo);
}

// The module name is worked out for the base class before this object's own members exist, which
// is why ModuloDoAnexo is static.
TAnexoManual::TAnexoManual(const QString &anexo, Tdm &tdm)
    : TModuloAnexo(ModuloDoAnexo(anexo)), m_tdm(tdm), m_anexo(anexo)
{
    const QJsonArray lista = dadosAnexos().value(QStringLiteral("anexos")).toObject().value(anexo).toArray();
    if (lista.isEmpty())
        throw std::logic_error(("unknown manual annex " + anexo).toStdString());
    for (const auto &v : lista) {
        const QJsonObject o = v.toObject();
        BlocoManual b;
        b.arquivo = o.value(QStringLiteral("arquivo")).toString();
        b.dataset = o.value(QStringLiteral("dataset")).toString();
        b.criaVazio = o.value(QStringLiteral("vazio")).toBool();
        b.confirmaVazio = o.value(QStringLiteral("confirmaVazio")).toBool();
        const QString semente = o.value(QStringLiteral("semente")).toString();
        if (semente == QLatin1String("meses")) {
            b.campoSemente = QStringLiteral("MES");
            b.sementes = MesesAnexo();
        } else if (semente == QLatin1String("cedidos")) {
            // Each month and its lent staff's row, then the year-end bonus.
            b.campoSemente = QStringLiteral("MES");
            // Twelve months give 25 rows: two for each month and one for the bonus.
            for (const QString &m : MesesAnexo())
                b.sementes << m << QStringLiteral("Cedidos-") + m;
            b.sementes << QStringLiteral("13º Salário");
        } else if (!semente.isEmpty()) {
            // Any other seed text is itself the name of the field to fill, with the values listed
            // beside it. Without a seed text the block starts with no rows.
            b.campoSemente = semente;
            for (const auto &s : o.value(QStringLiteral("valores")).toArray())
                b.sementes << s.toString();
        }
        b.cds = std::make_unique<orb::TClientDataSet>(b.dataset);
        // Kept in step with m_blocos: the group of block i is m_grupos[i], and semeia and carrega
        // rely on it.
        m_grupos.push_back(o.value(QStringLiteral("campos")).toString());
        m_blocos.push_back(std::move(b));
    }
}

TAnexoManual::~TAnexoManual() = default;

// Letter case is ignored and an unknown name throws. The blocks are added in the constructor
// alone, so the reference holds as long as the annex does.
orb::TClientDataSet &TAnexoManual::Bloco(const QString &dataset)
{
    for (auto &b : m_blocos)
        if (b.dataset.compare(dataset, Qt::CaseInsensitive) == 0)
            return *b.cds;
    throw std::logic_error(("no block " + dataset).toStdString());
}

QString TAnexoManual::caminho(const BlocoManual &b) const { return RetornaCaminho(QStringLiteral("D")) + b.arquivo; }

// Creates the block from its field list, adds the seed rows and stores it at once. CARREGAR_XML
// then reads it back like any other block, so labels and read-only marks are set in carrega alone.
void TAnexoManual::semeia(BlocoManual &b)
{
    orb::TClientDataSet &c = *b.cds;
    c.close();
    c.setFiltered(false);
    c.onFilterRecord = {};
    // The index comes from the block's place in the vector: the third block lies 2 past data().
    // The argument must therefore be an element of m_blocos, never a copy.
    DefineCampos(c, m_grupos[std::size_t(&b - m_blocos.data())]);
    c.createDataSet();
    for (const QString &s : b.sementes) {
        c.append();
        c.fieldByName(b.campoSemente).setAsString(s);
        c.post();
    }
    grava(b, b.criaVazio);
}

// The hooks enclose the save so that a derived annex can change what the dataset shows for that
// moment; annex III lifts its filter in one and puts it back in the other.
void TAnexoManual::grava(BlocoManual &b, bool vazio)
{
    orb::TClientDataSet &c = *b.cds;
    antesGravar(b);
    if (vazio)
        m_tdm.SAVE_XML_DB_VAZIO(c, caminho(b));
    else
        m_tdm.SAVE_XML_DB(c, caminho(b));
    aposGravar(b);
}

// Filter and handler are dropped first, so the rows arrive unfiltered whatever was on show before.
// Labels and the read-only mark are set again at each load, and the cursor ends on the first row.
void TAnexoManual::carrega(BlocoManual &b)
{
    orb::TClientDataSet &c = *b.cds;
    c.close();
    c.setFiltered(false);
    c.onFilterRecord = {};
    c.fieldDefs().clear();
    m_tdm.LOAD_XML_DB(c, caminho(b));
    if (!c.active())
        c.open();
    const QString &grupo = m_grupos[std::size_t(&b - m_blocos.data())];
    for (int i = 0; i < c.fieldCount(); ++i)
        c.field(i).setDisplayLabel(Rotulo(grupo, c.field(i).fieldName()));
    // The seeded months are not typed over.
    if (b.campoSemente == QLatin1String("MES"))
        c.fieldByName(b.campoSemente).setReadOnly(true);
    c.first();
}

// Seeding touches only blocks without a stored file, so typed figures are not overwritten. Loading
// is a second pass, and aposCarregar runs once all blocks are loaded, because annex III links one
// block to another there.
void TAnexoManual::CARREGAR_XML()
{
    for (auto &b : m_blocos)
        if (!m_tdm.XML_DB_EXISTE(caminho(b)))
            semeia(b);
    for (auto &b : m_blocos)
        carrega(b);
    aposCarregar();
}

void TAnexoManual::Alterar()
{
    // An empty block has no current row to edit, and one already being edited keeps what was typed
    // so far.
    for (auto &b : m_blocos)
        if (b.cds->active() && !b.cds->isEmpty() && !editando(*b.cds))
            b.cds->edit();
}

// All posts come before the first save, so a row refused by post stops the method while the stored
// files are still untouched.
void TAnexoManual::Confirmar()
{
    for (auto &b : m_blocos)
        if (b.cds->active() && editando(*b.cds))
            b.cds->post();
    for (auto &b : m_blocos)
        grava(b, b.confirmaVazio);
    CARREGAR_XML();
}

void TAnexoManual::Cancelar()
{
    for (auto &b : m_blocos) {
        if (!b.cds->active())
            continue;
        if (editando(*b.cds))
            b.cds->cancel();
        // cancel drops just the row being edited; rows already posted but not stored, such as
        // those from TanexoXXIII::Incluir, need cancelUpdates.
        b.cds->cancelUpdates();
    }
    CARREGAR_XML();
}

void TAnexoManual::Excluir()
{
    for (auto &b : m_blocos)
        if (m_tdm.XML_DB_EXISTE(caminho(b)))
            m_tdm.XML_DB_DELETE(caminho(b));
    CARREGAR_XML();
}

bool TAnexoManual::ExcluirPerguntando()
{
    if (MessageBox(QStringLiteral("Deseja realmente excluir todos os dados?"), QStringLiteral("Aviso!"),
                   MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return false;
    Excluir();
    return true;
}

QStringList TAnexoManual::ArquivosDigitados()
{
    QStringList a;
    for (const auto &b : m_blocos)
        a << caminho(b);
    return a;
}

// --- Annex III --------------------------------------------------------------

TDMAnexoIII::TDMAnexoIII(Tdm &tdm) : TAnexoManual(QStringLiteral("III"), tdm)
{
    TituloLinha[0] = TituloLinha[1] =
        QStringLiteral("RELAÇÃO DOS VALORES DEVIDOS E RECOLHIDOS AOS REGIMES PRÓPRIOS DE PREVIDÊNCIA SOCIAL");
}

void TDMAnexoIII::aposCarregar()
{
    orb::TClientDataSet &a = CdsBlocoA();
    // The five inputs of the calculation trigger it; the due and receivable fields do not. A due
    // amount typed over by hand therefore stays until one of these inputs changes, and is then
    // replaced.
    for (const char *campo : {"VALOR", "ALIQ_PAT", "ALIQ_SERV", "RECEBIDO_PAT", "RECEBIDO_SERV"})
        a.fieldByName(QString::fromLatin1(campo)).onChange = [this](orb::ds::Field &) { CalculaCampos(); };
    CdsBlocoC().afterScroll = [this](orb::ds::DataSet &) { FiltraParcelas(); };
    // Called once by hand for the row block C already stands on, since the handler runs only at
    // later moves.
    FiltraParcelas();
}

// Due is rate times VALOR over 100, and receivable is due less received. With VALOR 10000,
// ALIQ_PAT 11 and RECEBIDO_PAT 600, DEVIDO_PAT is 1100 and RECEBER_PAT 500; receiving 1200 gives
// -100. The row is left in edit state for Confirmar to post.
void TDMAnexoIII::CalculaCampos()
{
    // The computed fields' own changes must not run this again.
    if (m_calculando)
        return;
    m_calculando = true;
    orb::TClientDataSet &a = CdsBlocoA();
    try {
        if (!editando(a))
            a.edit();
        const Decimal cem = Decimal::fromInt(100);
        const Decimal devPat = (dec(a, "ALIQ_PAT") * dec(a, "VALOR")).divided(cem, 4);
        const Decimal devServ = (dec(a, "ALIQ_SERV") * dec(a, "VALOR")).divided(cem, 4);
        a.fieldByName(QStringLiteral("DEVIDO_PAT")).setAsCurrency(devPat);
        a.fieldByName(QStringLiteral("DEVIDO_SERV")).setAsCurrency(devServ);
        a.fieldByName(QStringLiteral("RECEBER_PAT")).setAsCurrency(devPat - dec(a, "RECEBIDO_PAT"));
        a.fieldByName(QStringLiteral("RECEBER_SERV")).setAsCurrency(devServ - dec(a, "RECEBIDO_SERV"));
    } catch (...) {
        // Without this reset, one failed calculation would make every later call return at once.
        m_calculando = false;
        throw;
    }
    m_calculando = false;
}

// Links the blocks by C's ID and C2's ID_BLOCOD. When C is empty or its ID is null, C2 keeps the
// filter state it had.
void TDMAnexoIII::FiltraParcelas()
{
    orb::TClientDataSet &c = CdsBlocoC();
    orb::TClientDataSet &c2 = CdsBlocoC2();
    if (!c.active() || !c2.active() || c.isEmpty())
        return;
    // Copied into the handler, which outlives this call and must not follow C when it moves.
    const Value id = c.fieldByName(QStringLiteral("ID")).value();
    if (id.isNull())
        return;
    // A predicate, not a filter text: the code is compared as the value it is.
    c2.onFilterRecord = [id](orb::ds::DataSet &ds, bool &aceita) {
        aceita = ds.fieldByName(QStringLiteral("ID_BLOCOD")).value() == id;
    };
    c2.setFiltered(true);
    c2.refilter();
    c2.first();
}

void TDMAnexoIII::antesGravar(BlocoManual &b)
{
    // The whole block is stored, not only the instalments on show.
    if (b.cds.get() == &CdsBlocoC2())
        b.cds->setFiltered(false);
}

// A handler still in place means that instalments were being filtered. While a block is being
// seeded there is none, so the filter stays off.
void TDMAnexoIII::aposGravar(BlocoManual &b)
{
    if (b.cds.get() == &CdsBlocoC2() && b.cds->onFilterRecord)
        b.cds->setFiltered(true);
}

// All checks on the code come before the first change, so a refusal leaves both blocks as they
// were. The agreement is stored first, then one instalment for each month carrying its ID.
bool TDMAnexoIII::AdicionaParcelamento(const DadosParcelamento &d)
{
    const QString codigo = d.id.trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0")) {
        MessageBox(QStringLiteral("Digite um código único para o registro"), QStringLiteral("Aviso"),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    bool ok = false;
    // The number is what counts, not the text: "007" becomes 7 and clashes with a stored 7.
    // Letters or a number too large for an int are refused.
    const int id = codigo.toInt(&ok);
    if (!ok) {
        MessageBox(QStringLiteral("Digite um código único para o registro"), QStringLiteral("Aviso"),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    orb::TClientDataSet &c = CdsBlocoC();
    // Every stored agreement, wherever the grid's row stands.
    if (!c.lookup(QStringLiteral("ID"), {Value(id)}, QStringLiteral("ID")).isNull()) {
        MessageBox(QStringLiteral("Código já existe! Digite um código único para o registro"), QStringLiteral("Aviso"),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // An untouched date mask, "  /  /    ", trims to "/  /" and is stored as null, like a blank.
    const auto data = [](const QString &t) {
        const QString s = t.trimmed();
        return s.isEmpty() || s == QLatin1String("/  /") ? Value() : Value(orb::br::parseDate(s));
    };
    // Without its handler, C can take the new row without refiltering C2 at each move;
    // aposCarregar attaches it again.
    c.afterScroll = {};
    c.append();
    c.fieldByName(QStringLiteral("ID")).setAsInteger(id);
    c.fieldByName(QStringLiteral("TERMO")).setAsString(d.termo);
    c.fieldByName(QStringLiteral("DATATERMO")).setValue(data(d.dataTermo));
    c.fieldByName(QStringLiteral("TOTAL_PARCELAS")).setAsString(d.totalParcelas.trimmed());
    c.fieldByName(QStringLiteral("TOTAL_CONFESSADO")).setAsString(d.totalConfessado.trimmed());
    c.fieldByName(QStringLiteral("TIPO_PARC")).setAsString(d.tipoParc);
    c.fieldByName(QStringLiteral("VENC_PARCELA")).setValue(data(d.vencParcela));
    c.post();
    // grava and carrega need the block, not just its dataset, so both blocks are found by
    // comparing dataset addresses.
    BlocoManual *bc = nullptr, *bc2 = nullptr;
    for (int i = 0; i < blocos(); ++i) {
        if (bloco(i).cds.get() == &c)
            bc = &bloco(i);
        if (bloco(i).cds.get() == &CdsBlocoC2())
            bc2 = &bloco(i);
    }
    grava(*bc, false);
    orb::TClientDataSet &c2 = CdsBlocoC2();
    // Lifted so that the new rows are not judged by the previous agreement's filter. Saving C2 can
    // switch that old filter on again, until carrega clears it.
    c2.setFiltered(false);
    for (const QString &m : MesesAnexo()) {
        c2.append();
        c2.fieldByName(QStringLiteral("ID_BLOCOD")).setAsInteger(id);
        c2.fieldByName(QStringLiteral("MES")).setAsString(m);
        c2.post();
    }
    grava(*bc2, false);
    carrega(*bc);
    carrega(*bc2);
    // carrega has left C on its first row, so the instalments shown are that agreement's, not
    // necessarily the new one's.
    aposCarregar();
    return true;
}

bool TDMAnexoIII::RemoveParcelamento()
{
    orb::TClientDataSet &c = CdsBlocoC();
    if (!c.active() || c.isEmpty())
        return false;
    if (MessageBox(QStringLiteral("Deseja realmente excluir este Parcelamento de Dívida e suas Discriminações "
                                  "de Pagamentos?"),
                   QStringLiteral("Aviso!"), MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return false;
    // Applied again just before deleting, because the loop below removes whatever rows C2 shows
    // until none is left.
    FiltraParcelas();
    orb::TClientDataSet &c2 = CdsBlocoC2();
    c2.first();
    while (!c2.isEmpty())
        c2.deleteRecord();
    // Deleting moves C to another row, which would refilter C2 in the middle of the removal.
    c.afterScroll = {};
    c.deleteRecord();
    // Removing the last agreement leaves both blocks empty, hence the empty-capable store. At this
    // point C2 shows no rows; antesGravar lifts its filter, so the other agreements' instalments
    // are stored too.
    for (int i = 0; i < blocos(); ++i)
        if (bloco(i).cds.get() == &c || bloco(i).cds.get() == &c2)
            grava(bloco(i), true);
    for (int i = 0; i < blocos(); ++i)
        if (bloco(i).cds.get() == &c || bloco(i).cds.get() == &c2)
            carrega(bloco(i));
    aposCarregar();
    return true;
}

// --- Annex XXIII ------------------------------------------------------------

TanexoXXIII::TanexoXXIII(Tdm &tdm) : TAnexoManual(QStringLiteral("XXIII"), tdm)
{
    TituloLinha[0] = TituloLinha[1] = QStringLiteral("APORTES PARA COBERTURA DE DÉFICIT ATUARIAL");
    LarguraEntidade = 100;
}

// Any page other than 0 counts as legislative. The row reaches storage only with Confirmar.
void TanexoXXIII::Incluir(int pagina)
{
    orb::TClientDataSet &b = pagina == 0 ? CdsBlocoE() : CdsBlocoL();
    b.append();
    b.fieldByName(QStringLiteral("PODER"))
        .setAsString(pagina == 0 ? QStringLiteral("EXECUTIVO") : QStringLiteral("LEGISLATIVO"));
    // Posted, so that the grid lists it and its cells take what is typed;
    // "Cancelar" still drops it.
    b.post();
}

// --- Annex XXIV -------------------------------------------------------------

TAnexoXXIV::TAnexoXXIV(Tdm &tdm) : TAnexoManual(QStringLiteral("XXIV"), tdm)
{
    TituloLinha[0] = TituloLinha[1] = QStringLiteral("APORTES PARA COBERTURA DE INSUFICIÊNCIA FINANCEIRA");
    LarguraEntidade = 100;
}

// --- Model XXVII ------------------------------------------------------------

TdmModeloXXVII::TdmModeloXXVII(Tdm &tdm) : TAnexoManual(QStringLiteral("XXVII"), tdm)
{
    TituloLinha[0] = TituloLinha[1] =
        QStringLiteral("RELAÇÃO DOS VALORES DEVIDOS E RECOLHIDOS AOS REGIMES PRÓPRIOS DE PREVIDÊNCIA SOCIAL");
}

// Handles employer and staff columns alike. With SAL_CON 5000, ALIQ_PAT 20 and REC_PAT 400, an
// empty DEV_PAT becomes 1000 and VAL_PAT 600. If SAL_CON then rises to 6000, DEV_PAT stays 1000,
// as it is no longer null; a typed zero is kept in the same way. The balance is rewritten at each
// call.
void TdmModeloXXVII::Calcula(orb::ds::DataSet &ds)
{
    if (!editando(ds))
        ds.edit();
    const Decimal cem = Decimal::fromInt(100);
    for (const auto &[aliq, dev, rec, val] : {std::tuple{"ALIQ_PAT", "DEV_PAT", "REC_PAT", "VAL_PAT"},
                                              std::tuple{"ALIQ_SER", "DEV_SER", "REC_SER", "VAL_SER"}}) {
        orb::ds::Field &devido = ds.fieldByName(QString::fromLatin1(dev));
        const Decimal taxa = dec(ds, aliq);
        // A typed due amount is kept.
        if (devido.isNull() && taxa > Decimal())
            devido.setAsCurrency((taxa * dec(ds, "SAL_CON")).divided(cem, 4));
        ds.fieldByName(QString::fromLatin1(val)).setAsCurrency(devido.asDecimal() - dec(ds, rec));
    }
}
