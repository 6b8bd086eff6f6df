/*
 * Prints an annex from start to finish and keeps the shared tables that the annexes rely on: their
 * descriptive rows, the report title and the factories by class name. A derived module lays out
 * its bands with the Monta and Adiciona helpers, which name the labels and regions; the later
 * steps look these up by name and fill them. Imprime drives the order: data and header lines
 * inside one database snapshot, then preview, PDF and publication. The path in m_pdf links the
 * last two steps, because publication does nothing while it is empty. The title and the factory
 * registry are process-wide, so a change is seen by all modules.
 */
#include "reports/ModuloAnexo.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/EsperaRelatorio.h"
#include "export/UdmGeral.h"
#include "platform/db/Transacoes.h"
#include "platform/report/ImprimeParaArquivo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <optional>

using orb::Value;
namespace rep = orb::report;

// Q_INIT_RESOURCE may not be used inside a namespace, so this wrapper stands at global scope,
// ahead of the unnamed namespace that calls it.
static void iniciaRecursosAnexos() { Q_INIT_RESOURCE(anexos); }

namespace {

// A missing resource throws, but text that is not valid JSON, or has no "anexos" array, gives an
// empty table: the Qt JSON getters answer empty values instead of failing. Absent keys likewise
// become empty strings, which the rest of the frame reads as "none".
std::vector<DadosAnexo> leTabela()
{
    iniciaRecursosAnexos();
    QFile f(QStringLiteral(":/reports/anexos.json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("anexos.json missing from the resources");
    std::vector<DadosAnexo> r;
    const QJsonArray linhas = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("anexos")).toArray();
    for (const QJsonValue &v : linhas) {
        const QJsonObject o = v.toObject();
        DadosAnexo d;
        d.modulo = o.value(QStringLiteral("modulo")).toString();
        d.formulario = o.value(QStringLiteral("formulario")).toString();
        const QJsonArray leg = o.value(QStringLiteral("legenda")).toArray();
        const QJsonArray ass = o.value(QStringLiteral("assinatura")).toArray();
        for (int i = 0; i < 2; ++i) {
            // Reading past the end of a QJsonArray gives an undefined value, whose text is empty.
            // A row with a single caption therefore loads with legenda[1] empty, and relatorioPrev
            // falls back to legenda[0].
            d.legenda[i] = leg.at(i).toString();
            d.assinatura[i] = ass.at(i).toString();
        }
        d.prefixo = o.value(QStringLiteral("prefixo")).toString();
        d.codigo = o.value(QStringLiteral("codigo")).toString();
        d.titulo = o.value(QStringLiteral("titulo")).toString();
        r.push_back(d);
    }
    return r;
}

QString &titulo()
{
    static QString t = QStringLiteral("Anexos - ");
    return t;
}

// Built on first use, so a registration made during static initialisation of another source finds
// the map ready whatever the initialisation order.
QMap<QString, FabricaAnexo> &fabricas()
{
    static QMap<QString, FabricaAnexo> f;
    return f;
}

// The two arrays run in parallel: the same index names the region on the page and the field suffix
// in the signatories' dataset. Index 0, for example, pairs ppRegionESQ with NOME_ESQUERDA and
// FAZ_ESQUERDA. Reordering one without the other would print a signatory in the wrong place.
const QString kLados[3] = {QStringLiteral("ESQ"), QStringLiteral("CEN"), QStringLiteral("DIR")};
const QString kCampos[3] = {QStringLiteral("ESQUERDA"), QStringLiteral("CENTRO"), QStringLiteral("DIREITA")};

} // namespace

// Loaded once and never changed afterwards, so the pointers DadosDoAnexo hands out stay valid. If
// loading throws, the static stays uninitialised and the next call tries again.
const std::vector<DadosAnexo> &TabelaAnexos()
{
    static const std::vector<DadosAnexo> t = leTabela();
    return t;
}

QString TituloDoAnexo(const DadosAnexo &d)
{
    if (!d.titulo.isEmpty())
        return d.titulo;
    return d.legenda[0].isEmpty() ? d.legenda[1] : d.legenda[0];
}

// Compares the class name exactly, and the first matching row wins should a name occur twice.
const DadosAnexo *DadosDoAnexo(const QString &modulo)
{
    for (const DadosAnexo &d : TabelaAnexos())
        if (d.modulo == modulo)
            return &d;
    return nullptr;
}

QString TituloAnexos() { return titulo(); }

void DefineTituloAnexos(const QString &norma) { titulo() = QStringLiteral("Anexos - ") + norma; }

// The month's name starts after the two digits and " - ", at index 5: "03 - Março" with the year
// 2024 gives "Referência : Março de 2024".
QString LinhaReferencia(const QString &cbmes, const QString &exercicio)
{
    return QStringLiteral("Referência : ") + cbmes.mid(5, 10).trimmed() + QStringLiteral(" de ") + exercicio;
}

QString LinhaEntidade(const QString &cboent, const QString &codemp, int largura)
{
    if (EmpresaConsolidada(codemp))
        return QStringLiteral("Entidade: Consolidado");
    // The name follows the code and " - ", whatever the code's width.
    const int traco = cboent.indexOf(QStringLiteral(" - "));
    // Cuts at the first " - " only, so "12 - FUNDO - SAUDE" keeps "FUNDO - SAUDE". Without that
    // separator the first four characters are dropped as the code's place.
    const QString nome = traco >= 0 ? cboent.mid(traco + 3) : cboent.mid(4);
    return QStringLiteral("Entidade: ") + nome.left(largura).trimmed();
}

QString LinhaEnderecoCNPJ(const QString &endereco, const QString &cgc)
{
    QString digitos;
    for (const QChar c : cgc)
        if (c.isDigit())
            digitos += c;
    if (digitos.isEmpty())
        return endereco.trimmed();
    // Punctuation in the stored text does not matter, since only its digits are counted:
    // 11222333000181 becomes 11.222.333/0001-81. With any other number of digits the text is
    // printed as it was stored, trimmed.
    const QString cnpj = digitos.size() == 14 ? digitos.left(2) + u'.' + digitos.mid(2, 3) + u'.' + digitos.mid(5, 3)
                                                    + u'/' + digitos.mid(8, 4) + u'-' + digitos.mid(12, 2)
                                              : cgc.trimmed();
    return endereco.trimmed() + QStringLiteral("  -  CNPJ: ") + cnpj;
}

QString LinhaVinculo(const QString &grupo, const QString &codigo)
{
    if (grupo.trimmed().isEmpty())
        return {};
    return QStringLiteral("VINGRUPO = ") + grupo.trimmed() + QStringLiteral(" VINCODIGO = ") + codigo.trimmed();
}

// Sorts by the pair (year, number), so "9/2023" comes before "10/2023" and both before "1/2024".
// Text without a slash gets year 0 and goes first. Each part is read up to its first non-digit.
bool EmpenhoAntes(const QString &a, const QString &b)
{
    const auto chave = [](const QString &t) {
        const int barra = t.indexOf(u'/');
        const auto numero = [](QStringView v) {
            qlonglong n = 0;
            for (const QChar c : v.trimmed()) {
                if (!c.isDigit())
                    break;
                n = n * 10 + c.digitValue();
            }
            return n;
        };
        const QStringView v(t);
        return std::pair{barra < 0 ? 0 : numero(v.mid(barra + 1)), numero(barra < 0 ? v : v.left(barra))};
    };
    const auto ka = chave(a), kb = chave(b);
    if (ka != kb)
        return ka < kb;
    // "007/2023" and "7/2023" have the same key; comparing the text gives them a fixed order, so
    // two entries tie only when they are identical.
    return a < b;
}

// The blank test makes an empty code consolidated whatever EmpresaConsolidada answers for it. The
// member TModuloAnexo::Consolidado() has no such test of its own.
bool Consolidado(const ParametrosAnexo &p) { return p.codemp.trimmed().isEmpty() || EmpresaConsolidada(p.codemp); }

int Empresa(const ParametrosAnexo &p) { return NumeroEmpresa(p.codemp); }

namespace {

// Each field of a parameter form with its field of the value, the one list
// both directions walk.
template <class Campos, class Valor, class F> void ParesDeCampos(Campos &c, Valor &v, F &&par)
{
    // A field added to both the form and the value needs its pair here. Without it DefineCampos
    // would leave the form's field untouched, and Parametros would return the value first received
    // instead of the edited one.
    par(c.lcbmes, v.cbmes);
    par(c.lcboent, v.cboent);
    par(c.lcodemp, v.codemp);
    par(c.lvGrupo, v.vGrupo);
    par(c.lvCodigo, v.vCodigo);
    par(c.lvFundo, v.vFundo);
    par(c.ldtini, v.dtIni);
    par(c.ldtFim, v.dtFim);
    par(c.ltag, v.tag);
}

} // namespace

void CamposAnexo::DefineCampos(const ParametrosAnexo &p)
{
    // Kept whole, because Parametros starts from this copy and overwrites just the paired fields;
    // TagRelatorio, Caminho and Arquivo have no field in the form and survive only through it.
    m_recebidos = p;
    ParesDeCampos(*this, p, [](auto &campo, const auto &valor) { campo = valor; });
}

ParametrosAnexo CamposAnexo::Parametros() const
{
    ParametrosAnexo p = m_recebidos;
    ParesDeCampos(*this, p, [](const auto &campo, auto &valor) { valor = campo; });
    return p;
}

// --- TModuloAnexo ----------------------------------------------------------

std::function<void(rep::Report &)> TModuloAnexo::Visualizador;

// A class without a row still gets a working module: the empty prefix makes GravaPDF write
// nothing, and so Publica has nothing to offer. Derived constructors can rely on m_dados and the
// report's name being set.
TModuloAnexo::TModuloAnexo(const QString &modulo) : m_modulo(modulo)
{
    if (const DadosAnexo *d = DadosDoAnexo(modulo))
        m_dados = *d;
    else
        m_dados.modulo = modulo;
    relatorio.name = m_dados.titulo.isEmpty() ? modulo : m_dados.titulo;
    // The preview is titled as the user knows the annex: its publication
    // title, else its caption in the lists, never the class's name.
    relatorio.caption = TituloDoAnexo(m_dados);
    relatorio.stampPages = true;
    // The callback holds this, which stays valid because the module can be neither copied nor
    // moved. The call is virtual, so a derived relatorioPrev takes effect.
    relatorio.onPreviewFormCreate = [this] { relatorioPrev(); };
}

TModuloAnexo::~TModuloAnexo() = default;

// Assigns only the ParametrosAnexo part; fields that a derived module adds keep their values and
// have to be set separately.
void TModuloAnexo::DefineParametros(const ParametrosAnexo &p) { static_cast<ParametrosAnexo &>(*this) = p; }

ParametrosAnexo TModuloAnexo::Parametros() const { return *this; }

// Any tag other than 1 is treated as the resolution list, as in relatorioPrev.
QString TModuloAnexo::CodigoAssinatura() const { return m_dados.assinatura[tag == 1 ? 1 : 0]; }

QString TModuloAnexo::Exercicio() const { return dm && dm->Cadcli ? dm->Cadcli->Exercicio() : QString(); }

// Needs the central module to exist; unlike Exercicio(), it does not test for it.
orb::db::Connection &TModuloAnexo::Conexao() const { return dm->Conexao; }

// The column name goes into the SQL text as given, so it must be a name written in code; the
// entity travels as a bound number.
void TModuloAnexo::FiltroEmpresa(CondicoesSQL &c, const QString &coluna) const
{
    if (!Consolidado())
        c.adiciona(QStringLiteral(" AND ") + coluna + QStringLiteral(" = :EMPRESA "), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(codemp)));
}

// STARTING WITH is the prefix match: the typed text's "%" and "_" stay
// literal, and a blank prefix still leaves the null groups out.
void TModuloAnexo::FiltroVinculo(CondicoesSQL &c, const QString &colunaGrupo, const QString &colunaCodigo) const
{
    c.adiciona(QStringLiteral(" and ") + colunaGrupo + QStringLiteral(" STARTING WITH :VINGRUPO "),
               QStringLiteral("VINGRUPO"), Value(vGrupo.trimmed()));
    // The code is optional, unlike the group: when it is blank no condition is added and rows with
    // a null code stay in the result.
    if (!vCodigo.trimmed().isEmpty())
        c.adiciona(QStringLiteral(" and ") + colunaCodigo + QStringLiteral(" STARTING WITH :VINCODIGO "),
                   QStringLiteral("VINCODIGO"), Value(vCodigo.trimmed()));
}

// A blank fund adds no condition, so rows with a null fund are kept.
void TModuloAnexo::FiltroFundo(CondicoesSQL &c, const QString &coluna) const
{
    if (!vFundo.trimmed().isEmpty())
        c.adiciona(QStringLiteral(" and ") + coluna + QStringLiteral(" STARTING WITH :FUNDO "), QStringLiteral("FUNDO"),
                   Value(vFundo.trimmed()));
}

double TModuloAnexo::LarguraUtil() const
{
    return relatorio.pageWidthMm() - relatorio.margins.left() - relatorio.margins.right();
}

// Title and field share x and width, which keeps them aligned: x = 20 with width 30 draws both
// from 20.5 to 49.5. Each call adds to the detail band of the same report, and the returned field
// lets the caller adjust it further.
rep::FieldText &TModuloAnexo::AdicionaColuna(rep::Band &cabecalho, double topoTitulo, const QString &titulo,
                                             const QString &campo, double x, double largura, const QString &formato,
                                             Qt::Alignment alinhamento)
{
    // Half a millimetre off each side: neighbouring columns never touch.
    rep::Label &t = cabecalho.addLabel(QRectF(x + 0.5, topoTitulo, largura - 1, 8), titulo);
    t.font.pointSize = 7;
    t.font.bold = true;
    t.wordWrap = true;
    t.alignment = alinhamento | Qt::AlignVCenter;
    // Bands are only ever made taller, so columns may be added in any order. A title placed at 36,
    // just under the standard header, needs a band of at least 44 mm.
    if (cabecalho.height < topoTitulo + 8)
        cabecalho.height = topoTitulo + 8;
    rep::FieldText &f = relatorio.detail.addField(QRectF(x + 0.5, 0, largura - 1, 4.5), campo, formato);
    f.font.pointSize = 7;
    f.alignment = alinhamento | Qt::AlignVCenter;
    // A long name goes on in a second line.
    if (formato.isEmpty() && !(alinhamento & (Qt::AlignRight | Qt::AlignHCenter)))
        f.wordWrap = f.stretch = true;
    if (relatorio.detail.height < 4.5)
        relatorio.detail.height = 4.5;
    return f;
}

// Uses the same half-millimetre inset as AdicionaColuna, so passing a column's x and width puts
// the sum exactly beneath it.
rep::Total &TModuloAnexo::AdicionaTotal(rep::Band &banda, double topo, const QString &campo, double x, double largura,
                                        const QString &formato)
{
    rep::Total &t = banda.addTotal(QRectF(x + 0.5, topo, largura - 1, 5), campo, formato);
    t.font.pointSize = 7;
    t.font.bold = true;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (banda.height < topo + 5)
        banda.height = topo + 5;
    return t;
}

// Most labels are created empty and filled before or during the preview: AplicaLinhaVinculo sets
// ppVinc, AplicaTitulo the client and norm lines, relatorioPrev the rest. They are found by name,
// and a name that is not found is skipped without an error, so a renamed label would simply stay
// blank.
double TModuloAnexo::MontaCabecalho(rep::Band &band, double topo)
{
    const double w = LarguraUtil();
    auto texto = [&](const QString &nome, const QRectF &r, double pontos, bool negrito, Qt::Alignment a) {
        rep::Label &l = band.addLabel(r, QString());
        l.name = nome;
        l.font.pointSize = pontos;
        l.font.bold = negrito;
        l.alignment = a | Qt::AlignVCenter;
        return &l;
    };
    texto(QStringLiteral("ppCLNT1"), QRectF(0, topo, w - 45, 6), 11, true, Qt::AlignLeft);
    rep::Label *anexo = texto(QStringLiteral("ppAnexo"), QRectF(w - 45, topo, 45, 6), 12, true, Qt::AlignRight);
    // Starting text only; relatorioPrev sets the caption for the current tag.
    anexo->text = m_dados.legenda[0];
    texto(QStringLiteral("ppEND_CGC"), QRectF(0, topo + 6, w, 5), 8, false, Qt::AlignLeft);
    rep::Label *t = texto(QStringLiteral("ppTitulo"), QRectF(0, topo + 12, w, 6), 11, true, Qt::AlignHCenter);
    t->wordWrap = true;
    t->stretch = true;
    rep::Label *norma = texto(QStringLiteral("ppresolucao"), QRectF(0, topo + 18, w, 5), 9, false, Qt::AlignHCenter);
    norma->text = QStringLiteral("Resolução");
    texto(QStringLiteral("ppReferencia"), QRectF(0, topo + 24, w / 2, 5), 9, true, Qt::AlignLeft);
    texto(QStringLiteral("ppVinc"), QRectF(w / 2, topo + 24, w / 2, 5), 9, false, Qt::AlignRight);
    texto(QStringLiteral("ppEntidade"), QRectF(0, topo + 29, w, 5), 9, true, Qt::AlignLeft);
    band.addLine(QRectF(0, topo + 35, w, 0.5));
    if (band.height < topo + 36)
        band.height = topo + 36;
    // The height used, without topo: content that follows starts at topo + 36.
    return 36;
}

// Needs the shared export module, and throws when it is absent at the first call. The signatories'
// pipeline is made once and serves every later set. Each set needs its own sufixo, because
// MostraAssinaturas finds the regions by name.
double TModuloAnexo::MontaAssinaturas(rep::Band &band, double topo, const QString &sufixo)
{
    if (!m_assinatura) {
        if (!udmGeral)
            throw std::logic_error("the shared export module is needed for the signatures");
        m_assinatura = std::make_unique<rep::DataSetPipeline>(udmGeral->CdsAssinatura);
    }
    // Three equal columns: a usable width of 180 mm puts the regions at 0, 60 and 120, with fields
    // 54 mm wide inside them.
    const double largura = LarguraUtil() / 3;
    const double altura = 26;
    for (int i = 0; i < 3; ++i) {
        rep::Region &r =
            band.addRegion(QRectF(i * largura, topo, largura, altura), QStringLiteral("ppRegion") + kLados[i] + sufixo);
        // Hidden until MostraAssinaturas finds that this position signs.
        r.visible = false;
        auto campo = [&](const QString &prefixo, double y, bool negrito) {
            rep::FieldText &f = r.addField(QRectF(3, y, largura - 6, 5), prefixo + kCampos[i], {}, m_assinatura.get());
            f.name = QStringLiteral("pp") + prefixo + kLados[i] + sufixo;
            f.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            f.font.pointSize = 8;
            f.font.bold = negrito;
        };
        campo(QStringLiteral("NOME_"), 10, true);
        r.addLine(QRectF(5, 15.5, largura - 10, 0.5));
        campo(QStringLiteral("CARGO_"), 16, false);
        campo(QStringLiteral("CPF_"), 21, false);
    }
    m_sufixos << sufixo;
    if (band.height < topo + altura)
        band.height = topo + altura;
    return altura;
}

void TModuloAnexo::AplicaLinhaVinculo()
{
    if (auto *v = relatorio.find<rep::Label>(QStringLiteral("ppVinc"))) {
        v->text = LinhaVinculo(vGrupo, vCodigo);
        v->visible = !v->text.isEmpty();
    }
}

// Fills the norm line even without a central module, then the client's name and address. If no row
// of the header dataset can be read, those two labels keep the text they had.
void TModuloAnexo::AplicaTitulo()
{
    if (auto *r = relatorio.find<rep::Label>(QStringLiteral("ppresolucao")))
        r->text = TituloAnexos();
    // The client's lines of the central module's report header.
    if (!dm)
        return;
    orb::TClientDataSet &cab = dm->cdsCabRel.cds;
    if (!cab.active())
        cab.open();
    const int cliente = dm->Cadcli ? dm->Cadcli->GetDB() : -1;
    // Moves to the current client's row; without a client number, or without a DB column to
    // search, the first row serves.
    if (cliente >= 0 && cab.findField(QStringLiteral("DB")))
        cab.locate(QStringLiteral("DB"), Value(cliente));
    else
        cab.first();
    if (cab.isEmpty())
        return;
    QString nome = cab.fieldByName(QStringLiteral("CLNT1")).asString();
    QString endereco = cab.fieldByName(QStringLiteral("END_CGC")).asString();
    // An entity's report is headed by that entity, not by the client.
    if (!Consolidado()) {
        const orb::db::ResultSet e = Conexao().query(
            QStringLiteral("SELECT E.NOME, E.ENDERECO, E.CGC FROM TABEMPRESA E WHERE E.EMPRESA = :EMPRESA ")
                + dm->FiltraDB(QStringLiteral("E"), QStringLiteral("AND")),
            {{QStringLiteral("EMPRESA"), Value(NumeroEmpresa(codemp))}});
        // Name and address are replaced together or not at all: an unknown entity, or one with a
        // blank name, leaves the client's pair in place, so the heading never mixes the two.
        if (!e.isEmpty() && !e.rows[0][0].toString().trimmed().isEmpty()) {
            nome = e.rows[0][0].toString().trimmed();
            endereco = LinhaEnderecoCNPJ(e.rows[0][1].toString(), e.rows[0][2].toString());
        }
    }
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppCLNT1")))
        l->text = nome;
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppEND_CGC")))
        l->text = endereco;
}

// Sets the visibility of each region anew on every print, so a position that signed last time
// disappears when its FAZ_ field is now false. Without the export module, or with its dataset
// closed, empty or past the end, all regions are hidden.
void TModuloAnexo::MostraAssinaturas()
{
    orb::ds::DataSet *a = udmGeral ? &udmGeral->CdsAssinatura : nullptr;
    const bool atual = a && a->active() && !a->isEmpty() && !a->eof();
    for (const QString &s : m_sufixos)
        for (int i = 0; i < 3; ++i)
            if (auto *r = relatorio.find<rep::Region>(QStringLiteral("ppRegion") + kLados[i] + s))
                r->visible = atual && a->fieldByName(QStringLiteral("FAZ_") + kCampos[i]).asBoolean();
}

// An empty caption or title line for tag 1 falls back to that of tag 0, so an annex with the same
// wording in both lists fills in only the first.
void TModuloAnexo::relatorioPrev()
{
    const int t = tag == 1 ? 1 : 0;
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppAnexo")))
        l->text = m_dados.legenda[t].isEmpty() ? m_dados.legenda[0] : m_dados.legenda[t];
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppTitulo")))
        l->text = TituloLinha[t].isEmpty() ? TituloLinha[0] : TituloLinha[t];
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppReferencia")))
        l->text = MostraReferencia ? LinhaReferencia(cbmes, Exercicio()) : QString();
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppEntidade")))
        l->text = MostraEntidade ? LinhaEntidade(cboent, codemp, LarguraEntidade) : QString();
}

// When Visualizador is set it replaces the on-screen print completely and receives the same report
// object.
void TModuloAnexo::Visualiza()
{
    relatorio.deviceType = QStringLiteral("Screen");
    if (Visualizador)
        Visualizador(relatorio);
    else
        relatorio.print();
}

// Creates missing parent folders too, and throws when that fails, so a caller never receives a
// yearly folder that could not be made.
QString TModuloAnexo::PastaPortal() const
{
    const QString pasta = RetornaCaminho(QStringLiteral("AP")) + QStringLiteral("PORTAL") + L + Exercicio() + L;
    if (!QDir(pasta).exists() && !QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(pasta).toStdString());
    // Each client of a shared database prints into its own folder.
    return PastaDoCliente(pasta, &Conexao(), dm && dm->Cadcli ? dm->Cadcli->GetDB() : -1);
}

// For March, entity 5 gives the prefix followed by "03_ENT05.PDF", and the consolidated print the
// prefix followed by "03.PDF". Two digits are a minimum: entity 123 gives "_ENT123". Asking for
// the name may create the portal folder.
QString TModuloAnexo::NomeArquivoPDF() const
{
    // Each entity's print keeps its own file beside the consolidated one.
    const QString entidade =
        Consolidado() ? QString() : QStringLiteral("_ENT%1").arg(NumeroEmpresa(codemp), 2, 10, QLatin1Char('0'));
    return PastaPortal() + m_dados.prefixo + Mes() + entidade + QStringLiteral(".PDF");
}

QString TModuloAnexo::EntidadePublicacao() const { return QString::number(NumeroEmpresa(codemp)); }

void TModuloAnexo::GravaPDF()
{
    // Cleared first and set only after the file is written, so when there is no prefix or the
    // writing throws, Publica cannot offer the PDF of an earlier print.
    m_pdf.clear();
    if (m_dados.prefixo.isEmpty())
        return;
    const QString arquivo = NomeArquivoPDF();
    orb::ImprimeParaArquivo(relatorio, QStringLiteral("PDF"), arquivo);
    m_pdf = arquivo;
}

void TModuloAnexo::Publica()
{
    if (m_pdf.isEmpty() || m_dados.codigo.isEmpty() || !dm)
        return;
    dm->SALVA_WEB(QStringLiteral("RELPRESTACAO"), m_dados.codigo, m_pdf, cbmes, m_dados.titulo, EntidadePublicacao());
}

// Cancelling is a normal way out and ends quietly; other exceptions pass on to the caller. When
// PreparaDados answers false the return closes the snapshot and the wait window through their
// destructors, before anything is shown or written.
void TModuloAnexo::Imprime()
{
    // A long print shows its progress and may be stopped at any row.
    std::optional<EsperaRelatorio> espera;
    // A progress watcher may already be running for the caller; a second wait window is not opened
    // on top of it.
    if (!orb::report::currentProgress())
        espera.emplace();
    try {
        if (dm)
            for (const QString &a : ArquivosDigitados())
                dm->XML_DB_EXISTE(a);
        {
            // The datasets are read whole here: the pages are laid out from
            // them after the moment has ended, so no preview keeps it open.
            std::optional<orb::db::LeituraDeUmMomento> momento;
            if (dm)
                momento.emplace(dm->Conexao);
            // Runs before PreparaDados, so the annex's own step can already count on the typed
            // tables.
            CarregaDigitados();
            if (!PreparaDados())
                return;
            AplicaLinhaVinculo();
            AplicaTitulo();
            MostraAssinaturas();
        }
        Visualiza();
        GravaPDF();
    } catch (const orb::report::ReportCancelled &) {
        // A print stopped before GravaPDF would otherwise still hold the path of the previous
        // print's file.
        m_pdf.clear();
        return;
    }
    // The question of the publication is not covered by the wait window.
    if (orb::report::ProgressWatcher *w = orb::report::currentProgress())
        w->pause();
    Publica();
}

// --- Registry --------------------------------------------------------------

void RegistraAnexo(const QString &classe, FabricaAnexo fabrica)
{
    // Registering a class again replaces its factory, and an empty factory removes the class, so
    // the map never holds an entry that cannot be called.
    if (fabrica)
        fabricas().insert(classe, std::move(fabrica));
    else
        fabricas().remove(classe);
}

std::unique_ptr<TModuloAnexo> CriaAnexo(const QString &classe)
{
    // An unknown class yields an empty function and so a null module, which callers must test for.
    // The factory is copied out of the map, so it may itself change the registry while it runs.
    const FabricaAnexo f = fabricas().value(classe);
    return f ? f() : nullptr;
}

bool AnexoRegistrado(const QString &classe) { return fabricas().contains(classe); }
