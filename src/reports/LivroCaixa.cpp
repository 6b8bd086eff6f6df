/*
 * Reads the cash account and the bank movement from the database and lays them out as in-memory
 * rows for the reports. Each loader builds its conditions first, SQL text and named parameters
 * growing together, then runs its statements and turns the rows into balances. The cash account
 * carries one running balance through the whole period; the bank movement gives each line its
 * account's opening balance and adds up a final one.
 */
#include "reports/LivroCaixa.h"

#include "platform/report/ReportProgress.h"

#include <QHash>

namespace orb::anexos {

namespace {

// A SUM over no rows, or a column left empty, comes back null; it counts as 0.00 so the balances
// can go on adding.
orb::Decimal Dec(const Value &v) { return v.isNull() ? orb::Decimal(0, 2) : v.toDecimal(); }

// Discount, link and entity conditions of the cash book, in that order.
CondicoesSQL FiltrosCaixa(const FiltroCaixa &f)
{
    // The pieces go behind a WHERE that is already there and name the aliases C, R and O, so a
    // statement using them must join DESCON, ORDCRE and ORDCAI under those letters.
    CondicoesSQL c;
    if (f.soCaixas)
        c.adiciona(QStringLiteral(" AND (C.BALCO LIKE '3111%' OR C.BANCO = '000') "));
    // The IS NULL test on CHEQN is needed because NULL <> 'DESCON' is not true in SQL: entries
    // without a cheque number would vanish.
    if (f.semDescontos)
        c.adiciona(QStringLiteral(" AND (R.ORDPG IS NULL) AND ((O.CHEQN <> 'DESCON') OR (O.CHEQN IS NULL)) "));
    c.comecaCom(QStringLiteral("C.VINCODIGO"), QStringLiteral("CODIGO"), f.vCodigo);
    c.comecaCom(QStringLiteral("C.VINGRUPO"), QStringLiteral("GRUPO"), f.vGrupo);
    if (!EmpresaConsolidada(f.codemp))
        c.adiciona(QStringLiteral(" AND (C.EMPRESA = :EMPRESA) "), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(f.codemp)));
    return c;
}

} // namespace

// Balances and entries are read with the same conditions and dates. saldoAtual comes from the
// sums, not from the running balance of the lines.
LivroCaixa CarregaLivroCaixa(orb::db::Connection &conexao, const FiltroCaixa &f)
{
    CondicoesSQL c = FiltrosCaixa(f);
    orb::db::Params pMov = c.parametros;
    pMov.push_back({QStringLiteral("INI"), Value(f.dtIni)});
    pMov.push_back({QStringLiteral("FIM"), Value(f.dtFim)});

    // The balances before the month and of the month's own entries in one
    // read of the entries up to its last day. The joins keep to the client on
    // their ON clause, so a left join stays one.
    LivroCaixa livro;
    {
        const QString valor = QStringLiteral("COALESCE(O.CREDI, 0) - COALESCE(O.DEBIT, 0)");
        // CREDI adds to the balance and DEBIT takes from it. The CASE has no ELSE, so entries of
        // the other period give null, which SUM skips. With 100.00 net before INI, then CREDI
        // 30.00 and DEBIT 10.00, the sums are 100.00 and 20.00 and saldoAtual is 120.00.
        const orb::db::ResultSet s = conexao.query(
            QStringLiteral(
                "SELECT SUM(CASE WHEN O.DTLAN < :INI THEN %1 END), SUM(CASE WHEN O.DTLAN >= :INI THEN %1 END) "
                "FROM ORDCAI O LEFT JOIN DESCON C ON C.CONTA = O.CONTA")
                    .arg(valor)
                + DoCliente("C") + QStringLiteral(" LEFT JOIN ORDCRE R ON R.ORDCRE = O.ORDCRE") + DoCliente("R")
                + QStringLiteral(" WHERE O.DTLAN <= :FIM ") + DoCliente("O") + c.texto,
            pMov);
        const auto soma = [&](std::size_t i) { return s.rows.empty() ? orb::Decimal(0, 2) : Dec(s.rows[0][i]); };
        livro.saldoAnterior = soma(0);
        livro.saldoAtual = livro.saldoAnterior + soma(1);
    }

    // The sides swap here: stored DEBIT is shown as CREDITO and stored CREDI as DEBITO. The ORDER
    // BY counts columns: date, CREDITO, ORDEM, ORDPG, NTRANSF. Within a day, lines with zero
    // CREDITO thus come before those that take money out. A column moved in the SELECT would
    // change that order and the running balance with it.
    const orb::db::ResultSet r = conexao.query(
        QStringLiteral("SELECT O.DTLAN, O.ORDCRE AS ORDEM, Q.ORDPG, O.NTRANSF, O.CHEQN, O.CONTA, O.NOME AS HISTORICO, "
                       "O.DEBIT AS CREDITO, O.CREDI AS DEBITO, C.BANCO AS BCO FROM ORDCAI O "
                       "INNER JOIN DESCON C ON C.CONTA = O.CONTA")
            + DoCliente("C") + QStringLiteral(" LEFT JOIN ORDCRE R ON R.ORDCRE = O.ORDCRE") + DoCliente("R")
            + QStringLiteral(" LEFT JOIN CHEQORD Q ON Q.CHEQORD = O.CHEQORD") + DoCliente("Q")
            + QStringLiteral(" WHERE O.DTLAN BETWEEN :INI AND :FIM AND (O.CREDI <> 0 OR O.DEBIT <> 0) ")
            + DoCliente("O") + c.texto + QStringLiteral(" ORDER BY 1, 8, 2, 3, 4"),
        pMov);

    // Both addRow calls below give their values by position, in this order.
    livro.movimento.setFields({QStringLiteral("ORDPG"), QStringLiteral("REG"), QStringLiteral("DTLAN"),
                               QStringLiteral("ORDEM"), QStringLiteral("BCO"), QStringLiteral("CONTA"),
                               QStringLiteral("CHEQN"), QStringLiteral("HISTORICO"), QStringLiteral("DEBITO"),
                               QStringLiteral("CREDITO"), QStringLiteral("NTRANSF"), QStringLiteral("SALDO")});
    orb::Decimal corrente = livro.saldoAnterior;
    int reg = 0;
    // The columns looked up once: the month may hold a hundred thousand lines.
    const auto col = [&](const char *n) { return std::size_t(r.columnIndex(QString::fromLatin1(n))); };
    const std::size_t cOrdpg = col("ORDPG"), cDtlan = col("DTLAN"), cOrdem = col("ORDEM"), cBco = col("BCO"),
                      cConta = col("CONTA"), cCheqn = col("CHEQN"), cHistorico = col("HISTORICO"),
                      cDebito = col("DEBITO"), cCredito = col("CREDITO"), cNtransf = col("NTRANSF");
    const int total = int(r.rows.size());
    for (const auto &row : r.rows) {
        orb::report::reportStep(reg + 1, total);
        const orb::Decimal debito = Dec(row[cDebito]), credito = Dec(row[cCredito]);
        // With the swapped names this is CREDI minus DEBIT again, as in the balance statement.
        // From an opening 100.00, a DEBITO of 30.00 gives 130.00 and a CREDITO of 50.00 then gives
        // 80.00.
        corrente = corrente - credito + debito;
        livro.saldos.push_back(corrente);
        livro.movimento.addRow({row[cOrdpg], Value(++reg), row[cDtlan], row[cOrdem], row[cBco], row[cConta],
                                row[cCheqn], row[cHistorico], Value(debito), Value(credito), row[cNtransf],
                                Value(corrente)});
    }
    // The line for a month without entries is numbered 0, while real lines start at 1, and is
    // dated on the last day. Its account is one of bank 000, or a dash when there is none.
    if (r.rows.empty()) {
        const Value conta =
            conexao.scalar(QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON WHERE BANCO = '000'") + DoCliente(""));
        livro.movimento.addRow({Value(0), Value(0), Value(f.dtFim), Value(0), Value(QStringLiteral("000")),
                                conta.isNull() ? Value(QStringLiteral("-")) : conta, Value(QStringLiteral("-")),
                                Value(QStringLiteral("-")), Value(orb::Decimal(0, 2)), Value(orb::Decimal(0, 2)),
                                Value(0), Value(livro.saldoAnterior)});
        // Keeps saldos as long as movimento, so the same index serves both.
        livro.saldos.push_back(livro.saldoAnterior);
    }
    return livro;
}

MovimentoBancario CarregaMovimentoBancario(orb::db::Connection &conexao, const FiltroMovimentoBancario &f)
{
    // The group condition brings the WHERE itself, so it has to be the first one added.
    CondicoesSQL c;
    // The group condition holds always: a blank group matches every group.
    c.adiciona(QStringLiteral(" WHERE D.VINGRUPO LIKE CAST(:GRUPO AS VARCHAR(30)) || '%' "), QStringLiteral("GRUPO"),
               Value(f.vGrupo.trimmed()));
    c.comecaCom(QStringLiteral("D.VINCODIGO"), QStringLiteral("CODIGO"), f.vCodigo);
    c.comecaCom(QStringLiteral("D.FUNDO"), QStringLiteral("FUNDO"), f.vFundo);
    if (!f.conta.trimmed().isEmpty())
        c.adiciona(QStringLiteral(" AND D.CONTA = :CONTA "), QStringLiteral("CONTA"), Value(f.conta.trimmed()));
    if (!EmpresaConsolidada(f.codemp))
        c.adiciona(QStringLiteral(" AND D.EMPRESA = :EMPRESA "), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(f.codemp)));
    c.parametros.push_back({QStringLiteral("INI"), Value(f.dtIni)});
    c.parametros.push_back({QStringLiteral("FIM"), Value(f.dtFim)});

    // The client column joins with IS NOT DISTINCT FROM: a database of one
    // client leaves it null on every row.
    const QString recebida = QStringLiteral("(L.NTRANSF IS NOT NULL AND T.NTRANSF IS NOT NULL AND L.CREDIT > 0)");
    const QString enviada = QStringLiteral("(L.NTRANSF IS NOT NULL AND T.NTRANSF IS NOT NULL AND L.DEBIT > 0)");
    // Picks whose data a line shows: %3 the origin when money came in, %4 the destination when it
    // went out, %5 the line's own account otherwise. For a transfer of 500.00 from A to B, the
    // line on B (CREDIT 500.00) shows A and the line on A (DEBIT 500.00) shows B.
    const QString contraparte = QStringLiteral("CASE WHEN %1 THEN %3 WHEN %2 THEN %4 ELSE %5 END AS %6 ");
    // The null SALDOANTERIOR holds the column's place until the loop fills it. The transfer and
    // its accounts come by left joins, since inner joins would lose the lines that are no
    // transfer.
    const QString sql =
        QStringLiteral("SELECT BC.BANCO, BC.NOME, D.AGENCIA, D.CONTA, "
                       "CASE WHEN D.CLASSQZ = 6 THEN 'CONTA APLICAÇÃO' ELSE 'CONTA CORRENTE' END AS TIPO, "
                       "CAST(NULL AS NUMERIC(15,2)) AS SALDOANTERIOR, L.DATA, ")
        + contraparte.arg(recebida, enviada, QStringLiteral("BTO.BANCO"), QStringLiteral("BTD.BANCO"),
                          QStringLiteral("BC.BANCO"), QStringLiteral("MOVBANCO"))
        + QStringLiteral(", ")
        + contraparte.arg(recebida, enviada, QStringLiteral("DTO.AGENCIA"), QStringLiteral("DTD.AGENCIA"),
                          QStringLiteral("D.AGENCIA"), QStringLiteral("MOVAGENCIA"))
        + QStringLiteral(", ")
        + contraparte.arg(recebida, enviada, QStringLiteral("DTO.CONTA"), QStringLiteral("DTD.CONTA"),
                          QStringLiteral("D.CONTA"), QStringLiteral("MOVCONTA"))
        + QStringLiteral(", CASE WHEN L.DEBIT <> 0 THEN 'DÉBITO' ELSE 'CRÉDITO' END AS MOVTIPO, L.HISTO, "
                         "COALESCE(L.CREDIT, 0) - COALESCE(L.DEBIT, 0) AS MOVVALOR, D.DB AS DB_CONTA "
                         "FROM LIVRO_CAIXA(:INI, :FIM) L "
                         "INNER JOIN DESCON D ON D.CONTA = L.CONTA AND D.DB IS NOT DISTINCT FROM L.DB "
                         "INNER JOIN BANCOS BC ON BC.BANCO = D.BANCO AND BC.DB IS NOT DISTINCT FROM D.DB "
                         "LEFT JOIN TRANSFERENCIA T ON T.NTRANSF = L.NTRANSF AND T.DB IS NOT DISTINCT FROM L.DB "
                         "LEFT JOIN DESCON DTO ON DTO.CONTA = T.CONTAORIGEM AND DTO.DB IS NOT DISTINCT FROM T.DB "
                         "LEFT JOIN DESCON DTD ON DTD.CONTA = T.CONTADESTINO AND DTD.DB IS NOT DISTINCT FROM T.DB "
                         "LEFT JOIN BANCOS BTO ON BTO.BANCO = DTO.BANCO AND BTO.DB IS NOT DISTINCT FROM DTO.DB "
                         "LEFT JOIN BANCOS BTD ON BTD.BANCO = DTD.BANCO AND BTD.DB IS NOT DISTINCT FROM DTD.DB ")
        + c.texto + DoCliente("L") + QStringLiteral(" ORDER BY L.NLANC");

    MovimentoBancario m;
    orb::db::ResultSet r = conexao.query(sql, c.parametros);
    // The opening balance is the account's: summed once per account, not
    // once per line of a month that may hold a hundred thousand.
    const std::size_t iConta = std::size_t(r.columnIndex(QStringLiteral("CONTA")));
    const std::size_t iDb = std::size_t(r.columnIndex(QStringLiteral("DB_CONTA")));
    const std::size_t iSaldo = std::size_t(r.columnIndex(QStringLiteral("SALDOANTERIOR")));
    const QString saldoAnterior =
        QStringLiteral("SELECT SUM(COALESCE(O.CREDI, 0) - COALESCE(O.DEBIT, 0)) FROM ORDCAI O "
                       "WHERE O.CONTA = :CONTA AND O.DB IS NOT DISTINCT FROM :DB AND O.DTLAN < :INI");
    QHash<QString, Value> saldos;
    QStringList nomes;
    // DB_CONTA is left out of the names just as it is erased from each row below, which keeps
    // names and values in step.
    for (std::size_t i = 0; i < r.columns.size(); ++i)
        if (i != iDb)
            nomes << (r.columns[i].alias.isEmpty() ? r.columns[i].name : r.columns[i].alias);
    m.dados.setFields(nomes);
    for (auto &row : r.rows) {
        // The zero character between account and DB keeps apart pairs that would otherwise join to
        // the same text, such as 12 with 3 and 1 with 23.
        const QString chave = row[iConta].toString() + QChar(0) + (row[iDb].isNull() ? QString() : row[iDb].toString());
        auto s = saldos.find(chave);
        if (s == saldos.end())
            s = saldos.insert(chave, Value(orb::Decimal(0, 2)
                                           + Total(conexao, saldoAnterior,
                                                   {{QStringLiteral("CONTA"), row[iConta]},
                                                    {QStringLiteral("DB"), row[iDb]},
                                                    {QStringLiteral("INI"), Value(f.dtIni)}})));
        row[iSaldo] = *s;
        row.erase(row.begin() + std::ptrdiff_t(iDb));
        m.dados.addRow(std::move(row));
    }
    // The first line's opening balance plus every line's value.
    bool primeira = true;
    // Lines of one account repeat its opening balance, so it is counted on the first line only. An
    // opening 1000.00 with movements of 200.00 and -50.00 ends at 1150.00.
    for (m.dados.first(); !m.dados.eof(); m.dados.next()) {
        if (primeira && !m.dados.value(QStringLiteral("SALDOANTERIOR")).isNull())
            m.SALDOFINAL += m.dados.value(QStringLiteral("SALDOANTERIOR")).toDecimal();
        primeira = false;
        m.SALDOFINAL += Dec(m.dados.value(QStringLiteral("MOVVALOR")));
    }
    m.dados.first();
    return m;
}

bool ContaExiste(orb::db::Connection &conexao, const QString &conta)
{
    // Through the long-text guard: a typed account longer than the column is
    // simply not registered.
    CondicoesSQL s = CondicoesSQL::Com(QStringLiteral("SELECT SALDO FROM DESCON WHERE CONTA = :CONTA") + DoCliente(""));
    s.liga(QStringLiteral("CONTA"), Value(conta.trimmed()));
    // A row is enough: an account whose SALDO is null exists too.
    return !s.abre(conexao).rows.empty();
}

} // namespace orb::anexos
