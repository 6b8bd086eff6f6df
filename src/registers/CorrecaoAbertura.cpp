/*
 * Brings the opening entries of the journal table CONDIA_ORB into line with the register and
 * execution tables, in three corrections of one pattern. Analisa reads both sides, matches them in
 * memory by a text key and fills client datasets with the disagreements; Corrige works from those
 * lists, so Analisa has to run first. Bank-account types and deduction creditors become
 * AlteracaoDiario entries, which ConfirmaAlteracoes counts for the user and GravaAlteracoes writes
 * and logs under one EscritaAtomica. The units of carried-over commitments are updated, and
 * settled entries deleted, by statements of their own.
 */
#include "registers/CorrecaoAbertura.h"

#include "core/Dialogs.h"
#include "core/LogDBClasse.h"
#include "export/Formatacao.h"
#include "platform/db/Transacoes.h"
#include "registers/CorrecaoComum.h"

#include <QHash>
#include <QSet>

using orb::Decimal;
using orb::Value;
using orb::db::EscritaAtomica;
using orb::ds::FieldType;

namespace orb::registros {

namespace {

const QString kCorrigido = QStringLiteral("Correção Executada Com Sucesso!");
const QString kAnaliseComDiferencas = QStringLiteral("Analise Concluída com Sucesso, Veja as Diferênças!");

// Trimmed because the result goes into match keys and comparisons, where padding on one side alone
// would make equal values differ.
QString texto(const orb::db::ResultSet &r, std::size_t linha, const char *coluna)
{
    return r.value(linha, QLatin1String(coluna)).toString().trimmed();
}

// A list held in the user's scratch folder: it is written there when it
// closes, so the last analysis can be looked at afterwards.
void preparaLista(orb::ds::ClientDataSet &cds, const char *arquivo)
{
    cds.createDataSet();
    // A null arquivo leaves the list in memory only, with no file behind it.
    if (arquivo)
        cds.setFileName(PastaTemporariaUsuario() + QLatin1String(arquivo));
}

// tamanho is the text length and is passed as 0 for integers. titulo is decoded as UTF-8 because
// the captions carry accents; without one the field keeps its own label.
void campo(orb::ds::ClientDataSet &cds, const char *nome, FieldType tipo, int tamanho, const char *titulo = nullptr)
{
    orb::ds::Field &f = cds.addField(QLatin1String(nome), tipo, tamanho);
    if (titulo)
        f.setDisplayLabel(QString::fromUtf8(titulo));
}

// Closing writes the list to its file; a folder that cannot take it loses
// only the copy.
void fechaLista(orb::ds::ClientDataSet &cds) noexcept
{
    // Called from destructors and itself noexcept: an exception leaving here would end the
    // program, so a failed write is swallowed.
    try {
        cds.close();
    } catch (const std::exception &) {
    }
}

void esvazia(orb::ds::ClientDataSet &cds)
{
    // Leaves the list open and empty whether it was closed or still held the rows of an earlier
    // analysis.
    if (!cds.active())
        cds.createDataSet();
    cds.emptyDataSet();
}

// Each name must be a field the constructor added with campo. The record is posted at once, so the
// caller can add the next one without further steps.
void acrescenta(orb::ds::ClientDataSet &cds, const std::vector<std::pair<const char *, Value>> &valores)
{
    cds.append();
    for (const auto &[nome, valor] : valores)
        cds.fieldByName(QLatin1String(nome)).setValue(valor);
    cds.post();
}

// The court accounts of the payroll deductions: 2188x01... and 2288x01...,
// but the two that are no creditor's.
QString condicaoConsignacao(const QString &coluna)
{
    // The underscore stands for exactly one character, so 218830101 is taken, while 218810105 fits
    // the pattern and is then dropped by the NOT IN. arg replaces every %1, so one column name
    // serves all three tests; the leading AND needs a condition before it.
    return QStringLiteral(" AND (%1 LIKE '2188_01%' OR %1 LIKE '2288_01%') AND %1 NOT IN ('218810105', '228810105') ")
        .arg(coluna);
}

// Null and blank INCORPORADO count as 'N', so only an explicit 'S' shuts an entity out. The
// statement it joins must give TABEMPRESA the alias E.
const char *const kNaoIncorporada = " AND COALESCE(NULLIF(TRIM(E.INCORPORADO), ''), 'N') <> 'S' ";

// An agency in the one form the register and the journal can be compared
// in: the five digits the court receives. The journal may hold it as
// typed ("1234-5") or already so ("01234").
QString agenciaComparavel(const QString &agencia)
{
    // "1234-5" loses the hyphen and what follows, and "1234" goes on to RetornaAgencia. "01234"
    // has five digits, no hyphen and a leading zero, so it returns as it is; converting it again
    // could treat its last digit as a check digit.
    const QString a = agencia.trimmed();
    const qsizetype hifen = a.indexOf(u'-');
    const QString digitos = orb::exporta::SoNumeros(hifen >= 0 ? a.left(hifen) : a);
    if (hifen < 0 && digitos.size() == 5 && digitos.startsWith(u'0'))
        return digitos;
    return orb::exporta::RetornaAgencia(hifen >= 0 ? digitos : a);
}

} // namespace

orb::db::Connection &CorrecaoAbertura::conexao() { return Conectada(m_conexao, m_cliente); }

// juncao is the word that ties the condition to the statement: "WHERE" where there is none yet, as
// in the DESCON query. After an ON clause the condition extends the join instead.
orb::db::ClientCondition CorrecaoAbertura::filtro(const QString &alias, const QString &juncao) const
{
    return FiltroCliente(m_cliente, alias, juncao);
}

bool ConfirmaAlteracoes(const std::vector<AlteracaoDiario> &alteracoes)
{
    // An empty list is refused before the question, so callers never open a write for nothing.
    if (alteracoes.empty()) {
        Atencao(QStringLiteral("Nenhuma linha do diário de abertura a alterar!"));
        return false;
    }
    // No is the default button, so Enter alone changes nothing.
    return MessageDlg(
               QStringLiteral("Serão alteradas %1 linhas do diário de abertura. Confirma?").arg(alteracoes.size()),
               mtConfirmation, mbYesNo, mbNo)
           == mrYes;
}

// An old value of null and a new one of 1 read: CONTA_TIPO: (vazio) -> "1". The four texts go into
// a single arg call, which replaces in one pass, so a "%2" inside a value is not taken for a
// placeholder.
QString TextoAlteracao(const AlteracaoDiario &a)
{
    const auto valor = [](const Value &v) {
        return v.isNull() ? QStringLiteral("(vazio)") : u'"' + v.toString() + u'"';
    };
    return QStringLiteral("Correção da abertura do diário: CONDIA_ORB SEQUENCIA %1, %2: %3 -> %4")
        .arg(a.sequencia.toString(), a.coluna, valor(a.antigo), valor(a.novo));
}

// Each change is one UPDATE by SEQUENCIA followed by its log line. Confirma is reached only after
// the last of them; an exception on the way skips it. The caller must already have the user's
// consent, as nothing is asked here.
void GravaAlteracoes(orb::db::Connection &c, TCadCli *cliente, const std::vector<AlteracaoDiario> &alteracoes)
{
    EscritaAtomica escrita(c);
    ILogDB log = TLogDB::GetInstance(&c);
    for (const AlteracaoDiario &a : alteracoes) {
        // The column comes from the program's own list, never from data.
        c.execute(QStringLiteral("UPDATE CONDIA_ORB C SET C.%1 = :NOVO WHERE C.SEQUENCIA = :SEQUENCIA").arg(a.coluna)
                      + FiltroCliente(cliente, QStringLiteral("C")),
                  {{QStringLiteral("NOVO"), a.novo}, {QStringLiteral("SEQUENCIA"), a.sequencia}});
        // A row without an entity is logged under entity 0.
        log->addTextoLog(TextoAlteracao(a), TAcaoLogDB::ALTEROU, QStringLiteral("CONDIA_ORB"),
                         a.ug.isNull() ? 0 : a.ug.toInt());
        // Lets the window repaint during a long run; the write is still unconfirmed at this point.
        dialogs().processEvents();
    }
    escrita.Confirma();
}

// --- Bank-account types ----------------------------------------------------------

CorrecaoTipoConta::CorrecaoTipoConta(orb::db::Connection &conexao, TCadCli *cliente)
    : CorrecaoAbertura(conexao, cliente), cdsContas(QStringLiteral("cdsContas"))
{
    // TIPO is the register's type and becomes the new value; TIPODIARIO is the one the journal has
    // now. Corrige finds its rows again by EMPRESA, BANCO, AGENCIA_DIARIO, CONTA_XML and
    // TIPODIARIO, while AGENCIA and CONTA hold the reduced forms used for matching.
    campo(cdsContas, "EMPRESA", FieldType::Integer, 0, "Entidade");
    campo(cdsContas, "BANCO", FieldType::String, 3, "Banco");
    campo(cdsContas, "AGENCIA", FieldType::String, 6, "Agência");
    campo(cdsContas, "CONTA", FieldType::String, 20, "Conta");
    campo(cdsContas, "CONTA_XML", FieldType::String, 22, "Conta Enviada");
    campo(cdsContas, "TIPO", FieldType::String, 2, "TIPO DAZARU");
    campo(cdsContas, "TIPODIARIO", FieldType::String, 2, "TIPO DIARIO");
    // The agency as the journal writes it, so the correction finds its rows.
    campo(cdsContas, "AGENCIA_DIARIO", FieldType::String, 6);
    preparaLista(cdsContas, kArquivoDiferencas);
}

namespace {

// The account as the journal sent it: without the check digit for the
// court's account 113510802, with it otherwise.
const char *const kContaEnviada = "CASE WHEN TRIM(C.BALCO) = '113510802' THEN COALESCE(C.CONTA_XML, '') "
                                  "ELSE COALESCE(C.CONTA_XML, '') || COALESCE(C.DVCONTA_XML, '') END";
// The opening entries of bank accounts, and the year's opening movements.
const char *const kAberturaBancos = " AND (C.IE = 1 OR C.EVENTO LIKE '16.IPC9%') ";
// A null or blank type reads as '99', so rows without a type can be compared and listed too.
// Analisa and Corrige must use this same expression, or the second would not find what the first
// listed.
const char *const kTipoDiario = "COALESCE(NULLIF(TRIM(C.CONTA_TIPO), ''), '99')";

} // namespace

// Closing is what writes the list to the file named in the constructor.
CorrecaoTipoConta::~CorrecaoTipoConta() { fechaLista(cdsContas); }

// Loads the whole register into a hash, then looks up each distinct journal account in it. An
// account is listed only when it is registered and the two types differ.
void CorrecaoTipoConta::Analisa()
{
    orb::db::Connection &c = conexao();
    struct Registro {
        QString tipo, empresa, banco, agencia, conta;
    };
    QHash<QString, Registro> registros;
    // The separator keeps neighbouring parts from running together: bank 1 with agency 23 and bank
    // 12 with agency 3 would otherwise give the same key.
    const auto chave = [](const QString &e, const QString &b, const QString &a, const QString &n) {
        return e + u'|' + b + u'|' + a + u'|' + n;
    };
    const orb::db::ResultSet reg =
        c.query(QStringLiteral("SELECT DISTINCT D.EMPRESA, D.BANCO, D.AGENCIA, D.CONTA, D.CLASSQZ FROM DESCON D")
                + filtro(QStringLiteral("D"), QStringLiteral("WHERE")));
    for (std::size_t i = 0; i < reg.rows.size(); ++i) {
        // The initializers follow the order of the struct's members, where tipo comes first.
        // Agency and account are reduced here exactly as on the journal side below; changing one
        // side alone would stop the keys from meeting.
        Registro r{texto(reg, i, "CLASSQZ"), texto(reg, i, "EMPRESA"), texto(reg, i, "BANCO"),
                   agenciaComparavel(texto(reg, i, "AGENCIA")), orb::exporta::SoNumeros(texto(reg, i, "CONTA"))};
        const QString k = chave(r.empresa, r.banco, r.agencia, r.conta);
        // DISTINCT works on the raw columns, so two spellings of an agency, or two types, can
        // still come to one key; the first row read is kept.
        if (!registros.contains(k))
            registros.insert(k, r);
    }
    const orb::db::ResultSet dia =
        c.query(QStringLiteral("SELECT DISTINCT C.UG, C.BANCO, C.AGENCIA, C.CONTA, %1 AS CONTA_ENVIADA, %2 AS TIPO "
                               "FROM CONDIA_ORB C WHERE TRIM(COALESCE(C.BANCO, '')) <> ''")
                    .arg(QLatin1String(kContaEnviada), QLatin1String(kTipoDiario))
                + QLatin1String(kAberturaBancos) + filtro(QStringLiteral("C"))
                + QStringLiteral(" ORDER BY C.UG, C.BANCO, C.AGENCIA"));
    // Emptied only after both queries have succeeded, so a failing query leaves the previous list
    // in place.
    esvazia(cdsContas);
    for (std::size_t i = 0; i < dia.rows.size(); ++i) {
        // The account as sent is the one to match (it is the account itself
        // when the two agree).
        const QString enviada = texto(dia, i, "CONTA_ENVIADA");
        // Both sides in one form: the agency reduced and the account's
        // digits, however each was written.
        const auto r =
            registros.constFind(chave(texto(dia, i, "UG"), texto(dia, i, "BANCO"),
                                      agenciaComparavel(texto(dia, i, "AGENCIA")), orb::exporta::SoNumeros(enviada)));
        const QString tipoDiario = texto(dia, i, "TIPO");
        // An account missing from the register is passed over, as there is no type to correct it
        // to. With '1' in the register and a blank in the journal, the row is listed with TIPO 1
        // and TIPODIARIO 99.
        if (r == registros.constEnd() || r->tipo == tipoDiario)
            continue;
        acrescenta(cdsContas, {{"EMPRESA", Value(r->empresa.toInt())},
                               {"BANCO", Value(r->banco)},
                               {"AGENCIA", Value(r->agencia)},
                               {"CONTA", Value(r->conta)},
                               {"CONTA_XML", Value(enviada)},
                               {"TIPO", Value(r->tipo)},
                               {"TIPODIARIO", Value(tipoDiario)},
                               {"AGENCIA_DIARIO", dia.value(i, QStringLiteral("AGENCIA"))}});
    }
    cdsContas.first();
    if (cdsContas.isEmpty())
        Atencao(QStringLiteral("Nenhuma Conta Bancária Listada para Correção!"));
    else
        ShowMessage(kAnaliseComDiferencas);
}

// Turns each listed account into the journal rows behind it, asks once for all of them and then
// writes. One account can stand for several rows, so the number in the question may be larger than
// the list.
void CorrecaoTipoConta::Corrige()
{
    if (!cdsContas.active() || cdsContas.isEmpty()) {
        Atencao(QStringLiteral("Nenhuma Conta Bancária Listada para Correção!"));
        return;
    }
    orb::db::Connection &c = conexao();
    // Exactly the journal rows the analysis listed: the same entity, bank,
    // agency and account as the journal wrote them, and type.
    auto linhas =
        c.prepare(QStringLiteral("SELECT C.SEQUENCIA, C.UG, C.CONTA_TIPO FROM CONDIA_ORB C WHERE C.UG = :UG "
                                 "AND C.BANCO = :BANCO AND C.AGENCIA = :AGENCIA AND %1 = :CONTA AND %2 = :TIPODIARIO")
                      .arg(QLatin1String(kContaEnviada), QLatin1String(kTipoDiario))
                  + QLatin1String(kAberturaBancos) + filtro(QStringLiteral("C")));
    // The rows are gathered before anything is written, so the question can give their exact
    // number and a refusal leaves the journal untouched.
    std::vector<AlteracaoDiario> alteracoes;
    for (cdsContas.first(); !cdsContas.eof(); cdsContas.next()) {
        // Reads from the current record, so its result changes as the loop moves on.
        const auto v = [this](const char *n) { return cdsContas.fieldByName(QLatin1String(n)).value(); };
        linhas->clearParams();
        linhas->setParam(QStringLiteral("UG"), v("EMPRESA"));
        linhas->setParam(QStringLiteral("BANCO"), v("BANCO"));
        linhas->setParam(QStringLiteral("AGENCIA"), v("AGENCIA_DIARIO"));
        linhas->setParam(QStringLiteral("CONTA"), v("CONTA_XML"));
        linhas->setParam(QStringLiteral("TIPODIARIO"), v("TIPODIARIO"));
        // Columns 0, 1 and 2 are SEQUENCIA, UG and CONTA_TIPO, in the order of the SELECT. The old
        // value is the raw column, so a null type is logged as "(vazio)" and not as the 99 shown
        // in the list.
        orb::db::Cursor cur = linhas->open();
        while (cur.next())
            alteracoes.push_back({cur.value(0), cur.value(1), QStringLiteral("CONTA_TIPO"), cur.value(2), v("TIPO")});
    }
    // The loop ended past the last record; this puts the list back at its top before the question
    // appears.
    cdsContas.first();
    if (!ConfirmaAlteracoes(alteracoes))
        return;
    auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    GravaAlteracoes(c, m_cliente, alteracoes);
    // The wait notice is taken down before the closing message appears.
    espera.reset();
    Atencao(kCorrigido);
}

// --- Units of the carried-over commitments -------------------------------------------

CorrecaoUnidadeRestos::CorrecaoUnidadeRestos(orb::db::Connection &conexao, TCadCli *cliente)
    : CorrecaoAbertura(conexao, cliente), cdsDiferenca(QStringLiteral("cdsDiferenca")),
      cdsNaoEncontrados(QStringLiteral("cdsNaoEncontrados")), cdsExecucao(QStringLiteral("cdsExecucao"))
{
    // CODLO is the unit found in the execution and CODLO_DIARIO the one in the journal. Corrige
    // writes the first and uses the second to pick the rows.
    campo(cdsDiferenca, "EMPRESA", FieldType::Integer, 0, "Entidade");
    campo(cdsDiferenca, "ANO", FieldType::String, 10, "Ano");
    campo(cdsDiferenca, "EMPENHO", FieldType::String, 20, "Empenho");
    campo(cdsDiferenca, "CODLO", FieldType::String, 8, "UNIDADE DAZARU");
    campo(cdsDiferenca, "CODLO_DIARIO", FieldType::String, 8, "UNIDADE DIARIO");
    // The three lists of this class get no file of their own; only the execution list is saved,
    // and Analisa does that explicitly.
    preparaLista(cdsDiferenca, nullptr);
    cdsDiferenca.setIndexFieldNames(QStringLiteral("EMPENHO;ANO"));

    campo(cdsNaoEncontrados, "EMPRESA", FieldType::Integer, 0, "Entidade");
    campo(cdsNaoEncontrados, "CODLO", FieldType::String, 8, "Unidade");
    campo(cdsNaoEncontrados, "EMPENHO", FieldType::String, 20, "Empenho");
    campo(cdsNaoEncontrados, "ANO", FieldType::String, 10, "Ano");
    // Holds "SIM" or "ANALISAR". Corrige deletes on exactly "SIM", so the two methods must agree
    // on the text.
    campo(cdsNaoEncontrados, "EXCLUIR", FieldType::String, 10, "PODE EXCLUIR ?");
    preparaLista(cdsNaoEncontrados, nullptr);
    cdsNaoEncontrados.setIndexFieldNames(QStringLiteral("EMPRESA;EMPENHO;ANO"));

    campo(cdsExecucao, "EMPRESA", FieldType::Integer, 0);
    campo(cdsExecucao, "CODLO", FieldType::String, 8);
    campo(cdsExecucao, "ANO", FieldType::String, 4);
    campo(cdsExecucao, "EMPENHO", FieldType::String, 12);
    preparaLista(cdsExecucao, nullptr);
}

namespace {

// The opening entries of the carried-over commitments' balances.
const char *const kLancamentosResto =
    " FROM CONDIA_ORB C WHERE C.UG = :UG AND C.ANO_DOC = :ANO AND C.NDOC = :NDOC AND C.IE IN (1, 16) "
    "AND C.BALCO LIKE '63%' ";

} // namespace

// Looks up each commitment of the journal's opening entries among the execution units. One found
// with another unit goes to cdsDiferenca, one not found goes to cdsNaoEncontrados with a verdict
// on whether it can be deleted. The result is true only when some were not found; differences of
// unit do not affect it.
bool CorrecaoUnidadeRestos::Analisa()
{
    orb::db::Connection &c = conexao();
    // The first filter follows the ON clause and so belongs to the join; the second belongs to the
    // WHERE.
    const orb::db::ResultSet exec =
        c.query(QStringLiteral("SELECT DISTINCT D.EMPRESA, P.CODLO_ANT, P.ANO_RESTO, P.NEMPG FROM DESPES P "
                               "INNER JOIN DESDIS D ON D.FICHA = P.FICHA")
                + filtro(QStringLiteral("D")) + QStringLiteral(" WHERE D.BALCO LIKE '3211%'")
                + filtro(QStringLiteral("P")) + QStringLiteral(" ORDER BY P.ANO_RESTO, P.NEMPG"));
    esvazia(cdsExecucao);
    // Execution units by entity, year and commitment, in the order read.
    QHash<QString, QString> unidade;
    const auto chave = [](const QString &e, const QString &a, const QString &n) { return e + u'|' + a + u'|' + n; };
    for (std::size_t i = 0; i < exec.rows.size(); ++i) {
        const QString e = texto(exec, i, "EMPRESA"), l = texto(exec, i, "CODLO_ANT"), a = texto(exec, i, "ANO_RESTO"),
                      n = texto(exec, i, "NEMPG");
        acrescenta(cdsExecucao,
                   {{"EMPRESA", Value(e.toInt())}, {"CODLO", Value(l)}, {"ANO", Value(a)}, {"EMPENHO", Value(n)}});
        // A commitment read with several units keeps the first for the comparison, while
        // cdsExecucao lists them all. The ORDER BY sorts by year and number only, so it does not
        // settle which unit comes first.
        if (!unidade.contains(chave(e, a, n)))
            unidade.insert(chave(e, a, n), l);
    }
    cdsExecucao.saveToFile(PastaTemporariaUsuario() + QLatin1String(kArquivoExecucao));

    esvazia(cdsDiferenca);
    esvazia(cdsNaoEncontrados);
    const orb::db::ResultSet dia = c.query(
        QStringLiteral("SELECT DISTINCT C.UG, C.CODLO, C.ANO_DOC, C.NDOC FROM CONDIA_ORB C WHERE "
                       "TRIM(COALESCE(C.CODLO, '')) <> '' AND C.IE = 1 AND (C.BALCO LIKE '53%' OR C.BALCO LIKE '63%')")
        + filtro(QStringLiteral("C")) + QStringLiteral(" ORDER BY C.ANO_DOC, C.NDOC"));
    // Credits less debits over the opening entries of the commitment in accounts starting with 63.
    // The unit is no part of the condition, so a commitment listed under two units gets the same
    // balance for both.
    auto saldo =
        c.prepare(QStringLiteral("SELECT CAST(SUM(COALESCE(C.CREDI, 0) - COALESCE(C.DEBIT, 0)) AS NUMERIC(15,2))")
                  + QLatin1String(kLancamentosResto) + filtro(QStringLiteral("C")));
    QSet<QString> naoEncontrados;
    for (std::size_t i = 0; i < dia.rows.size(); ++i) {
        const QString ug = texto(dia, i, "UG"), codlo = texto(dia, i, "CODLO"), ano = texto(dia, i, "ANO_DOC"),
                      ndoc = texto(dia, i, "NDOC");
        const auto u = unidade.constFind(chave(ug, ano, ndoc));
        if (u != unidade.constEnd()) {
            // Equal units need no entry. Either way the commitment exists in the execution, so it
            // never reaches the balance check below.
            if (*u != codlo)
                acrescenta(cdsDiferenca, {{"EMPRESA", Value(ug.toInt())},
                                          {"ANO", Value(ano)},
                                          {"EMPENHO", Value(ndoc)},
                                          {"CODLO", Value(*u)},
                                          {"CODLO_DIARIO", Value(codlo)}});
            continue;
        }
        // The unit is part of this key, so a commitment missing from the execution appears once
        // for each unit the journal gives it. The set catches rows that DISTINCT kept apart but
        // that are equal once trimmed.
        const QString k = chave(ug, ano, ndoc) + u'|' + codlo;
        if (naoEncontrados.contains(k))
            continue;
        naoEncontrados.insert(k);
        saldo->clearParams();
        saldo->setParam(QStringLiteral("UG"), Value(ug.toInt()));
        // Year and number are bound as the journal holds them, not trimmed, because the statement
        // compares them with the same columns.
        saldo->setParam(QStringLiteral("ANO"), dia.value(i, QStringLiteral("ANO_DOC")));
        saldo->setParam(QStringLiteral("NDOC"), dia.value(i, QStringLiteral("NDOC")));
        Decimal soma;
        {
            // The inner block ends the cursor before the statement gets new parameters on the next
            // turn.
            orb::db::Cursor cur = saldo->open();
            if (cur.next())
                soma = cur.value(0).toDecimal();
        }
        // Credits of 150.00 against debits of 150.00 leave zero and give "SIM"; a remainder of
        // 0.01 gives "ANALISAR", and Corrige will not touch that commitment.
        acrescenta(cdsNaoEncontrados, {{"EMPRESA", Value(ug.toInt())},
                                       {"CODLO", Value(codlo)},
                                       {"EMPENHO", Value(ndoc)},
                                       {"ANO", Value(ano)},
                                       {"EXCLUIR", Value(soma.rounded(2).isZero() ? "SIM" : "ANALISAR")}});
    }
    cdsDiferenca.first();
    cdsNaoEncontrados.first();
    // Both warnings can appear, one after the other; the message of success needs both lists
    // empty.
    const bool diferencas = !cdsDiferenca.isEmpty(), faltam = !cdsNaoEncontrados.isEmpty();
    if (diferencas)
        Atencao(QStringLiteral("Foram Encontrados Empenhos de RP com diferença de Unidade Orçamentária!"));
    if (faltam)
        Atencao(QStringLiteral("Foram Encontrados Empenhos de RP que não Constam na Execução, verifique a "
                               "possibilidade de Exclusão!"));
    if (!diferencas && !faltam)
        ShowMessage(QStringLiteral("Analise Concluída com Sucesso! Não existem problemas!"));
    return faltam;
}

// Offers two independent steps, the change of units and the deletion of settled entries; refusing
// one still leads to the other. Each step has its own EscritaAtomica, so a failure in the second
// comes after the first was confirmed.
void CorrecaoUnidadeRestos::Corrige()
{
    if (cdsDiferenca.isEmpty() && cdsNaoEncontrados.isEmpty()) {
        ShowMessage(QStringLiteral("Não Existem Correções para Fazer!"));
        return;
    }
    orb::db::Connection &c = conexao();
    const auto pergunta = [](const QString &t) { return MessageDlg(t, mtConfirmation, mbYesNo) == mrYes; };
    if (!cdsDiferenca.isEmpty()
        && pergunta(QStringLiteral("Deseja Corrigir os Empenhos com Diferença de Unidade Orçamentária?"))) {
        auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
        // The first call gives the number of steps with false; the later ones pass 0 and true,
        // once for each record done.
        if (OnProgresso)
            OnProgresso(cdsDiferenca.recordCount(), false);
        // Only the entity's own journal rows: another entity may hold the
        // same year, number and unit.
        auto st = c.prepare(QStringLiteral("UPDATE CONDIA_ORB C SET C.CODLO = :CODLO WHERE C.IE = 1 AND C.UG = :UG "
                                           "AND C.ANO_DOC = :ANO AND C.NDOC = :NDOC AND C.CODLO = :CODLO_DIARIO")
                            + filtro(QStringLiteral("C")));
        EscritaAtomica escrita(c);
        // CODLO_DIARIO in the condition limits the update to rows that still have the unit the
        // analysis saw; those with another unit stay as they are.
        for (cdsDiferenca.first(); !cdsDiferenca.eof(); cdsDiferenca.next()) {
            const auto v = [this](const char *n) { return cdsDiferenca.fieldByName(QLatin1String(n)).value(); };
            st->clearParams();
            st->setParam(QStringLiteral("CODLO"), v("CODLO"));
            st->setParam(QStringLiteral("UG"), v("EMPRESA"));
            st->setParam(QStringLiteral("ANO"), v("ANO"));
            st->setParam(QStringLiteral("NDOC"), v("EMPENHO"));
            st->setParam(QStringLiteral("CODLO_DIARIO"), v("CODLO_DIARIO"));
            st->execute();
            if (OnProgresso)
                OnProgresso(0, true);
            dialogs().processEvents();
        }
        escrita.Confirma();
        espera.reset();
        Atencao(kCorrigido);
    }
    if (!cdsNaoEncontrados.isEmpty()
        && pergunta(QStringLiteral("Deseja Corrigir e Apagar os Lançamentos de Empenhos que não existem na Execução "
                                   "e tem Saldo Zerado?"))) {
        // The rows of every commitment marked "SIM", counted first for the bar.
        auto linhas = c.prepare(QStringLiteral("SELECT C.SEQUENCIA") + QLatin1String(kLancamentosResto)
                                + filtro(QStringLiteral("C")));
        // SEQUENCIA values are collected first and deleted afterwards, so no cursor is reading the
        // journal while its rows go.
        std::vector<Value> sequencias;
        for (cdsNaoEncontrados.first(); !cdsNaoEncontrados.eof(); cdsNaoEncontrados.next()) {
            const auto v = [this](const char *n) { return cdsNaoEncontrados.fieldByName(QLatin1String(n)).value(); };
            // Commitments marked "ANALISAR" still have a balance and are left for the user to
            // examine.
            if (v("EXCLUIR").toString() != QLatin1String("SIM"))
                continue;
            // The rows are picked with the same condition text that the balance was summed over,
            // so the entries deleted are those that cancelled each other out.
            linhas->clearParams();
            linhas->setParam(QStringLiteral("UG"), v("EMPRESA"));
            linhas->setParam(QStringLiteral("ANO"), v("ANO"));
            linhas->setParam(QStringLiteral("NDOC"), v("EMPENHO"));
            orb::db::Cursor cur = linhas->open();
            while (cur.next())
                sequencias.push_back(cur.value(0));
        }
        if (OnProgresso)
            OnProgresso(int(sequencias.size()), false);
        auto apaga = c.prepare(QStringLiteral("DELETE FROM CONDIA_ORB C WHERE C.SEQUENCIA = :SEQUENCIA")
                               + filtro(QStringLiteral("C")));
        // Either the whole set of deletions is confirmed or Confirma is never reached; removing
        // part of a commitment's entries would leave a balance behind.
        EscritaAtomica escrita(c);
        for (const Value &s : sequencias) {
            apaga->clearParams();
            apaga->setParam(QStringLiteral("SEQUENCIA"), s);
            apaga->execute();
            if (OnProgresso)
                OnProgresso(0, true);
            dialogs().processEvents();
        }
        escrita.Confirma();
        Atencao(kCorrigido);
    }
    // Runs even when both questions were refused. It rebuilds the lists from the journal as it is
    // now and shows the messages of the analysis again.
    Analisa();
}

// --- Creditors of the payroll deductions ----------------------------------------------

CorrecaoCredorConsignacao::CorrecaoCredorConsignacao(orb::db::Connection &conexao, TCadCli *cliente)
    : CorrecaoAbertura(conexao, cliente), cdsConsignacoes(QStringLiteral("cdsConsignacoes"))
{
    // SEQ is the SEQUENCIA of a single journal row, so Corrige needs no second search. DIARIO is
    // the creditor's number the journal has and INSMF the one that will replace it.
    campo(cdsConsignacoes, "SEQ", FieldType::Integer, 0, "Sequência");
    campo(cdsConsignacoes, "UG", FieldType::Integer, 0, "Entidade");
    campo(cdsConsignacoes, "BALCO", FieldType::String, 21, "Conta");
    campo(cdsConsignacoes, "DIARIO", FieldType::String, 20, "DIÁRIO");
    campo(cdsConsignacoes, "EXTRA", FieldType::Integer, 0, "Ficha Extra");
    campo(cdsConsignacoes, "INSMF", FieldType::String, 20, "CPF/CNPJ");
    preparaLista(cdsConsignacoes, kArquivoDiferencas);
    cdsConsignacoes.setIndexFieldNames(QStringLiteral("UG;SEQ"));
}

CorrecaoCredorConsignacao::~CorrecaoCredorConsignacao() { fechaLista(cdsConsignacoes); }

// Matches opening entries to the retention balances by entity, commitment, year, liquidation,
// account and amount, then compares the creditor's number. The amount is part of the key, so an
// entry whose balance differs is not listed at all.
void CorrecaoCredorConsignacao::Analisa()
{
    orb::db::Connection &c = conexao();
    auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    // The balance is summed for each group and groups that come to zero are dropped. The LEFT JOIN
    // keeps an extra account that has no matching creditor in DESFOR.
    const orb::db::ResultSet exec =
        c.query(QStringLiteral("SELECT R.EMPRESA AS UG, R.NEMPG AS DOC, R.ANO_EMPENHO AS ANO, R.NUMLIQ AS LIQ, "
                               "R.FICHA_EXTRA AS EXTRA, X.BALCO_ORB AS BALCO, F.INSMF, R.CODRETENCAO_ANT, "
                               "CAST(SUM(R.SALDO) AS NUMERIC(15,2)) AS SALDO FROM DESPES_RETENCAO_SALDO R "
                               "INNER JOIN EXTRA X ON X.EMPRESA = R.EMPRESA AND X.EXTRA = R.FICHA_EXTRA")
                + filtro(QStringLiteral("X")) + QStringLiteral(" LEFT JOIN DESFOR F ON F.CODIF = X.CODIF")
                + filtro(QStringLiteral("F")) + QStringLiteral(" INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA")
                + filtro(QStringLiteral("E")) + QStringLiteral(" WHERE R.ANO_EMPENHO > 2018")
                + condicaoConsignacao(QStringLiteral("X.BALCO_ORB")) + QLatin1String(kNaoIncorporada)
                + filtro(QStringLiteral("R"))
                + QStringLiteral(" GROUP BY R.EMPRESA, R.NEMPG, R.ANO_EMPENHO, R.NUMLIQ, R.FICHA_EXTRA, X.BALCO_ORB, "
                                 "F.INSMF, R.CODRETENCAO_ANT HAVING SUM(R.SALDO) <> 0"));
    struct Execucao {
        int extra;
        QString insmf;
    };
    // By entity, commitment, year, liquidation, account and balance.
    QHash<QString, Execucao> execucao;
    // The balance is rounded to two places before it becomes text, as both sides have to produce
    // the same characters for equal amounts.
    const auto chave = [](const QString &ug, const QString &doc, const QString &ano, const QString &liq,
                          const QString &balco, const Decimal &saldo) {
        return QStringList{ug, doc, ano, liq, balco, saldo.rounded(2).toString()}.join(u'|');
    };
    for (std::size_t i = 0; i < exec.rows.size(); ++i) {
        const QString k =
            chave(texto(exec, i, "UG"), texto(exec, i, "DOC"), texto(exec, i, "ANO"), texto(exec, i, "LIQ"),
                  texto(exec, i, "BALCO"), exec.value(i, QStringLiteral("SALDO")).toDecimal());
        // Groups that differ only in FICHA_EXTRA, INSMF or CODRETENCAO_ANT share a key; the first
        // one read supplies the creditor.
        if (!execucao.contains(k))
            execucao.insert(
                k, {exec.value(i, QStringLiteral("EXTRA")).toInt(), orb::exporta::SoNumeros(texto(exec, i, "INSMF"))});
    }
    // SALDO is the distance between credit and debit and so never negative: credit 80 with debit
    // 30 gives 50, and so does debit 80 with credit 30.
    const orb::db::ResultSet dia =
        c.query(QStringLiteral("SELECT C.SEQUENCIA, C.UG, C.BALCO, C.FORN_IDENT, C.NDOC, C.ANO_DOC, C.NUMLIQ, "
                               "CAST(CASE WHEN COALESCE(C.CREDI, 0) > COALESCE(C.DEBIT, 0) "
                               "THEN COALESCE(C.CREDI, 0) - COALESCE(C.DEBIT, 0) "
                               "ELSE COALESCE(C.DEBIT, 0) - COALESCE(C.CREDI, 0) END AS NUMERIC(15,2)) AS SALDO "
                               "FROM CONDIA_ORB C INNER JOIN TABEMPRESA E ON E.EMPRESA = C.UG")
                + filtro(QStringLiteral("E")) + QStringLiteral(" WHERE C.IE = 1")
                + condicaoConsignacao(QStringLiteral("C.BALCO")) + QLatin1String(kNaoIncorporada)
                + filtro(QStringLiteral("C")) + QStringLiteral(" ORDER BY C.UG, C.SEQUENCIA"));
    esvazia(cdsConsignacoes);
    for (std::size_t i = 0; i < dia.rows.size(); ++i) {
        const auto e = execucao.constFind(chave(texto(dia, i, "UG"), texto(dia, i, "NDOC"), texto(dia, i, "ANO_DOC"),
                                                texto(dia, i, "NUMLIQ"), texto(dia, i, "BALCO"),
                                                dia.value(i, QStringLiteral("SALDO")).toDecimal()));
        if (e == execucao.constEnd())
            continue;
        // Kept as the journal has it, since it is shown in the list and logged as the old value;
        // only the comparison reduces it to digits, so punctuation alone is no difference.
        const QString diario = dia.value(i, QStringLiteral("FORN_IDENT")).toString();
        if (orb::exporta::SoNumeros(diario.trimmed()) == e->insmf)
            continue;
        acrescenta(cdsConsignacoes, {{"SEQ", dia.value(i, QStringLiteral("SEQUENCIA"))},
                                     {"UG", dia.value(i, QStringLiteral("UG"))},
                                     {"BALCO", Value(texto(dia, i, "BALCO"))},
                                     {"DIARIO", Value(diario)},
                                     {"EXTRA", Value(e->extra)},
                                     {"INSMF", Value(e->insmf)}});
    }
    cdsConsignacoes.first();
    espera.reset();
    if (cdsConsignacoes.isEmpty())
        Atencao(QStringLiteral("Nenhuma Conta Extra Listada para Correção!"));
    else
        ShowMessage(kAnaliseComDiferencas);
}

// Each listed record is exactly one journal row, so the changes are built from the list without
// another query. They are then confirmed and written as for the bank accounts.
void CorrecaoCredorConsignacao::Corrige()
{
    if (!cdsConsignacoes.active() || cdsConsignacoes.isEmpty()) {
        Atencao(QStringLiteral("Nenhuma Conta Extra Listada para Correção!"));
        return;
    }
    orb::db::Connection &c = conexao();
    std::vector<AlteracaoDiario> alteracoes;
    for (cdsConsignacoes.first(); !cdsConsignacoes.eof(); cdsConsignacoes.next()) {
        const auto v = [this](const char *n) { return cdsConsignacoes.fieldByName(QLatin1String(n)).value(); };
        // The values follow the member order of AlteracaoDiario as GravaAlteracoes uses it: row,
        // entity, column, old value, new value.
        alteracoes.push_back({v("SEQ"), v("UG"), QStringLiteral("FORN_IDENT"), v("DIARIO"), v("INSMF")});
    }
    cdsConsignacoes.first();
    if (!ConfirmaAlteracoes(alteracoes))
        return;
    auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    GravaAlteracoes(c, m_cliente, alteracoes);
    // The list shows what the journal now holds.
    {
        // Held for the length of the block, so the controls bound to the list do not follow the
        // cursor through every record.
        const orb::ds::ControlsDisabled parado(cdsConsignacoes);
        for (cdsConsignacoes.first(); !cdsConsignacoes.eof(); cdsConsignacoes.next()) {
            // DIARIO is not in the index UG;SEQ, so posting the change does not move the record
            // and the loop meets each one once.
            cdsConsignacoes.edit();
            cdsConsignacoes.fieldByName(QStringLiteral("DIARIO"))
                .setValue(cdsConsignacoes.fieldByName(QStringLiteral("INSMF")).value());
            cdsConsignacoes.post();
        }
    }
    cdsConsignacoes.first();
    espera.reset();
    Atencao(kCorrigido);
}

} // namespace orb::registros
