/*
 * Builds the expense annex in memory instead of in one large statement. SqlExecucaoDespesa selects
 * the filtered groups with their appropriation, SomasPorChave adds up credits, commitments,
 * liquidations and payments in a hash, and ExecucaoDespesa joins the two by a text key of eight
 * columns and works out the balances. Both sides must build that key from the same columns in the
 * same order. The form's filter narrows the groups alone, not the sums, and a group without
 * movements gets zeros.
 */
#include "reports/ExecucaoDespesa.h"

#include "platform/report/ReportProgress.h"

#include <QHash>
#include <QMultiHash>
#include <array>
#include <stdexcept>

namespace orb::anexos {

namespace {

// The figures of a group summed from the other tables, in select order.
const char *const kSomas[] = {"SUPLEPOSANT", "SUPLENEGANT", "SUPLEPOSMES", "SUPLENEGMES", "EMPMES",    "EMPACU",
                              "EMPANUMES",   "EMPANUACU",   "EMPLIQMES",   "EMPLIQACU",   "EMPPAGMES", "EMPPAGACU"};
// ExecucaoDespesa names the columns from kSomas and fills them by these positions, so a new figure
// goes into both lists at the same place. NSomas stays last, as it sizes the arrays and ends the
// copying loop.
enum Soma {
    SupPosAnt,
    SupNegAnt,
    SupPosMes,
    SupNegMes,
    EmpMes,
    EmpAcu,
    AnuMes,
    AnuAcu,
    LiqMes,
    LiqAcu,
    PagMes,
    PagAcu,
    NSomas
};

QString Texto(const Value &v)
{
    // As the database compares texts: trailing blanks do not count.
    QString t = v.toString();
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

// The classification and source that join an expense record to a group;
// empty when a part is null (a null never equals anything).
QString Chave(const std::vector<Value> &row, const std::size_t (&col)[8])
{
    // The separator closes each part, so "1" with "23" and "12" with "3" give different keys.
    // Eight empty texts still make eight characters, which leaves the empty string free to mean a
    // null part.
    QString k;
    for (std::size_t c : col) {
        if (row[c].isNull())
            return {};
        k += Texto(row[c]) + QChar(0x1f);
    }
    return k;
}

} // namespace

// The text goes out through sql and the values come back in the result, and the caller must run
// them together. FONINDUSO and FONGRUPO must stay the last two columns, right after DOTAC, because
// ExecucaoDespesa cuts the row there. The inner joins drop records without a match in TABPODER,
// TABORGAO or TABUNIDADE.
CondicoesSQL SqlExecucaoDespesa(const FiltroDespesa &f, QString &sql)
{
    CondicoesSQL c;
    c.comecaCom(QStringLiteral("XX.VINGRUPO"), QStringLiteral("GRUPO"), f.vGrupo);
    c.comecaCom(QStringLiteral("XX.VINCODIGO"), QStringLiteral("CODIGO"), f.vCodigo);
    c.comecaCom(QStringLiteral("XX.FUNDO"), QStringLiteral("FUNDO"), f.vFundo);
    if (!EmpresaConsolidada(f.codemp))
        c.adiciona(QStringLiteral(" AND XX.EMPRESA = :EMPRESA "), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(f.codemp)));

    // The groups; their credits, commitments, liquidations and payments are
    // summed by ExecucaoDespesa from one read of each table.
    sql = QStringLiteral(
              "SELECT XX.FONINDUSO || '.' || XX.FONGRUPO AS FONTERECURSO, XX.CODLO, XX.PODER, TP.NOME AS NOMEPODER, "
              "XX.PODER || XX.ORGAO AS ORGAO, TG.NOME AS NOMEORGAO, XX.UNIDADE, TU.NOME AS NOMEUNIDADE, "
              "XX.FUNCAO, XX.SUBFUNCAO, XX.PROGRAMA, XX.PROJATIV, XX.CFPRO, XX.CATEC, "
              "COALESCE(SUM(XX.DOTAC), 0) AS DOTAC, XX.FONINDUSO, XX.FONGRUPO "
              "FROM DESDIS XX "
              "INNER JOIN TABPODER TP ON TP.PODER = XX.PODER")
          + DoCliente("TP") + QStringLiteral(" INNER JOIN TABORGAO TG ON TG.ORGAO = XX.ORGAO AND TG.PODER = XX.PODER")
          + DoCliente("TG") + QStringLiteral(" INNER JOIN TABUNIDADE TU ON TU.CODLO = XX.CODLO") + DoCliente("TU")
          + QStringLiteral(" WHERE XX.CFPRO IS NOT NULL ") + DoCliente("XX") + c.texto
          + QStringLiteral(
              " GROUP BY XX.FONINDUSO, XX.FONGRUPO, XX.CODLO, XX.PODER, TP.NOME, XX.PODER || XX.ORGAO, TG.NOME, "
              "XX.UNIDADE, TU.NOME, XX.FUNCAO, XX.PROJATIV, XX.CFPRO, XX.SUBFUNCAO, XX.PROGRAMA, XX.CATEC "
              "ORDER BY XX.CODLO, XX.CFPRO, XX.CATEC");
    return c;
}

namespace {

// Every figure of every classification and source, each table read once:
// the expense records DD that the group's figures join to are any records
// of equal classification and source, of whatever entity or link.
QHash<QString, std::array<orb::Decimal, NSomas>> SomasPorChave(orb::db::Connection &conexao, int mes, int ano)
{
    QHash<QString, std::array<orb::Decimal, NSomas>> somas;
    struct Ficha {
        QString chave;
        bool orgao99, extraN;
    };
    // Several records may share a FICHA, hence the multi-hash: an amount then goes to the key of
    // each of them, as a join on FICHA would do.
    QMultiHash<int, Ficha> fichas;
    {
        const orb::db::ResultSet r =
            conexao.query(QStringLiteral("SELECT DD.CODLO, DD.FUNCAO, DD.SUBFUNCAO, DD.PROGRAMA, DD.PROJATIV, "
                                         "DD.CATEC, DD.FONINDUSO, DD.FONGRUPO, "
                                         "DD.FICHA, DD.ORGAO, DD.EXTRA FROM DESDIS DD WHERE DD.FICHA IS NOT NULL")
                          + DoCliente("DD"));
        const std::size_t col[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        for (const auto &row : r.rows) {
            const QString k = Chave(row, col);
            // The flags follow SQL's treatment of nulls: a null ORGAO counts as organ 99, which
            // keeps liquidations out, and a null EXTRA counts as not N, which keeps payments out.
            if (!k.isEmpty())
                fichas.insert(row[8].toInt(), {k, row[9].isNull() || Texto(row[9]) == QLatin1String("99"),
                                               !row[10].isNull() && Texto(row[10]) == QLatin1String("N")});
        }
    }
    // Adds one amount to every key its FICHA leads to. parcelas gets the record, the amount and
    // the key's twelve sums and decides which of them grow. A null amount or an unknown FICHA
    // changes nothing.
    const auto soma = [&](int ficha, const Value &valor, auto &&parcelas) {
        if (valor.isNull())
            return;
        const orb::Decimal v = valor.toDecimal();
        for (auto it = fichas.find(ficha); it != fichas.end() && it.key() == ficha; ++it) {
            auto s = somas.find(it->chave);
            if (s == somas.end()) {
                std::array<orb::Decimal, NSomas> zero;
                zero.fill(orb::Decimal(0, 2));
                s = somas.insert(it->chave, zero);
            }
            parcelas(*it, v, *s);
        }
    };
    // From the fiscal year's first day to the month's last: the same month
    // of an earlier year is neither "in the month" nor "up to it".
    const orb::db::Params pMes = {{QStringLiteral("INI"), Value(QDate(ano, 1, 1))},
                                  {QStringLiteral("FIM"), Value(QDate(ano, mes, 1).addMonths(1).addDays(-1))}};
    int passo = 0;
    // Appropriation changes: before the month and in it, additions and reductions.
    for (const auto &row : conexao
                               .query(QStringLiteral("SELECT S.FICHA, S.DTLAN, S.VALOR FROM DESALD S "
                                                     "WHERE S.DTLAN BETWEEN :INI AND :FIM")
                                          + DoCliente("S"),
                                      pMes)
                               .rows) {
        if (row[0].isNull())
            continue;
        // The query ends with the last day of mes, so a month that is not earlier is mes itself.
        // With mes 3, 500 dated 10 February goes to SupPosAnt and -200 dated 5 March to SupNegMes.
        const int m = row[1].toDate().month();
        soma(row[0].toInt(), row[2], [&](const Ficha &, const orb::Decimal &v, auto &t) {
            if (v > orb::Decimal())
                t[m < mes ? SupPosAnt : SupPosMes] += v;
            else if (v < orb::Decimal())
                t[m < mes ? SupNegAnt : SupNegMes] += v;
        });
    }
    // Commitments (annulments are the negative ones); every commitment's
    // record, for the liquidations and payments that name it.
    QMultiHash<int, int> fichaDoEmpenho;
    {
        const orb::db::ResultSet r = conexao.query(
            QStringLiteral("SELECT E.PKEMP, E.FICHA, E.DATAE, E.VADEM FROM DESPES E") + DoCliente("E", "WHERE"));
        const int total = int(r.rows.size());
        for (const auto &row : r.rows) {
            orb::report::reportStep(++passo, total);
            if (row[1].isNull())
                continue;
            const int ficha = row[1].toInt();
            // Filled before the date tests, because a liquidation or payment of this year can name
            // a commitment of an earlier year; placed after them, it would find no FICHA and be
            // lost.
            if (!row[0].isNull())
                fichaDoEmpenho.insert(row[0].toInt(), ficha);
            if (row[2].isNull())
                continue;
            const QDate data = row[2].toDate();
            const int m = data.month();
            // This table is read without a period, so the year has to be tested along with the
            // month.
            if (data.year() != ano || m > mes)
                continue;
            // Annulments keep their minus sign in the sums. With mes 3, a commitment of 600 in
            // January adds to EmpAcu alone, and -100 in March adds to AnuAcu and AnuMes.
            soma(ficha, row[3], [&](const Ficha &, const orb::Decimal &v, auto &t) {
                if (v > orb::Decimal()) {
                    t[EmpAcu] += v;
                    if (m == mes)
                        t[EmpMes] += v;
                } else if (v < orb::Decimal()) {
                    t[AnuAcu] += v;
                    if (m == mes)
                        t[AnuMes] += v;
                }
            });
        }
    }
    // Liquidations (not of organ 99) and payment shares (of budget records
    // only), through the commitment they belong to.
    const auto porEmpenho = [&](const QString &sql, bool liquidacao) {
        for (const auto &row : conexao.query(sql, pMes).rows) {
            if (row[0].isNull())
                continue;
            const int pkemp = row[0].toInt();
            const bool noMes = row[1].toDate().month() == mes;
            // Goes from PKEMP to FICHA, and through soma from FICHA to the keys; an entry whose
            // commitment is not in the hash is dropped.
            for (auto e = fichaDoEmpenho.find(pkemp); e != fichaDoEmpenho.end() && e.key() == pkemp; ++e)
                soma(*e, row[2], [&](const Ficha &d, const orb::Decimal &v, auto &t) {
                    if (liquidacao ? d.orgao99 : !d.extraN)
                        return;
                    t[liquidacao ? LiqAcu : PagAcu] += v;
                    if (noMes)
                        t[liquidacao ? LiqMes : PagMes] += v;
                });
        }
    };
    porEmpenho(QStringLiteral("SELECT L.PKEMP, L.DATAE, L.VADEM FROM VIEWLIQ L WHERE L.DATAE BETWEEN :INI AND :FIM")
                   + DoCliente("L"),
               true);
    porEmpenho(QStringLiteral("SELECT A.PKEMP, A.DTLAN, A.VALOR FROM RATEIO_PAGAMENTO A "
                              "WHERE A.DTLAN BETWEEN :INI AND :FIM")
                   + DoCliente("A"),
               false);
    return somas;
}

} // namespace

QStringList ColunasValorExecucaoDespesa()
{
    // Each name must exist among the columns ExecucaoDespesa produces. PagosMes and PagosAcu would
    // only repeat EMPPAGMES and EMPPAGACU.
    return {QStringLiteral("DotacaoAtu"),      QStringLiteral("Suplementacao"), QStringLiteral("EMPMES"),
            QStringLiteral("EMPACU"),          QStringLiteral("EMPANUMES"),     QStringLiteral("EMPANUACU"),
            QStringLiteral("SaldoDisponivel"), QStringLiteral("EMPLIQMES"),     QStringLiteral("EMPLIQACU"),
            QStringLiteral("EMPPAGMES"),       QStringLiteral("EMPPAGACU"),     QStringLiteral("RestosPagar")};
}

orb::report::MemoryPipeline ExecucaoDespesa(orb::db::Connection &conexao, const FiltroDespesa &f)
{
    QString sql;
    const CondicoesSQL c = SqlExecucaoDespesa(f, sql);
    orb::db::ResultSet r = conexao.query(sql, c.parametros);
    // SomasPorChave builds its dates from both values: month 2 of 2024 gives 1 January to 29
    // February, found by adding a month to 1 February and taking off a day. The filter's default
    // ano of 0 is refused here.
    if (f.ano <= 0 || f.mes < 1 || f.mes > 12)
        throw std::invalid_argument("ExecucaoDespesa: month or fiscal year missing");
    const auto somas = SomasPorChave(conexao, f.mes, f.ano);
    // The group's key columns leave the row; its sums follow DOTAC.
    const std::size_t fonte = std::size_t(r.columnIndex(QStringLiteral("FONINDUSO")));
    const std::size_t chave[8] = {std::size_t(r.columnIndex(QStringLiteral("CODLO"))),
                                  std::size_t(r.columnIndex(QStringLiteral("FUNCAO"))),
                                  std::size_t(r.columnIndex(QStringLiteral("SUBFUNCAO"))),
                                  std::size_t(r.columnIndex(QStringLiteral("PROGRAMA"))),
                                  std::size_t(r.columnIndex(QStringLiteral("PROJATIV"))),
                                  std::size_t(r.columnIndex(QStringLiteral("CATEC"))),
                                  fonte,
                                  fonte + 1};
    QStringList nomes;
    for (std::size_t i = 0; i < fonte; ++i)
        nomes << (r.columns[i].alias.isEmpty() ? r.columns[i].name : r.columns[i].alias);
    for (const char *n : kSomas)
        nomes << QString::fromLatin1(n);
    for (auto &row : r.rows) {
        // The key is taken before resize, which cuts off two of its columns. A group with a null
        // part yields the empty key, which SomasPorChave does not store, so it gets zeros.
        const auto s = somas.constFind(Chave(row, chave));
        row.resize(fonte);
        for (int i = 0; i < NSomas; ++i)
            row.push_back(Value(s == somas.constEnd() ? orb::Decimal(0, 2) : (*s)[std::size_t(i)]));
    }
    // indexOf gives -1 for an unknown name, which would index far outside the row, so only names
    // present in nomes may be passed.
    const auto indice = [&](const char *campo) { return std::size_t(nomes.indexOf(QString::fromLatin1(campo))); };
    const auto d = [&](const std::vector<Value> &row, const char *campo) {
        const Value &v = row[indice(campo)];
        return v.isNull() ? orb::Decimal(0, 2) : v.toDecimal();
    };
    nomes << QStringLiteral("DotacaoAtu") << QStringLiteral("Suplementacao") << QStringLiteral("SaldoDisponivel")
          << QStringLiteral("PagosMes") << QStringLiteral("PagosAcu") << QStringLiteral("RestosPagar");
    orb::report::MemoryPipeline linhas(nomes);
    for (auto &row : r.rows) {
        // Worked through: DOTAC 1000 with 500 and -200 before the month makes dotacaoAtu 1300, and
        // 100 with -50 in the month makes suplementacao 50. Commitments of 600 and annulments of
        // -100 leave saldo at 1300 + 50 - 600 + 100 = 850. With 300 paid, restos is 600 - 100 -
        // 300 = 200.
        const orb::Decimal dotacaoAtu = d(row, "DOTAC") + d(row, "SUPLEPOSANT") + d(row, "SUPLENEGANT");
        const orb::Decimal suplementacao = d(row, "SUPLEPOSMES") + d(row, "SUPLENEGMES");
        const orb::Decimal empAcu = d(row, "EMPACU"), anuAcu = d(row, "EMPANUACU"), pagAcu = d(row, "EMPPAGACU");
        // The annulment sum is negative or zero, so subtracting it gives the annulled amount back
        // to the balance.
        const orb::Decimal saldo = dotacaoAtu + suplementacao - empAcu - anuAcu;
        // The annulments always lower what is left to pay, whatever their sign.
        const orb::Decimal restos = anuAcu > orb::Decimal() ? empAcu - anuAcu - pagAcu : empAcu + anuAcu - pagAcu;
        row.push_back(Value(dotacaoAtu));
        row.push_back(Value(suplementacao));
        row.push_back(Value(saldo));
        row.push_back(Value(d(row, "EMPPAGMES")));
        row.push_back(Value(pagAcu));
        row.push_back(Value(restos));
        linhas.addRow(std::move(row));
    }
    return linhas;
}

} // namespace orb::anexos
