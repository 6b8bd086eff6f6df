#include "export/layouts/common/ItensContaCorrente.h"
#include "export/SolucoesContas.h"

#include "core/ClasseCadcli.h"
#include "export/Formatacao.h"
#include "export/layouts/common/ModuloAnual.h"
#include "pcasp/uTPCASP.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QRegularExpression>
#include <optional>

namespace orb::exporta {

namespace {

const QString kNatureza =
    QStringLiteral("CASE      WHEN COALESCE(CONDIA_ORB.DEBIT,0) = 0 THEN '2'      ELSE '1'    END");
const QString kTipo =
    QStringLiteral("CASE      WHEN CONPLA_ORB.ESPECIFIC = '' THEN '(0)'      WHEN CONPLA_ORB.ESPECIFIC IS "
                   "NULL THEN '(0)'      ELSE TRIM(SUBSTRING(CONPLA_ORB.ESPECIFIC FROM 1 FOR 4))    END");
const QString kValor = QStringLiteral(
    "CASE      WHEN COALESCE(CONDIA_ORB.DEBIT,0) = 0 THEN CONDIA_ORB.CREDI      ELSE CONDIA_ORB.DEBIT    END");

QString cabeca(const QString &inicio, bool soma)
{
    return QStringLiteral("SELECT ") + inicio + QStringLiteral("  ") + kNatureza
           + QStringLiteral(" AS TIPONATULANCAMENTO,    ") + kTipo + QStringLiteral(" AS ESPECIFIC,    ")
           + (soma ? QStringLiteral("SUM(") + kValor + QStringLiteral(")") : kValor) + QStringLiteral(" AS VALOR, ");
}

const QString kColunaSequencia = QStringLiteral("SEQ_VIDUDE_ORB");

// The rules read the source group as CAST(COALESCE(FONGRUPO,0) AS INTEGER):
// an empty or non-numeric group would end the whole query with a conversion
// error. It reads as 0 instead, which the group check then refuses.
QString grupoSeguro(QString itens)
{
    return itens.replace(QStringLiteral("CAST(COALESCE(CONDIA_ORB.FONGRUPO,0) AS INTEGER)"),
                         QStringLiteral("CAST(COALESCE(CASE WHEN TRIM(CONDIA_ORB.FONGRUPO) SIMILAR TO '[0-9]+' THEN "
                                        "TRIM(CONDIA_ORB.FONGRUPO) END,0) AS INTEGER)"));
}

const QString kGrupoRegras = QStringLiteral("CAST(COALESCE(CONDIA_ORB.FONGRUPO,0) AS INTEGER) AS FONGRUPO");
// Read as stored, the values made from them as the rows are read: the source
// group (one test per row instead of the engine's SIMILAR TO), the debit and
// the credit (the nature and the amount).
const QString kColunaGrupo = QStringLiteral("FONGRUPO_ORB");
const QString kColunaDebito = QStringLiteral("DEBIT_ORB");
const QString kColunaCredito = QStringLiteral("CREDI_ORB");
enum Proprio { PGrupo, PNatureza, PValor, NProprios };

// An ungrouped type's group as the safe cast reads it: the digits of the
// group without its blanks, 0 when there are none or anything else.
orb::Value grupoComoNumero(const orb::Value &v)
{
    if (v.isNull())
        return orb::Value(std::int64_t(0));
    const QString texto = v.toString();
    QStringView t(texto);
    while (!t.isEmpty() && t.front() == u' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    std::int64_t n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return orb::Value(std::int64_t(0));
        n = n * 10 + (c.unicode() - u'0');
    }
    return orb::Value(n);
}

} // namespace

QString CondicaoCliente(const QString &alias) { return QStringLiteral("{CLIENTE:") + alias + u'}'; }

namespace {

// Every mark of CondicaoCliente replaced by the client's condition (none
// when the database keeps a single client).
QString resolveCliente(QString sql, int cliente)
{
    static const QRegularExpression marca(QStringLiteral("\\{CLIENTE:(\\w+)\\}"));
    for (auto m = marca.match(sql); m.hasMatch(); m = marca.match(sql, m.capturedStart()))
        sql = sql.left(m.capturedStart()) + FiltroClienteDB(cliente, m.captured(1), QStringLiteral("AND"))
              + sql.mid(m.capturedEnd());
    return sql;
}

} // namespace

QString CabecaItem() { return cabeca({}, false); }
QString CabecaItemSomada() { return cabeca({}, true); }
QString CabecaItemTipoEmpresa() { return cabeca(QStringLiteral("TABEMPRESA.TIPO AS TIPOEMP,"), false); }
QString ExpressaoNatureza() { return kNatureza; }
QString ExpressaoTipo() { return kTipo; }

int NumeroTipo(const QString &tipo)
{
    // Only the plain forms "(0)" .. "(21)": one or two digits, no leading zero.
    const qsizetype digitos = tipo.size() - 2;
    if (digitos < 1 || digitos > 2 || !tipo.startsWith(u'(') || !tipo.endsWith(u')'))
        return -1;
    int n = 0;
    for (qsizetype i = 1; i <= digitos; ++i) {
        const QChar c = tipo[i];
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    if ((digitos == 2 && tipo[1] == u'0') || n > 21)
        return -1;
    return n;
}

const orb::Value &LinhaItem::valor(const QString &coluna) const
{
    static const orb::Value nulo;
    const auto i = m_colunas.constFind(coluna);
    if (i == m_colunas.constEnd())
        return nulo;
    return m_proprios && *i >= m_base ? (*m_proprios)[std::size_t(*i - m_base)] : m_cursor.value(*i);
}

// --- One item ------------------------------------------------------------------

void ItemContexto::trace(const QString &obs)
{
    // Only the developer's mode keeps a trace: the row's values are not looked up otherwise.
    if (!modulo.Geral().ModoDesign())
        return;
    modulo.Geral().SALVA_LOG(sequencia, texto(QStringLiteral("TIPONATULANCAMENTO")), balco(), tipo, obs,
                             linha.valor(QStringLiteral("VALOR")).isNull()
                                 ? orb::Decimal()
                                 : linha.valor(QStringLiteral("VALOR")).toDecimal());
}

void ItemContexto::erro(int secao, const QString &titulo, const QString &chave, const QString &texto,
                        const QString &solucao)
{
    modulo.Geral().ESCREVE_ERRO(secao, titulo, chave, texto, solucao);
    modulo.Geral().StatusArquivoXML = QStringLiteral("0");
}

void ItemContexto::verificaDocumentoZerado(int secao, const QString &titulo, const QString &documento,
                                           const QString &escrito)
{
    if (!documento.trimmed().isEmpty() && escrito == QString(14, u'0'))
        erro(secao, titulo, sequencia,
             QString::fromUtf8("CPF/CNPJ \"%1\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = ").arg(documento.trimmed())
                 + sequencia,
             QString::fromUtf8(
                 "CORRIJA O CPF/CNPJ DO CREDOR NO CADASTRO DE FORNECEDORES E GERE NOVAMENTE O VEDEZE/RURUV"));
}

void ItemContexto::verificaData(int secao, const QString &titulo, const QString &coluna, const QString &qual)
{
    const orb::Value &v = linha.valor(coluna);
    if (v.isNull() || !v.toDate().isValid())
        erro(secao, titulo, sequencia, QString::fromUtf8("DATA %1 NÃO INFORMADA, Nº VIDUDE = ").arg(qual) + sequencia,
             QString::fromUtf8("SOLICITAR VERIFICAÇÃO DO EVENTO"));
}

void ItemContexto::tipoContBancaria(int secao, const QString &titulo, const QString &tipo)
{
    elemento(QStringLiteral("cc:tipoContBancaria"), tipo);
    if (tipo.trimmed().isEmpty())
        erro(secao, titulo, sequencia, QString::fromUtf8("CLASSIF. QZ NÃO INFORMADA, Nº VIDUDE = ") + sequencia,
             SolucaoContaBancaria());
}

void ItemContexto::elemento(const QString &nome, const QString &valor)
{
    b.beginTag(nome);
    b.tagText(valor);
    b.endTag(nome);
}

void ItemContexto::abreItem()
{
    const orb::Value &v = linha.valor(QStringLiteral("VALOR"));
    b.beginTag(QStringLiteral("lan:LancamentoContabilItem"));
    elemento(QStringLiteral("lan:tipoNatuLancamento"), texto(QStringLiteral("TIPONATULANCAMENTO")));
    elemento(QStringLiteral("lan:valorLancado"),
             FormataValorZeros(FormataValor(2, v.isNull() ? orb::Decimal() : v.toDecimal()), 16));
    b.beginTag(QStringLiteral("lan:ContaCorrente"));
    b.beginTag(elementoEscritor);
}

void ItemContexto::fechaItem()
{
    b.endTag(elementoEscritor);
    b.endTag(QStringLiteral("lan:ContaCorrente"));
    b.endTag(QStringLiteral("lan:LancamentoContabilItem"));
}

QString ItemContexto::valorSupeFinanceiro() const
{
    const QString isf = texto(QStringLiteral("ISF"));
    const QString t = isf.trimmed();
    return t != QLatin1String("X") && !t.isEmpty() ? isf : QStringLiteral("F");
}

void ItemContexto::verificaSupeFinanceiro(int secao, const QString &titulo)
{
    const QString t = texto(QStringLiteral("ISF")).trimmed();
    if (balco().startsWith(u'1') && t != QLatin1String("F") && t != QLatin1String("P"))
        erro(secao, titulo, balco(), QString::fromUtf8(modulo.Regras().textoSupeFinanceiro) + sequencia,
             QStringLiteral("CONTATE O SUPORTE!"));
}

void ItemContexto::atributoSupeFinanceiro(int secao, const QString &titulo, bool verifica)
{
    elemento(QStringLiteral("cc:atributoSupeFinanceiro"), valorSupeFinanceiro());
    if (verifica)
        verificaSupeFinanceiro(secao, titulo);
}

void ItemContexto::verificaGrupoFonte(int secao, const QString &titulo, const QString &coluna)
{
    bool aceito = false;
    try {
        TVerificacoesCadastro *v = modulo.Contexto().verificacoes ? modulo.Contexto().verificacoes() : nullptr;
        aceito = v && v->VALIDA_GRUPO_FR(texto(coluna));
    } catch (const orb::ConversionError &) {
        aceito = false; // a group that is not a number is refused, the export goes on
    }
    if (!aceito)
        erro(secao, titulo, sequencia, QStringLiteral("FONTE DE RECURSO INVÁLIDO"),
             QStringLiteral("CORRIJA NO MODULO \"VEDEZE RURUV\", Nº VIDUDE = ") + sequencia
                 + QStringLiteral(" CONTA = ") + balco());
}

// --- The month's rows of each type -------------------------------------------------

struct ItensMes::Fluxo {
    const EscritorItem *escritor = nullptr;
    QString elemento; // the writer's element, converted once
    std::shared_ptr<orb::db::Statement> comando;
    std::optional<orb::db::Cursor> cursor;
    QHash<QString, int> colunas;
    int iSequencia = -1;
    // The columns read as stored (-1: none), their values made in proprios.
    int iGrupo = -1, iDebito = -1, iCredito = -1;
    int base = 0; // the number of the first of proprios in colunas
    std::vector<orb::Value> proprios = std::vector<orb::Value>(NProprios);
    bool temLinha = false;
    int sequencia = 0;

    void avanca()
    {
        temLinha = cursor->next();
        if (!temLinha)
            return;
        sequencia = int(cursor->value(iSequencia).toInt64());
        if (iGrupo >= 0)
            proprios[PGrupo] = grupoComoNumero(cursor->value(iGrupo));
        if (iDebito >= 0) {
            // As the head's CASEs: no debit (null or zero) is a credit.
            const orb::Value &debito = cursor->value(iDebito);
            const bool credito = debito.isNull() || debito.toDecimal().isZero();
            proprios[PNatureza] = orb::Value(credito ? QStringLiteral("2") : QStringLiteral("1"));
            proprios[PValor] = credito ? cursor->value(iCredito) : debito;
        }
    }
};

ItensMes::ItensMes(TdmGeralAnual &modulo, IKelXmlSaxBuilder &b, TabelaEscritores escritores, int seqInicial,
                   int seqFinal)
    : m_modulo(modulo), m_b(b), m_escritores(std::move(escritores)), m_seqInicial(seqInicial), m_seqFinal(seqFinal)
{
}

ItensMes::~ItensMes() = default;

QString ItensMes::ComandoTipo(const EscritorItem &e, const orb::pcasp::IPCASP &regras, int tipo, int cliente)
{
    const int lista = e.tipoLista >= 0 ? e.tipoLista : tipo;
    orb::pcasp::PCASPVariant s;
    regras.RetornaCamposContaCorrente(lista, QStringLiteral("S"), s);
    QString itens = s.toText();
    // Rows that are not grouped take their group as stored (made a number
    // as the rows are read); a grouped type groups on the number itself.
    if (!e.agrupa && itens.count(kGrupoRegras) == 1)
        itens.replace(kGrupoRegras, QStringLiteral("CONDIA_ORB.FONGRUPO AS ") + kColunaGrupo);
    QString cabecaTipo = resolveCliente(e.cabeca.isEmpty() ? CabecaItem() : e.cabeca, cliente);
    // Every row is of the type asked: its type column is the parameter, not
    // worked out again for each row.
    if (!e.agrupa) {
        cabecaTipo.replace(kTipo + QStringLiteral(" AS ESPECIFIC"),
                           QStringLiteral("CAST(:TIPO AS VARCHAR(4)) AS ESPECIFIC"));
        const QString natureza = kNatureza + QStringLiteral(" AS TIPONATULANCAMENTO");
        const QString valor = kValor + QStringLiteral(" AS VALOR");
        if (cabecaTipo.count(natureza) == 1 && cabecaTipo.count(valor) == 1) {
            cabecaTipo.replace(natureza, QStringLiteral("CONDIA_ORB.DEBIT AS ") + kColunaDebito);
            cabecaTipo.replace(valor, QStringLiteral("CONDIA_ORB.CREDI AS ") + kColunaCredito);
        }
    }
    QString sql = cabecaTipo + grupoSeguro(itens) + QStringLiteral(" , CONDIA_ORB.SEQ_VIDUDE AS ") + kColunaSequencia
                  + QStringLiteral(" FROM CONDIA_ORB ")
                  + QStringLiteral("INNER JOIN CONPLA_ORB ON CONPLA_ORB.BALCO = CONDIA_ORB.BALCO ")
                  + FiltroClienteDB(cliente, QStringLiteral("CONPLA_ORB"), QStringLiteral("AND"))
                  + resolveCliente(e.juncoes, cliente) + QStringLiteral("WHERE (") + kTipo
                  + QStringLiteral(" = :TIPO) AND (CONDIA_ORB.SEQ_VIDUDE BETWEEN ")
                  + QStringLiteral(":SEQ_INI AND :SEQ_FIM) ")
                  + FiltroClienteDB(cliente, QStringLiteral("CONDIA_ORB"), QStringLiteral("AND"));
    if (e.agrupa) {
        orb::pcasp::PCASPVariant g;
        regras.RetornaCamposContaCorrente(lista, QStringLiteral("G"), g);
        // The engine groups by sorting on these keys in this order (a null
        // first, as an ascending ORDER BY puts it), so the groups come out in
        // the order an ORDER BY of the same keys would give them; one spelled
        // out would only sort the month's groups a second time.
        sql += QStringLiteral("GROUP BY CONDIA_ORB.SEQ_VIDUDE, ") + e.agrupamento + grupoSeguro(g.toText());
    } else {
        sql += QStringLiteral("ORDER BY CONDIA_ORB.SEQ_VIDUDE, CONDIA_ORB.SEQUENCIA");
    }
    return sql;
}

ItensMes::Fluxo &ItensMes::fluxo(const QString &tipo, int numero, const EscritorItem &e)
{
    auto achado = m_fluxos.find(tipo);
    if (achado != m_fluxos.end())
        return **achado;
    auto f = std::make_shared<Fluxo>();
    f->escritor = &e;
    f->elemento = QString::fromLatin1(e.elemento);
    f->comando = m_modulo.Contexto().conexao->prepare(
        ComandoTipo(e, *m_modulo.Contexto().regras, numero, m_modulo.Contexto().cliente));
    f->comando->setParam(QStringLiteral("TIPO"), orb::Value(tipo));
    f->comando->setParam(QStringLiteral("SEQ_INI"), orb::Value(m_seqInicial));
    f->comando->setParam(QStringLiteral("SEQ_FIM"), orb::Value(m_seqFinal));
    f->cursor.emplace(f->comando->open());
    const auto &cols = f->cursor->columns();
    f->base = int(cols.size());
    for (int i = 0; i < int(cols.size()); ++i) {
        const QString nome = cols[std::size_t(i)].alias.toUpper();
        // A column read as stored stands for the one made from it, at its place.
        const auto proprio = [&](int &indice, const QString &feita, Proprio p) {
            indice = i;
            if (!f->colunas.contains(feita))
                f->colunas.insert(feita, f->base + p);
        };
        if (nome == kColunaGrupo)
            proprio(f->iGrupo, QStringLiteral("FONGRUPO"), PGrupo);
        else if (nome == kColunaDebito)
            proprio(f->iDebito, QStringLiteral("TIPONATULANCAMENTO"), PNatureza);
        else if (nome == kColunaCredito)
            proprio(f->iCredito, QStringLiteral("VALOR"), PValor);
        else if (!f->colunas.contains(nome))
            f->colunas.insert(nome, i);
    }
    f->iSequencia = f->colunas.value(kColunaSequencia);
    f->avanca();
    m_fluxos.insert(tipo, f);
    return *f;
}

void ItensMes::Escreve(int sequencia, const QString &tipo)
{
    const int numero = NumeroTipo(tipo);
    if (numero < 0)
        return;
    const EscritorItem *e = m_escritores(numero);
    if (!e)
        return;
    m_modulo.Geral()._lblStatusCaption = e->titulo;
    Fluxo &f = fluxo(tipo, numero, *e);
    while (f.temLinha && f.sequencia < sequencia)
        f.avanca();
    const QString seq = QString::number(sequencia);
    while (f.temLinha && f.sequencia == sequencia) {
        const LinhaItem linha(*f.cursor, f.colunas, &f.proprios, f.base);
        ItemContexto ctx(m_modulo, m_b, *e, f.elemento, seq, tipo, linha);
        if (e->antesDoSalto)
            e->antesDoSalto(ctx);
        const orb::Value &v = linha.valor(QStringLiteral("VALOR"));
        if (!Arredonda(2, v.isNull() ? orb::Decimal() : v.toDecimal()).isZero())
            e->escreve(ctx);
        f.avanca();
    }
}

} // namespace orb::exporta
