/*
 * Writes the journal items of four kinds (generic account, financial availability, bank domicile
 * and creditor) as XML elements, and picks the writer for an item type. A writer is a constant
 * EscritorItem that carries tag names, SQL fragments and, as its last member, the function that
 * writes one item from an ItemContexto. Variants of a kind share one body and differ by a rule
 * captured in that function. The bodies open the item, write its elements in a fixed sequence and
 * close it. Lookups into other journal rows and the account register are remembered in the module,
 * so lines that repeat an account do not query again.
 */
#include "export/layouts/common/Itens.h"

#include "core/ClasseCadcli.h"
#include "export/Formatacao.h"
#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta::itens {

// The first table that knows the type wins, so a type answered by Genericos never reaches the
// other two. Execucao's answer is returned as it comes, null included.
const EscritorItem *Escritor(int tipo)
{
    if (const EscritorItem *e = Genericos(tipo))
        return e;
    if (const EscritorItem *e = Orcamentarios(tipo))
        return e;
    return Execucao(tipo);
}

// An empty or "0" FONINDUSO becomes "1"; other values pass unchanged, so "2" stays "2".
QString ioc(const ItemContexto &c)
{
    const QString u = c.texto(QStringLiteral("FONINDUSO"));
    return u.isEmpty() || u == QLatin1String("0") ? QStringLiteral("1") : u;
}

namespace {

// For texts with accents: the bytes are read as UTF-8, so this source has to stay saved in that
// encoding.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

void generica(ItemContexto &c)
{
    c.trace();
    c.abreItem();
    c.atributoSupeFinanceiro(21, s("CONTA GENÉRICA"));
    c.elemento(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    c.contaContabil();
    c.fechaItem();
}

// The rule matters in one place only: how a row with TIPOEMP "8" is recognised as having group
// "001" when the complement is chosen.
void disponibilidade(ItemContexto &c, GrupoTipo8 regra)
{
    const QString titulo = QStringLiteral("DISPONIBILIDADE FINANCEIRA");
    c.verificaGrupoFonte(1, titulo);
    c.trace();
    c.abreItem();
    const QString balco = c.balco();
    const QString grupo = c.texto(QStringLiteral("FONGRUPO"));
    const QString fonro = c.texto(QStringLiteral("FONRO"));
    c.abre(QStringLiteral("cc:fonteRecurso"));
    // Two accounts fix the value by their full code, whatever the row records; the others take it
    // from ioc.
    c.elemento(QStringLiteral("gen:ioc"), balco == QLatin1String("821110200")   ? QStringLiteral("2")
                                          : balco == QLatin1String("821110100") ? QStringLiteral("1")
                                                                                : ioc(c));
    c.elemento(QStringLiteral("gen:tipoFontRecurso"), FormataCodigo(grupo, 3));
    QString comp;
    const QString inicio = balco.left(3);
    // Outside accounts starting with 721 and 821 the complement is always FONRO, even when empty.
    // Inside them a filled FONRO still wins, and only an empty one is replaced by a code derived
    // from the group. Example: account 8211..., empty FONRO and group 420 give 2111, while group
    // 500 falls through to 9999. Under Texto the group must be recorded exactly as "001";
    // Formatado compares it after FormataCodigo, and Nenhum skips that test.
    if ((inicio != QLatin1String("721") && inicio != QLatin1String("821")) || !fonro.isEmpty())
        comp = ZerosEsquerdaFixo(fonro, 4);
    else if (grupo == QLatin1String("410")
             || (regra != GrupoTipo8::Nenhum && c.texto(QStringLiteral("TIPOEMP")) == QLatin1String("8")
                 && (regra == GrupoTipo8::Formatado ? FormataCodigo(grupo, 3) : grupo) == QLatin1String("001")))
        comp = QStringLiteral("1111");
    else if (grupo == QLatin1String("420"))
        comp = QStringLiteral("2111");
    else
        comp = QStringLiteral("9999");
    // The element's name comes from the module's rules, so it can differ between layouts while the
    // value is worked out the same way.
    c.elemento(QString::fromLatin1(c.modulo.Regras().elementoCompFonte), comp);
    c.fecha(QStringLiteral("cc:fonteRecurso"));
    c.atributoSupeFinanceiro(1, titulo);
    c.contaContabil();
    c.fechaItem();
}

// The group of the same bank account on another journal row of the entity
// (the first by journal line, so a run always finds the same one); "" when
// none has one. Answers are kept for the run.
QString grupoDaConta(ItemContexto &c)
{
    QHash<QString, QString> *cache = &c.modulo.Memoria(QStringLiteral("GRUPO_CONTA_BANCARIA"));
    const QString conta = c.texto(QStringLiteral("CONTA_XML"));
    const QString ug = c.texto(QStringLiteral("UG"));
    // The key joins entity and account, since the same account number under another UG may have
    // another group.
    const QString chave = ug + u'|' + conta;
    const auto achado = cache->constFind(chave);
    // An empty stored answer counts as found too, so an account without any group is queried only
    // once.
    if (achado != cache->constEnd())
        return *achado;
    QString sql = QStringLiteral("SELECT FIRST 1 FONGRUPO FROM CONDIA_ORB WHERE CONTA_XML = :CONTA AND UG = :UG "
                                 "AND FONGRUPO IS NOT NULL AND FONGRUPO <> '' AND FONGRUPO <> '0'");
    orb::db::Params p{{QStringLiteral("CONTA"), orb::Value(conta)},
                      {QStringLiteral("UG"), c.linha.valor(QStringLiteral("UG"))}};
    const int cliente = c.modulo.Contexto().cliente; // the run's client
    // A negative client leaves the DB condition out, and the search then covers the rows of every
    // client.
    if (cliente >= 0) {
        sql += QStringLiteral(" AND DB = :DB");
        p.push_back({QStringLiteral("DB"), orb::Value(cliente)});
    }
    sql += QStringLiteral(" ORDER BY SEQUENCIA");
    const QString r = c.modulo.Contexto().conexao->scalar(sql, p).toString();
    cache->insert(chave, r);
    return r;
}

// The domicile's kind of account and source complement: the recorded kind
// or the chart account's class, with the current groups (800, 801); or, up
// to 2021, the bank account as the register has it, with the older groups.
enum class RegraDomicilio { Gravada, PelaConta, Cadastro };

// The tests run in order: the two special groups count only while FONRO is empty, then a filled
// FONRO is used, and the rest gets 9999. A FONRO of "0" counts as filled for Cadastro but gives
// 9999 under the other rules. Account 113510400 gets 9999 even with a FONRO.
QString complementoDomicilio(const ItemContexto &c, RegraDomicilio regra)
{
    const bool ate2021 = regra == RegraDomicilio::Cadastro;
    const QString grupo = c.texto(QStringLiteral("FONGRUPO"));
    const QString fonro = c.texto(QStringLiteral("FONRO"));
    if (fonro.isEmpty() && grupo == QLatin1String(ate2021 ? "410" : "800"))
        return QStringLiteral("1111");
    if (fonro.isEmpty() && grupo == QLatin1String(ate2021 ? "420" : "801"))
        return QStringLiteral("2111");
    if (!fonro.isEmpty() && c.balco() != QLatin1String("113510400") && (ate2021 || fonro != QLatin1String("0")))
        return ZerosEsquerdaFixo(fonro, 4);
    return QStringLiteral("9999");
}

void domicilio(ItemContexto &c, RegraDomicilio regra)
{
    const QString titulo = s("DOMICÍLIO BANCÁRIO");
    const QString balco = c.balco();
    c.trace();
    const QString tipoConta = c.texto(QStringLiteral("CONTA_TIPO"));
    // An empty kind is reported as well, since only "0" is accepted for this account. There is no
    // return here: once erro comes back, the item is still written.
    if (balco.trimmed() == QLatin1String("111110100") && tipoConta.trimmed() != QLatin1String("0"))
        c.erro(2, titulo, c.texto(QStringLiteral("CONTA_XML")),
               s("CLASSIFICAÇÃO DA CONTA ORB-QZ INCORRETA, Nº VIDUDE = ") + c.sequencia,
               s("INFORME NO MÓDULO \"DAZARU\" EM \"MANUTENÇÃO DAS DAZARU CORRENTES\", ATENÇÃO SERÁ NECESSÁRIO "
                 "RE-GERAR O DIÁRIO!"));
    c.abreItem();
    // Only the register rule writes branch and account in their register form; the other two use
    // the cut form.
    const Banco banco = regra == RegraDomicilio::Cadastro ? Banco::Cadastro : Banco::Cortado;
    // Kept for the account kind below: a bank code of "000" forces kind "0" before the rule is
    // looked at.
    const QString codigo = FormataCodigo(c.texto(QStringLiteral("BANCO")), 3);
    c.elemento(QStringLiteral("cc:codigoBanco"), codigo);
    c.elemento(QStringLiteral("cc:codigoAgencia"), CodigoAgencia(c, banco));
    c.elemento(QStringLiteral("cc:numeroContBancaria"), NumeroContBancaria(c, banco));
    // A domicile always has its kind; none is refused.
    c.tipoContBancaria(2, titulo,
                       codigo == QLatin1String("000")       ? QStringLiteral("0")
                       : regra == RegraDomicilio::PelaConta ? c.texto(QStringLiteral("CLASSQZ"))
                       : regra == RegraDomicilio::Cadastro  ? ClasseCadastro(c).value_or(QString())
                                                            : tipoConta);
    c.atributoSupeFinanceiro(2, titulo);
    c.verificaGrupoFonte(2, titulo);

    const QString grupo = c.texto(QStringLiteral("FONGRUPO"));
    c.abre(QStringLiteral("cc:fonteRecurso"));
    c.elemento(QStringLiteral("gen:ioc"), ioc(c));
    const bool temGrupo = !grupo.isEmpty() && grupo != QLatin1String("0");
    // The other journal rows are searched only when this row has no group or has "0".
    const QString outro = temGrupo ? grupo : grupoDaConta(c);
    // When neither this row nor another has a group, "000" is written.
    c.elemento(QStringLiteral("gen:tipoFontRecurso"),
               outro.isEmpty() ? QStringLiteral("000") : FormataCodigo(outro, 3));
    // The complement is worked out from the row's own group, not from one found on another row.
    c.elemento(QString::fromLatin1(c.modulo.Regras().elementoCompFonte), complementoDomicilio(c, regra));
    c.fecha(QStringLiteral("cc:fonteRecurso"));

    const orb::Value &ie = c.linha.valor(QStringLiteral("IE"));
    // A null IE, or one of 1 or less, gives "1"; from 2 upwards the row's TIPO_MOV is written.
    c.elemento(QStringLiteral("cc:tipoRegiDomiBancario"),
               !ie.isNull() && ie.toInt64() > 1 ? c.texto(QStringLiteral("TIPO_MOV")) : QStringLiteral("1"));
    c.contaContabil();
    c.fechaItem();
}

void credor(ItemContexto &c, bool validaDigitos)
{
    const QString titulo = s("LANÇAMENTO CONTÁBIL");
    c.trace();
    const QString doc = c.texto(QStringLiteral("FORN_IDENT"));
    if (doc.trimmed().isEmpty())
        c.erro(8, titulo, c.sequencia, QStringLiteral("CNPJ/CPF DO CREDOR/FORNECEDOR INVÁLIDO"),
               s("CORRIJA NO MODULO \"VEDEZE RURUV\", Nº VIDUDE = ") + c.sequencia + QStringLiteral(" CONTA = ")
                   + c.balco() + QStringLiteral(" TAG = (3)"));
    c.abreItem();
    // With validation the module's check decides what is written. Without it, a document shorter
    // than 11 characters is replaced by fourteen zeros, so "12345" is not written as it stands; a
    // longer one passes through SoNumeros.
    const QString credor = validaDigitos ? c.modulo.VALIDA_CPF_CNPJ(doc)
                                         : SoNumeros(doc.size() < 11 ? QStringLiteral("00000000000000") : doc);
    // Takes both the recorded text and the result, so it must come after the conversion and before
    // the element is written.
    c.verificaDocumentoZerado(8, titulo, doc, credor);
    c.elemento(QStringLiteral("cc:cpfCnpjCredor"), credor);
    c.atributoSupeFinanceiro(8, titulo, false);
    c.elemento(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    c.verificaSupeFinanceiro(8, titulo);
    c.contaContabil();
    c.fechaItem();
}

// The rule is captured by value because the writer outlives this call. The heading given must
// select any extra column that the rule reads.
EscritorItem escritorDomicilio(RegraDomicilio regra, const QString &cabeca)
{
    return {"DomicilioBancario",
            "cc:DomicilioBancario",
            s("2. DOMICÍLIO BANCÁRIO "),
            -1,
            cabeca,
            {},
            false,
            {},
            {},
            [regra](ItemContexto &c) { domicilio(c, regra); }};
}

EscritorItem escritorCredor(bool validaDigitos)
{
    return {"CredorFornecedor",
            "cc:CredorFornecedor",
            QStringLiteral("3. CREDOR/FORNECEDOR "),
            -1,
            {},
            {},
            false,
            {},
            {},
            [validaDigitos](ItemContexto &c) { credor(c, validaDigitos); }};
}

// The join is an inner one: journal lines whose UG has no matching TABEMPRESA row yield no item.
// The closing blank separates the join from the SQL that follows it.
EscritorItem escritorDisponibilidade(GrupoTipo8 regra)
{
    return {"DisponibilidadeFinanceira",
            "cc:DisponibilidadeFinanceira",
            QStringLiteral("1. DISPONIBILIDADE FINANCEIRA "),
            -1,
            CabecaItemTipoEmpresa(),
            // "+ 0": the entities' few rows are hashed once rather than looked
            // up for every line, and the sort of the month's lines of the type
            // then carries less.
            QStringLiteral("INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA + 0 = CONDIA_ORB.UG")
                + CondicaoCliente(QStringLiteral("TABEMPRESA")) + u' ',
            false,
            {},
            {},
            [regra](ItemContexto &c) { disponibilidade(c, regra); }};
}

} // namespace

// All three writers are built on the first call and live until the program ends, so callers may
// keep the pointer and must not delete it. A rule other than Formatado or Nenhum gets the Texto
// writer.
const EscritorItem *Disponibilidade(GrupoTipo8 regra)
{
    static const EscritorItem texto = escritorDisponibilidade(GrupoTipo8::Texto);
    static const EscritorItem formatado = escritorDisponibilidade(GrupoTipo8::Formatado);
    static const EscritorItem nenhum = escritorDisponibilidade(GrupoTipo8::Nenhum);
    return regra == GrupoTipo8::Formatado ? &formatado : regra == GrupoTipo8::Nenhum ? &nenhum : &texto;
}

// The register form keeps the whole branch at width 6. The cut form keeps only the last four
// characters, so "012345" gives 2345; a shorter branch is taken whole.
QString CodigoAgencia(const ItemContexto &c, Banco banco)
{
    const QString agencia = c.texto(QStringLiteral("AGENCIA"));
    return banco == Banco::Cadastro ? FormataCodigo(agencia, 6) : FormataCodigo(agencia.right(4), 4);
}

QString NumeroContBancaria(const ItemContexto &c, Banco banco)
{
    QString conta = c.texto(QStringLiteral("CONTA_XML"));
    const QString dv = c.texto(QStringLiteral("DVCONTA_XML"));
    if (banco == Banco::Cadastro)
        return FormataCodigo(conta + dv, 12);
    // The cut form appends the check digit only if it is a single digit 0 to 9: "12345" with "7"
    // becomes 123457, but with "X" stays 12345. The register form above appends whatever is
    // recorded.
    if (dv.size() == 1 && dv.at(0) >= u'0' && dv.at(0) <= u'9')
        conta += dv;
    return FormataCodigo(conta, 10);
}

// The row's own kind wins over the register. No value means the row names no account to look up,
// which differs from the empty text of an account that was looked up without result.
std::optional<QString> ClasseCadastro(ItemContexto &c)
{
    const QString tipo = c.texto(QStringLiteral("CONTA_TIPO"));
    if (!tipo.isEmpty())
        return tipo;
    const QString conta = c.texto(QStringLiteral("CONTA"));
    if (conta.isEmpty())
        return std::nullopt;
    // An account the register does not hold has an empty kind; the register
    // is one for the whole database.
    QHash<QString, QString> &cache = c.modulo.Memoria(QStringLiteral("CLASSE_CONTA_DESCON"));
    const auto achado = cache.constFind(conta);
    if (achado != cache.constEnd())
        return *achado;
    const QString sql = QStringLiteral("SELECT FIRST 1 CLASSQZ FROM DESCON WHERE CONTA = :CONTA")
                        + FiltroClienteDB(c.modulo.Contexto().cliente, QString(), QStringLiteral("AND"))
                        + QStringLiteral(" ORDER BY PK_DESCON");
    const QString classe =
        c.modulo.Contexto().conexao->scalar(sql, {{QStringLiteral("CONTA"), orb::Value(conta)}}).toString();
    // Empty answers are stored as well, so an unknown account costs one query.
    cache.insert(conta, classe);
    return classe;
}

// The heading adds the class as a column named CLASSQZ, which domicilio reads under this rule; the
// alias and that read must stay the same. The closing comma lets further columns follow.
const EscritorItem *DomicilioPelaConta()
{
    static const EscritorItem e =
        escritorDomicilio(RegraDomicilio::PelaConta, CabecaItem() + QStringLiteral("   ") + ExpressaoClassePelaConta()
                                                         + QStringLiteral(" AS CLASSQZ, "));
    return &e;
}

const EscritorItem *CredorValidado()
{
    static const EscritorItem e = escritorCredor(true);
    return &e;
}

// Types 0 and 21 share the generic writer. Null for other types is what lets Escritor go on to the
// next table. The variants by account, by register and with document validation are not reached
// from here; callers ask for them through their own functions.
const EscritorItem *Genericos(int tipo)
{
    static const EscritorItem eGenerica{
        "ContaGenerica", "cc:ContaGenerica", s("21. CONTA GENÉRICA "), 21, {}, {}, false, {}, {}, generica};
    static const EscritorItem eDomicilio = escritorDomicilio(RegraDomicilio::Gravada, {});
    static const EscritorItem eCredor = escritorCredor(false);
    switch (tipo) {
    case 0:
    case 21: return &eGenerica;
    case 1: return Disponibilidade(GrupoTipo8::Texto);
    case 2: return &eDomicilio;
    case 3: return &eCredor;
    default: return nullptr;
    }
}

// Needs no extra column in the heading, as the kind comes from CONTA_TIPO or from the lookup in
// ClasseCadastro.
const EscritorItem *DomicilioCadastro()
{
    static const EscritorItem e = escritorDomicilio(RegraDomicilio::Cadastro, {});
    return &e;
}

} // namespace orb::exporta::itens
