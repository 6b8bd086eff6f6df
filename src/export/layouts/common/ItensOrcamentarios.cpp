/*
 * Writes the XML of the budget items of an accounting entry: revenue, appropriation and
 * commitment, item types 4 to 10. A lookup by type returns a pointer to a static EscritorItem,
 * whose last field is the function that turns one row, held in an ItemContexto, into one item.
 * Those functions read columns as text, emit elements in the order the calls are made, and end
 * with the accounting account before closing the item. Bad data is reported through the context
 * and the item is still written, so one wrong row does not stop the export. The writers keep no
 * state of their own between rows.
 */
#include "export/layouts/common/Itens.h"

#include "export/Formatacao.h"
#include "export/layouts/common/ModuloAnual.h"

#include <array>

namespace orb::exporta::itens {

namespace {

// The literals here hold accented letters as UTF-8, two bytes each ("Ç" is C3 87). Read as Latin-1
// they would come out as two wrong characters, so messages and titles with accents go through
// this.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// "cc:fonteRecurso" with the row's use identifier and group and the type's
// source complement.
void fonteRecurso(ItemContexto &c, const QString &complemento)
{
    c.abre(QStringLiteral("cc:fonteRecurso"));
    c.elemento(QStringLiteral("gen:ioc"), ioc(c));
    c.elemento(QStringLiteral("gen:tipoFontRecurso"), FormataCodigo(c.texto(QStringLiteral("FONGRUPO")), 3));
    // The tag name comes from the module's rules, so layouts that name this element differently
    // share the same code.
    c.elemento(QString::fromLatin1(c.modulo.Regras().elementoCompFonte), complemento);
    c.fecha(QStringLiteral("cc:fonteRecurso"));
}

// --- Revenue: (4), (5), (6) -------------------------------------------------------

struct Receita {
    // Both the number errors are logged under and what receita() compares to choose between the
    // three behaviours.
    int secao;
    const char *titulo;
};
// The writers built further down keep references to these three objects, so they must live as long
// as the program; a local or temporary Receita would leave those references dangling.
const Receita kIdentificador{4, "IDENTIFICADOR DE RECEITAS"};
const Receita kArrecadar{5, "RECEITA A ARRECADAR"};
const Receita kPrevisao{6, "PREVISÃO/ARRECADAÇÃO DA RECEITA ORÇAMENTÁRIA"};

// The court's revenue code of the row, cut to 8 unless the layout takes it
// whole; a relationship without one is reported by revenue code.
QString codigoReceita(ItemContexto &c, const Receita &r, bool inteiro)
{
    const QString codre = c.texto(QStringLiteral("CODRE"));
    const QString relacionado = c.modulo.DEVOLVE_RECEITA(codre);
    // A related code "1112500100" becomes "11125001" when cut; one of eight characters or fewer
    // stays as it is.
    const QString codigo = inteiro ? relacionado : relacionado.left(8);
    // Tested after the cut, so the text judged is the one that will be sent. The blank code is
    // still returned and its element still written; the message carries the original CODRE so the
    // user can find the relationship to fill in.
    if (codigo.trimmed().isEmpty())
        c.erro(r.secao, s(r.titulo), codre,
               s("RELACIONAMENTO DA TABELA VÁZIO OU INCONSISTENTE, Nº VIDUDE = ") + c.sequencia,
               QStringLiteral("INFORME NO MENU LATERAL RELACIONAMENTO DAS TABELAS"));
    return codigo;
}

// One body for the three revenue sections, told apart by r.secao. The revenue code is resolved
// before the item is opened, so a missing relationship is logged ahead of the section's other
// checks.
void receita(ItemContexto &c, const Receita &r, bool codigoInteiro)
{
    const QString titulo = s(r.titulo);
    c.trace();
    const QString codigo = codigoReceita(c, r, codigoInteiro);
    const bool identificador = r.secao == kIdentificador.secao;
    if (!identificador)
        c.verificaGrupoFonte(r.secao, titulo);
    c.abreItem();
    c.elemento(QStringLiteral("cc:codigoReceOrcamentaria"), codigo);
    if (identificador) {
        // Section 4 makes these two calls between the revenue code and cc:fonteRecurso, while
        // sections 5 and 6 check the source group before the item is opened. Moving either changes
        // the order of what is written or logged.
        c.atributoSupeFinanceiro(r.secao, titulo);
        c.verificaGrupoFonte(r.secao, titulo);
    }
    const QString fonro = c.texto(QStringLiteral("FONRO"));
    // The filler for a missing source differs by section: an empty FONRO gives "9999" in section 4
    // and "0000" in section 5. Section 5 also turns a stored "9999" into "0000", whereas sections
    // 4 and 6 hand it on as it is to be set to four digits.
    QString comp;
    if (identificador)
        comp = fonro.isEmpty() ? QStringLiteral("9999") : ZerosEsquerdaFixo(fonro, 4);
    else if (r.secao == kArrecadar.secao)
        comp = fonro.isEmpty() || fonro == QLatin1String("9999") ? QStringLiteral("0000") : ZerosEsquerdaFixo(fonro, 4);
    else
        comp = ZerosEsquerdaFixo(fonro, 4);
    fonteRecurso(c, comp);
    c.contaContabil();
    c.fechaItem();
}

// --- Appropriations: (7), (8) ---------------------------------------------------

const char *const kSolucaoClassificacao =
    "CONTATE O SUPORTE PARA CORRIGIR ESSE PROBLEMA, E GERE NOVAMENTE O VEDEZE/RURUV";

// Elements 8 and 9 of the dotted classification ("3.3.90.30": "30").
QString elementoDespesa(const ItemContexto &c) { return c.texto(QStringLiteral("CDCATEC")).mid(7, 2); }

// A code read as an integer. One that is not a number is reported and read
// as 0, so the export goes on.
qint64 inteiro(ItemContexto &c, int secao, const QString &titulo, const QString &texto, const QString &chave,
               const QString &erro)
{
    // The conversion also fails for an empty text and for a number too large for 64 bits, so both
    // are reported like letters are. Blanks around the digits are accepted.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    c.erro(secao, titulo, chave, erro, s(kSolucaoClassificacao));
    return 0;
}

void classificacao(ItemContexto &c, int secao, const QString &titulo)
{
    const QString cdcatec = c.texto(QStringLiteral("CDCATEC"));
    const QString funcao = c.texto(QStringLiteral("CDFUNCAO"));
    c.elemento(QStringLiteral("cc:codigoUnidOrcamentaria"), FormataCodigo(c.texto(QStringLiteral("CODLO")), 6));
    // Going through a number drops leading zeros: "04" is sent as "4", and "A1" is logged and sent
    // as "0".
    c.elemento(QStringLiteral("cc:codigoFuncao"), QString::number(inteiro(c, secao, titulo, funcao, funcao,
                                                                          s("CÓDIGO DA FUNÇÃO INVÁLIDO (\"") + funcao
                                                                              + s("\"), Nº VIDUDE = ") + c.sequencia)));
    const QString subfuncao = c.texto(QStringLiteral("CDSUBFUNCAO"));
    // When the rules ask for an integer, "061" is sent as "61" and a bad code is reported;
    // otherwise the column's text goes out untouched and unchecked.
    c.elemento(QStringLiteral("cc:codigoSubFuncao"),
               !c.modulo.Regras().subfuncaoInteira
                   ? subfuncao
                   : QString::number(inteiro(c, secao, titulo, subfuncao, subfuncao,
                                             s("CÓDIGO DA SUBFUNÇÃO INVÁLIDO (\"") + subfuncao + s("\"), Nº VIDUDE = ")
                                                 + c.sequencia)));
    c.elemento(QStringLiteral("cc:codigoPrograma"), c.texto(QStringLiteral("CDPROGRAMA")));
    c.elemento(QStringLiteral("cc:codigoAcao"), c.texto(QStringLiteral("CDPROJATIV")));
    c.elemento(QStringLiteral("cc:codigoCateEconomica"), cdcatec.left(1));
    c.elemento(QStringLiteral("cc:codigoNatuDespesa"), cdcatec.mid(2, 1));
    c.elemento(QStringLiteral("cc:codigoModaAplicacao"), cdcatec.mid(4, 2));
    // With "3.3.90" the element is empty, so it is reported and becomes 0. The key logged is the
    // whole CDCATEC, since the two digits alone would not identify the row.
    const qint64 elemento =
        inteiro(c, secao, titulo, elementoDespesa(c), cdcatec,
                s("CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO É NUMÉRICO, Nº VIDUDE = ") + c.sequencia);
    c.elemento(QStringLiteral("cc:codigoElemDespesa"), FormataCodigo(QString::number(elemento), 2));
}

const QString &tituloDotacao()
{
    // Built once on first use, so the reference returned stays valid and the title is not
    // converted again for each row.
    static const QString t = s("DOTAÇÃO ORÇAMENTÁRIA");
    return t;
}

// Also for rows of no value: the element "00" is reported whatever the amount.
void elementoZerado(ItemContexto &c)
{
    // Compared as text: "00" is a valid number, so inteiro() would let it pass. An empty or
    // non-numeric element does not match here and is left to classificacao() to report.
    if (elementoDespesa(c).trimmed() == QLatin1String("00"))
        c.erro(7, tituloDotacao(), c.texto(QStringLiteral("CDCATEC")),
               s("CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO PODE SER \"00\""), s(kSolucaoClassificacao));
}

// The source complement, "0000" on the accounts that carry none.
QString complementoDotacao(const ItemContexto &c, std::initializer_list<const char *> semComplemento)
{
    // The account must match a listed one exactly. For a listed account FONRO is ignored even when
    // filled in.
    const QString balco = c.balco();
    for (const char *b : semComplemento)
        if (balco == QLatin1String(b))
            return QStringLiteral("0000");
    return ZerosEsquerdaFixo(c.texto(QStringLiteral("FONRO")), 4);
}

// The listed accounts are those whose appropriation rows are sent with complement "0000". Here the
// source group is checked after the classification, inside the open item, unlike revenue sections
// 5 and 6.
void dotacao(ItemContexto &c)
{
    c.trace();
    c.abreItem();
    classificacao(c, 7, tituloDotacao());
    c.verificaGrupoFonte(7, tituloDotacao());
    fonteRecurso(c, complementoDotacao(c, {"522110000", "622110000", "622120000"}));
    c.contaContabil();
    c.fechaItem();
}

void alteracao(ItemContexto &c)
{
    const QString titulo = s("ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA");
    c.trace();
    c.abreItem();
    // The decree's number without its year; a number written without a year
    // is the number itself. The year sent is always the export's.
    const QString ato = c.texto(QStringLiteral("NUMEROATO"));
    c.abre(QStringLiteral("cc:numeroDecreto"));
    // "45/2023" gives "45" and "45" stays "45". An empty NUMEROATO gives an empty number, with no
    // message from this function.
    c.elemento(QStringLiteral("gen:numero"), FormataCodigo(ato.section(u'/', 0, 0), 6));
    c.elemento(QStringLiteral("gen:ano"), c.modulo.Contexto().exercicio);
    c.fecha(QStringLiteral("cc:numeroDecreto"));
    classificacao(c, 8, titulo);
    c.verificaGrupoFonte(8, titulo);
    fonteRecurso(c, complementoDotacao(c, {"522190400"}));
    c.elemento(QStringLiteral("cc:tipoAlteOrcamentaria"), c.texto(QStringLiteral("DECRETO_TIPOALT")));
    c.contaContabil();
    c.fechaItem();
}

// --- Commitments: (9), (10) ------------------------------------------------------

// A commitment number in the court's numbering, seven digits.
QString numeroEmpenho(const ItemContexto &c, const QString &coluna)
{
    // The number is first converted according to TipoNEMPG and then formatted. Issued, annulling
    // and annulled numbers all take this path, so the same document number comes out identical in
    // each item and can be matched.
    return FormataCodigo(TdmGeralAnual::DEVOLVE_NEMPG(c.texto(coluna), c.modulo.Geral().TipoNEMPG), 7);
}

void emissao(ItemContexto &c)
{
    // Worked out first because the trace line carries the converted number, as it also does for
    // annulments.
    const QString numero = numeroEmpenho(c, QStringLiteral("NDOC"));
    c.trace(numero);
    c.abreItem();
    c.elemento(QStringLiteral("cc:codigoUnidOrcamentaria"), FormataCodigo(c.texto(QStringLiteral("CODLO")), 6));
    c.elemento(QStringLiteral("cc:numeroEmpenho"), numero);
    c.contaContabil();
    c.fechaItem();
}

// The older layouts name the unit cc:codigoUnidOrcamentaria and leave out
// the annulled commitment (unit and number).
void anulacao(ItemContexto &c, int secao, bool comAnulado)
{
    // secao affects the error reports alone; the shape of the XML depends on comAnulado.
    const QString numero = numeroEmpenho(c, QStringLiteral("NDOC"));
    const QString unidade = FormataCodigo(c.texto(QStringLiteral("CODLO")), 6);
    c.trace(numero);
    c.abreItem();
    c.elemento(comAnulado ? QStringLiteral("cc:codigoUnidOrcaEmpeAnulacao")
                          : QStringLiteral("cc:codigoUnidOrcamentaria"),
               unidade);
    c.elemento(QStringLiteral("cc:numeroEmpAnulacao"), numero);
    c.elemento(QStringLiteral("cc:dataEmisAnulacao"),
               FormataDataXML(c.linha.valor(QStringLiteral("DATA_XML")).toDate()));
    // Checks the same column that was just written, so the date element is already in the item
    // when a problem is found.
    c.verificaData(secao, s("ANULAÇÃO DE EMPENHO"), QStringLiteral("DATA_XML"), s("DA ANULAÇÃO"));
    const QString tipo = c.texto(QStringLiteral("TIPO_MOV"));
    // A blank type is logged with the original NDOC, the number the user knows, not the converted
    // one. The element below is written all the same.
    if (tipo.trimmed().isEmpty()) {
        const QString ndoc = c.texto(QStringLiteral("NDOC"));
        c.erro(secao, s("ANULAÇÃO DE EMPENHO"), ndoc, s("NÃO FOI PREENCHIDO O TIPO DE ANULAÇÃO, Nº EMPENHO = ") + ndoc,
               s("VERIFICAR EMPENHO NO MÓDULO DAZARU"));
    }
    c.elemento(QStringLiteral("cc:tipoAnulEmpenho"), tipo);
    if (comAnulado) {
        // The annulled commitment is given the unit of the annulling row; its number alone has a
        // column of its own, NDOCA.
        c.elemento(QStringLiteral("cc:codigoUnidOrcaEmpeAnulado"), unidade);
        c.elemento(QStringLiteral("cc:numeroEmpeAnulado"), numeroEmpenho(c, QStringLiteral("NDOCA")));
    }
    c.contaContabil();
    c.fechaItem();
}

// The lambda holds r by reference and codigoInteiro by value, so r must outlive the writer. The
// title given here is separate from r.titulo, which is the one used in error reports.
EscritorItem escritorReceita(const char *nome, const char *elemento, const char *titulo, const Receita &r,
                             bool codigoInteiro)
{
    return {nome, elemento, s(titulo), -1, {},
            {},   false,    {},        {}, [&r, codigoInteiro](ItemContexto &c) { receita(c, r, codigoInteiro); }};
}

// (4), (5), (6) by type, the court's code cut or whole.
const EscritorItem *escritorReceita(int tipo, bool codigoInteiro)
{
    // The order inside the array must stay 4, 5, 6, because the lookup below finds a writer by its
    // position.
    static const auto tres = [](bool inteiro) {
        return std::array<EscritorItem, 3>{
            escritorReceita("IdentificadorReceitas", "cc:IdentificadorReceitas", "4. IDENTIFICADOR DE RECEITAS ",
                            kIdentificador, inteiro),
            escritorReceita("ReceitaArrecadar", "cc:ReceitaArrecadar", "5. RECEITA A ARRECADAR ", kArrecadar, inteiro),
            escritorReceita("PrevisaoReceitaOrcamentaria", "cc:PrevisaoReceitaOrcamentaria",
                            "6. PREVISÃO/ARRECADAÇÃO DA RECEITA ORÇAMENTÁRIA ", kPrevisao, inteiro)};
    };
    // Both sets are built on the first call and never changed, so pointers into them stay valid.
    static const std::array<EscritorItem, 3> cortados = tres(false);
    static const std::array<EscritorItem, 3> inteiros = tres(true);
    // Must come before the subtraction: type 3 would give -1, which as an unsigned index lies far
    // outside the array.
    if (tipo < 4 || tipo > 6)
        return nullptr;
    // Type 5 with the whole code gives inteiros[1], the writer of revenue to be collected.
    return &(codigoInteiro ? inteiros : cortados)[std::size_t(tipo - 4)];
}

// Both values are captured by copy, as the parameters are gone by the time the writer is called.
EscritorItem escritorAnulacao(int secao, bool comAnulado)
{
    return {"AnulacaoEmpenho",
            "cc:AnulacaoEmpenho",
            s("10. ANULAÇÃO DE EMPENHO "),
            -1,
            {},
            {},
            false,
            {},
            {},
            [secao, comAnulado](ItemContexto &c) { anulacao(c, secao, comAnulado); }};
}

} // namespace

// Types outside 4 to 6 give a null pointer.
const EscritorItem *ReceitaInteira(int tipo) { return escritorReceita(tipo, true); }

const EscritorItem *AnulacaoEmpenho(int secao, bool comAnulado)
{
    static const std::array<EscritorItem, 4> e{escritorAnulacao(10, true), escritorAnulacao(11, true),
                                               escritorAnulacao(10, false), escritorAnulacao(11, false)};
    // The index follows the order of the list above: (10, true) is 0, (11, true) is 1, (10, false)
    // is 2 and (11, false) is 3. Any section other than 10 is taken as 11.
    return &e[std::size_t((secao == 10 ? 0 : 1) + (comAnulado ? 0 : 2))];
}

// Revenue, appropriation and commitment items: (4) to (10).
const EscritorItem *Orcamentarios(int tipo)
{
    // The one writer here with a function in the next-to-last field: elementoZerado is kept apart
    // from dotacao so that it can also run for rows whose item is not written.
    static const EscritorItem eDotacao{"DotacaoOrcamentaria",
                                       "cc:DotacaoOrcamentaria",
                                       s("7. DOTAÇÃO ORÇAMENTÁRIA "),
                                       -1,
                                       {},
                                       {},
                                       false,
                                       {},
                                       elementoZerado,
                                       dotacao};
    static const EscritorItem eAlteracao{"AltDotacaoOrcamentaria",
                                         "cc:AltDotacaoOrcamentaria",
                                         s("8. ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA "),
                                         -1,
                                         {},
                                         {},
                                         false,
                                         {},
                                         {},
                                         alteracao};
    static const EscritorItem eEmissao{
        "EmissaoEmpenho", "cc:EmissaoEmpenho", s("9. EMISSÃO DE EMPENHO "), -1, {}, {}, false, {}, {}, emissao};
    // Types not listed give a null pointer, so the caller must test the result before using it.
    switch (tipo) {
    case 4:
    case 5:
    case 6: return escritorReceita(tipo, false);
    case 7: return &eDotacao;
    case 8: return &eAlteracao;
    case 9: return &eEmissao;
    // Errors of this item are logged under section 11, although its title and type say 10.
    case 10: return AnulacaoEmpenho(11);
    default: return nullptr;
    }
}

} // namespace orb::exporta::itens
