/*
 * Builds the EmpenhoseRP node's three record kinds: commitments, withholdings and unpaid
 * commitments carried over. Each writer opens its section, runs one SQL query through the shared
 * cdsAux data set, lets percorre visit the rows, and closes the section with a state of "1" (no
 * error logged), "0" (some error logged) or "3" (no rows). The two commitment writers share their
 * checks and common elements through Escrita, which reads a Regras constant for what differs
 * between them. Most failed checks only log an error and the record is still written; a
 * withholding that is not positive is left out. The SQL builders return text without an ORDER BY,
 * which the writer appends by column position, so column order in the SELECT lists matters.
 */
#include "export/layouts/common/ModuloAnual.h"
#include "export/layouts/common/RegistrosXml.h"

#include "core/ClasseCadcli.h"
#include "export/Formatacao.h"
#include "export/layouts/common/Ordenadores.h"
#include "validation/Verificacoes_Cadastro.h"

// The sections of EmpenhoseRP.xml: the period's commitments, their
// withholdings and the unpaid commitments carried into another year.

namespace orb::exporta {

namespace {

// Accented literals must come through here. The QStringLiteral and fromLatin1 texts passed beside
// them are plain ASCII, where the encoding makes no difference.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

const char *const kSolucaoEmpenho = "INFORME NO MODULO DAZARU MENU \"DESPESA\", 1-EMPENHOS";
// Its 53 characters already pass the 50-character minimum that historico() enforces, so an empty
// history gets this text alone, without the complement.
const char *const kHistoricoVazio = "NADA FOI INFORMADO NO HISTORICO DO EMPENHO DE DESPESA";

// What the commitment writer and the unpaid-commitment writer tell apart.
struct Regras {
    // Default section number for logged errors; erro() accepts another one for a single message.
    int secao;
    const char *titulo;
    bool elemento13; // element 13 of group 1 is exempt too
    bool tipoEX;     // TPEM "EX" is an ordinary commitment
    const char *erroCredor;
    bool solucaoComEmpenho; // the supplier's guidance names the commitment
    bool comEntidade;       // the sub-element, group and application messages name the entity
};

// Both constants are filled by position, so a field added to or moved in Regras must be changed in
// the same place in each of them.
const Regras kEmpenhos{15, "EMPENHOS", false, false, "CPF/CNPJ DO CREDOR INVALIDO", true, true};
const Regras kRestos{17, "RESTOS INSCRITOS", true, true, "CPF/CNPJ CREDOR INVALIDO", false, false};

// Characters that XML 1.0 cannot hold: such a text cannot fill an element.
bool textoXmlValido(const QString &t)
{
    // Walks UTF-16 units, not characters: a character outside the basic plane takes two units, a
    // high surrogate followed by a low one, and is accepted only as that pair.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= t.size() || !QChar::isLowSurrogate(t[i + 1].unicode()))
                return false;
            // Steps over the low half of a checked pair; otherwise the next turn would meet it
            // alone and refuse a good text.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Creditors the court does not identify: payroll and like natures.
bool credorIsento(const QString &categoria, const QString &grupo, const QString &elemento, const QString &desdobro,
                  bool elemento13, bool porDesdobro)
{
    // Only category 3 can be exempt. The codes are compared as text, so "1" does not match "01":
    // they must arrive with the widths used here.
    if (categoria != QLatin1String("3"))
        return false;
    if (grupo == QLatin1String("1")) {
        static const QStringList pessoal = {"01", "03", "04", "05", "10", "11", "16", "92"};
        // Element 13 depends on the section: nature 3.1.xx.13 is exempt among the unpaid
        // commitments, where elemento13 is true, and still needs a creditor's document among the
        // period's commitments.
        return pessoal.contains(elemento) || (elemento13 && elemento == QLatin1String("13"));
    }
    if (grupo == QLatin1String("3")) {
        if (elemento == QLatin1String("18") || elemento == QLatin1String("46") || elemento == QLatin1String("48"))
            return true;
        // Elements 08 and 36 are exempt only for certain desdobros, and only in layouts with
        // folhaPorDesdobro. With the rule on, 3.3.xx.36 with desdobro 07 is exempt and with
        // desdobro 06 is not.
        if (!porDesdobro)
            return false;
        if (elemento == QLatin1String("08"))
            return desdobro == QLatin1String("53") || desdobro == QLatin1String("56");
        if (elemento == QLatin1String("36"))
            return desdobro == QLatin1String("07");
    }
    return false;
}

// One row of a writer's query, its columns by name.
class Registro {
public:
    explicit Registro(orb::ds::DataSet &d) : m_d(d) {}
    // Reads the data set's current row at the moment of the call. One Registro therefore serves a
    // whole loop, but values needed after the data set moves must be copied out first.
    QString operator()(const char *coluna) const { return m_d.fieldByName(QString::fromLatin1(coluna)).asString(); }
    orb::ds::Field &campo(const char *coluna) const { return m_d.fieldByName(QString::fromLatin1(coluna)); }

private:
    orb::ds::DataSet &m_d;
};

// The checks and values both commitment writers share, for one section.
class Escrita {
public:
    Escrita(TdmGeralAnual &modulo, const Regras &r) : m(modulo), g(modulo.Geral()), r(r) {}

    // m.Regras() gives the layout's rules and r the section's; the two share a name but are
    // different types. All three members are references, so the module and the Regras constant
    // must outlive this object.
    TdmGeralAnual &m;
    TudmGeral &g;
    const Regras &r;
    // Starts as "1" and erro() lowers it to "0"; nothing in this class raises it again. percorre()
    // replaces it with "3" when there are no rows, and the writer passes the final value to
    // FechaSecao.
    QString estado = QStringLiteral("1");

    // A secao of 0 means the section's own number. Only the number can be replaced: the title
    // logged is still that of r.
    void erro(const QString &chave, const QString &texto, const QString &solucao, int secao = 0)
    {
        g.ESCREVE_ERRO(secao ? secao : r.secao, QString::fromLatin1(r.titulo), chave, texto, solucao);
        estado = QStringLiteral("0");
    }

    QString entidade(const Registro &l) const
    {
        // Both forms end in a space because the callers append "NÃO É VÁLIDO" directly after it.
        return r.comEntidade ? QStringLiteral(" NA ENTIDADE  ") + l("EMPRESA") + u' ' : QStringLiteral(" ");
    }

    // cpfCnpjCredor.
    QString credor(const Registro &l)
    {
        // Fourteen zeros stand for a creditor who is not identified. Exempt natures return them
        // before any supplier check, so a missing registration is not logged for those.
        static const QString zeros = FormataCodigo(QStringLiteral("0"), 14);
        if (credorIsento(l("CATEGORIA"), l("GRUPO"), l("ELEMENTO"), l("DESDOBRO"), r.elemento13,
                         m.Regras().folhaPorDesdobro))
            return zeros;
        const QString codif = l("CODIF");
        // Logs without returning, so the INSMF check below still runs and an unregistered supplier
        // can produce two messages for one commitment.
        if (l("TEM_CREDOR") != QLatin1String("S"))
            erro(QStringLiteral("FORNECEDOR ") + codif,
                 s("FORNECEDOR ") + codif + s(" DO EMPENHO ") + l("NEMPG") + s(" NÃO ESTÁ CADASTRADO"),
                 solucaoCredor(l));
        const QString insmf = l("INSMF");
        if (insmf.isEmpty())
            erro(codif, QString::fromLatin1(r.erroCredor), solucaoCredor(l));
        const QString tipo = l("CODTIP");
        // Only CODTIP "01" and "02" send the document's digits. Any other type sends the zeros,
        // even when INSMF is filled in.
        if (tipo == QLatin1String("01") || tipo == QLatin1String("02"))
            return SoNumeros(insmf).trimmed();
        return zeros;
    }

    QString solucaoCredor(const Registro &l) const
    {
        const QString base = QStringLiteral("INFORME NO MODULO DAZARU MENU CADASTROS AUXILIARES, 3-FORNECEDORES");
        return r.solucaoComEmpenho ? base + QStringLiteral(" (EMPENHO:") + l("NEMPG") + u')' : base;
    }

    QString tipoEmpenho(const QString &tpem) const
    {
        // An unlisted TPEM falls through to an empty text, and no error is logged for it. "EX"
        // counts as "1" only where tipoEX is set, which is the unpaid commitments' section.
        if (tpem == QLatin1String("OR") || tpem == QLatin1String("AD") || (r.tipoEX && tpem == QLatin1String("EX")))
            return QStringLiteral("1");
        if (tpem == QLatin1String("ES") || tpem == QLatin1String("RD"))
            return QStringLiteral("2");
        if (tpem == QLatin1String("GL"))
            return QStringLiteral("3");
        if (tpem == QLatin1String("AN") || tpem == QLatin1String("DA"))
            return QStringLiteral("4");
        return {};
    }

    // tipoModaLicitacao and naProcLicitatorio, where the layout has them.
    void licitacao(orb::xml::Element &e, const Registro &l, bool restos)
    {
        // With the rule off, neither element is created, rather than being written empty.
        if (!m.Regras().processoLicitatorio)
            return;
        const ProcessoLicitatorio p = ProcessoDoEmpenho(l("LICIT"), l("NUMLIC"), m.Contexto().exercicio, restos);
        // A number that is too long is only reported: both elements are still written below with
        // whatever ProcessoDoEmpenho returned.
        if (p.numeroLongo)
            erro(l("NEMPG"), s("NÚMERO DO PROCESSO LICITATÓRIO COM MAIS DE 6 DÍGITOS (") + l("NUMLIC") + u')',
                 s(kSolucaoEmpenho));
        e.addChild(QStringLiteral("tipoModaLicitacao")).setText(p.modalidade);
        orb::xml::Element n = e.addChild(QStringLiteral("naProcLicitatorio"));
        n.addChild(QStringLiteral("gen:numero")).setText(FormataInteiroZeros(p.numero, 6));
        n.addChild(QStringLiteral("gen:ano")).setText(p.ano);
    }

    static QString historico(const QString &produ)
    {
        // Cutting comes before padding. The complement is added only below 50 characters, so the
        // result stays far under the 510 limit: 49 characters plus the 53 of the complement make
        // 102.
        QString h = TextoHistorico(produ).left(510);
        if (h.isEmpty())
            h = s(kHistoricoVazio);
        if (h.size() < 50)
            h += QStringLiteral(" TEXTO COMPLEMENTAR DO EMPENHO DE DESPESA DA ENTIDADE");
        return h;
    }

    // The two digits after the element in codigoSubeDespesa.
    QString subelemento(const Registro &l, const QString &natureza)
    {
        // Characters 11 and 12 of COD_ORB are the sub-element. When they are not blank they win
        // over the commitment's own DESDOBRO and are not looked up in the table below.
        const QString orb = l("DESDOBRO_ORB").mid(10, 2);
        if (!orb.trimmed().isEmpty())
            return orb;
        QString sub = l("DESDOBRO");
        orb::ds::ClientDataSet &tabela = m.Contexto().xml->cdsSUB;
        if (!tabela.active())
            return sub; // the court's table is not installed: nothing to judge by
        const QString elemento = l("ELEMENTO");
        // The table is keyed by element and two-digit sub-element. If the pair is missing but the
        // element has a "99" line, "99" is sent in its place without logging anything; the error
        // is kept for elements having neither.
        if (tabela.findKey({orb::Value(elemento), orb::Value(FormataCodigo(sub, 2))}))
            return sub;
        if (tabela.findKey({orb::Value(elemento), orb::Value(QStringLiteral("99"))}))
            return QStringLiteral("99");
        erro(l("NEMPG"),
             s("SUBELEMENTO INFORMADO NO EMPENHO - [") + natureza + QStringLiteral(" (") + sub + s(") ]") + entidade(l)
                 + s("NÃO É VÁLIDO"),
             s(kSolucaoEmpenho));
        // The refused code is returned all the same, so the record still carries what the
        // commitment holds.
        return sub;
    }

    // Source group, application code and the court's two pairings; each
    // refusal is logged and the next check still runs.
    void fontes(const Registro &l)
    {
        const QString nempg = l("NEMPG");
        const QString grupo = l("FONGRUPO");
        const QString vingrupo = l("VINGRUPO");
        const QString fonro = l("FONRO");
        const QString solucao = s(kSolucaoEmpenho);
        // Without a verifier v stays null and each question below answers no, so the refusals are
        // logged for every row rather than skipped.
        TVerificacoesCadastro *v = m.Contexto().verificacoes ? m.Contexto().verificacoes() : nullptr;
        // A code that is not a number is refused; the export goes on.
        auto pergunta = [](auto &&f) {
            try {
                // The closures may return early on a null v thanks to the && in them; the
                // conversion to bool gives both the yes/no answers and the caught exception one
                // common type.
                return bool(f());
            } catch (const orb::ConversionError &) {
                return false;
            }
        };
        if (!pergunta([&] { return v && v->VALIDA_GRUPO_FR(grupo); }))
            erro(nempg,
                 s("FONTE DE RECURSO INFORMADA NO EMPENHO - [") + grupo
                     + (r.comEntidade ? QStringLiteral(" ]") : QStringLiteral("]")) + entidade(l) + s("NÃO É VÁLIDO"),
                 solucao);
        orb::ds::ClientDataSet &aplicacoes = m.Contexto().xml->cdsVINGRUPO;
        // An inactive table skips this check, as in subelemento(), because there is nothing to
        // compare with. The verifier's checks differ: a missing verifier counts as a refusal.
        if (aplicacoes.active() && !aplicacoes.findKey({orb::Value(vingrupo)}))
            erro(nempg,
                 s("CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [") + vingrupo
                     + (r.comEntidade ? QStringLiteral(" ]") : QStringLiteral("]")) + entidade(l) + s("NÃO É VÁLIDO"),
                 solucao);
        // The two pairing checks belong to layouts with paresFonteEmpenho. Their messages name the
        // entity in both sections, whatever comEntidade says.
        if (!m.Regras().paresFonteEmpenho)
            return;
        QString lista;
        if (!pergunta([&] { return v && v->VALIDA_VINGRUPO_VIDUDE_QZ(grupo, vingrupo, lista); }))
            erro(nempg,
                 s("FONTE DE RECURSO + CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [") + grupo + u'-' + vingrupo
                     + s(" ] NA ENTIDADE  ") + l("EMPRESA") + s(" NÃO É VÁLIDO"),
                 solucao);
        if (!pergunta([&] { return v && v->VALIDA_COMPL_FONTE_VIDUDE_QZ(grupo, fonro, lista, g.TipoEntidade); }))
            erro(nempg,
                 s("FONTE DE RECURSO + COMPLEMENTO INFORMADO NO EMPENHO - [") + grupo + u'-' + fonro
                     + s(" ] NA ENTIDADE  ") + l("EMPRESA") + s(" NÃO É VÁLIDO"),
                 solucao);
    }

    // A function (or subfunction) code that is not a whole number is logged
    // and written as 0.
    QString inteiro(const Registro &l, const char *coluna, const char *nome)
    {
        const QString f = l(coluna);
        bool ok = false;
        // Converting to a number drops leading zeros and outer blanks: "04" is written as "4". An
        // empty code or one such as "4.1" fails the conversion and takes the path that logs it.
        const int n = f.trimmed().toInt(&ok);
        if (ok)
            return QString::number(n);
        erro(l("NEMPG"), s("CÓDIGO DA ") + s(nome) + s(" INVÁLIDO NO EMPENHO (\"") + f + s("\")"), s(kSolucaoEmpenho));
        return QStringLiteral("0");
    }
    QString funcao(const Registro &l) { return inteiro(l, "FUNCAO", "FUNÇÃO"); }
    QString subfuncao(const Registro &l)
    {
        // Without subfuncaoInteira the column is written exactly as stored, leading zeros
        // included, and is not checked.
        return m.Regras().subfuncaoInteira ? inteiro(l, "SUBFUNCAO", "SUBFUNÇÃO") : l("SUBFUNCAO");
    }

    // The commitment's code elements up to codigoElemDespesa.
    void classificacao(orb::xml::Element &e, const Registro &l)
    {
        // The children are appended in call order, so this sequence is the order of the elements
        // in the record. codigoSubeDespesa is left to the callers, because the commitments place
        // it after fonteRecurso and the unpaid commitments before it.
        e.addChild(QStringLiteral("codigoUnidOrcamentaria")).setText(FormataCodigo(l("UNIDADE"), 6));
        e.addChild(QStringLiteral("codigoFuncao")).setText(funcao(l));
        e.addChild(QStringLiteral("codigoSubFuncao")).setText(subfuncao(l));
        e.addChild(QStringLiteral("codigoPrograma")).setText(FormataCodigo(l("PROGRAMA"), 4));
        e.addChild(QStringLiteral("codigoAcao")).setText(FormataCodigo(l("PROJATIV"), 4));
        e.addChild(QStringLiteral("codigoCateEconomica")).setText(FormataCodigo(l("CATEGORIA"), 1));
        e.addChild(QStringLiteral("codigoNatuDespesa")).setText(FormataCodigo(l("GRUPO"), 1));
        e.addChild(QStringLiteral("codigoModaAplicacao")).setText(FormataCodigo(l("MODALIDADE"), 2));
        e.addChild(QStringLiteral("codigoElemDespesa")).setText(FormataCodigo(l("ELEMENTO"), 2));
    }

    void fonteRecurso(orb::xml::Element &e, const Registro &l) const
    {
        orb::xml::Element f = e.addChild(QStringLiteral("fonteRecurso"));
        const QString uso = l("FONINDUSO");
        // An empty or "0" FONINDUSO is sent as "1"; other values are kept and formatted to one
        // digit.
        f.addChild(QStringLiteral("gen:ioc"))
            .setText(uso.isEmpty() || uso == QLatin1String("0") ? QStringLiteral("1") : FormataCodigo(uso, 1));
        f.addChild(QStringLiteral("gen:tipoFontRecurso")).setText(FormataCodigo(l("FONGRUPO"), 3));
        // The element's name itself comes from the layout's rules, while its value is the same
        // FONRO in all of them.
        f.addChild(QString::fromLatin1(m.Regras().elementoCompFonte)).setText(FormataCodigo(l("FONRO"), 4));
    }

    static void historicoEmpenho(orb::xml::Element &e, const QString &historico)
    {
        // One forbidden character replaces the whole history with the placeholder; the text is not
        // repaired character by character.
        e.addChild(QStringLiteral("historicoEmpenho"))
            .setText(textoXmlValido(historico) ? historico : s(kHistoricoVazio));
    }

    static QString valor(const orb::ds::Field &f)
    {
        // A null amount is written as zero. The value is first formatted with two decimals and
        // then filled with zeros to 16, so both steps are needed in this order.
        return FormataValorZeros(FormataValor(2, f.isNull() ? orb::Decimal() : f.asDecimal()), 16);
    }

    static QString natureza(const Registro &l)
    {
        return l("CATEGORIA") + u'.' + l("GRUPO") + u'.' + l("MODALIDADE") + u'.' + l("ELEMENTO");
    }
};

// A section's rows: none sets the state "3"; else each row is offered to
// the writer, which answers whether it wrote a record.
template <class F> void percorre(TdmGeralAnual &m, orb::ds::DataSet &d, QString &estado, F escreve)
{
    // Returns before the shared module state is touched: with no rows, ARQUIVOEXPORTAR and
    // vRegistros keep the values they had.
    if (d.isEmpty()) {
        estado = QStringLiteral("3");
        return;
    }
    TudmGeral &g = m.Geral();
    g.ARQUIVOEXPORTAR = true;
    // Counts the records of this section alone, so it restarts here. Rows for which the writer
    // answers false still advance the progress bar but are not counted.
    m.vRegistros = 0;
    g.Progresso1(false, false, d.recordCount());
    // One object is enough for the loop because it reads whatever row is current. The writer must
    // not move or reopen this data set, or the loop would lose its place.
    const Registro l(d);
    for (d.first(); !d.eof(); d.next()) {
        if (escreve(l))
            ++m.vRegistros;
        g.Avanca();
    }
}

const char *const kSolucaoOrdenador =
    "INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE DESPESA\"";

// The history up to 4000 characters as text: DISTINCT and GROUP BY cannot
// compare a text blob, and no more than 510 characters are ever written.
QString produ(const QString &coluna)
{
    // The cut happens in the database, before the cast, so a longer blob cannot overflow the
    // VARCHAR.
    return QStringLiteral("CAST(SUBSTRING(%1 FROM 1 FOR 4000) AS VARCHAR(4000))").arg(coluna);
}

// The first contract of the commitment's works: one row per commitment.
// doCliente: the client condition on W.
QString contratoObra(const QString &obra, const QString &doCliente)
{
    // FIRST 1 makes this a scalar subquery, usable as a column. PK_CONTRATOS breaks ties between
    // equal CODIGO values so that the same contract is chosen each time.
    return QStringLiteral("(SELECT FIRST 1 W.SACOP FROM CONTRATOS W WHERE W.NUMOBRA = %1%2 ORDER BY W.CODIGO, "
                          "W.PK_CONTRATOS)")
        .arg(obra, doCliente);
}

} // namespace

// --- Commitments of the period --------------------------------------------------

ProcessoLicitatorio ProcessoDoEmpenho(const QString &licit, const QString &numlic, const QString &exercicio,
                                      bool restos)
{
    // Turns the commitment's free-text modality and process number into codes for the layout. The
    // number may come as "45" or with a year, as in "45/2023" or "45/23"; the last two both give
    // the year 2023.
    ProcessoLicitatorio p;
    static const struct {
        const char *texto;
        int codigo;
    } modalidades[] = {{"PREG", 0},     {"CONCORR", 1}, {"TOMADA", 2},   {"CONVITE", 3},
                       {"CONCURSO", 4}, {"LEIL", 5},    {"DISPENSA", 6}, {"INEXI", 8}};
    // Looks for each fragment anywhere in the text, in upper case only, and stops at the first
    // hit, so table order decides when a text contains two of them. If none is found, modalidade
    // keeps its initial value.
    for (const auto &m : modalidades)
        if (licit.contains(QLatin1String(m.texto))) {
            p.modalidade = m.codigo;
            break;
        }
    const qsizetype barra = numlic.indexOf(u'/');
    // An empty number does nothing here on purpose: the defaults below turn it into "000000" with
    // the year "0000".
    if (numlic.isEmpty()) {
    } else if (barra < 0) {
        // With no slash the whole text is the number and the year is the export's own. Six is the
        // width of the layout's field; a result longer than that sets numeroLongo, which
        // licitacao() reports.
        p.numero = ZerosEsquerda(numlic, 6);
        p.ano = exercicio;
        p.numeroLongo = p.numero.size() > 6;
    } else {
        // A four-digit year is taken whole; "20" completes a two-digit one.
        const QString ano = numlic.mid(barra + 1, 10).trimmed();
        // Both conditions are needed: the length alone would accept "20A3", and digits alone would
        // accept "23", which has to be completed to "2023".
        const bool completo = ano.size() == 4 && SoNumeros(ano) == ano;
        p.ano = completo ? ano : QStringLiteral("20") + ano;
        p.numero = Direita(numlic.left(barra), 5);
    }
    if (p.numero.trimmed().isEmpty())
        p.numero = QStringLiteral("000000");
    // A process without a number has no year either. For commitments the formatted number is
    // tested as well, so "0/2023" loses its year there, while an unpaid commitment keeps 2023
    // because its number is the text "0".
    if (p.ano.trimmed().isEmpty() || p.numero == QLatin1String("000000")
        || (!restos && FormataInteiroZeros(p.numero, 6) == QLatin1String("000000")))
        p.ano = QStringLiteral("0000");
    // Direct purchases and unknown modalities send no process.
    if (p.modalidade == 9 || p.modalidade == 6) {
        // The two sections express "no process" differently: unpaid commitments clear only the
        // number and keep the year worked out above, while commitments send zeros for both.
        if (restos) {
            p.numero.clear();
        } else {
            p.numero = QStringLiteral("000000");
            p.ano = QStringLiteral("0000");
        }
    }
    return p;
}

QString TdmGeralAnual::contratoOrb(const QString &numero) const
{
    // Cuts the contract's number to 20 characters only in layouts that ask for it; shorter numbers
    // pass unchanged.
    return m_regras.contratoOrbCortado ? numero.left(20) : numero;
}

// Writes section 15 with one record per row of the query. Two reads feed it: the main query,
// sorted by unit and then by date or number, and a separate read of the histories joined in memory
// by PK_DESPES. Every join to a register is a LEFT JOIN, except the one to DESDIS, which a
// commitment must match to appear.
void TdmGeralAnual::Empenhos()
{
    TudmGeral &g = Geral();
    const QString elemento = QStringLiteral("Empenho");
    const QString arquivo = QStringLiteral("EmpenhoseRP");
    AbreSecao(elemento, arquivo, QStringLiteral("15. EMPENHOS"));
    Escrita e(*this, kEmpenhos);

    // A supplier or application pair missing from its register does not hide
    // the commitment: it is logged and written with the defaults.
    orb::DataSetTrio &q = m_ctx.xml->cdsAux;
    // The row's key stands where the history would: a 4000-character column
    // would make the DISTINCT sort carry it for every row.
    q.Abre(
        QStringLiteral("SELECT DISTINCT B.EMPRESA, B.CODLO AS UNIDADE, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, "
                       "A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO, "
                       "(SELECT FIRST 1 T.COD_ORB FROM TABCATEC T WHERE T.CATEC = A.CATEC")
        + g.FiltroCliente(QStringLiteral("T"))
        + QStringLiteral(
            " ORDER BY T.COD_ORB) AS DESDOBRO_ORB, "
            "A.LICIT, A.PROCLIC AS NUMLIC, A.NEMPG, A.TPEM, A.DATAE, A.VADEM, C.INSMF, C.AUDESP_NUMERO, C.CODTIP, "
            "COALESCE(C.CODIF, A.CODIF) AS CODIF, CASE WHEN C.CODIF IS NULL THEN 'N' ELSE 'S' END AS TEM_CREDOR, "
            "A.PK_DESPES, O.NUMERO, COALESCE(A.FONRO, '9999') AS FONRO, A.VINGRUPO, "
            "COALESCE(B.FONINDUSO, A.FRI) AS FONINDUSO, B.FONGRUPO, "
            "CASE WHEN EXISTS (SELECT 1 FROM VINCODIGO V WHERE V.VINGRUPO = A.VINGRUPO AND "
            "V.VINCODIGO = A.VINCODIGO")
        + g.FiltroCliente(QStringLiteral("V"))
        + QStringLiteral(") THEN 'S' ELSE 'N' END AS TEM_VINCULO, "
                         "W.SACOP AS NUMCONTRATOORB "
                         "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA")
        + g.FiltroCliente(QStringLiteral("B")) + QStringLiteral(" LEFT JOIN DESFOR C ON C.CODIF = A.CODIF")
        + g.FiltroCliente(QStringLiteral("C")) + QStringLiteral(" LEFT JOIN CADOBRA O ON O.SEQUENCIAL = A.CODOBRA")
        + g.FiltroCliente(QStringLiteral("O")) + QStringLiteral(" LEFT JOIN CONTRATOS W ON W.CODIGO = A.CONTRATO")
        + g.FiltroCliente(QStringLiteral("W"))
        + QStringLiteral(" WHERE (A.VADEM <> 0) AND (B.EXTRA = 'N') AND A.DATAE BETWEEN ") + g.sDtIni
        + QStringLiteral(" AND ") + g.sDtFim + g.FiltroEmpresa(QStringLiteral("B.EMPRESA"))
        + g.FiltroCliente(QStringLiteral("A"))
        + (Regras().empenhosPorData ? QStringLiteral(" ORDER BY B.CODLO, A.DATAE, A.NEMPG")
                                    : QStringLiteral(" ORDER BY B.CODLO, A.NEMPG")));
    // The period's histories by key, cleaned as they are written. Read as
    // the blob itself and cut here as produ() cuts it: a 4000-character
    // column would cost every row its whole width.
    QHash<qint64, QString> historicos;
    // The conditions on amount, date and client repeat those of the main query. Without the DESDIS
    // conditions this may read more rows than are exported, which does no harm since they are
    // looked up by key; a condition narrower than the main query's would make histories go
    // missing.
    for (const auto &h :
         m_ctx.conexao
             ->query(QStringLiteral("SELECT A.PK_DESPES, A.PRODU")
                     + QStringLiteral(" AS PRODU FROM DESPES A WHERE (A.VADEM <> 0) AND A.DATAE BETWEEN ") + g.sDtIni
                     + QStringLiteral(" AND ") + g.sDtFim + g.FiltroCliente(QStringLiteral("A")))
             .rows)
        historicos.insert(h[0].toInt64(), Escrita::historico(h[1].toString().left(4000)));
    // Taken once before the loop; each row then looks up its unit and date in it.
    const OrdenadoresUnidade &ordenadores = Ordenadores();
    percorre(*this, q.cds, e.estado, [&](const Registro &l) {
        const QString nempg = l("NEMPG");
        const QString unidade = l("UNIDADE");
        const QString credor = e.credor(l);
        const QDate data = l.campo("DATAE").asDate();
        // The authorizer is the one in office on the commitment's own date, so two commitments of
        // one unit may carry different CPFs. Unpaid commitments use the period's first day
        // instead.
        const OrdenadoresUnidade::Vigente ordenador = ordenadores.Em(unidade, data);
        const QString ag = LimpaTexto(ordenador.cpf).trimmed();
        // The two messages exclude each other: overlapping terms are reported only if the chosen
        // authorizer has a CPF. The error key is the unit, since the correction is made there and
        // not in the commitment.
        if (ag.isEmpty())
            e.erro(unidade, s("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"), s(kSolucaoOrdenador));
        else if (ordenador.cpfs > 1)
            e.erro(unidade,
                   s("UNIDADE ORÇ. COM MAIS DE UM ORDENADOR DE DESPESA NA DATA DO EMPENHO ") + nempg
                       + s(" (PERÍODOS SOBREPOSTOS)"),
                   s(kSolucaoOrdenador));
        // TEM_VINCULO comes from an EXISTS on the pair VINGRUPO and VINCODIGO, so a known group
        // with an unknown code is reported too. This is separate from the check of VINGRUPO alone
        // in fontes().
        if (l("TEM_VINCULO") != QLatin1String("S"))
            e.erro(nempg,
                   s("CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [") + l("VINGRUPO")
                       + s(" ] NÃO CADASTRADO NA "
                           "ENTIDADE  ")
                       + l("EMPRESA"),
                   s(kSolucaoEmpenho));
        // A key that is not in the map gets the text of an empty history, built by the same
        // function, so the element still meets the minimum length.
        const QString historico = historicos.value(l.campo("PK_DESPES").asLargeInt(), Escrita::historico({}));
        const QString sub = e.subelemento(l, Escrita::natureza(l));
        e.fontes(l);

        // The checks come first and the element is created afterwards, under the node that all
        // three sections of the file share.
        orb::xml::Element emp = NodeEmpenhoseRP.addChild(elemento);
        e.classificacao(emp, l);
        e.fonteRecurso(emp, l);
        // Element and sub-element are joined without a dot, two digits each: element 30 with
        // sub-element 7 gives "3007".
        emp.addChild(QStringLiteral("codigoSubeDespesa"))
            .setText(FormataCodigo(l("ELEMENTO"), 2) + FormataCodigo(sub, 2));
        // QDate gives year 0 for an invalid date, which is then written as "0000"; ordinary years
        // already have four digits.
        emp.addChild(QStringLiteral("anoEmisEmpenho")).setText(QString::number(data.year()).rightJustified(4, u'0'));
        emp.addChild(QStringLiteral("numeroEmpenho")).setText(FormataCodigo(DEVOLVE_NEMPG(nempg, g.TipoNEMPG), 7));
        emp.addChild(QStringLiteral("dataEmisEmpenho")).setText(FormataDataXML(data));
        e.licitacao(emp, l, false);
        Escrita::historicoEmpenho(emp, historico);
        emp.addChild(QStringLiteral("cpfOrdeDespesa")).setText(FormataCodigo(SoNumeros(ordenador.cpf), 11));
        emp.addChild(QStringLiteral("cpfCnpjCredor")).setText(credor);
        emp.addChild(QStringLiteral("codigoAplicacao")).setText(FormataCodigo(l("VINGRUPO"), 3));
        emp.addChild(QStringLiteral("tipoEmpenho")).setText(e.tipoEmpenho(l("TPEM")));
        emp.addChild(QStringLiteral("valorEmpenho")).setText(Escrita::valor(l.campo("VADEM")));
        emp.addChild(QStringLiteral("numeroContOrb")).setText(contratoOrb(l("NUMCONTRATOORB")));
        // True on every path: however many errors a row logged, its record is written and counted.
        return true;
    });
    FechaSecao(elemento, arquivo, e.estado);
}

// --- Withholdings of the period's payments ----------------------------------------

QString TdmGeralAnual::tirapontosCPF(const QString &texto)
{
    // Works on a copy and removes only these four signs, so 000.000.000-00 becomes 00000000000.
    // Blanks and letters remain for VALIDA_CPF_CNPJ.
    return QString(texto).remove(u'-').remove(u'.').remove(u'/').remove(u',');
}

namespace {

// The withholdings' revenue lines with their commitment, payment order,
// supplier and liquidation, each table kept to the client; `meio` goes
// between the supplier and the instalment.
QString juncoesRetencao(int cliente, const QString &meio)
{
    // The pieces below are glued to this result with no space of their own, so the text returned
    // must begin and end with a blank, even when it holds no condition.
    const auto db = [cliente](const char *alias) { return FiltroClienteEntre(cliente, QLatin1String(alias)); };
    // The inner joins drop a revenue line that lacks a commitment, payment order or supplier. Q
    // and VL are left joins, so a withholding without a liquidation stays, with a null number. The
    // aliases are used by the callers' SELECT, WHERE and GROUP BY; renaming one here breaks them.
    return QStringLiteral("FROM RECEIT A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP") + db("B")
           + QStringLiteral("INNER JOIN DESDIS C ON C.FICHA = B.FICHA") + db("C")
           + QStringLiteral("INNER JOIN RECDIS D ON D.FICHA = A.FICHA") + db("D")
           + QStringLiteral("INNER JOIN RECTAB W ON W.CODRE = D.CODRE") + db("W")
           + QStringLiteral("INNER JOIN SUBORD O ON O.PKEMP = A.PKEMP AND O.NUMSUB = A.NUMSUB") + db("O")
           + QStringLiteral("INNER JOIN ORDPAG P ON P.ORDPG = O.ORDPG") + db("P")
           + QStringLiteral("INNER JOIN DESFOR F ON F.CODIF = B.CODIF") + db("F") + meio
           + QStringLiteral("LEFT JOIN DESSUB Q ON Q.PKEMP = O.PKEMP AND Q.NUMSUB = O.NUMSUB") + db("Q")
           + QStringLiteral("LEFT JOIN VIEWLIQ VL ON VL.PKEMP = Q.PKEMP AND VL.NUMSUB = Q.NUMLIQ") + db("VL");
}

} // namespace

// Joins up to four SELECTs with UNION: the period's revenue lines, the journal of incorporated
// entities when consolidated, and in month 1 the opening balances of each kind. Every part must
// return the same seven columns in the same order, because Retencao sorts by position. The entity
// filter _EMPRESA is written for the alias E, so each part replaces that alias in a copy of it.
QString TdmGeralAnual::ComandoRetencao() const
{
    const TudmGeral &g = Geral();
    const QString periodo = QStringLiteral(" BETWEEN ") + g.sDtIni + QStringLiteral(" AND ") + g.sDtFim + u' ';
    // One call to arg() fills all four %1 marks with the same column. The underscore matches any
    // single character, so 218810101 passes. The last two patterns have no wildcard and exclude
    // just 218810105 and 228810105, which the first two would let in.
    const QString contas = QStringLiteral(" AND (%1 LIKE '2188_01%' OR %1 LIKE '2288_01%') AND %1 NOT LIKE '218810105' "
                                          "AND %1 NOT LIKE '228810105' ");
    const auto db = [&g](const char *alias) { return FiltroClienteEntre(g.Cliente, QLatin1String(alias)); };
    // The parts of the union give their columns the same types.
    QString sql =
        QStringLiteral(
            "SELECT COALESCE (B.CODLO_ANT, C.CODLO) AS UNIDADE, B.NEMPG, "
            "CAST(EXTRACT(YEAR FROM B.DATAE) AS VARCHAR(4)) AS ANOEMPENHO, "
            "CAST(COALESCE(DES.INSMF, F.INSMF) AS VARCHAR(20)) AS CPFCNPJ, "
            "CAST(COALESCE(EX.TIPO_ORB, 5) AS VARCHAR(4)) AS TIPO, "
            "CAST(CASE WHEN CAST(VL.VADEM AS NUMERIC(14,2)) < 0 THEN VL.NUMSUBA ELSE VL.NUMSUB END AS VARCHAR(20)) "
            "AS NUMLIQ, SUM(A.VAREC) AS VAREC ")
        + juncoesRetencao(g.Cliente, QStringLiteral("INNER JOIN TABEMPRESA T ON T.EMPRESA = D.EMPRESA") + db("T"))
        + QStringLiteral("LEFT JOIN EXTRA EX ON EX.EMPRESA = D.EMPRESA AND EX.EXTRA = D.FICHA_EXTRA") + db("EX")
        + QStringLiteral("LEFT JOIN DESFOR DES ON DES.CODIF = EX.CODIF") + db("DES") + QStringLiteral("WHERE A.DTLAN")
        + periodo + QString(_EMPRESA).replace(QStringLiteral("E.EMPRESA"), QStringLiteral(" C.EMPRESA"))
        + QStringLiteral(" AND A.VAREC <> 0 AND ((C.EXTRA = 'N') OR (C.EXTRA = 'S' AND C.BALCO LIKE '3211%')) ")
        + contas.arg(QStringLiteral("EX.BALCO_ORB")) + db("A")
        + QStringLiteral(" AND COALESCE (T.INCORPORADO,'N') <> 'S' GROUP BY 1, 2, 3, 4, 5, 6 HAVING SUM(A.VAREC) > 0 ");
    // The incorporated entities' withholdings, from the journal; their sums
    // of every sign come back so that a non-positive one is reported.
    const QString incorporadas =
        QStringLiteral(" UNION SELECT D.CODLO UNIDADE, D.NDOC NEMPG, CAST(D.ANO_DOC AS VARCHAR(4)) ANOEMPENHO, "
                       "CAST(D.FORN_IDENT AS VARCHAR(20)) CPFCNPJ, CAST(COALESCE (D.TIPO_RECURSO, '5') AS VARCHAR(4)) "
                       "TIPO, CAST(D.NUMLIQ AS VARCHAR(20)) NUMLIQ, SUM(D.CREDI - D.DEBIT) VAREC "
                       "FROM CONDIA_ORB D INNER JOIN TABEMPRESA T ON T.EMPRESA = D.UG")
        + db("T") + QStringLiteral("WHERE ");
    // This part takes the journal lines with IE other than 1, and the January part below those
    // with IE equal to 1, so no journal line is summed in both. INCORPORADO likewise separates
    // these entities from the ones in the first part.
    if (_Consolidado)
        sql += incorporadas + QStringLiteral("D.DATAE") + periodo
               + QStringLiteral(" AND D.IE <> 1 AND D.EVENTO LIKE '3.R.060%' ") + contas.arg(QStringLiteral("D.BALCO"))
               + db("D")
               + QStringLiteral(" AND COALESCE (T.INCORPORADO,'N') = 'S' GROUP BY 1, 2, 3, 4, 5, 6 "
                                "HAVING SUM(D.CREDI - D.DEBIT) <> 0 ");
    // Opening balances enter only in month 1; in any other month they would be sent again. Only
    // commitments of years after 2018 are taken.
    if (g.Mes() == 1) {
        sql +=
            QStringLiteral(" UNION SELECT A.CODLO UNIDADE, A.NEMPG, CAST(A.ANO_EMPENHO AS VARCHAR(4)) ANOEMPENHO, "
                           "CAST(F.INSMF AS VARCHAR(20)) CPFCNPJ, CAST(COALESCE (E.TIPO_ORB, 5) AS VARCHAR(4)) TIPO, "
                           "CAST(A.NUMLIQ AS VARCHAR(20)) NUMLIQ, SUM(A.SALDO) VAREC "
                           "FROM DESPES_RETENCAO_SALDO A INNER JOIN EXTRA E ON E.EMPRESA = A.EMPRESA AND "
                           "E.EXTRA = A.FICHA_EXTRA")
            + db("E") + QStringLiteral("INNER JOIN TABEMPRESA T ON T.EMPRESA = A.EMPRESA") + db("T")
            + QStringLiteral("LEFT JOIN DESFOR F ON F.CODIF = E.CODIF") + db("F")
            + QStringLiteral("WHERE A.ANO_EMPENHO > 2018 ")
            + QString(_EMPRESA).replace(QStringLiteral("E.EMPRESA"), QStringLiteral(" A.EMPRESA"))
            + contas.arg(QStringLiteral("E.BALCO_ORB")) + db("A")
            + QStringLiteral(" AND COALESCE (T.INCORPORADO,'N') <> 'S' GROUP BY 1, 2, 3, 4, 5, 6 "
                             "HAVING SUM(A.SALDO) <> 0 ");
        if (_Consolidado)
            sql += incorporadas + QStringLiteral("D.ANO_DOC > 2018 AND D.IE = 1 ")
                   + contas.arg(QStringLiteral("D.BALCO")) + db("D")
                   + QStringLiteral(" AND COALESCE (T.INCORPORADO,'N') = 'S' GROUP BY 1, 2, 3, 4, 5, 6 "
                                    "HAVING SUM(D.CREDI - D.DEBIT) <> 0 ");
    }
    // Left without an ORDER BY, which in a union may stand only once, after the last part; the
    // caller adds it.
    return sql;
}

// The older layouts': the commitment's own creditor first; budget
// allocations only, positive rows only; no carried-over ("3211") records,
// opening balances or incorporated entities' journal.
QString TdmGeralAnual::ComandoRetencaoOrcamentaria(const QString &tipo) const
{
    // tipo is placed in the statement as an SQL expression, not as a quoted value. It may use the
    // aliases of juncoesRetencao; the CASE from TipoRetencaoPeloNome, for instance, reads W.NOMRE.
    const TudmGeral &g = Geral();
    const auto db = [&g](const char *alias) { return FiltroClienteEntre(g.Cliente, QLatin1String(alias)); };
    return QStringLiteral(
               "SELECT C.CODLO AS UNIDADE, B.NEMPG, CAST(EXTRACT(YEAR FROM B.DATAE) AS VARCHAR(4)) AS ANOEMPENHO, "
               "COALESCE(F.INSMF, DES.INSMF) AS CPFCNPJ, CAST(")
           + tipo
           + QStringLiteral(
               " AS VARCHAR(4)) AS TIPO, "
               "CASE WHEN CAST(VL.VADEM AS NUMERIC(14,2)) < 0 THEN VL.NUMSUBA ELSE VL.NUMSUB END AS NUMLIQ, "
               "SUM(A.VAREC) AS VAREC ")
           + juncoesRetencao(g.Cliente, QString()) + QStringLiteral("LEFT JOIN DESFOR DES ON DES.CODIF = D.CODFOR")
           + db("DES") + QStringLiteral("LEFT JOIN EXTRA EX ON EX.EMPRESA = D.EMPRESA AND EX.EXTRA = D.FICHA_EXTRA")
           + db("EX") + QStringLiteral("WHERE (A.DTLAN >= ") + g.sDtIni + QStringLiteral(" AND A.DTLAN <= ") + g.sDtFim
           + QStringLiteral(")") + g.FiltroEmpresa(QStringLiteral("C.EMPRESA")) + db("A")
           + QStringLiteral(" AND A.VAREC > 0 AND C.EXTRA = 'N' GROUP BY 1, 2, 3, 4, 5, 6");
}

// The withholding kind by the receiving revenue's name: the first line whose
// words are all in the name; '5' for any other.
QString TdmGeralAnual::TipoRetencaoPeloNome()
{
    // Order decides when several lines fit. A name like "INSS SAÚDE" does not contain "ISS",
    // passes the first three lines and gets "6"; plain "INSS" has none of the second words and
    // ends as '5'. A null second word means that the first is enough.
    static const struct {
        const char *palavras[2];
        const char *tipo;
    } linhas[] = {{{"ISS", nullptr}, "1"},       {{"IRRF", nullptr}, "2"},        {{"CONSIGNAÇÕES", nullptr}, "5"},
                  {{"INSS", "SAÚDE"}, "6"},      {{"INSS", "FUNDEB"}, "7"},       {{"INSS", "EDUCAÇÃO"}, "8"},
                  {{"INSS", "CAMARA"}, "9"},     {{"INSS", "DEMAIS"}, "10"},      {{"PREVID", "SAÚDE"}, "11"},
                  {{"PREVID", "FUNDEB"}, "12"},  {{"PREVID", "EDUCAÇÃO"}, "13"},  {{"PREVID", "CAMARA"}, "14"},
                  {{"PREVID", "DEMAIS"}, "15"},  {{"CONSIGNADO", nullptr}, "18"}, {{"PENSÃO", nullptr}, "19"},
                  {{"SINDICAL", nullptr}, "20"}, {{"FALTAS", nullptr}, "21"}};
    // Built by concatenation because the LIKE patterns are full of percent signs. The names are
    // compared in upper case, so words added to the table must be in upper case too.
    QString r = QStringLiteral("CASE");
    for (const auto &l : linhas) {
        r += QStringLiteral(" WHEN UPPER(W.NOMRE) LIKE '%") + QString::fromUtf8(l.palavras[0]) + QStringLiteral("%'");
        if (l.palavras[1])
            r +=
                QStringLiteral(" AND UPPER(W.NOMRE) LIKE '%") + QString::fromUtf8(l.palavras[1]) + QStringLiteral("%'");
        r += QStringLiteral(" THEN '") + QString::fromLatin1(l.tipo) + u'\'';
    }
    return r + QStringLiteral(" ELSE '5' END");
}

// Writes section 16, with one record per unit, commitment, year, creditor, kind and liquidation.
// It keeps its own estado rather than an Escrita, as none of the commitment checks apply here.
void TdmGeralAnual::Retencao()
{
    TudmGeral &g = Geral();
    const QString elemento = QStringLiteral("Retencao");
    const QString arquivo = QStringLiteral("EmpenhoseRP");
    AbreSecao(elemento, arquivo, QStringLiteral("16. RETENCAO DE EMPENHOS"));
    QString estado = QStringLiteral("1");

    orb::DataSetTrio &q = m_ctx.xml->cdsAux;
    // The positions stand for unit, commitment, year, liquidation, kind and creditor. They must be
    // revised if a column is added to or moved in ComandoRetencao.
    q.Abre(ComandoRetencao() + QStringLiteral(" ORDER BY 1, 2, 3, 6, 5, 4"));
    percorre(*this, q.cds, estado, [&](const Registro &l) {
        const QString nempg = l("NEMPG");
        const QString ano = l("ANOEMPENHO");
        const QString numliq = l("NUMLIQ");
        // Kept as a decimal from the test through to the text, so the value tested is the value
        // written.
        const orb::Decimal varec = l.campo("VAREC").asDecimal();
        if (varec <= orb::Decimal()) {
            // The file holds no sign: a negative balance would go as a positive one.
            g.ESCREVE_ERRO(16, QStringLiteral("RETENCAO DE EMPENHOS"),
                           nempg + u'/' + ano + u'/' + numliq + u'/' + l("TIPO").trimmed(),
                           s("RETENÇÃO DO EMPENHO ") + nempg + u'/' + ano + s(" (LIQUIDAÇÃO ") + numliq
                               + s(") COM SALDO NEGATIVO OU ZERADO (") + FormataValor(2, varec) + s("), NÃO EXPORTADA"),
                           s("VERIFIQUE AS RETENÇÕES E OS SALDOS DE RETENÇÃO DO EMPENHO"));
            estado = QStringLiteral("0");
            // Leaves before the element is created, so the refused row adds nothing to the file
            // and is not counted in vRegistros.
            return false;
        }
        orb::xml::Element r = NodeEmpenhoseRP.addChild(elemento);
        r.addChild(QStringLiteral("codigoUnidOrcamentaria")).setText(FormataCodigo(l("UNIDADE"), 6));
        r.addChild(QStringLiteral("anoEmisEmpenho")).setText(FormataCodigo(ano, 4));
        r.addChild(QStringLiteral("numeroEmpenho")).setText(FormataCodigo(DEVOLVE_NEMPG(nempg, g.TipoNEMPG), 7));
        // Layouts with largura.retencao derive the liquidation number together with the
        // commitment's year; the others only format it to seven characters.
        r.addChild(QStringLiteral("numeroDocuLiquidacao"))
            .setText(Regras().largura.retencao ? QntCaracterNumLiq(numliq, ano, 7) : FormataCodigo(numliq, 7));
        r.addChild(QStringLiteral("tipoRetencao")).setText(l("TIPO").trimmed());
        r.addChild(QStringLiteral("tipoOrigRetencao")).setText(QStringLiteral("2"));
        // The punctuation is taken off before validation, as the register may hold the document
        // either formatted or as plain digits.
        r.addChild(QStringLiteral("cpfCnpjCredor")).setText(VALIDA_CPF_CNPJ(tirapontosCPF(l("CPFCNPJ"))));
        r.addChild(QStringLiteral("valorRetencao")).setText(FormataValorZeros(FormataValor(2, varec), 16));
        return true;
    });
    FechaSecao(elemento, arquivo, estado);
}

// --- Unpaid commitments carried over -----------------------------------------------

namespace {

// One part of an unpaid-commitment query: one row per commitment in a derived
// table, then grouped, so no join can repeat an amount.
struct ParteRestos {
    // Must end without a comma, and must name every code column that kColunasRestos lists ahead of
    // LICIT, plus FONRO, FONINDUSO and FONGRUPO.
    QString codigos; // the code columns, named
    // Must define the aliases A, B, C and O, because parteRestos reads columns from A, C and O and
    // the filter refers to A and B.
    QString origem;  // FROM ... WHERE ... (without the entity filter)
    // SQL expressions, not values. vadem is the amount that gets summed and exported; valor is
    // carried as a grouped column.
    QString tipoRP, valor, vadem;
};

// Used both as the SELECT list and as the GROUP BY, which keeps the two equal. Its order also
// fixes the positions in RestosInscritos' ORDER BY, where 3, 19, 17 and 31 are UNIDADE, DATAE,
// NEMPG and TIPORP; a name inserted in the middle shifts them.
const char *const kColunasRestos =
    "CODLO_ANT, EMPRESA, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, "
    "ELEMENTO, DESDOBRO, DESDOBRO_ORB, LICIT, NUMLIC, NEMPG, TPEM, DATAE, INSMF, AUDESP_NUMERO, CODTIP, CODIF, "
    "TEM_CREDOR, VINGRUPO, FONRO, FONINDUSO, FONGRUPO, PRODU, NUMCONTRATOORB, TIPORP, VALOR";

// contratoCliente: the client condition of the contracts (alias W).
QString parteRestos(const ParteRestos &p, const QString &filtro, const QString &contratoCliente)
{
    const QString colunas = QString::fromLatin1(kColunasRestos);
    // The inner SELECT yields a row per commitment with its amount as VALOR_RP, and the outer one
    // sums it over equal columns. The contract comes from a scalar subquery instead of a join, so
    // several contracts for one work do not repeat the amount.
    return QStringLiteral("SELECT ") + colunas + QStringLiteral(", SUM(R.VALOR_RP) AS VADEM FROM (SELECT ") + p.codigos
           + QStringLiteral(", A.LICIT, A.PROCLIC AS NUMLIC, A.NEMPG, A.TPEM, A.DATAE, C.INSMF, C.AUDESP_NUMERO, "
                            "C.CODTIP, COALESCE(C.CODIF, A.CODIF) AS CODIF, "
                            "CASE WHEN C.CODIF IS NULL THEN 'N' ELSE 'S' END AS TEM_CREDOR, A.VINGRUPO, ")
           + produ(QStringLiteral("A.PRODU")) + QStringLiteral(" AS PRODU, ")
           + contratoObra(QStringLiteral("O.SEQUENCIAL"), contratoCliente) + QStringLiteral(" AS NUMCONTRATOORB, ")
           + p.tipoRP + QStringLiteral(" AS TIPORP, ") + p.valor + QStringLiteral(" AS VALOR, ") + p.vadem
           + QStringLiteral(" AS VALOR_RP ") + orb::db::joinCondition(p.origem, filtro)
           + QStringLiteral(") R GROUP BY ") + colunas;
}

// The code columns of a part: unit, programme code and classification, with
// the sources; catecCliente: the client condition of the classification (T).
QString codigosRestos(const QString &unidade, const QString &cfpro, const QString &catec, const QString &catecOrb,
                      const QString &fonro, const QString &grupo, const QString &catecCliente)
{
    // The codes are cut at fixed positions, dots included. A programme code 04.122.0001.2001 gives
    // 04, 122, 0001 and 2001; a classification 3.3.90.30.07 gives 3, 3, 90, 30 and 07. CODLO is
    // the unit without its first character. A null FONRO becomes 1111 for source 410, 2111 for 420
    // and 9999 for the rest. A single arg() call fills all the marks in one pass.
    return QStringLiteral(
               "%1 AS CODLO_ANT, B.EMPRESA, %1 AS UNIDADE, SUBSTRING(%1 FROM 2 FOR 5) AS CODLO, "
               "SUBSTRING(%2 FROM 1 FOR 2) AS FUNCAO, SUBSTRING(%2 FROM 4 FOR 3) AS SUBFUNCAO, "
               "SUBSTRING(%2 FROM 8 FOR 4) AS PROGRAMA, SUBSTRING(%2 FROM 13 FOR 4) AS PROJATIV, "
               "SUBSTRING(%3 FROM 1 FOR 1) AS CATEGORIA, SUBSTRING(%3 FROM 3 FOR 1) AS GRUPO, "
               "SUBSTRING(%3 FROM 5 FOR 2) AS MODALIDADE, SUBSTRING(%3 FROM 8 FOR 2) AS ELEMENTO, "
               "SUBSTRING(%3 FROM 11 FOR 2) AS DESDOBRO, "
               "(SELECT FIRST 1 T.COD_ORB FROM TABCATEC T WHERE T.CATEC = %4%7 ORDER BY T.COD_ORB) AS DESDOBRO_ORB, "
               "COALESCE(A.FONRO, CASE WHEN %5 = '410' THEN '1111' WHEN %5 = '420' THEN '2111' ELSE '9999' END) "
               "AS FONRO, COALESCE(B.FONINDUSO, A.FRI) AS FONINDUSO, %6 AS FONGRUPO")
        .arg(unidade, cfpro, catec, catecOrb, fonro, grupo, catecCliente);
}

} // namespace

// Gives SQL for two occasions only: the period starting in January, from the commitments' own
// amounts, and month 13, from the CALCULA_APAGAR procedure. For any other period it returns an
// empty text, which RestosInscritos reads as nothing to send.
QString TdmGeralAnual::ComandoRestosInscritos() const
{
    const TudmGeral &g = Geral();
    bool ok = false;
    // The year is passed through an integer so that only digits reach the SQL; if the text is not
    // a number, the year of the period's first day is used.
    const int ano = m_ctx.exercicio.trimmed().toInt(&ok);
    const QString exercicio = QString::number(ok ? ano : g.DtIni.year());
    // Added to every part by parteRestos, so each origem must define the aliases A, B and D.
    const QString filtro = g.FiltroEmpresa(QStringLiteral("B.EMPRESA")) + g.FiltroCliente(QStringLiteral("A"))
                           + g.FiltroCliente(QStringLiteral("B")) + g.FiltroCliente(QStringLiteral("D"));
    // Starts with the client condition on C because it continues the ON clause of the DESFOR join.
    // Each origem must therefore end with that join just before this text is added.
    const QString credorObra = g.FiltroCliente(QStringLiteral("C"))
                               + QStringLiteral(" LEFT JOIN CADOBRA O ON O.SEQUENCIAL = A.CODOBRA")
                               + g.FiltroCliente(QStringLiteral("O")) + u' ';
    QList<ParteRestos> partes;
    QString juncao;
    // Month 13 is excluded explicitly so that it reaches its own branch whatever month DtIni
    // holds.
    if (g.DtIni.month() == 1 && g.Mes() != 13) {
        // In January the codes come from the _ANT columns alone, with no fallback to the current
        // ones.
        const QString codigos =
            codigosRestos(QStringLiteral("A.CODLO_ANT"), QStringLiteral("A.CFPRO_ANT"), QStringLiteral("A.CATEC_ANT"),
                          QStringLiteral("A.CATEC_ANT"), QStringLiteral("A.FRG"), QStringLiteral("A.FRG"),
                          g.FiltroCliente(QStringLiteral("T")));
        // Takes commitments of fichas whose BALCO starts with 3211 and that were issued before the
        // export's year. It ends inside the WHERE, so each part goes on with its own AND.
        const QString origem =
            QStringLiteral(
                "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = "
                "B.EMPRESA LEFT JOIN DESFOR C ON C.CODIF = A.CODIF")
            + credorObra + QStringLiteral("WHERE (B.BALCO LIKE '3211%') AND EXTRACT(YEAR FROM A.DATAE) < ") + exercicio
            + u' ';
        // What the commitment still owes: its amount less its liquidations of earlier years.
        const QString aberto =
            QStringLiteral("(CAST(A.VADEM AS NUMERIC(14,2)) - COALESCE((SELECT CAST(SUM(Z.VADEM) AS NUMERIC(14,2)) "
                           "FROM VIEWLIQ Z WHERE Z.PKEMP = A.PKEMP AND Z.DB IS NOT DISTINCT FROM A.DB AND EXTRACT(YEAR "
                           "FROM Z.DATAE) < ")
            + exercicio + QStringLiteral("), 0))");
        // RPROC and BALCO_DEBITO decide the kind. RPROC 'S' gives '1' with the full amount; 'N'
        // gives '3' when BALCO_DEBITO starts with 2, and '2' otherwise, both with the open
        // balance. A commitment of 1000 with 400 liquidated in earlier years is sent as 600, and
        // one fully liquidated is left out by the test for zero.
        partes << ParteRestos{codigos,
                              origem
                                  + QStringLiteral("AND (B.RPROC = 'N') AND (EXTRACT(YEAR FROM A.DATAE) >= 2013) "
                                                   "AND A.BALCO_DEBITO LIKE ('2%') AND ")
                                  + aberto + QStringLiteral(" <> 0 "),
                              QStringLiteral("'3'"), QStringLiteral("0"), aberto}
               << ParteRestos{codigos, origem + QStringLiteral("AND (B.RPROC = 'S') "), QStringLiteral("'1'"),
                              QStringLiteral("0"), QStringLiteral("A.VADEM")}
               << ParteRestos{codigos,
                              origem + QStringLiteral("AND (B.RPROC = 'N') AND A.BALCO_DEBITO NOT LIKE ('2%') AND ")
                                  + aberto + QStringLiteral(" <> 0 "),
                              QStringLiteral("'2'"), QStringLiteral("0"), aberto};
        // UNION drops equal rows, but the parts carry different TIPORP values, so no row of one
        // can equal a row of another.
        juncao = QStringLiteral(" UNION ");
    } else if (g.Mes() == 13) {
        // Here each code falls back from the commitment to its ficha. COD_ORB is looked up with
        // CATEC_ANT first, while the exported classification prefers CATEC, so the two may come
        // from different columns.
        const QString codigos = codigosRestos(
            QStringLiteral("COALESCE(A.CODLO_ANT, B.CODLO)"), QStringLiteral("COALESCE(A.CFPRO_ANT, B.CFPRO)"),
            QStringLiteral("COALESCE(A.CATEC, B.CATEC, A.CATEC_ANT)"),
            QStringLiteral("COALESCE(A.CATEC_ANT, A.CATEC, B.CATEC)"), QStringLiteral("B.FONGRUPO"),
            QString::fromLatin1(Regras().grupoFonteRestos13), g.FiltroCliente(QStringLiteral("T")));
        // The procedure gives the balances at 31 December, and its rows lead to the commitment and
        // the ficha. Each part exports one half and carries the other in VALOR: a budget
        // commitment liquidated in the year, with 300 processed and 200 not, gives a '1' row with
        // 300 and a '2' or '3' row with 200.
        const QString origem =
            QStringLiteral("FROM CALCULA_APAGAR('31.12.") + exercicio
            + QStringLiteral("') Z INNER JOIN DESPES A ON A.PKEMP = Z.PKEMP "
                             "INNER JOIN DESDIS B ON B.FICHA = Z.FICHA AND B.DB IS NOT DISTINCT FROM Z.DB "
                             "INNER JOIN TABEMPRESA D ON D.EMPRESA = B.EMPRESA "
                             "LEFT JOIN DESFOR C ON C.CODIF = Z.CODIF")
            + credorObra + QStringLiteral("WHERE ");
        // Liquidated in the year: a condition, so that the number of
        // liquidations never multiplies the amount.
        const QString liquidado = QStringLiteral(" AND EXISTS (SELECT 1 FROM VIEWLIQ W WHERE W.PKEMP = A.PKEMP AND "
                                                 "W.DB IS NOT DISTINCT FROM A.DB AND EXTRACT(YEAR FROM W.DATAE) = ")
                                  + exercicio + QStringLiteral(") ");
        // The processed part of a carried-over commitment of a '3211' ficha is
        // taken by the first part unless it is of type EX, by the last then:
        // never by both.
        partes << ParteRestos{codigos,
                              origem
                                  + QStringLiteral("(Z.PROCESSADO > 0) AND ((B.EXTRA = 'N') OR (B.BALCO LIKE '3211%')) "
                                                   "AND (COALESCE(A.TPEM, '') <> 'EX')")
                                  + liquidado,
                              QStringLiteral("'1'"), QStringLiteral("Z.NPROCESSADO"), QStringLiteral("Z.PROCESSADO")}
               << ParteRestos{codigos, origem + QStringLiteral("(Z.NPROCESSADO > 0) AND (B.EXTRA = 'N') "),
                              QStringLiteral("CASE WHEN (A.BALCO_DEBITO LIKE '2%') THEN '3' ELSE '2' END"),
                              QStringLiteral("Z.PROCESSADO"), QStringLiteral("Z.NPROCESSADO")}
               << ParteRestos{codigos,
                              origem
                                  + QStringLiteral("(Z.PROCESSADO > 0) AND (B.BALCO LIKE '3211%') AND (A.TPEM = 'EX')")
                                  + liquidado,
                              QStringLiteral("'1'"), QStringLiteral("Z.NPROCESSADO"), QStringLiteral("Z.PROCESSADO")};
        // The first and last parts both give '1', but their conditions on TPEM exclude each other,
        // so nothing needs to be removed as a duplicate.
        juncao = QStringLiteral(" UNION ALL ");
    }
    QStringList sql;
    for (const ParteRestos &p : partes)
        sql << parteRestos(p, filtro, g.FiltroCliente(QStringLiteral("W")));
    // With no parts the list is empty and the join gives an empty text, the sign the caller tests
    // for.
    return sql.join(juncao);
}

// Writes section 17 on the same pattern as the commitments. The differences are the SQL, which
// exists only for some periods, the authorizer taken at the period's start, and the extra check of
// the unit.
void TdmGeralAnual::RestosInscritos()
{
    TudmGeral &g = Geral();
    const QString elemento = QStringLiteral("RestosApagar");
    const QString arquivo = QStringLiteral("EmpenhoseRP");
    AbreSecao(elemento, arquivo, QStringLiteral("17. RESTOS INSCRITOS "));
    Escrita e(*this, kRestos);

    const QString sql = ComandoRestosInscritos();
    // An empty command must not be opened. As percorre() is not reached, the state "3" and the
    // zero count are set here, and the section is still closed because it has already been opened.
    if (sql.isEmpty()) {
        e.estado = QStringLiteral("3");
        vRegistros = 0;
        FechaSecao(elemento, arquivo, e.estado);
        return;
    }
    orb::DataSetTrio &q = m_ctx.xml->cdsAux;
    // Sorts by unit, issue date, commitment number and kind. The positions refer to kColunasRestos
    // and apply to the whole union.
    q.Abre(sql + QStringLiteral(" ORDER BY 3, 19, 17, 31"));
    percorre(*this, q.cds, e.estado, [&](const Registro &l) {
        const QString nempg = l("NEMPG");
        const QString unidade = l("UNIDADE");
        bool sobreposto = false;
        const QString autorizador = OrdenadorRestos(unidade, sobreposto);
        // The authorizer's errors are logged under secaoOrdenadorRestos, not section 17, though
        // with this section's title. A value of 0 there would bring them back to 17. This check
        // also runs for units starting with 99.
        if (sobreposto)
            e.erro(l("CODLO"),
                   s("UNIDADE ORÇ. COM MAIS DE UM ORDENADOR DE DESPESA NO INÍCIO DO PERÍODO (PERÍODOS SOBREPOSTOS)"),
                   s(kSolucaoOrdenador), Regras().secaoOrdenadorRestos);
        QString credor;
        // A unit starting with 99 is reported once and skips the checks of creditor, authorizer
        // and codes. Its record is still written, with cpfCnpjCredor empty.
        if (l("CODLO_ANT").left(2) == QLatin1String("99")) {
            e.erro(nempg + u'/' + l("EMPRESA"), s("EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA"),
                   s("INFORME NO MODULO DAZARU MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA A UNIDADE "
                     "ORÇAMENTÁRIA"));
        } else {
            credor = e.credor(l);
            if (LimpaTexto(autorizador).trimmed().isEmpty())
                e.erro(l("CODLO"), s("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                       s("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE "
                         "DESPESA"),
                       Regras().secaoOrdenadorRestos);
            // These four are cut out of one programme code, so a missing code would empty them
            // all; one message covers the group.
            if (l("FUNCAO").isEmpty() || l("SUBFUNCAO").isEmpty() || l("PROGRAMA").isEmpty() || l("PROJATIV").isEmpty())
                e.erro(nempg, s("EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO"),
                       s("INFORME NO MODULO DAZARU MENU DESPESA > 7 > 9 (CLIQUE EM MANUTENCAO TIPO)"));
        }
        // The history comes with the row here, already cut to 4000 characters by the query, so no
        // separate map is needed as in Empenhos.
        const QString historico = Escrita::historico(l("PRODU"));
        const QString sub = e.subelemento(l, Escrita::natureza(l));
        e.fontes(l);
        const QDate data = l.campo("DATAE").asDate();

        orb::xml::Element rp = NodeEmpenhoseRP.addChild(elemento);
        e.classificacao(rp, l);
        // Written before fonteRecurso, the reverse of the commitments' order, which is why neither
        // shared method writes it.
        rp.addChild(QStringLiteral("codigoSubeDespesa"))
            .setText(FormataCodigo(l("ELEMENTO"), 2) + FormataCodigo(sub, 2));
        e.fonteRecurso(rp, l);
        rp.addChild(QStringLiteral("anoEmisEmpenho")).setText(QString::number(data.year()).rightJustified(4, u'0'));
        rp.addChild(QStringLiteral("numeroEmpenho")).setText(FormataCodigo(DEVOLVE_NEMPG(nempg, g.TipoNEMPG), 7));
        rp.addChild(QStringLiteral("dataEmisEmpenho")).setText(FormataDataXML(data));
        // The true flag selects the rules for unpaid commitments: a process number of "0" keeps
        // its year, and purchases without a process send a cleared number instead of zeros.
        e.licitacao(rp, l, true);
        Escrita::historicoEmpenho(rp, historico);
        rp.addChild(QStringLiteral("cpfOrdeDespesa")).setText(FormataCodigo(SoNumeros(autorizador), 11));
        rp.addChild(QStringLiteral("cpfCnpjCredor")).setText(credor);
        rp.addChild(QStringLiteral("codigoAplicacao")).setText(FormataCodigo(l("VINGRUPO"), 3));
        rp.addChild(QStringLiteral("tipoEmpenho")).setText(e.tipoEmpenho(l("TPEM")));
        // VADEM is here the query's summed balance for this kind, not the commitment's original
        // amount.
        rp.addChild(QStringLiteral("valorEmpenho")).setText(Escrita::valor(l.campo("VADEM")));
        rp.addChild(QStringLiteral("tipoRestPagar")).setText(l("TIPORP"));
        rp.addChild(QStringLiteral("numeroContOrb")).setText(contratoOrb(l("NUMCONTRATOORB")));
        return true;
    });
    FechaSecao(elemento, arquivo, e.estado);
}

// The unit's authorizer in office on the period's first day, asked once per
// unit of the authorizers' table in memory; overlapping terms give the one
// that began last and are told.
QString TdmGeralAnual::OrdenadorRestos(const QString &unidade, bool &sobreposto)
{
    // The key is the unit alone, while the answer also depends on DtIni, so the stored entries
    // hold only as long as the period stays the same.
    QHash<QString, QString> &memoria = Memoria(QStringLiteral("ORDENADOR_RESTOS"));
    auto achado = memoria.constFind(unidade);
    if (achado == memoria.constEnd()) {
        const OrdenadoresUnidade::Vigente o = Ordenadores().Em(unidade, Geral().DtIni);
        // The first character records the finding: 0 for no term in office, 1 for one CPF, 2 for
        // more than one. The CPF follows the bar, so an entry looks like "1|00000000000".
        QString v = QStringLiteral("0|");
        if (o.termos > 0)
            v = (o.cpfs > 1 ? QStringLiteral("2|") : QStringLiteral("1|")) + FormataCodigo(LimpaTexto(o.cpf), 11);
        achado = memoria.insert(unidade, v);
    }
    sobreposto = achado->startsWith(u'2');
    // Drops the flag and the bar. For "0|" this leaves an empty text, which the caller reports as
    // a unit without an authorizer.
    return achado->mid(2);
}

} // namespace orb::exporta
