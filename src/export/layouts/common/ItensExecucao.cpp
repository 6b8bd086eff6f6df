/*
 * Builds the writers for item types 11 to 20 of a month's entries. A writer pairs the text of its
 * query (head, grouping) with a function that turns one row into XML through ItemContexto. The
 * factories take what varies between layouts as arguments and capture it in the writer's lambda,
 * and the exported functions hand out pointers to function-local statics, so a writer is built
 * once and reused. On a row, the function leaves a trace, opens the item, adds the children in a
 * fixed order and closes it; bad data becomes an error row while the item is still written.
 */
#include "export/layouts/common/Itens.h"

#include "export/Formatacao.h"
#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta::itens {

namespace {

// For texts with accents held as plain char pointers: they must be read as UTF-8, since a Latin-1
// conversion would split an accented letter into two characters.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

const QString kSolucaoEvento = QStringLiteral("SOLICITAR VERIFICAÇÃO DO EVENTO");
// Fourteen zeros stand for a creditor without a usable document; verificaDocumentoZerado compares
// what is sent with what the row holds, so both creditor paths share this one constant.
const QString kZerosDocumento(14, u'0');

// The bank account's kind as the court numbers it.
QString expressaoClasse()
{
    // No alias here, because the same text goes into the SELECT list and into GROUP BY, where an
    // alias definition is not allowed. Kinds '5' and '6' become '1' and '2'; other values, null
    // included, pass through as recorded.
    return QStringLiteral("CASE     WHEN CONDIA_ORB.CONTA_TIPO = '5' THEN '1'     WHEN CONDIA_ORB.CONTA_TIPO = '6' "
                          "THEN '2'     ELSE CONDIA_ORB.CONTA_TIPO   END");
}
// The trailing comma is needed: the head is followed directly by the type's own columns. The alias
// CLASSQZ is the name elementoTipoConta reads the kind by.
QString colunaClasse() { return QStringLiteral("  ") + expressaoClasse() + QStringLiteral(" AS CLASSQZ, "); }

// The consignment movement: opening balances, then the side and the
// reversal on withholding accounts (2188, 2288); 9 for everything else.
QString colunaTipoMovimento()
{
    // The parentheses matter: AND binds tighter than OR in SQL, so without them the 2288 accounts
    // would match whatever the other conditions of the branch say.
    const QString consig = QStringLiteral("(CONDIA_ORB.BALCO LIKE '2188%' OR CONDIA_ORB.BALCO LIKE '2288%')");
    const QString estorno = QStringLiteral("COALESCE(CONDIA_ORB.ESTORNO,'N')");
    // The first matching branch wins, so opening lines (IE = 1) leave with 1 or 9 before amounts
    // are looked at. After that a zero or null DEBIT means the credit side: on a 2188 account it
    // gives 2, or 3 when ESTORNO is 'S'. A zero CREDI gives the mirror image, 3 or 2. A null
    // ESTORNO counts as 'N'. If both amounts are zero the DEBIT branches, being first, decide.
    return QStringLiteral("CASE WHEN CONDIA_ORB.IE = 1 AND ") + consig
           + QStringLiteral(" THEN 1 WHEN CONDIA_ORB.IE = 1 THEN 9 ")
           + QStringLiteral("WHEN COALESCE(CONDIA_ORB.DEBIT,0) = 0 AND ") + estorno + QStringLiteral(" = 'S' AND ")
           + consig + QStringLiteral(" THEN 3 WHEN COALESCE(CONDIA_ORB.DEBIT,0) = 0 AND ") + estorno
           + QStringLiteral(" = 'N' AND ") + consig
           + QStringLiteral(" THEN 2 WHEN COALESCE(CONDIA_ORB.CREDI,0) = 0 AND ") + estorno
           + QStringLiteral(" = 'S' AND ") + consig
           + QStringLiteral(" THEN 2 WHEN COALESCE(CONDIA_ORB.CREDI,0) = 0 AND ") + estorno
           + QStringLiteral(" = 'N' AND ") + consig + QStringLiteral(" THEN 3 ELSE 9 END AS TIPOMOVIMENTO, ");
}

// The movement as the older layouts number it: no reversal flag.
QString colunaTipoMovimentoSemEstorno()
{
    // Same account test as in colunaTipoMovimento, again parenthesised so that the OR stays inside
    // the ANDs around it.
    const QString consig = QStringLiteral("(CONDIA_ORB.BALCO LIKE '2188%' OR CONDIA_ORB.BALCO LIKE '2288%')");
    // Without the reversal flag the side alone decides: a 2188 line with DEBIT zero gives 2, one
    // with CREDI zero gives 3, even when the line is a reversal. The alias is the same as in the
    // other variant, so competencia reads either one without knowing which head was used.
    return QStringLiteral("CASE WHEN CONDIA_ORB.IE = 1 AND ") + consig
           + QStringLiteral(" THEN 1 WHEN CONDIA_ORB.IE = 1 THEN 9 ")
           + QStringLiteral("WHEN COALESCE(CONDIA_ORB.DEBIT,0) = 0 AND ") + consig
           + QStringLiteral(" THEN 2 WHEN COALESCE(CONDIA_ORB.CREDI,0) = 0 AND ") + consig
           + QStringLiteral(" THEN 3 ELSE 9 END AS TIPOMOVIMENTO, ");
}

// The withholding kind of the line's extra-budget account, one row at most
// (a join would repeat the line for a repeated account).
QString colunaTipoExtra()
{
    // The ORDER BY makes FIRST 1 pick the same row on each run, the one with the lowest PK_EXTRA.
    // CondicaoCliente begins with " AND", so it has to stand after the WHERE conditions and before
    // the ORDER BY. An account without a row in EXTRA yields null, read later as empty text.
    return QStringLiteral("(SELECT FIRST 1 X.TIPO_ORB FROM EXTRA X WHERE X.EMPRESA = CONDIA_ORB.UG AND X.EXTRA = "
                          "CONDIA_ORB.FICHA_DES")
           + CondicaoCliente(QStringLiteral("X")) + QStringLiteral(" ORDER BY X.PK_EXTRA) AS TIPO_ORB, ");
}

QString exercicio(const ItemContexto &c) { return c.modulo.Contexto().exercicio; }
// Text that is not a number gives 0 here, without an error row; compare anoInteiro, which reports
// it.
int anoExercicio(const ItemContexto &c) { return exercicio(c).trimmed().toInt(); }

QString numeroEmpenho(const ItemContexto &c)
{
    // The commitment number is derived from NDOC under the run's TipoNEMPG setting and then
    // formatted to width 7. The writers here take it from this one function, so the same
    // commitment reads alike across the item types.
    return FormataCodigo(TdmGeralAnual::DEVOLVE_NEMPG(c.texto(QStringLiteral("NDOC")), c.modulo.Geral().TipoNEMPG), 7);
}

QDate data(const ItemContexto &c, const char *coluna)
{
    // A null column comes back as an invalid QDate, which callers test with isValid or DataValida
    // instead of looking at the value itself.
    const orb::Value &v = c.linha.valor(QString::fromLatin1(coluna));
    return v.isNull() ? QDate() : v.toDate();
}
QString dataXML(const ItemContexto &c, const char *coluna) { return FormataDataXML(data(c, coluna)); }

// The year of a date as "YYYY"; a missing date is day zero, as written.
QString anoData(const ItemContexto &c, const char *coluna)
{
    // A missing date yields "1899", so the width lookup in liquidacaoEmpenho still receives a
    // four-digit year rather than empty text.
    const QDate d = data(c, coluna);
    return QString::number(DataValida(d) ? d.year() : 1899);
}

// The liquidation number by the year that governs it: a single "1" up to
// 2014, the commitment number in 2015, then the liquidation number.
// Where the layout says so, without the year's width table: up to 2017, or
// in every year.
QString liquidacaoPorAno(ItemContexto &c, int ano, bool tabelaAte2017, bool tabelaDesde2018)
{
    // The flags say whether the year's width table is used, one for years up to 2017 and one for
    // later years; `ano` picks the rule while ANO_DOC is what the table lookup receives. The two
    // can differ: pagamentoRP passes the year of the liquidation act.
    const QString anoDoc = c.texto(QStringLiteral("ANO_DOC"));
    // This also catches the 0 that anoInteiro returns for an empty or unreadable year, so such a
    // row gets "1" as its liquidation number.
    if (ano <= 2014)
        return QStringLiteral("1");
    const bool tabela = ano <= 2017 ? tabelaAte2017 : tabelaDesde2018;
    const QString numero = c.texto(ano == 2015 ? QStringLiteral("NDOC") : QStringLiteral("NUMLIQ"));
    // Widths by year: 2015 takes NDOC at 7, 2016 and 2017 take NUMLIQ at 6, and from 2018 on
    // NUMLIQ at 7. The order of the conditions matters, because 2015 would otherwise fall under
    // the "up to 2017" width of 6.
    const int largura = ano == 2015 ? 7 : ano <= 2017 ? 6 : 7;
    return tabela ? c.modulo.QntCaracterNumLiq(numero, anoDoc, largura) : FormataCodigo(numero, largura);
}

const RegrasLayout::LarguraLiquidacao &largura(const ItemContexto &c) { return c.modulo.Regras().largura; }

// A year that is not a whole number does not stop the export: one error
// row, and the year counts as 0.
int anoInteiro(ItemContexto &c, const QString &texto, int secao, const QString &titulo, const QString &chave,
               const QString &erro)
{
    const QString t = texto.trimmed();
    // An empty year counts as 0 without an error row; the row below is for text that is present
    // but not a whole number, such as "20A6".
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int ano = t.toInt(&ok);
    if (ok)
        return ano;
    c.erro(secao, titulo, chave, erro + QStringLiteral(", Nº VIDUDE = ") + c.sequencia, kSolucaoEvento);
    return 0;
}

void elementoContaBancaria(ItemContexto &c, Banco banco)
{
    c.elemento(QStringLiteral("cc:numeroContBancaria"), NumeroContBancaria(c, banco));
}
void elementoAgencia(ItemContexto &c, Banco banco)
{
    c.elemento(QStringLiteral("cc:codigoAgencia"), CodigoAgencia(c, banco));
}
QString codigoBanco(const ItemContexto &c) { return FormataCodigo(c.texto(QStringLiteral("BANCO")), 3); }
// The kind of the query's head, or the register's; a payment whose line has
// neither kind nor account goes without the element.
void elementoTipoConta(ItemContexto &c, Banco banco, int secao, const QString &titulo)
{
    // A bank code that formats to "000" settles the matter: kind "0" is written directly,
    // bypassing tipoContBancaria and its refusal of an empty kind.
    if (codigoBanco(c) == QLatin1String("000")) {
        c.elemento(QStringLiteral("cc:tipoContBancaria"), QStringLiteral("0"));
        return;
    }
    // With Banco::Cortado the kind must come from the CLASSQZ column, so a writer built with this
    // value needs a head that supplies it, through colunaClasse or the column made in
    // ClassePelaConta.
    if (banco == Banco::Cortado) {
        c.tipoContBancaria(secao, titulo, c.texto(QStringLiteral("CLASSQZ")));
        return;
    }
    // No value here means the element is left out altogether, whereas a present but empty one goes
    // to tipoContBancaria and is refused there.
    if (const std::optional<QString> classe = ClasseCadastro(c))
        c.tipoContBancaria(secao, titulo, *classe);
}

void fontePagamento(ItemContexto &c)
{
    const QString uso = c.texto(QStringLiteral("FONINDUSO"));
    c.abre(QStringLiteral("cc:fonteRecurso"));
    // An empty or "0" use indicator is sent as "1"; other values go out as recorded.
    c.elemento(QStringLiteral("gen:ioc"), uso.isEmpty() || uso == QLatin1String("0") ? QStringLiteral("1") : uso);
    c.elemento(QStringLiteral("gen:tipoFontRecurso"), FormataCodigo(c.texto(QStringLiteral("FONGRUPO")), 3));
    // The element's name comes from the layout's rules, so one function serves layouts that name
    // this child differently.
    c.elemento(QString::fromLatin1(c.modulo.Regras().elementoCompFonte), c.texto(QStringLiteral("FONRO")));
    c.fecha(QStringLiteral("cc:fonteRecurso"));
}

void dadosPagamento(ItemContexto &c, int secao, const QString &titulo)
{
    const QString doc = c.texto(QStringLiteral("FORN_IDENT"));
    const QString cpf = c.modulo.VALIDA_CPF_CNPJ(doc);
    // The check compares the row's document with the value about to be written, so it has to
    // receive the result of VALIDA_CPF_CNPJ and not the raw text twice.
    c.verificaDocumentoZerado(secao, titulo, doc, cpf);
    c.abre(QStringLiteral("cc:dadosPagamento"));
    c.elemento(QStringLiteral("gen:numeroCpf"), cpf);
    c.fecha(QStringLiteral("cc:dadosPagamento"));
}

void unidade(ItemContexto &c)
{
    c.elemento(QStringLiteral("cc:codigoUnidOrcamentaria"), FormataCodigo(c.texto(QStringLiteral("CODLO")), 6));
}
void anoEmissao(ItemContexto &c)
{
    c.elemento(QStringLiteral("cc:anoEmisEmpenho"), c.texto(QStringLiteral("ANO_DOC")));
}

// The unpaid-commitment kind missing on a liquidation or a payment.
void verificaTipoRP(ItemContexto &c, int secao, const QString &titulo)
{
    // Blanks count as missing. The error row is keyed by NDOC and names the entry, and the callers
    // run this after fechaItem, so the item is already in the file when it is refused.
    if (c.texto(QStringLiteral("NDOC_TIPO")).trimmed().isEmpty())
        c.erro(secao, titulo, c.texto(QStringLiteral("NDOC")),
               s("NÃO FOI PREENCHIDO O TIPO DE RP, Nº VIDUDE = ") + c.sequencia, kSolucaoEvento);
}

// --- (11), (12) ------------------------------------------------------------------

QString liquidacaoEmpenho(ItemContexto &c)
{
    // Where the layout's rules say so, the width follows the year of DATA_XML; otherwise it is
    // fixed at 7. Liquidations and payments both call this, so a payment carries the same form of
    // number as the liquidation it settles.
    const QString numero = c.texto(QStringLiteral("NUMLIQ"));
    return largura(c).empenho ? c.modulo.QntCaracterNumLiq(numero, anoData(c, "DATA_XML"), 7)
                              : FormataCodigo(numero, 7);
}

void liquidacao(ItemContexto &c)
{
    // Fetched once and used for both the trace remark and the element, so the log and the file
    // show the same number.
    const QString empenho = numeroEmpenho(c);
    c.trace(empenho);
    c.abreItem();
    unidade(c);
    c.elemento(QStringLiteral("cc:numeroEmpenho"), empenho);
    c.elemento(QStringLiteral("cc:numeroDocuLiquidacao"), liquidacaoEmpenho(c));
    c.elemento(QStringLiteral("cc:dataLiquidacao"), dataXML(c, "DATA_XML"));
    c.elemento(QStringLiteral("cc:tipoDocumento"), QStringLiteral("9"));
    c.elemento(QStringLiteral("cc:numeroDocuHabil"), c.texto(QStringLiteral("NDOC")));
    c.contaContabil();
    c.fechaItem();
    // The checks come after the item is closed: a missing date or liquidation number is reported,
    // but the item stays in the file with what the formatting gave.
    c.verificaData(11, s("LIQUIDAÇÃO DE EMPENHO"), QStringLiteral("DATA_XML"), s("DA LIQUIDAÇÃO"));
    if (c.texto(QStringLiteral("NUMLIQ")).trimmed().isEmpty())
        c.erro(11, s("LIQUIDAÇÃO DE EMPENHO"), c.texto(QStringLiteral("NDOC")),
               s("NÃO FOI PREENCHIDO O NRO DA LIQUIDAÇÃO, Nº VIDUDE = ") + c.sequencia, kSolucaoEvento);
}

void pagamento(ItemContexto &c, Banco banco)
{
    const QString empenho = numeroEmpenho(c);
    c.trace(empenho);
    // The source group is checked before the item opens, and a refusal does not stop the item:
    // what follows is written either way.
    c.verificaGrupoFonte(12, QStringLiteral("PAGAMENTO DE EMPENHO"));
    c.abreItem();
    unidade(c);
    c.elemento(QStringLiteral("cc:numeroEmpenho"), empenho);
    c.elemento(QStringLiteral("cc:numeroDocuLiquidacao"), liquidacaoEmpenho(c));
    c.elemento(QStringLiteral("cc:numeroDocuPagamento"), FormataCodigo(c.texto(QStringLiteral("ORDPGSEQ")), 6));
    fontePagamento(c);
    c.elemento(QStringLiteral("cc:codigoAplicacao"), c.texto(QStringLiteral("VINGRUPO")));
    c.elemento(QStringLiteral("cc:dataPagamento"), dataXML(c, "DATA_XML"));
    // Bank, agency and account must refer to the same register, which is why the one `banco` value
    // is handed to the agency, account and kind helpers below.
    c.elemento(QStringLiteral("cc:codigoBanco"), codigoBanco(c));
    elementoAgencia(c, banco);
    elementoContaBancaria(c, banco);
    elementoTipoConta(c, banco, 12, QStringLiteral("PAGAMENTO DE EMPENHO"));
    dadosPagamento(c, 12, QStringLiteral("PAGAMENTO DE EMPENHO"));
    c.contaContabil();
    c.fechaItem();
}

// --- (13) to (16) -----------------------------------------------------------------

// The kind of an inscription or a cancellation: as recorded, else by account.
QString tipoRPDerivado(const ItemContexto &c)
{
    // A recorded kind wins even if the account suggests another. Without one, accounts starting
    // 532 or 632 give "1", those starting 6312 give "3" and the rest "2": 6312... is "3", while
    // 6311... falls to "2". The "1" matters beyond its own element, since liquidacaoInscrita sends
    // a real liquidation number for that kind.
    const QString tipo = c.texto(QStringLiteral("NDOC_TIPO"));
    if (!tipo.isEmpty())
        return tipo;
    const QString balco = c.balco();
    if (balco.startsWith(QLatin1String("532")) || balco.startsWith(QLatin1String("632")))
        return QStringLiteral("1");
    if (balco.startsWith(QLatin1String("6312")))
        return QStringLiteral("3");
    return QStringLiteral("2");
}

// Only the kind "1" carries its liquidation number, by the issue year.
QString liquidacaoInscrita(ItemContexto &c, const QString &tipo, int secao, const QString &titulo, bool inscricao)
{
    const QString ano = c.texto(QStringLiteral("ANO_DOC"));
    // For the other kinds the number is zero. An inscription may ask the width table how many
    // zeros the issue year takes, if the layout says so; a cancellation sends seven.
    if (tipo != QLatin1String("1"))
        return inscricao && largura(c).inscritoSemLiquidacao ? c.modulo.QntCaracterNumLiq(QStringLiteral("0"), ano, 7)
                                                             : QStringLiteral("0000000");
    // An inscription passes the same flag for both periods, so its table use does not change at
    // 2018; a cancellation has one flag up to 2017 and another after it. An invalid issue year is
    // reported by anoInteiro and then counts as 0, which gives "1".
    return liquidacaoPorAno(c,
                            anoInteiro(c, ano, secao, titulo, c.texto(QStringLiteral("NDOC")),
                                       s("ANO DE EMISSÃO DO EMPENHO INVÁLIDO (") + ano + u')'),
                            inscricao ? largura(c).inscricao : largura(c).cancelamentoAte2017,
                            inscricao ? largura(c).inscricao : largura(c).cancelamentoDesde2018);
}

// Inscription (13) and cancellation (14) differ in the order of their first
// two children and in their date.
void inscritoOuCancelado(ItemContexto &c, bool inscricao)
{
    const QString empenho = numeroEmpenho(c);
    c.trace(empenho);
    // The kind has to be settled before the liquidation number, which depends on it. Both are
    // worked out before abreItem, so an error row for the issue year is raised before the item
    // starts.
    const QString tipo = tipoRPDerivado(c);
    const QString liquidacao = inscricao ? liquidacaoInscrita(c, tipo, 13, s("INSCRIÇÃO DE RP"), true)
                                         : liquidacaoInscrita(c, tipo, 14, QStringLiteral("CANCELAMENTO DE RP"), false);
    // The date is checked as the row holds it, before the fallback below: an inscription without
    // DTREF is refused under the entry even though the file then shows 1 January.
    if (inscricao)
        c.verificaData(13, s("INSCRIÇÃO DE RP"), QStringLiteral("DTREF"), s("DA INSCRIÇÃO"));
    else
        c.verificaData(14, QStringLiteral("CANCELAMENTO DE RP"), QStringLiteral("DATA_XML"),
                       QStringLiteral("DO CANCELAMENTO"));
    QString quando;
    if (inscricao) {
        // Balances carried over before the year are inscribed on its first day.
        const QDate inicio(anoExercicio(c), 1, 1);
        const QDate ref = data(c, "DTREF");
        // For year 2023, a DTREF of 31/12/2022 or a missing one becomes 01/01/2023, while
        // 15/03/2023 is kept. isValid is tested first because an invalid date has no meaningful
        // order against `inicio`.
        quando = FormataDataXML(ref.isValid() && ref >= inicio ? ref : inicio);
    } else {
        quando = dataXML(c, "DATA_XML");
    }
    c.abreItem();
    // The children's order is part of the format, so the two branches cannot be merged into one
    // sequence.
    if (inscricao) {
        anoEmissao(c);
        unidade(c);
    } else {
        unidade(c);
        anoEmissao(c);
    }
    c.elemento(QStringLiteral("cc:numeroEmpenho"), empenho);
    c.elemento(QStringLiteral("cc:tipoRestPagar"), tipo);
    c.elemento(inscricao ? QStringLiteral("cc:dataInscricao") : QStringLiteral("cc:dataCancelamento"), quando);
    c.elemento(QStringLiteral("cc:numeroDocuLiquidacao"), liquidacao);
    c.contaContabil();
    c.fechaItem();
}
void inscricao(ItemContexto &c) { inscritoOuCancelado(c, true); }
void cancelamento(ItemContexto &c) { inscritoOuCancelado(c, false); }

void liquidacaoRP(ItemContexto &c, bool documentoHabil)
{
    const QString empenho = numeroEmpenho(c);
    c.trace(empenho);
    c.abreItem();
    unidade(c);
    anoEmissao(c);
    c.elemento(QStringLiteral("cc:numeroEmpenho"), empenho);
    // The kind goes out as recorded, without the fallback by account used for inscriptions;
    // verificaTipoRP at the end reports an empty one.
    c.elemento(QStringLiteral("cc:tipoRestPagar"), c.texto(QStringLiteral("NDOC_TIPO")));
    const QString numero = c.texto(QStringLiteral("NUMLIQ"));
    // The width table is asked with the commitment's issue year, not with the date of the
    // liquidation as in liquidacaoEmpenho.
    c.elemento(QStringLiteral("cc:numeroDocuLiquidacao"),
               largura(c).liquidacaoRP ? c.modulo.QntCaracterNumLiq(numero, c.texto(QStringLiteral("ANO_DOC")), 7)
                                       : FormataCodigo(numero, 7));
    c.elemento(QStringLiteral("cc:dataLiquidacao"), dataXML(c, "DATA_XML"));
    c.elemento(QStringLiteral("cc:tipoDocumento"), QStringLiteral("9"));
    // Layouts without this child get a writer built with false; the type of document above is
    // written in both cases.
    if (documentoHabil)
        c.elemento(QStringLiteral("cc:numeroDocuHabil"), c.texto(QStringLiteral("NDOC")));
    c.contaContabil();
    c.fechaItem();
    verificaTipoRP(c, 15, s("LIQUIDAÇÃO DE RP"));
}

void pagamentoRP(ItemContexto &c, Banco banco)
{
    const QString titulo = QStringLiteral("PAGAMENTO DE RP");
    const QString empenho = numeroEmpenho(c);
    c.trace(empenho);
    // The liquidation number by the year of the liquidation act (its
    // day/month/year text); none: the number as recorded.
    const QString ato = c.texto(QStringLiteral("ATO_DATA"));
    // ATO_DATA is text, so the year is cut out by position: "15/03/2016" gives "2016" from index
    // 6, and the number is then NUMLIQ at width 6. An act dated up to 2014 gives "1". The same
    // flag is passed twice because the layout makes no difference here between the years before
    // and after 2018.
    const QString liquidacao =
        ato.isEmpty() ? FormataCodigo(c.texto(QStringLiteral("NUMLIQ")), 7)
                      : liquidacaoPorAno(c,
                                         anoInteiro(c, ato.mid(6, 4), 16, titulo, ato,
                                                    s("DATA DO ATO DA LIQUIDAÇÃO INVÁLIDA (") + ato + u')'),
                                         largura(c).pagamentoRP, largura(c).pagamentoRP);
    c.abreItem();
    unidade(c);
    anoEmissao(c);
    c.elemento(QStringLiteral("cc:numeroEmpenho"), empenho);
    c.elemento(QStringLiteral("cc:tipoRestPagar"), c.texto(QStringLiteral("NDOC_TIPO")));
    c.elemento(QStringLiteral("cc:numeroDocuLiquidacao"), liquidacao);
    c.elemento(QStringLiteral("cc:numeroDocuPagamento"), FormataCodigo(c.texto(QStringLiteral("ORDPGSEQ")), 6));
    // Here the source check runs with the item already open, unlike in pagamento; it writes an
    // error row and adds nothing to the item's children.
    c.verificaGrupoFonte(16, titulo);
    fontePagamento(c);
    c.elemento(QStringLiteral("cc:codigoBanco"), codigoBanco(c));
    // The payment date stands between the bank code and the account, and the account comes before
    // the agency; pagamento uses another order, so the two sequences are not interchangeable.
    c.elemento(QStringLiteral("cc:dataPagamento"), dataXML(c, "DATA_XML"));
    elementoContaBancaria(c, banco);
    elementoAgencia(c, banco);
    elementoTipoConta(c, banco, 16, titulo);
    dadosPagamento(c, 16, titulo);
    c.contaContabil();
    c.fechaItem();
    verificaTipoRP(c, 16, titulo);
}

// --- (17) to (19) -----------------------------------------------------------------

// When the creditor's digits are sent: the document looks whole, the
// supplier register holds a taxpayer number for it, or always (older
// layouts: an empty document is an empty element).
enum class EnvioCredor { PeloTamanho, PeloFornecedor, Sempre };

// The document sent is taken from FORN_IDENT in the three modes; `envio` decides whether its
// digits go out or fourteen zeros.
void creditos(ItemContexto &c, EnvioCredor envio)
{
    const QString empenho = numeroEmpenho(c);
    c.trace(empenho);
    const QString doc = c.texto(QStringLiteral("FORN_IDENT"));
    c.abreItem();
    unidade(c);
    c.elemento(QStringLiteral("cc:numeroEmpenho"), empenho);
    c.elemento(QStringLiteral("cc:dataCredito"), dataXML(c, "DATAE"));
    // By size, a cleaned document of 11 characters is sent and one of 10 is not. By supplier, what
    // counts is that INSMF is filled, so this mode needs the head made in CreditosPeloFornecedor,
    // which adds that column.
    const bool envia = envio == EnvioCredor::Sempre           ? true
                       : envio == EnvioCredor::PeloFornecedor ? !LimpaTexto(c.texto(QStringLiteral("INSMF"))).isEmpty()
                                                              : LimpaTexto(doc).size() > 10;
    const QString credor = envia ? SoNumeros(doc) : kZerosDocumento;
    // A row that holds a document but goes out as zeros is refused here; in the mode Sempre an
    // empty document gives an empty element, not zeros.
    c.verificaDocumentoZerado(17, QStringLiteral("CREDITOS A PAGAR"), doc, credor);
    c.elemento(QStringLiteral("cc:cpfCnpjCredor"), credor);
    c.contaContabil();
    c.fechaItem();
}

// What sets types 18 and 19 apart, so that one function writes both. The four texts share one type
// and are filled by position: two of them swapped would still compile, putting a title where a
// column name belongs.
struct UnidadeTransferencia {
    int secao;
    const char *coluna, *titulo, *erro, *elemento;
};

void unidadeTransferencia(ItemContexto &c, const UnidadeTransferencia &u)
{
    c.trace();
    const QString unidade = c.texto(QString::fromLatin1(u.coluna));
    // A blank unit is reported under the entry, with the menu where the relation is filled in as
    // the solution; the item is written all the same.
    if (unidade.trimmed().isEmpty())
        c.erro(u.secao, s(u.titulo), c.sequencia, s(u.erro),
               QStringLiteral("INFORME NO MENU LATERAL \"RELACIONAMENTOS\" DAS TABELAS\" ITEM \"RELACIONAMENTO DAS "
                              "ENTIDADES (UG./UO.)\""));
    c.abreItem();
    c.elemento(QString::fromLatin1(u.elemento), FormataCodigo(unidade, 6));
    c.contaContabil();
    c.fechaItem();
}

const UnidadeTransferencia kRecebedor{18, "ORGAORECEBEDOR", "ORGÃO RECEBEDOR",
                                      "UNIDADE ORÇAMENTÁRIA DO RECEBEDOR INVÁLIDA", "cc:codigoUnidOrcaRecebedora"};
const UnidadeTransferencia kConcessor{19, "ORGAOCONCESSOR", "ORGÃO CONCESSOR",
                                      "UNIDADE ORÇAMENTÁRIA DO CONCESSOR INVÁLIDA", "cc:codigoUnidOrcaConcessora"};

// --- (20) ---------------------------------------------------------------------------

// The withholding kind and its creditor, with their checks: the accounts
// of consignations whose sixth and seventh characters are "01" carry them.
void retencaoCompetencia(ItemContexto &c, const QString &titulo, bool tipoExtra)
{
    const QString balco = c.balco();
    // The test is on positions counted from 0: account 218810102 starts with 2188 and has "01" at
    // index 5, so it is a withholding, while 218820101 has "01" there too and 218810201 has "02"
    // and is not.
    const bool retencao = (balco.startsWith(QLatin1String("2188")) || balco.startsWith(QLatin1String("2288")))
                          && balco.mid(5, 2) == QLatin1String("01");
    const QString doc = c.texto(QStringLiteral("FORN_IDENT"));
    QString tipoRetencao = c.texto(QStringLiteral("TIPO_RECURSO")).trimmed();
    // TIPO_ORB exists in the row when the head includes colunaTipoExtra, so the flag has to match
    // the head. It is a fallback: a filled TIPO_RECURSO wins.
    if (tipoRetencao.isEmpty() && tipoExtra)
        tipoRetencao = c.texto(QStringLiteral("TIPO_ORB")).trimmed();
    if (retencao && tipoRetencao.isEmpty())
        c.erro(20, titulo, c.sequencia, s("LANÇAMENTO SEM TIPO DE RETENCAO VALIDO!"),
               s("FAÇA O RELACIONAMENTO EXTRA, E GERE NOVAMENTE O VEDEZE/RURUV"));
    // Accounts that are not withholdings send "99" whatever kind the row holds. A withholding
    // sends the digits of its kind, so a missing kind gives an element without digits next to the
    // error row above.
    c.elemento(QStringLiteral("cc:tipoRetencao"), retencao ? SoNumeros(tipoRetencao) : QStringLiteral("99"));
    if (retencao && doc.size() < 11)
        c.erro(20, titulo, c.sequencia, s("LANÇAMENTO COM CPF/CNPJ INVALIDO!"),
               s("VERIFIQUE O CREDOR/FORNECEDORE NA EXTRA, E GERE NOVAMENTE O VEDEZE/RURUV"));
    // Length alone decides: 11 characters or more send their digits, fewer send zeros. This
    // applies to accounts outside the withholding test too, where a short document passes the
    // check above but is still seen by verificaDocumentoZerado if it is not empty.
    const QString credor = doc.size() >= 11 ? SoNumeros(doc) : kZerosDocumento;
    c.verificaDocumentoZerado(20, titulo, doc, credor);
    c.elemento(QStringLiteral("cc:cpfCnpjCredor"), credor);
}

void competencia(ItemContexto &c, bool tipoExtra, bool semRetencao)
{
    const QString titulo = QStringLiteral("COMPETENCIA");
    const QString balco = c.balco();
    const QString ndoc = c.texto(QStringLiteral("NDOC"));
    const QString anoDoc = c.texto(QStringLiteral("ANO_DOC"));
    // The year before the exercise stands in when the row has no issue year: for 2023 it is
    // "2022", used for the commitment's year and, if the date is missing as well, for the period.
    const QString anoAnterior = QString::number(anoExercicio(c) - 1);
    c.trace();
    c.abreItem();
    unidade(c);
    c.elemento(QStringLiteral("cc:anoEmisEmpenho"), anoDoc.isEmpty() ? anoAnterior : anoDoc);
    // On a 2188 account an NDOC beginning with D or R is refused, as a document that is not tied
    // to a commitment; the number is still written below.
    if (balco.startsWith(QLatin1String("2188")) && (ndoc.startsWith(u'D') || ndoc.startsWith(u'R')))
        c.erro(20, titulo, ndoc,
               s("LANÇAMENTO DE ABERTURA SEM CORRELACIONAMENTO DE EMPENHO VÁLIDO!  Nº VIDUDE = ") + c.sequencia,
               s("FAÇA O RELACIONAMENTO CORRETO"));
    c.elemento(QStringLiteral("cc:numeroEmpenho"), numeroEmpenho(c));
    c.atributoSupeFinanceiro(20, titulo);
    c.elemento(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));

    const QDate d = data(c, "DATA_XML");
    c.abre(QStringLiteral("cc:competencia"));
    // The period comes from the first source that exists. A DATA_XML of 10/04/2023 gives 2023 and
    // "04". Without it, ANO_DOC gives the year, and the month is "12" in the variant without
    // withholding or else the first two characters of the run's month setting. With neither, it is
    // December of the previous year.
    if (d.isValid()) {
        c.elemento(QStringLiteral("gen:ano"), d.toString(QStringLiteral("yyyy")));
        c.elemento(QStringLiteral("gen:mes"), d.toString(QStringLiteral("MM")));
    } else if (!anoDoc.isEmpty()) {
        c.elemento(QStringLiteral("gen:ano"), anoDoc);
        c.elemento(QStringLiteral("gen:mes"),
                   semRetencao ? QStringLiteral("12") : c.modulo.Geral().cboMesVIDUDE.left(2));
    } else {
        c.elemento(QStringLiteral("gen:ano"), anoAnterior);
        c.elemento(QStringLiteral("gen:mes"), QStringLiteral("12"));
    }
    c.fecha(QStringLiteral("cc:competencia"));

    // TIPOMOVIMENTO is made by the head, so a competence writer has to include one of the two
    // movement columns.
    c.elemento(QStringLiteral("cc:tipoRegiConsignacao"), c.texto(QStringLiteral("TIPOMOVIMENTO")));
    const QString numero = c.texto(QStringLiteral("NUMLIQ"));
    c.elemento(QStringLiteral("cc:numeroDocuLiquidacao"),
               largura(c).competencia ? c.modulo.QntCaracterNumLiq(numero, anoDoc, 7) : FormataCodigo(numero, 7));
    // Skipping the call drops the kind, the creditor and their checks together, for layouts whose
    // item has none of them.
    if (!semRetencao)
        retencaoCompetencia(c, titulo, tipoExtra);
    c.contaContabil();
    c.fechaItem();
}

QString agrupamentoNatureza()
{
    // Grouping uses the full expressions, as the non-summed columns of a grouped SELECT must
    // appear in GROUP BY. The trailing comma lets further columns follow.
    return ExpressaoNatureza() + QStringLiteral(", ") + ExpressaoTipo() + QStringLiteral(", ");
}

// (12) grouped by the type's columns and the head's class, if any; without
// grouping, one item per journal line.
EscritorItem escritorPagamento(const QString &cabeca, const QString &agrupamento, Banco banco, bool agrupa = true)
{
    // `banco` is captured by value because the writer is kept in a static and called long after
    // this function has returned. When `agrupa` is true, `cabeca` must be a summed head and
    // `agrupamento` must repeat its non-summed expressions.
    return {"PagamentoEmpenho",
            "cc:PagamentoEmpenho",
            QStringLiteral("12. PAGAMENTO DE EMPENHO "),
            -1,
            cabeca,
            {},
            agrupa,
            agrupamento,
            {},
            [banco](ItemContexto &c) { pagamento(c, banco); }};
}
EscritorItem escritorPagamentoRP(const QString &cabeca, Banco banco)
{
    return {"PagamentoRP",
            "cc:PagamentoRP",
            QStringLiteral("16. PAGAMENTO DE RP "),
            -1,
            cabeca,
            {},
            false,
            {},
            {},
            [banco](ItemContexto &c) { pagamentoRP(c, banco); }};
}

EscritorItem escritorCreditos(const QString &cabeca, EnvioCredor envio)
{
    // An empty `cabeca` means the plain CabecaItem; a mode that reads a further column has to
    // bring its own head.
    return {"CreditosAPagar",
            "cc:CreditosAPagar",
            QStringLiteral("17. CREDITOS A PAGAR "),
            -1,
            cabeca,
            {},
            false,
            {},
            {},
            [envio](ItemContexto &c) { creditos(c, envio); }};
}

// (11) summed by the type's columns, or one item per journal line.
EscritorItem escritorLiquidacao(bool agrupa)
{
    // Head and grouping change together: a summed amount needs the GROUP BY text, and the plain
    // head goes without one.
    return {"LiquidacaoEmpenho",
            "cc:LiquidacaoEmpenho",
            s("11. LIQUIDAÇÃO DE EMPENHO "),
            -1,
            agrupa ? CabecaItemSomada() : CabecaItem(),
            {},
            agrupa,
            agrupa ? agrupamentoNatureza() : QString(),
            {},
            liquidacao};
}

EscritorItem escritorLiquidacaoRP(bool documentoHabil)
{
    return {"LiquidacaoRP",
            "cc:LiquidacaoRP",
            s("15. LIQUIDAÇÃO DE RP "),
            -1,
            {},
            {},
            false,
            {},
            {},
            [documentoHabil](ItemContexto &c) { liquidacaoRP(c, documentoHabil); }};
}

} // namespace

// Liquidation, payment, unpaid-commitment, credit, transfer-unit and
// competence items: (11) to (20). Liquidations, payments and competences
// sum the entry's rows that agree on every listed column.
const EscritorItem *Execucao(int tipo)
{
    static const EscritorItem eLiquidacao = escritorLiquidacao(true);
    // The class is in both the head and the grouping, so payments of one entry from accounts of
    // different kinds stay separate items instead of being summed.
    static const EscritorItem ePagamento =
        escritorPagamento(CabecaItemSomada() + colunaClasse(),
                          agrupamentoNatureza() + expressaoClasse() + QStringLiteral(", "), Banco::Cortado);
    static const EscritorItem eInscricao{
        "InscricaoRP", "cc:InscricaoRP", s("13. INSCRIÇÃO DE RP "), -1, {}, {}, false, {}, {}, inscricao};
    static const EscritorItem eCancelamento{
        "CancelamentoRP", "cc:CancelamentoRP", QStringLiteral("14. CANCELAMENTO DE RP "), -1, {}, {}, false, {}, {},
        cancelamento};
    static const EscritorItem eLiquidacaoRP = escritorLiquidacaoRP(true);
    static const EscritorItem ePagamentoRP = escritorPagamentoRP(CabecaItem() + colunaClasse(), Banco::Cortado);
    static const EscritorItem eCreditos = escritorCreditos({}, EnvioCredor::PeloTamanho);
    static const EscritorItem eRecebedor{"UnidOrcamentariaRecebedor",
                                         "cc:UnidOrcamentariaRecebedor",
                                         QStringLiteral("18. ORGAO RECEBEDOR "),
                                         -1,
                                         {},
                                         {},
                                         false,
                                         {},
                                         {},
                                         [](ItemContexto &c) { unidadeTransferencia(c, kRecebedor); }};
    static const EscritorItem eConcessor{"UnidOrcamentariaConcesso",
                                         "cc:UnidOrcamentariaConcesso",
                                         QStringLiteral("19. ORGAO CONCESSOR "),
                                         -1,
                                         {},
                                         {},
                                         false,
                                         {},
                                         {},
                                         [](ItemContexto &c) { unidadeTransferencia(c, kConcessor); }};
    // The grouping names positions in the SELECT list: nature is 1, type 2, the amount 3 and the
    // movement 4. Position 3 is left out because a sum cannot be grouped by, so a column added or
    // moved in the head changes what these numbers mean.
    static const EscritorItem eCompetencia{"Competencia",
                                           "cc:Competencia",
                                           QStringLiteral("20. COMPETENCIA "),
                                           -1,
                                           CabecaItemSomada() + colunaTipoMovimento(),
                                           {},
                                           true,
                                           QStringLiteral("1,2,4,"),
                                           {},
                                           [](ItemContexto &c) { competencia(c, false, false); }};
    // The pointers refer to statics and stay valid for the rest of the program; the caller does
    // not own them. Null means there is no writer here for that number.
    switch (tipo) {
    case 11: return &eLiquidacao;
    case 12: return &ePagamento;
    case 13: return &eInscricao;
    case 14: return &eCancelamento;
    case 15: return &eLiquidacaoRP;
    case 16: return &ePagamentoRP;
    case 17: return &eCreditos;
    case 18: return &eRecebedor;
    case 19: return &eConcessor;
    case 20: return &eCompetencia;
    default: return nullptr;
    }
}

QString ExpressaoClassePelaConta()
{
    // Without an alias, since it serves both the SELECT list and GROUP BY. Accounts starting
    // 111115 or 11441 give '2', others '1': 111115000 is '2' and 111111900 is '1'.
    return QStringLiteral("IIF(CONDIA_ORB.BALCO LIKE '111115%' OR CONDIA_ORB.BALCO LIKE '11441%', '2', '1')");
}

const EscritorItem *ClassePelaConta(int tipo)
{
    const QString coluna = QStringLiteral("   ") + ExpressaoClassePelaConta() + QStringLiteral(" AS CLASSQZ, ");
    static const EscritorItem ePagamento =
        escritorPagamento(CabecaItemSomada() + coluna,
                          agrupamentoNatureza() + ExpressaoClassePelaConta() + QStringLiteral(", "), Banco::Cortado);
    static const EscritorItem ePagamentoRP = escritorPagamentoRP(CabecaItem() + coluna, Banco::Cortado);
    // A variant covers the types that differ from the common writers; null for the other numbers,
    // with no fallback to Execucao from here.
    switch (tipo) {
    case 2: return DomicilioPelaConta();
    case 12: return &ePagamento;
    case 16: return &ePagamentoRP;
    default: return nullptr;
    }
}

const EscritorItem *CompetenciaPorLinha(bool tipoExtra, bool semRetencao)
{
    // Head and lambda are built from the same `extra` flag, so TIPO_ORB is looked up in a row
    // exactly when the query selects it. There is no grouping, so the movement is written per
    // journal line.
    static const auto escritor = [](bool extra, bool semRet) {
        return EscritorItem{"Competencia",
                            "cc:Competencia",
                            QStringLiteral("20. COMPETENCIA "),
                            -1,
                            CabecaItem() + colunaTipoMovimentoSemEstorno() + (extra ? colunaTipoExtra() : QString()),
                            {},
                            false,
                            {},
                            {},
                            [extra, semRet](ItemContexto &c) { competencia(c, extra, semRet); }};
    };
    static const EscritorItem comExtra = escritor(true, false);
    static const EscritorItem semExtra = escritor(false, false);
    static const EscritorItem ate2021 = escritor(false, true);
    // `semRetencao` takes precedence: with it, `tipoExtra` has no effect, as the withholding kind
    // is not written at all.
    return semRetencao ? &ate2021 : tipoExtra ? &comExtra : &semExtra;
}

const EscritorItem *BancoCadastro(int tipo, bool agrupa)
{
    // No class in the head: the kind comes from the line or the register.
    static const EscritorItem ePagamento =
        escritorPagamento(CabecaItemSomada(), agrupamentoNatureza(), Banco::Cadastro);
    // The empty head stands for the plain CabecaItem, whose amount is not summed, which is what a
    // query without grouping needs.
    static const EscritorItem ePagamentoPorLinha = escritorPagamento({}, {}, Banco::Cadastro, false);
    static const EscritorItem ePagamentoRP = escritorPagamentoRP({}, Banco::Cadastro);
    switch (tipo) {
    case 2: return DomicilioCadastro();
    case 12: return agrupa ? &ePagamento : &ePagamentoPorLinha;
    case 16: return &ePagamentoRP;
    default: return nullptr;
    }
}

const EscritorItem *CreditosPeloFornecedor()
{
    // One row of the register at most, one with a number first: a join
    // would repeat the item for a supplier registered twice.
    static const EscritorItem e = escritorCreditos(
        CabecaItem()
            + QStringLiteral("    (SELECT FIRST 1 DESFOR.INSMF FROM DESFOR WHERE DESFOR.AUDESP_NUMERO = "
                             "CONDIA_ORB.FORN_IDENT")
            + CondicaoCliente(QStringLiteral("DESFOR"))
            + QStringLiteral(" ORDER BY IIF(TRIM(COALESCE(DESFOR.INSMF, '')) = '', 1, 0), DESFOR.CODIF) AS INSMF, "),
        EnvioCredor::PeloFornecedor);
    // In the query above, suppliers with a filled INSMF sort first (0 before 1) and then by CODIF,
    // so a blank duplicate cannot hide a registered number. INSMF decides whether the document is
    // sent; the digits still come from FORN_IDENT.
    return &e;
}

const EscritorItem *CreditosSoDigitos()
{
    static const EscritorItem e = escritorCreditos({}, EnvioCredor::Sempre);
    return &e;
}

const EscritorItem *LiquidacaoEmpenho(bool agrupa)
{
    static const EscritorItem somada = escritorLiquidacao(true);
    static const EscritorItem porLinha = escritorLiquidacao(false);
    // Two writers kept side by side, so that layouts with and without summing can be exported in
    // the same process without rebuilding either.
    return agrupa ? &somada : &porLinha;
}

const EscritorItem *LiquidacaoRP(bool documentoHabil)
{
    static const EscritorItem com = escritorLiquidacaoRP(true);
    static const EscritorItem sem = escritorLiquidacaoRP(false);
    return documentoHabil ? &com : &sem;
}

} // namespace orb::exporta::itens
