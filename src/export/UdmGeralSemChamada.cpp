// Called by nothing in the program; kept in the shared export module's published set.
// The court's renumbering of the journal, two consistency tests and a file's line count.

#include "export/Formatacao.h"
#include "export/UdmGeral.h"

#include "core/Dialogs.h"
#include "platform/db/Transacoes.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <stdexcept>
#include <tuple>

using orb::exporta::FormataCodigo;
using orb::exporta::RetornaAgencia;
using orb::exporta::RetornaContaDigito;

// Counts by reading line by line, so a last line without a line break counts too: "a", break, "b"
// gives 2 with or without a final break, and an empty file gives 0.
int TudmGeral::QuantasLin(const QString &nomeDoArquivo)
{
    QFile f(nomeDoArquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nomeDoArquivo, f.errorString()).toStdString());
    QTextStream t(&f);
    int n = 0;
    while (!t.atEnd()) {
        t.readLine();
        ++n;
    }
    return n;
}

// Clears the numbers of the selected lines, reads those lines back sorted by group, and draws one
// new number each time the group changes. DefinePeriodo and an entity filter must have run first,
// since their texts go straight into the SQL. An error is shown to the user and answered with
// false, not raised.
bool TudmGeral::AcertaSequenciaVIDUDE()
{
    _lblStatusCaption = QStringLiteral("PROCESSANDO NUMERAÇÃO DOS LANÇAMENTOS CONTÁBEIS ");
    auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde\rAnalisando Lançamentos..."));
    orb::db::Connection &c = *Conexao();
    const QString periodo = QStringLiteral(" A.DATAE BETWEEN ") + sDtIni + QStringLiteral(" AND ") + sDtFim;
    // Both filters bring their own leading AND and name alias A, so the UPDATE and the SELECT have
    // to keep that alias for the journal table.
    const QString entidades = FiltroEmpresa(QStringLiteral("A.UG")) + FiltroCliente(QStringLiteral("A"));
    const auto deE = FiltroCliente(QStringLiteral("E")), deP = FiltroCliente(QStringLiteral("P"));

    // Clearing and renumbering share one transaction; without it a failure halfway would leave
    // lines with no number at all.
    orb::db::Transacao numeracao(c, orb::db::SeAberta::Deixa);
    try {
        // Only the lines numbered again lose their number: another entity's
        // lines of the period keep theirs, and so does a line the selection
        // below cannot take (no account, or one outside the chart).
        c.execute(QStringLiteral("UPDATE CONDIA_ORB A SET A.SEQ_VIDUDE = NULL WHERE") + periodo
                  + QStringLiteral(" AND A.BALCO IS NOT NULL AND EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = "
                                   "A.UG%1) AND EXISTS (SELECT 1 FROM CONPLA_ORB P WHERE P.BALCO = A.BALCO%2)")
                        .arg(deE, deP)
                  + entidades);
        // ORDER BY counts columns from 1 and the row indexes below from 0, so sort columns 2 to 7
        // are l[1] to l[6], exactly the fields of Grupo. That sort keeps the lines of a group
        // together; SINAL and ESPECIFIC only order lines inside it. Moving a column means changing
        // both. For TIPO, IE 1 gives '1', 16 gives '2', 32 gives '3' and a null '0'.
        const orb::db::ResultSet linhas = c.query(
            QStringLiteral(
                "SELECT A.SEQUENCIA, "
                "CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('1','2','3','4') THEN 'P' "
                "WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('5','6') THEN 'O' "
                "WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('7','8') THEN 'C' END AS CLASSE, "
                "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE < 32 THEN '2' WHEN A.IE >= 32 THEN '3' ELSE '0' END AS TIPO, "
                "A.DATAE, A.EVENTO, A.CHAVE, E.CODLO_ORB, "
                "CASE WHEN COALESCE(A.CREDI, 0) - COALESCE(A.DEBIT, 0) >= 0 THEN 'P' ELSE 'N' END AS SINAL, "
                "CASE WHEN P.ESPECIFIC IS NULL OR P.ESPECIFIC = '' THEN '(0)' "
                "ELSE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) END AS ESPECIFIC, A.SEQ_VIDUDE "
                "FROM CONDIA_ORB A INNER JOIN CONPLA_ORB P ON P.BALCO = A.BALCO%1 "
                "INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG%2 WHERE")
                .arg(deP, deE)
            + periodo + QStringLiteral(" AND A.BALCO IS NOT NULL AND A.SEQ_VIDUDE IS NULL") + entidades
            + QStringLiteral(" ORDER BY 2, 3, 4, 5, 6, 7, 8, 9, 10"));
        Progresso1(false, false, int(linhas.rows.size()));
        // The line's number is the key, but the write stays within the client.
        auto grava = c.prepare(QStringLiteral("UPDATE CONDIA_ORB SET SEQ_VIDUDE = :SEQ WHERE SEQUENCIA = :SEQUENCIA")
                               + FiltroCliente(QString()));
        using Grupo = std::tuple<QString, QDate, QString, QString, QString, QString>;
        Grupo anterior;
        int numero = 0;
        for (std::size_t i = 0; i < linhas.rows.size(); ++i) {
            const auto &l = linhas.rows[i];
            const Grupo atual{l[2].toString(), l[3].toDate(),   l[4].toString(),
                              l[5].toString(), l[1].toString(), l[6].toString()};
            // The first line always draws a number, as anterior is still blank. Lines of groups X,
            // X, Y get n, n and then a higher number. The generator stands outside the
            // transaction, so a run undone leaves a gap in the numbering, and numbers do not
            // restart with a new period.
            if (i == 0 || atual != anterior) {
                numero =
                    c.scalar(QStringLiteral(
                                 "SELECT CAST(GEN_ID(GEN_CONPLA_VIDUDE_ID, 1)AS INTEGER) AS COD FROM RDB$DATABASE"))
                        .toInt();
                anterior = atual;
            }
            grava->setParams({{QStringLiteral("SEQ"), orb::Value(numero)}, {QStringLiteral("SEQUENCIA"), l[0]}});
            grava->execute();
            if ((i + 1) % 1500 == 0)
                Progresso1(false, true, 0);
        }
        numeracao.Confirma();
    } catch (const std::exception &e) {
        // Undone before the message, so the transaction does not wait on the user's answer.
        numeracao.Desfaz();
        MessageDlg(QStringLiteral("A numeração dos lançamentos não foi gravada; a numeração anterior foi mantida.\r")
                       + QString::fromUtf8(e.what()),
                   mtError, mbOK);
        return false;
    }
    return true;
}

// Gathers the keys of the known unpaid commitments in a set and looks up each journal group in it,
// stopping at the first one missing. Only the client filter applies, not the run's period or
// entity, and no groups at all gives true.
bool TudmGeral::VerificaRP()
{
    orb::db::Connection &c = *Conexao();
    const orb::db::ResultSet restos =
        c.query(QStringLiteral("SELECT DISTINCT D.EMPRESA, P.CODLO_ANT, P.ANO_RESTO, P.NEMPG FROM DESPES P "
                               "INNER JOIN DESDIS D ON D.FICHA = P.FICHA WHERE D.BALCO LIKE '3211%'")
                + FiltroCliente(QStringLiteral("D")) + FiltroCliente(QStringLiteral("P"))
                + QStringLiteral(" ORDER BY 1, 3, 4"));
    QSet<QString> conhecidos;
    // Both queries return entity, unit, year and number, hence the l[0], l[2], l[3], l[1] order in
    // both calls. Trimming evens out padded columns, and the separator keeps "1" + "23" apart from
    // "12" + "3".
    auto chave = [](const orb::Value &empresa, const orb::Value &ano, const orb::Value &numero,
                    const orb::Value &unidade) {
        return QStringList{empresa.toString().trimmed(), ano.toString().trimmed(), numero.toString().trimmed(),
                           unidade.toString().trimmed()}
            .join(QChar(0x1f));
    };
    for (const auto &l : restos.rows)
        conhecidos.insert(chave(l[0], l[2], l[3], l[1]));
    // Groups whose credits and debits cancel need no commitment: 100 against 100 is left out, 100
    // against 40 is checked. DTREF and SEQ_VIDUDE are part of the grouping, so amounts cancel only
    // where those match as well.
    const orb::db::ResultSet grupos = c.query(
        QStringLiteral("SELECT UG, CODLO, ANO_DOC, NDOC, DTREF, SEQ_VIDUDE, SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, "
                       "0)) FROM CONDIA_ORB "
                       "WHERE CODLO IS NOT NULL AND IE IN (1, 16) AND (BALCO LIKE '53%' OR BALCO LIKE '63%') ")
        + FiltroCliente(QString())
        + QStringLiteral(" GROUP BY UG, CODLO, ANO_DOC, NDOC, DTREF, SEQ_VIDUDE "
                         "HAVING SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, 0)) <> 0 ORDER BY UG, ANO_DOC, NDOC"));
    for (const auto &l : grupos.rows)
        if (!conhecidos.contains(chave(l[0], l[2], l[3], l[1])))
            return false;
    return true;
}

// Maps each registered bank account to its type, then compares the opening lines (IE 1) with the
// map and answers false at the first difference. It covers the whole client, whatever period or
// entity the run has chosen.
bool TudmGeral::VerificaDazaru()
{
    orb::db::Connection &c = *Conexao();
    QHash<QString, QString> tipos; // (entity, bank, agency, account) -> account type
    auto chave = [](const QString &empresa, const QString &banco, const QString &agencia, const QString &conta) {
        return QStringList{empresa.trimmed(), banco, agencia, conta}.join(QChar(0x1f));
    };
    const orb::db::ResultSet contas =
        c.query(QStringLiteral("SELECT EMPRESA, BANCO, AGENCIA, CONTAC, CLASSQZ FROM DESCON")
                + FiltroCliente(QString(), QStringLiteral("WHERE")));
    for (const auto &l : contas.rows) {
        // The register's codes are formatted here, while the journal's enter the key as stored;
        // only the entity is trimmed. The two meet only if the journal already holds the formatted
        // shape.
        const QString k =
            chave(l[0].toString(), FormataCodigo(l[1].toString(), 3), FormataCodigo(RetornaAgencia(l[2].toString()), 6),
                  FormataCodigo(RetornaContaDigito(l[3].toString()), 12));
        // When several register rows give the same key, the first one read decides the type.
        if (!tipos.contains(k))
            tipos.insert(k, l[4].toString());
    }
    // COALESCE on the digit matters because joining a null in SQL makes the whole account null. An
    // opening line without a type counts as '1'.
    const orb::db::ResultSet abertura =
        c.query(QStringLiteral(
                    "SELECT DISTINCT UG, BANCO, AGENCIA, DVAGENCIA, CONTA_XML || COALESCE(DVCONTA_XML, '') AS CONTA, "
                    "COALESCE(CONTA_TIPO, '1') AS CONTA_TIPO FROM CONDIA_ORB WHERE IE = 1 AND BANCO IS NOT NULL ")
                + FiltroCliente(QString()) + QStringLiteral(" ORDER BY UG, BANCO, AGENCIA"));
    for (const auto &l : abertura.rows) {
        const auto t = tipos.constFind(chave(l[0].toString(), l[1].toString(), l[2].toString(), l[4].toString()));
        // An account missing from the register is passed over, not refused; only a type that
        // differs after trimming fails the test.
        if (t != tipos.constEnd() && t->trimmed() != l[5].toString().trimmed())
            return false;
    }
    return true;
}
