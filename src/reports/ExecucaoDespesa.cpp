#include "reports/ExecucaoDespesa.h"

namespace orb::anexos {

namespace {

// A correlated sum over the rows of another table whose expense record DD has
// the group's classification and source; 0 when it finds nothing.
QString Soma(const QString &valor, const QString &de, const QString &condicao)
{
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 "
                          "WHERE DD.CODLO = XX.CODLO AND DD.FUNCAO = XX.FUNCAO AND DD.SUBFUNCAO = XX.SUBFUNCAO "
                          "AND DD.PROGRAMA = XX.PROGRAMA AND DD.PROJATIV = XX.PROJATIV AND DD.CATEC = XX.CATEC "
                          "AND DD.FONINDUSO = XX.FONINDUSO AND DD.FONGRUPO = XX.FONGRUPO AND %3), 0)")
        .arg(valor, de, condicao);
}

} // namespace

CondicoesSQL SqlExecucaoDespesa(const FiltroDespesa &f, QString &sql)
{
    const QString alteracoes = QStringLiteral("DESALD S JOIN DESDIS DD ON DD.FICHA = S.FICHA");
    const QString empenhos = QStringLiteral("DESPES E JOIN DESDIS DD ON DD.FICHA = E.FICHA");
    const QString liquidacoes =
        QStringLiteral("VIEWLIQ L JOIN DESPES LE ON LE.PKEMP = L.PKEMP JOIN DESDIS DD ON DD.FICHA = LE.FICHA");
    const QString pagamentos =
        QStringLiteral("RATEIO_PAGAMENTO A JOIN DESPES AE ON AE.PKEMP = A.PKEMP JOIN DESDIS DD ON DD.FICHA = AE.FICHA");
    const QString mesDe = QStringLiteral("EXTRACT(MONTH FROM %1) %2 :MES");

    CondicoesSQL c;
    c.comecaCom(QStringLiteral("XX.VINGRUPO"), QStringLiteral("GRUPO"), f.vGrupo);
    c.comecaCom(QStringLiteral("XX.VINCODIGO"), QStringLiteral("CODIGO"), f.vCodigo);
    c.comecaCom(QStringLiteral("XX.FUNDO"), QStringLiteral("FUNDO"), f.vFundo);
    if (!EmpresaConsolidada(f.codemp))
        c.adiciona(QStringLiteral(" AND XX.EMPRESA = :EMPRESA "), QStringLiteral("EMPRESA"), Value(NumeroEmpresa(f.codemp)));
    c.parametros.push_back({QStringLiteral("MES"), Value(f.mes)});

    sql = QStringLiteral(
              "SELECT XX.FONINDUSO || '.' || XX.FONGRUPO AS FONTERECURSO, XX.CODLO, XX.PODER, TP.NOME AS NOMEPODER, "
              "XX.PODER || XX.ORGAO AS ORGAO, TG.NOME AS NOMEORGAO, XX.UNIDADE, TU.NOME AS NOMEUNIDADE, "
              "XX.FUNCAO, XX.SUBFUNCAO, XX.PROGRAMA, XX.PROJATIV, XX.CFPRO, XX.CATEC, "
              "COALESCE(SUM(XX.DOTAC), 0) AS DOTAC, ")
        + Soma(QStringLiteral("S.VALOR"), alteracoes, QStringLiteral("S.VALOR > 0 AND ") + mesDe.arg(QStringLiteral("S.DTLAN"), QStringLiteral("<")))
        + QStringLiteral(" AS SUPLEPOSANT, ")
        + Soma(QStringLiteral("S.VALOR"), alteracoes, QStringLiteral("S.VALOR < 0 AND ") + mesDe.arg(QStringLiteral("S.DTLAN"), QStringLiteral("<")))
        + QStringLiteral(" AS SUPLENEGANT, ")
        + Soma(QStringLiteral("S.VALOR"), alteracoes, QStringLiteral("S.VALOR > 0 AND ") + mesDe.arg(QStringLiteral("S.DTLAN"), QStringLiteral("=")))
        + QStringLiteral(" AS SUPLEPOSMES, ")
        + Soma(QStringLiteral("S.VALOR"), alteracoes, QStringLiteral("S.VALOR < 0 AND ") + mesDe.arg(QStringLiteral("S.DTLAN"), QStringLiteral("=")))
        + QStringLiteral(" AS SUPLENEGMES, ")
        + Soma(QStringLiteral("E.VADEM"), empenhos, QStringLiteral("E.VADEM > 0 AND ") + mesDe.arg(QStringLiteral("E.DATAE"), QStringLiteral("=")))
        + QStringLiteral(" AS EMPMES, ")
        + Soma(QStringLiteral("E.VADEM"), empenhos, QStringLiteral("E.VADEM > 0 AND ") + mesDe.arg(QStringLiteral("E.DATAE"), QStringLiteral("<=")))
        + QStringLiteral(" AS EMPACU, ")
        + Soma(QStringLiteral("E.VADEM"), empenhos, QStringLiteral("E.VADEM < 0 AND ") + mesDe.arg(QStringLiteral("E.DATAE"), QStringLiteral("=")))
        + QStringLiteral(" AS EMPANUMES, ")
        + Soma(QStringLiteral("E.VADEM"), empenhos, QStringLiteral("E.VADEM < 0 AND ") + mesDe.arg(QStringLiteral("E.DATAE"), QStringLiteral("<=")))
        + QStringLiteral(" AS EMPANUACU, ")
        + Soma(QStringLiteral("L.VADEM"), liquidacoes, QStringLiteral("DD.ORGAO <> '99' AND ") + mesDe.arg(QStringLiteral("L.DATAE"), QStringLiteral("=")))
        + QStringLiteral(" AS EMPLIQMES, ")
        + Soma(QStringLiteral("L.VADEM"), liquidacoes, QStringLiteral("DD.ORGAO <> '99' AND ") + mesDe.arg(QStringLiteral("L.DATAE"), QStringLiteral("<=")))
        + QStringLiteral(" AS EMPLIQACU, ")
        + Soma(QStringLiteral("A.VALOR"), pagamentos, QStringLiteral("DD.EXTRA = 'N' AND ") + mesDe.arg(QStringLiteral("A.DTLAN"), QStringLiteral("=")))
        + QStringLiteral(" AS EMPPAGMES, ")
        + Soma(QStringLiteral("A.VALOR"), pagamentos, QStringLiteral("DD.EXTRA = 'N' AND ") + mesDe.arg(QStringLiteral("A.DTLAN"), QStringLiteral("<=")))
        + QStringLiteral(" AS EMPPAGACU "
                         "FROM DESDIS XX "
                         "INNER JOIN TABPODER TP ON TP.PODER = XX.PODER "
                         "INNER JOIN TABORGAO TG ON TG.ORGAO = XX.ORGAO AND TG.PODER = XX.PODER "
                         "INNER JOIN TABUNIDADE TU ON TU.CODLO = XX.CODLO "
                         "WHERE XX.CFPRO IS NOT NULL ")
        + c.texto
        + QStringLiteral(" GROUP BY XX.FONINDUSO, XX.FONGRUPO, XX.CODLO, XX.PODER, TP.NOME, XX.PODER || XX.ORGAO, TG.NOME, "
                         "XX.UNIDADE, TU.NOME, XX.FUNCAO, XX.PROJATIV, XX.CFPRO, XX.SUBFUNCAO, XX.PROGRAMA, XX.CATEC "
                         "ORDER BY XX.CODLO, XX.CFPRO, XX.CATEC");
    return c;
}

QStringList ColunasValorExecucaoDespesa()
{
    return {QStringLiteral("DotacaoAtu"), QStringLiteral("Suplementacao"), QStringLiteral("EMPMES"),
            QStringLiteral("EMPACU"),     QStringLiteral("EMPANUMES"),     QStringLiteral("EMPANUACU"),
            QStringLiteral("SaldoDisponivel"), QStringLiteral("EMPLIQMES"), QStringLiteral("EMPLIQACU"),
            QStringLiteral("EMPPAGMES"),  QStringLiteral("EMPPAGACU"),     QStringLiteral("RestosPagar")};
}

orb::report::MemoryPipeline ExecucaoDespesa(orb::db::Connection &conexao, const FiltroDespesa &f)
{
    QString sql;
    const CondicoesSQL c = SqlExecucaoDespesa(f, sql);
    orb::db::ResultSet r = conexao.query(sql, c.parametros);
    QStringList nomes;
    for (const auto &col : r.columns)
        nomes << (col.alias.isEmpty() ? col.name : col.alias);
    const auto d = [&](const std::vector<Value> &row, const char *campo) {
        const Value &v = row[std::size_t(r.columnIndex(QString::fromLatin1(campo)))];
        return v.isNull() ? orb::Decimal(0, 2) : v.toDecimal();
    };
    nomes << QStringLiteral("DotacaoAtu") << QStringLiteral("Suplementacao") << QStringLiteral("SaldoDisponivel")
          << QStringLiteral("PagosMes") << QStringLiteral("PagosAcu") << QStringLiteral("RestosPagar");
    orb::report::MemoryPipeline linhas(nomes);
    for (auto &row : r.rows) {
        const orb::Decimal dotacaoAtu = d(row, "DOTAC") + d(row, "SUPLEPOSANT") + d(row, "SUPLENEGANT");
        const orb::Decimal suplementacao = d(row, "SUPLEPOSMES") + d(row, "SUPLENEGMES");
        const orb::Decimal empAcu = d(row, "EMPACU"), anuAcu = d(row, "EMPANUACU"), pagAcu = d(row, "EMPPAGACU");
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
