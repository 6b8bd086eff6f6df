/*
 * Finds budget unit codes that appear with more than one entity or name and shows the user where.
 * VerificaUnidadesDuplicadas drives it: Duplicadas returns the repeated codes, Abre loads two
 * in-memory lists for the whole client and filters them to those codes, and the Rel methods copy
 * the filtered rows into reports. Duplicadas alone takes the entity filter, so the lists can also
 * show entities outside it. Abre must run before either report, since the constructor only defines
 * the fields.
 */
#include "export/UnidadesDuplicadas.h"

#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"

namespace orb::exporta {

const char *const kMensagemUnidadesDuplicadas =
    "Existem Unidade Orçamentárias Duplicadas,\rVerifique os Restos à Pagar que possam estar Em Entidade Diferentes "
    "com a Mesma Undiade Orçamentária,\rVerifique Também se não Existema Mais de Um Agente Político Cadastra para a "
    "Mesma Unidade Orçamentária,\rVerifique se a mesma unidade orçamentária não consta em mais de uma entidade!";

const char *const kMensagemUnidadesDuplicadas2023 =
    "Existem Unidade Orçamentárias Duplicadas,\rVerifique os Restos à Pagar que possam estar Em Entidade Diferentes "
    "com a Mesma Undidade Orçamentária,\rVerifique Também se não Existem Mais de Um Agente Político Cadastrado para "
    "a Mesma Unidade Orçamentária,\rVerifique se a mesma unidade orçamentária não consta em mais de uma entidade!";

using orb::ds::FieldKind;
using orb::ds::FieldType;

namespace {

// 1 January of the fiscal year as a date literal (the year read as a number).
QString PrimeiroDia(int exercicio) { return QStringLiteral("'01.01.%1'").arg(exercicio); }

// A code or number kept as text, read as a whole number: the text itself
// when it is one, else its digits (a "001/234" commitment is 1234).
Value Inteiro(const Value &v)
{
    // Null stays null, so a missing code is not shown as 0.
    if (v.isNull())
        return {};
    const QString t = v.toString().trimmed();
    bool ok = false;
    int n = t.toInt(&ok);
    if (ok)
        return Value(n);
    // Reached by text that is not a plain number or does not fit an int. Only the digits survive,
    // so signs and separators are lost here: "12.50" gives 1250.
    QString digitos;
    for (const QChar ch : t)
        if (ch.isDigit())
            digitos += ch;
    // No digits at all, or more than an int can hold, gives null; Abre replaces that by 1 for
    // commitment numbers.
    n = digitos.toInt(&ok);
    return ok ? Value(n) : Value();
}

} // namespace

TdmUnidadesDuplicadas::TdmUnidadesDuplicadas(orb::db::Connection &conexao, int exercicio, int cliente)
    : cdsUNIDADE_REL(QStringLiteral("cdsUNIDADE_REL")), cdsFICHA(QStringLiteral("cdsFICHA")), c(conexao),
      m_exercicio(exercicio), m_cliente(cliente)
{
    cdsUNIDADE_REL.addField(QStringLiteral("CODLO"), FieldType::String, 8);
    cdsUNIDADE_REL.addField(QStringLiteral("UNIDADE"), FieldType::Integer);
    cdsUNIDADE_REL.addField(QStringLiteral("EMPENHO"), FieldType::Integer).setRequired(true);
    cdsUNIDADE_REL.addField(QStringLiteral("DATA"), FieldType::DateTime);
    cdsUNIDADE_REL.addField(QStringLiteral("ENTIDADE"), FieldType::Integer);
    cdsUNIDADE_REL.addField(QStringLiteral("NOME_ENTIDADE"), FieldType::String, 80);
    cdsUNIDADE_REL.addField(QStringLiteral("CPF"), FieldType::String, 15);
    cdsUNIDADE_REL.addField(QStringLiteral("ACAO"), FieldType::String, 10, FieldKind::InternalCalc);
    // Rows that Abre takes from budget records carry number 0 and come out as OK. Commitment rows
    // carry their own number and, when it is above 0, come out as CORRIGIR.
    cdsUNIDADE_REL.onCalcFields = [](orb::ds::DataSet &ds) {
        ds.fieldByName(QStringLiteral("ACAO"))
            .setAsString(ds.fieldByName(QStringLiteral("EMPENHO")).asInteger() <= 0 ? QStringLiteral("OK")
                                                                                    : QStringLiteral("CORRIGIR"));
    };
    // The court's code as the unit list holds it (a number), so both lists print it alike.
    cdsFICHA.addField(QStringLiteral("VELMA"), FieldType::Integer);
    cdsFICHA.addField(QStringLiteral("CODLO"), FieldType::String, 8);
    cdsFICHA.addField(QStringLiteral("EMPRESA"), FieldType::Integer);
    cdsFICHA.addField(QStringLiteral("FICHA"), FieldType::Integer);
    cdsFICHA.addField(QStringLiteral("ENTIDADE"), FieldType::String, 80);
}

// The SELECTs yield code, name and entity, and UNION drops identical rows, so a code that still
// occurs twice has two entities or two names. The sources are the units of non-extra budget
// records, the units written on commitments, and those on the commitments that CALCULA_APAGAR
// returns for 1 January with a positive VADEM. The filter text is added to the end of each WHERE,
// so it must be empty or start with AND.
QStringList TdmUnidadesDuplicadas::Duplicadas(const QString &filtroEmpresa) const
{
    // Many of the SQL pieces around these calls have no space of their own, as in "T.CODLO"
    // followed by "INNER JOIN", so the text returned has to separate them even when it filters
    // nothing.
    const auto db = [this](const char *alias) { return FiltroClienteEntre(m_cliente, QLatin1String(alias)); };
    const QString F = filtroEmpresa;
    // Only the first 60 characters of the name take part, so names that differ later count as one.
    // A missing name becomes empty text and a missing entity 0.
    const QString unidade = QStringLiteral(", CAST(SUBSTRING(COALESCE(T.NOME, '') FROM 1 FOR 60) AS VARCHAR(60)), "
                                           "CAST(COALESCE(E.EMPRESA, 0) AS INTEGER) ");
    // In the second SELECT the WHERE demands E.EMPRESA, so its LEFT JOINs keep only commitments
    // with an entity. In the third, IS NOT DISTINCT FROM also pairs rows whose DB is null on both
    // sides, which a plain = would lose.
    const QString sql =
        QStringLiteral("SELECT DISTINCT T.CODLO") + unidade
        + QStringLiteral("FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO") + db("D")
        + QStringLiteral("INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E")
        + QStringLiteral("WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND T.CODLO <> ''") + db("T") + F
        + QStringLiteral(" UNION SELECT DISTINCT P.CODLO_ANT") + unidade
        + QStringLiteral("FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT") + db("T")
        + QStringLiteral("LEFT JOIN DESDIS D ON D.FICHA = P.FICHA") + db("D")
        + QStringLiteral("LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E")
        + QStringLiteral("WHERE E.EMPRESA IS NOT NULL AND P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''") + db("P") + F
        + QStringLiteral(" UNION SELECT DISTINCT P.CODLO_ANT") + unidade + QStringLiteral("FROM CALCULA_APAGAR(")
        + PrimeiroDia(m_exercicio)
        + QStringLiteral(") C INNER JOIN DESDIS D ON D.FICHA = C.FICHA AND D.DB IS NOT DISTINCT FROM C.DB") + db("D")
        + QStringLiteral("INNER JOIN DESPES P ON P.PKEMP = C.PKEMP") + db("P")
        + QStringLiteral("LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT") + db("T")
        + QStringLiteral("LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E")
        + QStringLiteral("WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''")
        + F + QStringLiteral(" ORDER BY 1");
    const orb::db::ResultSet r = c.query(sql);
    QStringList codigos;
    // ORDER BY 1 puts equal codes side by side, so comparing each row with the one before is
    // enough. The test on codigos.last() lists a code once however often it repeats: A, A, A, B,
    // C, C gives A, C. With no rows, or a single one, the loop does not run.
    for (std::size_t i = 1; i < r.rows.size(); ++i) {
        const QString codigo = r.rows[i][0].toString();
        if (codigo == r.rows[i - 1][0].toString() && (codigos.isEmpty() || codigos.last() != codigo))
            codigos << codigo;
    }
    return codigos;
}

// Reloads both lists for all units of the client and then narrows them with a dataset filter, not
// in the SQL. That is why LimpaFiltros can bring the other rows back without a new query.
void TdmUnidadesDuplicadas::Abre(const QStringList &codigos)
{
    const auto db = [this](const char *alias) { return FiltroClienteEntre(m_cliente, QLatin1String(alias)); };
    // Serves as the date of rows that come from budget records, which have no commitment date, and
    // as the argument of CALCULA_APAGAR.
    const QString inicio = PrimeiroDia(m_exercicio);
    // The manager's CPF of the unit, cut to 15 characters.
    const QString gestor = QStringLiteral(" LEFT JOIN ORBQZ_GESTOR G ON G.UNIDADE = T.CODLO") + db("G")
                           + QStringLiteral(" LEFT JOIN ORBQZ_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG") + db("A")
                           + u' ';
    // The first entity that uses a unit: its budget records', else its commitments'.
    const QString primeira =
        QStringLiteral(
            "COALESCE((SELECT MIN(D2.EMPRESA) FROM DESDIS D2 WHERE D2.CODLO = P.CODLO_ANT AND D2.EXTRA = 'N'")
        + db("D2")
        + QStringLiteral("), (SELECT MIN(D3.EMPRESA) FROM DESPES P3 INNER JOIN DESDIS D3 ON D3.FICHA = P3.FICHA")
        + db("D3") + QStringLiteral("WHERE P3.CODLO_ANT = P.CODLO_ANT") + db("P3") + QStringLiteral("))");
    // Shared by the three SELECTs below so that their columns line up; the row loop reads these by
    // position, l[4] to l[6].
    const QString colunas = QStringLiteral(", E.EMPRESA, E.NOME, CAST(SUBSTRING(A.CPF FROM 1 FOR 15) AS VARCHAR(15)) ");
    // The first SELECT lists units with their entities under commitment 0. The other two add
    // commitments whose entity is not the unit's first one: for a unit with budget records in
    // entities 1 and 3 the first is 1, so a commitment of entity 3 is listed and one of entity 1
    // is not. The manager is LEFT JOINed, so a unit without one still appears, with a null CPF.
    const QString sql =
        QStringLiteral("SELECT T.CODLO, T.CODAUDESP, CAST('0' AS VARCHAR(10)), CAST(") + inicio
        + QStringLiteral(" AS TIMESTAMP)") + colunas
        + QStringLiteral("FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO") + db("D")
        + QStringLiteral("INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E") + gestor
        + QStringLiteral("WHERE D.EXTRA = 'N' AND T.CODLO <> '' ") + db("T")
        + QStringLiteral("UNION SELECT P.CODLO_ANT, T.CODAUDESP, P.NEMPG, CAST(P.DATAE AS TIMESTAMP)") + colunas
        + QStringLiteral("FROM DESPES P INNER JOIN DESDIS D ON D.FICHA = P.FICHA") + db("D")
        + QStringLiteral("INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E")
        + QStringLiteral("INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT") + db("T") + gestor
        + QStringLiteral("WHERE P.CODLO_ANT <> '' AND E.EMPRESA <> ") + primeira + db("P")
        + QStringLiteral(" UNION SELECT P.CODLO_ANT, T.CODAUDESP, P.NEMPG, CAST(P.DATAE AS TIMESTAMP)") + colunas
        + QStringLiteral("FROM CALCULA_APAGAR(") + inicio
        + QStringLiteral(") C INNER JOIN DESDIS D ON D.FICHA = C.FICHA AND D.DB IS NOT DISTINCT FROM C.DB") + db("D")
        + QStringLiteral("INNER JOIN DESPES P ON P.PKEMP = C.PKEMP") + db("P")
        + QStringLiteral("INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E")
        + QStringLiteral("INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT") + db("T") + gestor
        + QStringLiteral("WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT <> '' AND E.EMPRESA <> ")
        + primeira;
    const orb::db::ResultSet r = c.query(sql);
    cdsUNIDADE_REL.close();
    // The index set by an earlier call is removed while rows are appended and given back once all
    // are in.
    cdsUNIDADE_REL.setIndexFieldNames(QString());
    cdsUNIDADE_REL.createDataSet();
    for (const auto &l : r.rows) {
        cdsUNIDADE_REL.append();
        cdsUNIDADE_REL.fieldByName(QStringLiteral("CODLO")).setValue(l[0]);
        cdsUNIDADE_REL.fieldByName(QStringLiteral("UNIDADE")).setValue(Inteiro(l[1]));
        // EMPENHO is a required field, so null cannot be posted, and 0 would make ACAO read OK.
        const Value empenho = Inteiro(l[2]);
        // A commitment whose number has no digits still needs correcting.
        cdsUNIDADE_REL.fieldByName(QStringLiteral("EMPENHO")).setValue(empenho.isNull() ? Value(1) : empenho);
        cdsUNIDADE_REL.fieldByName(QStringLiteral("DATA")).setValue(l[3]);
        cdsUNIDADE_REL.fieldByName(QStringLiteral("ENTIDADE")).setValue(l[4]);
        cdsUNIDADE_REL.fieldByName(QStringLiteral("NOME_ENTIDADE")).setValue(l[5]);
        cdsUNIDADE_REL.fieldByName(QStringLiteral("CPF")).setValue(l[6]);
        cdsUNIDADE_REL.post();
    }
    cdsUNIDADE_REL.mergeChangeLog();
    cdsUNIDADE_REL.setIndexFieldNames(QStringLiteral("CODLO;EMPENHO;ENTIDADE"));

    // No index is set on cdsFICHA: its order is the one this ORDER BY gives, by CODLO, EMPRESA and
    // FICHA.
    const orb::db::ResultSet f = c.query(
        QStringLiteral("SELECT DISTINCT T.CODAUDESP, T.CODLO, D.EMPRESA, D.FICHA, E.NOME FROM DESDIS D "
                       "INNER JOIN TABUNIDADE T ON T.CODLO = D.CODLO")
        + db("T") + QStringLiteral("INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") + db("E")
        + QStringLiteral("WHERE D.EXTRA = 'N' AND T.CODLO <> '' ") + db("D") + QStringLiteral(" ORDER BY 2, 3, 4"));
    cdsFICHA.close();
    cdsFICHA.createDataSet();
    // Values go in by position and must follow the constructor's addField order: VELMA, CODLO,
    // EMPRESA, FICHA, ENTIDADE.
    for (const auto &l : f.rows)
        cdsFICHA.appendRecord({Inteiro(l[0]), l[1], l[2], l[3], l[4]});
    cdsFICHA.mergeChangeLog();

    // The filter of the codes found, each compared without case.
    QStringList partes;
    for (const QString &codigo : codigos)
        partes << QStringLiteral("(UPPER(CODLO) = UPPER(%1))").arg(QuotedStr(codigo));
    // Codes 0101 and 0202 give ((UPPER(CODLO) = UPPER('0101')) OR (UPPER(CODLO) = UPPER('0202'))).
    // Both datasets have a CODLO field, so one text serves the two.
    const QString filtro = QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    for (orb::ds::DataSet *ds :
         {static_cast<orb::ds::DataSet *>(&cdsUNIDADE_REL), static_cast<orb::ds::DataSet *>(&cdsFICHA)}) {
        ds->setFilterOptions(orb::ds::foNoPartialCompare);
        ds->setFilter(filtro);
        // With no codes the text is just "()", which is no condition, so filtering stays off and
        // all rows show.
        ds->setFiltered(!codigos.isEmpty());
        ds->first();
    }
}

void TdmUnidadesDuplicadas::LimpaFiltros()
{
    for (orb::ds::DataSet *ds :
         {static_cast<orb::ds::DataSet *>(&cdsUNIDADE_REL), static_cast<orb::ds::DataSet *>(&cdsFICHA)}) {
        // Switched off before the text is emptied, so no active filter is ever left without an
        // expression.
        ds->setFiltered(false);
        ds->setFilter(QString());
    }
}

namespace {

orb::db::Column Coluna(const QString &nome, orb::db::ColumnType tipo)
{
    orb::db::Column c;
    c.name = c.alias = nome;
    c.type = tipo;
    return c;
}

// The rows of a dataset's current view, field by field, dates without time.
RelatorioVerificacao Relatorio(orb::ds::DataSet &ds, const QString &titulo, const QStringList &campos,
                               const QStringList &cabecalhos)
{
    RelatorioVerificacao r{titulo, cabecalhos, {}};
    for (const QString &campo : campos) {
        const orb::ds::Field &f = ds.fieldByName(campo);
        // The columns follow the order of campos, and the rows below are filled in that same
        // order, so the two must change together.
        r.linhas.columns.push_back(Coluna(campo, f.dataType() == FieldType::DateTime    ? orb::db::ColumnType::Date
                                                 : orb::ds::isIntegerType(f.dataType()) ? orb::db::ColumnType::Integer
                                                                                        : orb::db::ColumnType::Text));
    }
    // Walks what the dataset currently shows, so its filter and index decide the rows and their
    // order. This moves the cursor, which goes back to the first row at the end.
    for (ds.first(); !ds.eof(); ds.next()) {
        std::vector<Value> linha;
        for (const QString &campo : campos) {
            const orb::ds::Field &f = ds.fieldByName(campo);
            // A null date goes through value() so that it stays null; asDate() is used only where
            // there is a date to cut.
            linha.push_back(f.dataType() == FieldType::DateTime && !f.isNull() ? Value(f.asDate()) : f.value());
        }
        r.linhas.rows.push_back(std::move(linha));
    }
    ds.first();
    return r;
}

} // namespace

RelatorioVerificacao TdmUnidadesDuplicadas::RelUNIDADE()
{
    // Fields and headings pair up by position, eight of each. The field UNIDADE holds the number
    // made from CODAUDESP and prints under "CÓD. VIDUDE", while the heading "UNIDADE" belongs to
    // CODLO.
    return Relatorio(cdsUNIDADE_REL, QStringLiteral("RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE"),
                     {QStringLiteral("CODLO"), QStringLiteral("UNIDADE"), QStringLiteral("EMPENHO"),
                      QStringLiteral("DATA"), QStringLiteral("ENTIDADE"), QStringLiteral("NOME_ENTIDADE"),
                      QStringLiteral("CPF"), QStringLiteral("ACAO")},
                     {QStringLiteral("UNIDADE"), QStringLiteral("CÓD. VIDUDE"), QStringLiteral("EMPENHO"),
                      QStringLiteral("DATA"), QStringLiteral("ENTIDADE"), QStringLiteral("NOME DA ENTIDADE"),
                      QStringLiteral("CPF DO GESTOR"), QStringLiteral("AÇÃO")});
}

RelatorioVerificacao TdmUnidadesDuplicadas::RelFICHA()
{
    // Here the heading "ENTIDADE" shows the EMPRESA number, and the field ENTIDADE, which is the
    // name, goes under "NOME DA ENTIDADE".
    return Relatorio(cdsFICHA, QStringLiteral("RELAÇÃO DE UNIDADES ORÇAMENTÁRIAS QUE CONSTAM EM MAIS DE UMA ENTIDADE"),
                     {QStringLiteral("CODLO"), QStringLiteral("VELMA"), QStringLiteral("EMPRESA"),
                      QStringLiteral("ENTIDADE"), QStringLiteral("FICHA")},
                     {QStringLiteral("UNIDADE"), QStringLiteral("CÓD. VIDUDE"), QStringLiteral("ENTIDADE"),
                      QStringLiteral("NOME DA ENTIDADE"), QStringLiteral("FICHA")});
}

bool VerificaUnidadesDuplicadas(orb::db::Connection &conexao, const QString &filtroEmpresa, int exercicio, int cliente,
                                const QString &mensagem,
                                const std::function<void(const RelatorioVerificacao &)> &mostra)
{
    TdmUnidadesDuplicadas dados(conexao, exercicio, cliente);
    const QStringList codigos = dados.Duplicadas(filtroEmpresa);
    if (codigos.isEmpty())
        return false;
    dados.Abre(codigos);
    // The destructor removes the filters on every way out below, including an exception thrown by
    // mostra. It is declared after dados, so it runs while the datasets still exist.
    struct Limpa {
        TdmUnidadesDuplicadas &d;
        ~Limpa() { d.LimpaFiltros(); }
    } limpa{dados};
    // Duplicadas can return a code that has no TABUNIDADE row, through the LEFT JOIN of its third
    // SELECT, while Abre requires that row. The list may then be empty although codes were found.
    if (dados.cdsUNIDADE_REL.isEmpty())
        return false;
    MessageDlg(mensagem, mtWarning, mbOK);
    // Without a callback the user still gets the message above and the caller still gets true.
    if (mostra)
        mostra(dados.RelUNIDADE());
    if (mostra && !dados.cdsFICHA.isEmpty())
        mostra(dados.RelFICHA());
    return true;
}

} // namespace orb::exporta
