/*
 * Builds three sections under the CadastrosAuxiliares node, each with a SecaoArquivo that collects
 * errors, counts rows and is closed at the end. For bank accounts, the classification of the cash
 * accounts is checked first, then PeriodoContasBancarias leaves the row filter in the member
 * FILTRA_DATA and tells whether a cash row is added. Reconciliation and suppliers first fill their
 * staging tables, for January if it has no rows yet and then for the current period, and read that
 * period back. The rules in m_regras choose between the layouts' variants of class, account format
 * and optional elements. An error is recorded in the section and in most cases does not keep the
 * row from being written.
 */
#include "export/SolucoesContas.h"
#include "export/layouts/common/ModuloAnual.h"
#include "export/layouts/common/RegistrosXml.h"
#include "platform/dataset/DataSetError.h"

// The bank accounts, the bank reconciliation and the suppliers of
// CadastrosAuxiliares.xml; the last two are written from their staging.

namespace orb::exporta {

namespace {

using orb::Value;

QString u8(const char *s) { return QString::fromUtf8(s); }

// The cash account's code. VerificaContaBancaria compares the digits of a code with it exactly,
// while the SQL here also accepts longer codes that begin with it.
const char *const kCaixa = "111110100";

// The check digit: from the account with its digit when there is one, else
// from the account's digits.
QString digitoVerificador(const QString &contac, const QString &conta)
{
    // Keeps digits, hyphens and a capital X, so that dots and blanks cannot be taken for the
    // digit.
    QString resto;
    for (QChar c : (contac.isEmpty() ? conta : contac))
        if (c == u'-' || c == u'X' || (c >= u'0' && c <= u'9'))
            resto += c;
    // Without a hyphen the last character kept is the digit: "12345X" gives "X".
    const qsizetype hifen = resto.indexOf(u'-');
    if (hifen < 0)
        return resto.isEmpty() ? QString() : resto.right(1);
    // The one character after the first hyphen: "12345-6" and "12345-67" both give "6".
    if (hifen + 1 < resto.size())
        return resto.mid(hifen + 1, 1);
    // A hyphen at the end has nothing behind it, so the character before it is taken: "12345-"
    // gives "5". A lone hyphen gives an empty text.
    return hifen > 0 ? resto.mid(hifen - 1, 1) : QString();
}

// Digits of the account, their last 10, to 10 places.
QString numeroConta(const QString &conta) { return FormataCodigo(Direita(SoNumeros(conta), 10), 10); }

} // namespace

// Returns an SQL expression, not a value; tabela is the table name or alias that the calling query
// uses for the account.
QString TdmGeralAnual::ExpressaoClasseConta(const QString &tabela) const
{
    // The class follows from the account code alone: 111115 and 11441 prefixes give '2',
    // everything else '1', a null code included, since neither LIKE is then true.
    if (m_regras.classeConta == RegrasLayout::ClasseConta::PeloBalcoOrb)
        return QStringLiteral("IIF(%1.BALCO_ORB LIKE '111115%' OR %1.BALCO_ORB LIKE '11441%', '2', '1')").arg(tabela);
    // A null class becomes 'X', a mark that ConciliacaoBancaria refuses when it finds it in the
    // staging.
    if (m_regras.classeConta == RegrasLayout::ClasseConta::ComoGravada)
        return QStringLiteral("COALESCE(%1.CLASSQZ, 'X')").arg(tabela);
    // Classes 5 and 6 become 1 and 2 and others pass unchanged. A null stays null, reads as empty
    // and is reported by VerificaContaBancaria.
    return QStringLiteral("CASE WHEN %1.CLASSQZ = '5' THEN '1' WHEN %1.CLASSQZ = '6' THEN '2' ELSE %1.CLASSQZ END")
        .arg(tabela);
}

// Records an error for each cash account whose class is not '0', then lets the user stop the
// export. A null class is not listed, because its comparison gives null.
void TdmGeralAnual::VerificaClasseCaixa(SecaoArquivo &s)
{
    TudmGeral &g = Geral();
    orb::db::Connection &c = *m_ctx.conexao;
    const QString filtro = g.FiltroEmpresa(QStringLiteral("DESCON.EMPRESA"));
    // A cash account with a bank classification spoils the journal's items.
    // The class is text: compared as a number, one empty class would make
    // the database refuse the whole statement.
    const Consulta caixas(
        c, QStringLiteral("SELECT DESCON.CONTA, DESCON.RECUR, DESCON.EMPRESA, DESCON.CLASSQZ from DESCON "
                          "where DESCON.BALCO_ORB LIKE '111110100%' AND TRIM(DESCON.CLASSQZ) <> '0' ")
               + filtro + g.FiltroCliente(QStringLiteral("DESCON")));
    for (int i = 0; i < caixas.linhas(); ++i)
        s.Erro(caixas.texto(i, QStringLiteral("CONTA")),
               u8("CLASSIF. QZ INVÁLIDA PARA CONTA CAIXA, ENTIDADE [") + caixas.texto(i, QStringLiteral("EMPRESA"))
                   + u']',
               SolucaoContaCaixa());
    // The question comes once, after the loop, and not at all when no account was listed. A yes
    // leaves through EAbort, past the rest of the calling section; otherwise the export goes on
    // with the errors recorded.
    if (!caixas.vazia()
        && g.Pergunta(u8("Erro na Classificação da Conta Caixa, Será Necessário Corrigir e Relançar o Diário.\r\n\r\n"
                         "Deseja Interromper a Geração dos Arquivos?"),
                      QStringLiteral(" Aviso")))
        throw orb::ds::EAbort();
}

// Records errors and returns nothing, so the caller still decides whether the row is written. Used
// by both versions of the bank account section.
void TdmGeralAnual::VerificaContaBancaria(SecaoArquivo &s, const QString &conta, const QString &balco,
                                          const QString &banco, const QString &agencia, const QString &recur,
                                          const QString &classe)
{
    // Cash has to leave first: its bank is '000', which the next check would refuse.
    if (SoNumeros(balco) == QLatin1String(kCaixa))
        return;
    const QString solucao = SolucaoContaBancaria();
    const QString digitosBanco = SoNumeros(banco);
    // Refuses a bank number made of zeros: "000" is reported and "001" is not. A bank without
    // digits is not reported here.
    if (!digitosBanco.isEmpty() && digitosBanco.toLongLong() == 0)
        s.Erro(conta, QStringLiteral("NUMERO DO BANCO INVALIDO"), solucao);
    if (agencia.isEmpty())
        s.Erro(conta, QStringLiteral("NUMERO DA AGENCIA INVALIDO"), solucao);
    // The title needs at least five characters; "CAIXA" is just long enough.
    if (recur.isEmpty() || recur.size() < 5)
        s.Erro(conta, QStringLiteral("TITULO DA CONTA INVALIDO"), solucao);
    if (classe.isEmpty())
        s.Erro(conta, u8("CLASSIF. QZ NÃO INFORMADA"), solucao);
}

// Does two jobs: it sets FILTRA_DATA for the account query and returns whether the cash row
// belongs in the section. Callers must run it before they read FILTRA_DATA. Cash accounts are kept
// out of the filter because the callers add them as one fixed row through a UNION.
bool TdmGeralAnual::PeriodoContasBancarias()
{
    TudmGeral &g = Geral();
    // January lists the accounts whatever their insertion date, and the cash row with them.
    if (Janeiro()) {
        FILTRA_DATA = QStringLiteral(" WHERE DESCON.BALCO_ORB NOT LIKE '111110100%' ")
                      + g.FiltroCliente(QStringLiteral("DESCON"));
        return true;
    }
    // Begins with AND because it follows the condition on BALCO_ORB in both statements. Sharing it
    // makes the bank accounts and the count of cash accounts cover the same dates.
    const QString periodo = QStringLiteral(" AND (DESCON.DT_INSERIR_CORVALIA >= ") + g.sDtIni
                            + QStringLiteral(" AND DESCON.DT_INSERIR_CORVALIA<= ") + g.sDtFim + QStringLiteral(")");
    FILTRA_DATA = QStringLiteral(" WHERE DESCON.BALCO_ORB NOT LIKE '111110100%'") + periodo
                  + g.FiltroCliente(QStringLiteral("DESCON"));
    // Outside January the cash row goes out when at least one cash account was inserted in the
    // period.
    return m_ctx.conexao
               ->scalar(QStringLiteral("SELECT COUNT(*) AS TOT FROM DESCON WHERE DESCON.BALCO_ORB LIKE '111110100%'")
                        + periodo + g.FiltroCliente(QStringLiteral("DESCON")))
               .toInt()
           > 0;
}

// Selects the distinct accounts first, then looks up title and digit account by account, checks
// the row and writes it.
void TdmGeralAnual::CadastroDazaru()
{
    TudmGeral &g = Geral();
    orb::db::Connection &c = *m_ctx.conexao;
    SecaoArquivo s(*this, QStringLiteral("CadastroContaBancaria"), QStringLiteral("CadastrosAuxiliares"),
                   u8("5. CADASTRO DE CONTA BANCÁRIA"), 5, QStringLiteral("CADASTRO DE CONTA BANCARIA"));
    const QString solucao = SolucaoContaBancaria();
    const QString filtro = g.FiltroEmpresa(QStringLiteral("DESCON.EMPRESA"));

    VerificaClasseCaixa(s);
    // This call sets FILTRA_DATA, which the query below reads. The five columns have to match that
    // query in number and order.
    const QString caixa =
        PeriodoContasBancarias()
            ? QStringLiteral("UNION SELECT   '0000000000' AS CONTA,   '000' AS BANCO,   '0000' AS AGENCIA,  "
                             "'111110100' AS BALCO_ORB,  '0' AS CLASSQZ FROM CADCLI ")
                  + g.FiltroCliente(QStringLiteral("CADCLI"), QStringLiteral("WHERE"))
            : QString();
    // DISTINCT covers number, bank, branch, code and class, so records that agree in these five
    // give one element. The title is left out on purpose of the row count: two titles for one
    // account would make two rows.
    const Consulta q(c, QStringLiteral("SELECT DISTINCT  (select x.numero from pega_numero(descon.conta) x) conta,   "
                                       "DESCON.BANCO,   replace(DESCON.AGENCIA,'-','') agencia, DESCON.BALCO_ORB,   ")
                            + ExpressaoClasseConta(QStringLiteral("DESCON"))
                            + QStringLiteral(" AS CLASSQZ   FROM DESCON ") + FILTRA_DATA + filtro + caixa);
    if (!s.Linhas(q.linhas()))
        return;

    // The title and the account with its digit, of exactly this account of
    // the exported entities (the cash row: of their cash account).
    const QString entidade = g.FiltroEmpresa(QStringLiteral("D.EMPRESA"));
    // Compares through pega_numero, as the query above does, so the number read there finds its
    // record again. Of several records the lowest key wins.
    auto tituloBanco =
        c.prepare(QStringLiteral("SELECT FIRST 1 D.RECUR, D.CONTAC FROM DESCON D WHERE (select x.numero from "
                                 "pega_numero(D.CONTA) x) = :CONTA AND D.BALCO_ORB = :BALCO ")
                  + entidade + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral(" ORDER BY D.PK_DESCON"));
    // Takes no account number: the cash row carries ten fixed zeros, which need not be the number
    // of the recorded cash account.
    auto tituloCaixa =
        c.prepare(QStringLiteral("SELECT FIRST 1 D.RECUR, D.CONTAC FROM DESCON D WHERE D.BALCO_ORB "
                                 "STARTING WITH :BALCO ")
                  + entidade + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral(" ORDER BY D.PK_DESCON"));

    for (int i = 0; i < q.linhas(); ++i) {
        const QString conta = q.texto(i, QStringLiteral("CONTA")).trimmed();
        const QString banco = q.texto(i, QStringLiteral("BANCO")).trimmed();
        const QString agencia = q.texto(i, QStringLiteral("AGENCIA")).trimmed();
        const QString balco = q.texto(i, QStringLiteral("BALCO_ORB")).trimmed();
        const QString classe = q.texto(i, QStringLiteral("CLASSQZ")).trimmed();
        // An account without a number is reported and counted, but gets no element and no lookup.
        if (conta.isEmpty()) {
            s.Erro(conta, u8("CONTA INVÁLIDA, DEVE TER MAIS DE 1 DIGITO NUMERICO"), solucao);
            s.Conta();
            continue;
        }
        QString recur, contac;
        {
            const bool ehCaixa = balco == QLatin1String(kCaixa);
            auto &st = ehCaixa ? tituloCaixa : tituloBanco;
            // The statements are prepared once and reused for each row, so the values of the row
            // before are cleared first.
            st->clearParams();
            st->setParam(QStringLiteral("BALCO"), Value(balco));
            // The cash statement has no CONTA parameter to set.
            if (!ehCaixa)
                st->setParam(QStringLiteral("CONTA"), Value(conta));
            orb::db::Cursor cur = st->open();
            // Without a record both texts stay empty: a bank account is then reported for its
            // title, and the digit is taken from the account number.
            if (cur.next()) {
                recur = cur.value(0).toString();
                contac = cur.value(1).toString().trimmed();
            }
            cur.close();
        }
        VerificaContaBancaria(s, conta, balco, banco, agencia, recur, classe);
        // One digit, such as "7", is reported here and the element still follows; the empty
        // account was dealt with above.
        if (conta.size() < 2)
            s.Erro(conta, u8("CONTA INVÁLIDA, DEVE TER MAIS DE 1 DIGITO NUMERICO"), solucao);

        orb::xml::Element e = NodeCadastrosAuxiliares.addChild(QStringLiteral("CadastroContaBancaria"));
        Filho(e, "codigoBanco", FormataCodigo(banco, 3));
        // The query has already removed the hyphen, so "1234-5" arrives as "12345" and goes out as
        // "1234".
        Filho(e, "codigoAgencia", FormataCodigo(agencia.left(4), 4));
        // At most the last ten digits: "001234567890" becomes "1234567890".
        Filho(e, "numeroContBancaria", numeroConta(conta));
        Filho(e, "tipoContBancaria", classe);
        Filho(e, "descricaoContBancaria",
              banco == QLatin1String("000") ? QStringLiteral("CONTA CAIXA") : LimpaTexto(recur));
        Filho(e, "digitoVerificador", digitoVerificador(contac, SoNumeros(conta)));
        s.Conta();
    }
    s.Fecha();
}

// Stages the reconciliation, then exports the rows of the current period. January's rows are
// staged when missing but are not read here unless January is the period.
void TdmGeralAnual::ConciliacaoBancaria()
{
    TudmGeral &g = Geral();
    orb::db::Connection &c = *m_ctx.conexao;
    SecaoArquivo s(*this, QStringLiteral("ConciliacaoBancaria"), QStringLiteral("CadastrosAuxiliares"),
                   QStringLiteral("7. CONCILIACAOBANCARIA"), 7, u8("CONCILIAÇÃO BANCARIA"));
    const Value empresa(g.Empresa);
    const QString janeiro = QStringLiteral("01.") + m_ctx.exercicio;
    // MAX(ID) is null without rows, so 0 means that January has not been staged for this entity.
    const Value jaTem =
        c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID),0) AS TOT FROM VIDUDE_CONCILIA WHERE REF = :REF "
                                "AND EMPRESA = :EMPRESA")
                     + g.FiltroCliente(QString()),
                 {{QStringLiteral("REF"), Value(janeiro)}, {QStringLiteral("EMPRESA"), empresa}});
    bool gravou = true;
    if (jaTem.toInt64() == 0)
        gravou = GRAVA_ConciliacaoBancaria(janeiro, g.Empresa) && gravou;
    const QString referencia = Referencia();
    // The current period is staged on every run, whatever is there already. The call stands left
    // of && so that it still runs when January's staging has failed.
    gravou = GRAVA_ConciliacaoBancaria(referencia, g.Empresa) && gravou;
    // A failed staging marks the section's state, and the rows that are there are still exported.
    if (!gravou)
        s.estado = QStringLiteral("0");
    g._lblStatusCaption = QStringLiteral("7. CONCILIACAOBANCARIA");

    // Ordered by ID because the ID is written as the sequence number.
    const Consulta q(
        c,
        QStringLiteral("SELECT C.\"BANCO\", REPLACE(C.\"AGENCIA\",'-','') AGENCIA, C.\"CONTA\",  C.TIPOCONTA, "
                       "C.ID, C.TIPOCONCILIA, C.DESCRICAO, C.DATAFATO, C.CHEQUE, C.DOC, C.VALOR,  C.SALDOBAN, "
                       "C.SALDOCON FROM VIDUDE_CONCILIA C WHERE C.REF = :REF AND C.EMPRESA = :EMPRESA ")
            + g.FiltroCliente(QStringLiteral("C")) + QStringLiteral(" ORDER BY C.ID"),
        {{QStringLiteral("REF"), Value(referencia)}, {QStringLiteral("EMPRESA"), empresa}});
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        const QString banco = q.texto(i, QStringLiteral("BANCO")).trimmed();
        const QString conta = q.texto(i, QStringLiteral("CONTA")).trimmed();
        const QString tipoConta = q.texto(i, QStringLiteral("TIPOCONTA")).trimmed();
        // The bank is brought to three places before the comparison, so "0" counts as cash like
        // "000".
        const bool caixa = FormataCodigo(banco, 3) == QLatin1String("000");
        // The court refuses an item without its account's kind, as it
        // refuses the "X" of the layouts that stage the class as recorded.
        if (tipoConta == QLatin1String("X") || (!caixa && tipoConta.isEmpty()))
            s.Erro(conta, u8("CLASSIF. QZ NÃO INFORMADA"), SolucaoContaBancaria());
        orb::xml::Element e = NodeCadastrosAuxiliares.addChild(QStringLiteral("ConciliacaoBancaria"));
        Filho(e, "codigoBanco", banco);
        const QString agencia = q.texto(i, QStringLiteral("AGENCIA")).trimmed();
        // Either the branch as recorded or its last four characters: "001234" gives "1234". The
        // same rule decides the format of the account number.
        Filho(e, "codigoAgencia",
              m_regras.contaConciliacaoComoGravada ? agencia : FormataCodigo(Direita(agencia, 4), 4));
        Filho(e, "numeroContBancaria", m_regras.contaConciliacaoComoGravada ? conta : numeroConta(conta));
        // Cash goes out as "0" whatever was staged, although a staged "X" has already been
        // reported above.
        Filho(e, "tipoContBancaria", caixa ? QStringLiteral("0") : tipoConta);
        Filho(e, "numeroSequencial", FormataCodigo(q.texto(i, QStringLiteral("ID")), 8));
        Filho(e, "tipoConcBancaria", q.texto(i, QStringLiteral("TIPOCONCILIA")).trimmed());
        // The text is filled up for 50 places and then cut, so a longer description cannot exceed
        // them.
        Filho(e, "descricaoSobrValoConciliado",
              CompletaHistorico(TextoHistorico(q.texto(i, QStringLiteral("DESCRICAO"))), 50).left(50));
        Filho(e, "dataFatoConciliado", FormataDataXML(q.data(i, QStringLiteral("DATAFATO"))));
        Filho(e, "numeroChequeDocumento", q.texto(i, QStringLiteral("CHEQUE")).trimmed());
        Filho(e, "numeroDocDebiAutomatico", q.texto(i, QStringLiteral("DOC")).trimmed());
        Filho(e, "valorConciliado", EspacosDireita(16, Valor16(q.valor(i, QStringLiteral("VALOR")).toDecimal())));
        // The two month-end balances exist in some layouts only; without the rule their elements
        // are left out, not written empty.
        if (Regras().saldosConciliacao) {
            Filho(e, "saldoExtrBancNoUltiDiaMes",
                  EspacosDireita(16, Valor16(q.valor(i, QStringLiteral("SALDOBAN")).toDecimal())));
            Filho(e, "saldoContNoUltiDiaMes",
                  EspacosDireita(16, Valor16(q.valor(i, QStringLiteral("SALDOCON")).toDecimal())));
        }
        s.Conta();
    }
    s.Fecha();
}

// Stages the suppliers and exports the current period's rows. The result is tracked in
// g.StatusFornecedores and copied to the section only at the end.
void TdmGeralAnual::Fornecedores()
{
    TudmGeral &g = Geral();
    orb::db::Connection &c = *m_ctx.conexao;
    SecaoArquivo s(*this, QStringLiteral("Fornecedor"), QStringLiteral("CadastrosAuxiliares"),
                   QStringLiteral("10. FORNECEDORES"), 10, QStringLiteral("FORNECEDORES"));
    // Set before the staging, which may change it; setting it later would wipe out a refusal.
    g.StatusFornecedores = QStringLiteral("1");
    const Value empresa(g.Empresa);
    const QString janeiro = QStringLiteral("01.") + m_ctx.exercicio;
    const Value n = c.scalar(QStringLiteral("SELECT count(*) AS TOT FROM VIDUDE_FORNECEDOR WHERE REF = :REF AND "
                                            "EMPRESA = :EMPRESA")
                                 + g.FiltroCliente(QString()),
                             {{QStringLiteral("REF"), Value(janeiro)}, {QStringLiteral("EMPRESA"), empresa}});
    // January is staged once, when it has no rows for this entity; the current period is staged on
    // every run.
    if (n.toInt() == 0)
        GRAVA_Fornecedores(janeiro);
    const QString referencia = Referencia();
    GRAVA_Fornecedores(referencia);
    g._lblStatusCaption = QStringLiteral("10. FORNECEDORES");

    const Consulta q(c,
                     QStringLiteral("SELECT * FROM VIDUDE_FORNECEDOR WHERE REF = :REF AND EMPRESA = :EMPRESA ")
                         + g.FiltroCliente(QString()) + QStringLiteral(" ORDER BY CPFCNPJ"),
                     {{QStringLiteral("REF"), Value(referencia)}, {QStringLiteral("EMPRESA"), empresa}});
    if (q.vazia()) {
        // With no supplier in the period the state becomes "3", replacing whatever the staging had
        // left.
        g.StatusFornecedores = QStringLiteral("3");
    } else {
        // The staging's refusals decide the state; the count is this section's.
        const QString estado = g.StatusFornecedores;
        s.Inicia(q.linhas());
        // Put back after Inicia, so that opening the section cannot replace the state left by the
        // staging.
        g.StatusFornecedores = estado;
        static const QString zeros(14, u'0');
        for (int i = 0; i < q.linhas(); ++i) {
            const QString documento = VALIDA_CPF_CNPJ(q.texto(i, QStringLiteral("CPFCNPJ")));
            // A document of fourteen zeros forces type "3", whatever type was staged.
            const QString tipo =
                documento != zeros ? q.texto(i, QStringLiteral("TIPO")).trimmed() : QStringLiteral("3");
            orb::xml::Element f = NodeCadastrosAuxiliares.addChild(QStringLiteral("Fornecedor"));
            Filho(f, "cpfCnpjCredor", documento);
            Filho(f, "nomeDenoOuRazaJuridica", q.texto(i, QStringLiteral("NOME")));
            orb::xml::Element end = f.addChild(QStringLiteral("endereco"));
            Filho(end, "gen:logradouro", q.texto(i, QStringLiteral("ENDERECO")));
            Filho(end, "gen:numero", q.texto(i, QStringLiteral("NUMERO")));
            Filho(end, "gen:complemento", QStringLiteral("SEM COMPLEMENTO"));
            Filho(end, "gen:bairro", q.texto(i, QStringLiteral("BAIRRO")));
            Filho(end, "gen:numeroCep", q.texto(i, QStringLiteral("CEP")));
            Filho(end, "gen:municipio", q.texto(i, QStringLiteral("CIDADE")));
            Filho(end, "gen:estado", q.texto(i, QStringLiteral("UF")));
            Filho(end, "gen:telefoneFixo", q.texto(i, QStringLiteral("FONE")));
            // The staging row is read for one telephone, FONE, which fills both the fixed and the
            // mobile element.
            Filho(end, "gen:telefoneCelular", q.texto(i, QStringLiteral("FONE")));
            Filho(f, "tipoCredor", tipo);
            const bool nacional =
                tipo == QLatin1String("1") || tipo == QLatin1String("2") || tipo == QLatin1String("3");
            // Layouts with this element get 44 zeros for types 1, 2 and 3, and an empty text for
            // other types.
            if (m_regras.fornecedorEstrangeiro)
                Filho(f, "identificadorFornEstrangeiro",
                      nacional ? ZerosEsquerdaFixo(QStringLiteral("0"), 44) : QString());
            s.Conta();
        }
    }
    // Has to come before Fecha, and holds for both branches: "3" without rows, otherwise the state
    // kept from the staging.
    s.estado = g.StatusFornecedores;
    s.Fecha();
}

} // namespace orb::exporta
