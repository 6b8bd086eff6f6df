/*
 * Fills and prints two financial statements, one for health and one for education, whose lines are
 * described by rules in a JSON resource. Monta empties the in-memory tables and works through the
 * lines in the order of the data: Montagem::valor turns a rule into a number, either by a query
 * through consulta or by arithmetic on results kept in Valores. Lines with a table number are
 * added to that table, and montaRelatorio then lays the tables out as one report with sub-reports.
 * The Gera methods call Monta and print the result. The queries share the cdsAUX1 dataset of the
 * data module, so they run one after another.
 */
#include "reports/uDmDemonstrativo.h"

#include "core/FuncoesGerais.h"
#include "platform/db/Transacoes.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ClienteRelatorio.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using orb::ds::FieldType;
using namespace orb::report;

TdmDemonstrativo *dmDemonstrativo = nullptr;

// The data files of the reports, kept in this static library.
static void IniciaRecursosRelatorios() { Q_INIT_RESOURCE(RelatoriosDados); }

namespace {

const char *const kFormato = "#,0.00;-#,0.00";

QJsonObject regras(TdmDemonstrativo::Tipo tipo)
{
    // Must come before the file is opened below. The helper stands outside the namespace because
    // Q_INIT_RESOURCE cannot be used inside one.
    IniciaRecursosRelatorios();
    // Read and parsed once, then shared by both statements. If the lambda throws, the variable
    // stays uninitialised and the next call tries again.
    static const QJsonObject todas = [] {
        QFile f(QStringLiteral(":/reports/data/demonstrativos.json"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("demonstrativos.json missing from the resources");
        // Malformed JSON does not throw: it gives an empty object, and so a statement without
        // lines.
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return todas.value(tipo == TdmDemonstrativo::Tipo::Saude ? QLatin1String("saude") : QLatin1String("ensino"))
        .toObject();
}

// A missing key or a value that is not an array gives an empty list, which the callers treat as
// "no condition". Codes must be written as strings in the JSON, since a number would come out as
// an empty text.
QStringList textos(const QJsonValue &v)
{
    QStringList l;
    for (const QJsonValue &x : v.toArray())
        l << x.toString();
    return l;
}

// "(C LIKE 'a' OR C LIKE 'b')"; empty for no patterns.
QString algumLike(const QString &coluna, const QStringList &padroes)
{
    // The empty text is dropped later by junta, so a rule without patterns does not restrict the
    // column.
    if (padroes.isEmpty())
        return QString();
    QStringList c;
    for (const QString &p : padroes)
        c << coluna + QStringLiteral(" LIKE ") + QuotedStr(p);
    return u'(' + c.join(QStringLiteral(" OR ")) + u')';
}

// Values "01" and "02" on column C give "C IN ('01', '02')". No values give an empty text, because
// "IN ()" is not valid SQL.
QString emLista(const QString &coluna, const QStringList &valores)
{
    if (valores.isEmpty())
        return QString();
    QStringList q;
    for (const QString &v : valores)
        q << QuotedStr(v);
    return coluna + QStringLiteral(" IN (") + q.join(QStringLiteral(", ")) + u')';
}

QString junta(const QStringList &condicoes)
{
    QStringList c;
    for (const QString &s : condicoes)
        if (!s.isEmpty())
            c << s;
    // "1=1" keeps the statement valid when no condition is left: the callers have already written
    // WHERE, and some append an AND condition after it.
    return c.isEmpty() ? QStringLiteral("1=1") : c.join(QStringLiteral(" AND "));
}

} // namespace

// Expects slashes, unlike the dotted dates of the works list, and the same text without its outer
// blanks is later printed as the period.
QDate LeDataDigitada(const QString &texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw orb::ConversionError(QStringLiteral("'%1' não é uma data válida").arg(texto.trimmed()).toStdString());
    return d;
}

// One run: the period, the client filter and the values named so far.
struct TdmDemonstrativo::Montagem {
    TdmDemonstrativo &m;
    QDate ini, fim;
    // Named revenue filters from the JSON, so that several lines can refer to one by its name.
    QJsonObject criterios;

    // Requested with AND as the joining word, so it is placed after an ON or WHERE condition and
    // cannot open one.
    orb::db::ClientCondition db(const QString &alias) const { return m.m_dm.FiltraDB(alias, QStringLiteral("AND")); }
    double rodar(const QString &sql) { return m.consulta(sql, ini, fim); }

    double receita(const QJsonValue &v)
    {
        // A text is the name of an entry in criterios, and an object is the filter itself. The
        // name has to exist there: an unknown one gives an empty object, which means no filter and
        // the revenue of the whole period.
        const QJsonObject c = v.isString() ? criterios.value(v.toString()).toObject() : v.toObject();
        QStringList w;
        if (c.contains(QLatin1String("vingrupo")))
            w << QStringLiteral("RECDIS.VINGRUPO = ") + QuotedStr(c.value(QLatin1String("vingrupo")).toString());
        if (c.contains(QLatin1String("fongrupo")))
            w << QStringLiteral("RECDIS.FONGRUPO = ") + QuotedStr(c.value(QLatin1String("fongrupo")).toString());
        w << algumLike(QStringLiteral("RECDIS.CODRE"), textos(c.value(QLatin1String("codre"))));
        // RECEITA_NIVEL receives the period as arguments, so the WHERE clause needs no date
        // condition. VINCODIGO supplies no column; the inner join keeps the revenue whose group
        // and code are registered there.
        return rodar(QStringLiteral("SELECT SUM(A.ATUAL) AS ACUMULADA FROM RECEITA_NIVEL(:DTINI, :DTFIM) A "
                                    "INNER JOIN RECDIS ON RECDIS.FICHA = A.FICHA")
                     + db(QStringLiteral("RECDIS"))
                     + QStringLiteral(" INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = RECDIS.VINGRUPO "
                                      "AND VINCODIGO.VINCODIGO = RECDIS.VINCODIGO")
                     + db(QStringLiteral("VINCODIGO")) + QStringLiteral(" WHERE ") + junta(w));
    }

    double despesa(const QJsonObject &c)
    {
        // The date condition is always present, so junta cannot fall back to "1=1" here. The other
        // conditions drop out when the rule lacks their key.
        QStringList w{QStringLiteral("VIEWLIQ.DATAE BETWEEN :DTINI AND :DTFIM")};
        w << algumLike(QStringLiteral("DESDIS.CFPRO"), textos(c.value(QLatin1String("cfpro"))));
        const QString exceto =
            algumLike(QStringLiteral("DESDIS.CFPRO"), textos(c.value(QLatin1String("cfpro_exceto"))));
        // The test is needed because "NOT " before an empty text would no longer be empty, and
        // junta would let it through. The brackets from algumLike make NOT cover the whole OR
        // list.
        if (!exceto.isEmpty())
            w << QStringLiteral("NOT ") + exceto;
        w << algumLike(QStringLiteral("DESDIS.CATEC"), textos(c.value(QLatin1String("catec"))));
        w << emLista(QStringLiteral("DESPES.VINGRUPO"), textos(c.value(QLatin1String("vingrupo"))));
        w << emLista(QStringLiteral("DESDIS.FONGRUPO"), textos(c.value(QLatin1String("fongrupo"))));
        return rodar(
            QStringLiteral("SELECT CAST(SUM(VIEWLIQ.VADEM) AS DOUBLE PRECISION) AS ACUMULADA FROM VIEWLIQ "
                           "INNER JOIN DESPES ON DESPES.PKEMP = VIEWLIQ.PKEMP")
            + db(QStringLiteral("DESPES")) + QStringLiteral(" INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA")
            + db(QStringLiteral("DESDIS"))
            + QStringLiteral(" INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = DESPES.VINGRUPO "
                             "AND VINCODIGO.VINCODIGO = DESPES.VINCODIGO")
            + db(QStringLiteral("VINCODIGO")) + QStringLiteral(" WHERE ") + junta(w) + db(QStringLiteral("VIEWLIQ")));
    }

    // Unprocessed payables of the groups and sources less the cash that
    // covers them; never below zero.
    double apagar(const QJsonObject &c)
    {
        // Neither statement of this method contains :DTINI, so consulta binds no dates and the
        // period does not limit these sums. RPROC is tested for null separately because a
        // comparison with null is not true in SQL and would drop those rows.
        const double n = rodar(
            QStringLiteral("SELECT SUM(DESPES.VADEM) AS ACUMULADA FROM DESPES "
                           "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA")
            + db(QStringLiteral("DESDIS"))
            + QStringLiteral(" INNER JOIN EXTRA ON EXTRA.EMPRESA = DESDIS.EMPRESA AND EXTRA.EXTRA = DESDIS.FICHA_EXTRA")
            + db(QStringLiteral("EXTRA")) + QStringLiteral(" WHERE ")
            + junta({QStringLiteral("(EXTRA.RPROC IS NULL OR EXTRA.RPROC <> 'S')"),
                     QStringLiteral("DESDIS.BALCO LIKE '3211%'"),
                     emLista(QStringLiteral("DESPES.VINGRUPO"), textos(c.value(QLatin1String("grupos")))),
                     emLista(QStringLiteral("DESPES.FRG"), textos(c.value(QLatin1String("fontes")))),
                     QStringLiteral("DESPES.VADEM > 0")})
            + db(QStringLiteral("DESPES")));
        // The cash side has its own lists under "caixa"; without that key the sum covers every
        // DESCON row that the client condition admits.
        const QJsonObject k = c.value(QLatin1String("caixa")).toObject();
        const double caixa =
            rodar(QStringLiteral("SELECT SUM(DESCON.SALDOINICIAL) AS ACUMULADA FROM DESCON WHERE ")
                  + junta({emLista(QStringLiteral("DESCON.TIPO"), textos(k.value(QLatin1String("tipo")))),
                           emLista(QStringLiteral("DESCON.FONGRUPO"), textos(k.value(QLatin1String("fongrupo")))),
                           emLista(QStringLiteral("DESCON.VINGRUPO"), textos(k.value(QLatin1String("vingrupo"))))})
                  + db(QStringLiteral("DESCON")));
        const double d = n - caixa;
        // Payables of 1000 against cash of 300 give 700; against cash of 1200 they give 0, not
        // -200.
        return d > 0 ? d : 0;
    }

    // The contributions deducted to form the FUNDEB (stored negative).
    double deducoesFundeb(const QJsonObject &c)
    {
        // The factor -1 turns a stored -500 into 500. A is the revenue line of the entry and B the
        // line it is deducted from: the group and source are tested on A, the revenue code on B.
        // Group and source are compared even when the rule lacks them, then against an empty text,
        // so a rule has to give both.
        return rodar(
            QStringLiteral("SELECT SUM(CAST(RECEIT.VAREC AS NUMERIC(14,2)) * -1) AS ACUMULADA FROM RECEIT "
                           "INNER JOIN RECDIS A ON A.FICHA = RECEIT.FICHA")
            + db(QStringLiteral("A")) + QStringLiteral(" INNER JOIN RECDIS B ON B.FICHA = RECEIT.FICHADEDUZ")
            + db(QStringLiteral("B"))
            + QStringLiteral(" INNER JOIN RECTAB ON RECTAB.CODRE = COALESCE(B.CODRE, A.CODRE)")
            + db(QStringLiteral("RECTAB")) + QStringLiteral(" WHERE ")
            + junta({QStringLiteral("RECEIT.DTLAN BETWEEN :DTINI AND :DTFIM"),
                     algumLike(QStringLiteral("B.CODRE"), textos(c.value(QLatin1String("codre")))),
                     QStringLiteral("A.VINGRUPO = ") + QuotedStr(c.value(QLatin1String("vingrupo")).toString()),
                     QStringLiteral("A.FONGRUPO = ") + QuotedStr(c.value(QLatin1String("fongrupo")).toString())})
            + db(QStringLiteral("RECEIT")));
    }

    // A line can refer only to lines that come before it in the JSON. A wrong name or order stops
    // the run here instead of counting as zero.
    double nome(const QJsonValue &v) const
    {
        const QString n = v.toString();
        if (!m.Valores.contains(n))
            throw std::logic_error(("demonstrative value used before it is known: " + n).toStdString());
        return m.Valores.value(n);
    }

    // The keys are tested in this order and the first one found decides, so a rule should carry a
    // single kind. "ref", "soma", "diferenca", "percentual" and "limite" work on names in Valores
    // and run no query.
    double valor(const QJsonObject &v)
    {
        if (v.contains(QLatin1String("fixo")))
            return v.value(QLatin1String("fixo")).toDouble();
        if (v.contains(QLatin1String("ref")))
            return nome(v.value(QLatin1String("ref")));
        if (v.contains(QLatin1String("receita")))
            return receita(v.value(QLatin1String("receita")));
        if (v.contains(QLatin1String("despesa")))
            return despesa(v.value(QLatin1String("despesa")).toObject());
        if (v.contains(QLatin1String("apagar")))
            return apagar(v.value(QLatin1String("apagar")).toObject());
        if (v.contains(QLatin1String("deducoes_fundeb")))
            return deducoesFundeb(v.value(QLatin1String("deducoes_fundeb")).toObject());
        if (v.contains(QLatin1String("soma"))) {
            double s = 0;
            for (const QJsonValue &x : v.value(QLatin1String("soma")).toArray())
                s += nome(x);
            return s;
        }
        if (v.contains(QLatin1String("diferenca"))) {
            const QJsonArray a = v.value(QLatin1String("diferenca")).toArray();
            // First name minus second; the result may be negative, unlike that of apagar.
            return nome(a.at(0)) - nome(a.at(1));
        }
        if (v.contains(QLatin1String("percentual"))) {
            const QJsonArray a = v.value(QLatin1String("percentual")).toArray();
            const double den = nome(a.at(1));
            // 30 over 200 gives 15. A zero base would divide by zero, so the rule's "seZero" is
            // used, or 0 when it has none.
            return den == 0 ? v.value(QLatin1String("seZero")).toDouble() : nome(a.at(0)) / den * 100;
        }
        if (v.contains(QLatin1String("limite"))) {
            const QJsonArray a = v.value(QLatin1String("limite")).toArray();
            // The middle entry is a plain number, the outer two are names. With 200, 0.15 and 1000
            // the result is 200 - 150 = 50, the amount above the limit; below the limit it is
            // negative.
            return nome(a.at(0)) - a.at(1).toDouble() * nome(a.at(2));
        }
        throw std::logic_error("unknown demonstrative value rule");
    }
};

TdmDemonstrativo::TdmDemonstrativo(Tdm &d) : m_dm(d)
{
    // The names count from 1, as Tabela does, while the arrays count from 0.
    for (int i = 0; i < 5; ++i)
        cdsSaude[std::size_t(i)].setName(QStringLiteral("cdsSaude%1").arg(i + 1));
    for (int i = 0; i < 6; ++i)
        cdsEnsino[std::size_t(i)].setName(QStringLiteral("cdsEnsino%1").arg(i + 1));
}

TdmDemonstrativo::~TdmDemonstrativo()
{
    // The global pointer is cleared only if it refers to this object, so destroying another
    // instance leaves it alone.
    if (dmDemonstrativo == this)
        dmDemonstrativo = nullptr;
}

// Table numbers start at 1, as in the JSON. The range is checked first because the array index
// itself is not, and a wrong "tabela" in the data would otherwise reach outside the array.
orb::ds::ClientDataSet &TdmDemonstrativo::Tabela(Tipo tipo, int n)
{
    if (n < 1 || n > Tabelas(tipo))
        throw std::out_of_range("demonstrative table out of range");
    return tipo == Tipo::Saude ? cdsSaude[std::size_t(n - 1)] : cdsEnsino[std::size_t(n - 1)];
}

// Runs a statement that returns one sum in a column that must be called ACUMULADA. Whatever
// cdsAUX1 held before is closed, so a caller cannot keep rows open in it across this call.
double TdmDemonstrativo::consulta(const QString &sql, const QDate &ini, const QDate &fim)
{
    orb::TClientDataSet &c = m_dm.cdsAUX1.cds;
    c.close();
    c.setCommandText(sql);
    c.params().clear();
    // :DTINI stands for the pair: a statement that names only :DTFIM would get no parameters.
    if (sql.contains(QLatin1String(":DTINI"))) {
        c.params().createParam(FieldType::Date, QStringLiteral("DTINI")).setValue(orb::Value(ini));
        c.params().createParam(FieldType::Date, QStringLiteral("DTFIM")).setValue(orb::Value(fim));
    }
    c.open();
    // The value is taken before the dataset is closed. SUM over no rows gives one row with null,
    // which the return below turns into 0.
    const orb::Value v = c.isEmpty() ? orb::Value() : c.fieldByName(QStringLiteral("ACUMULADA")).value();
    c.close();
    // Read as a currency value: four decimals.
    return v.isNull() ? 0.0 : ArredondaDecimais(4, v.toDouble());
}

void TdmDemonstrativo::Monta(Tipo tipo, const QString &DataInicial, const QString &DataFinal)
{
    // Dates and rules are read before anything is cleared, so a mistyped date raises
    // ConversionError and leaves the previous statement's tables and values as they were.
    const QDate ini = LeDataDigitada(DataInicial);
    const QDate fim = LeDataDigitada(DataFinal);
    const QJsonObject r = regras(tipo);
    for (int n = 1; n <= Tabelas(tipo); ++n) {
        orb::ds::ClientDataSet &t = Tabela(tipo, n);
        // Field definitions are rebuilt on each run, and createDataSet then starts the table
        // empty, so no lines of an earlier period remain.
        t.close();
        t.fieldDefs().clear();
        t.fieldDefs().add(QStringLiteral("SEQ"), FieldType::Integer);
        t.fieldDefs().add(QStringLiteral("DESCRICAO"), FieldType::String, 300);
        t.fieldDefs().add(QStringLiteral("VALOR"), FieldType::Float);
        t.createDataSet();
    }
    // Without this, a line could pick up a value of the previous run, or of the other statement,
    // and nome would not notice the wrong order.
    Valores.clear();
    // Every line's query reads the same moment of the books.
    orb::db::LeituraDeUmMomento momento(m_dm.Conexao);
    Montagem m{*this, ini, fim, r.value(QLatin1String("criterios")).toObject()};
    // The data's order is the fill order; a table prints by SEQ.
    for (const QJsonValue &l : r.value(QLatin1String("linhas")).toArray()) {
        const QJsonObject linha = l.toObject();
        const double v = m.valor(linha.value(QLatin1String("valor")).toObject());
        // Kept as calculated, while the table below gets four decimals: a share of one third stays
        // 33.33333... for later rules and is stored as 33.3333. A line without a name cannot be
        // referred to.
        if (linha.contains(QLatin1String("nome")))
            Valores.insert(linha.value(QLatin1String("nome")).toString(), v);
        // A line without a table is an intermediate result for later lines and is not printed.
        if (!linha.contains(QLatin1String("tabela")))
            continue;
        orb::ds::ClientDataSet &t = Tabela(tipo, linha.value(QLatin1String("tabela")).toInt());
        // The three values follow the order of the field definitions above: SEQ, DESCRICAO, VALOR.
        t.appendRecord({orb::Value(linha.value(QLatin1String("seq")).toInt()),
                        orb::Value(linha.value(QLatin1String("texto")).toString()),
                        orb::Value(ArredondaDecimais(4, v))});
    }
    for (int n = 1; n <= Tabelas(tipo); ++n) {
        Tabela(tipo, n).setIndexFieldNames(QStringLiteral("SEQ"));
        Tabela(tipo, n).first();
    }
    // Set before montaRelatorio, which copies these texts into the period labels of the heading.
    ppdtIni = DataInicial.trimmed();
    ppdtFim = DataFinal.trimmed();
    montaRelatorio(tipo);
}

// Builds the layout on demand and again when the other kind is asked for. The reference ends with
// the next Monta or the next change of kind, because both replace the report object.
Report &TdmDemonstrativo::Relatorio(Tipo tipo)
{
    if (!m_relatorio || m_tipoRelatorio != tipo)
        montaRelatorio(tipo);
    return *m_relatorio;
}

void TdmDemonstrativo::Gera_DemSaude(const QString &DataInicial, const QString &DataFinal)
{
    Monta(Tipo::Saude, DataInicial, DataFinal);
    // Monta has just built the report for this kind, so it can be printed directly without going
    // through Relatorio.
    m_relatorio->print();
}

void TdmDemonstrativo::Gera_DemEnsino(const QString &DataInicial, const QString &DataFinal)
{
    Monta(Tipo::Ensino, DataInicial, DataFinal);
    m_relatorio->print();
}

void TdmDemonstrativo::montaRelatorio(Tipo tipo)
{
    const QJsonObject r = regras(tipo);
    const QJsonObject titulos = r.value(QLatin1String("tabelas")).toObject();
    const bool saude = tipo == Tipo::Saude;
    // Starts from nothing each time: tabela below adds bands and pipelines, and on a report
    // already laid out they would pile up.
    m_pipelines.clear();
    m_relatorio = std::make_unique<Report>();
    m_tipoRelatorio = tipo;
    Report &rel = *m_relatorio;
    rel.name = saude ? QStringLiteral("ppSaude") : QStringLiteral("ppEnsino");
    rel.stampPages = true;
    const double w = rel.pageWidthMm() - rel.margins.left() - rel.margins.right();
    const double colValor = 35;

    const ClienteRelatorio cli = LeClienteRelatorio(m_dm);
    Band &h = rel.title;
    h.height = 40;
    // Text starts at 28 to clear the logo, which is 25 wide, and keeps that position when the
    // client has no logo.
    const double x = 28;
    if (!cli.logo.isEmpty())
        h.addImage({0, 0, 25, 25}).setData(cli.logo);
    Font negrito;
    negrito.bold = true;
    negrito.pointSize = 11;
    h.addLabel({x, 0, w - x, 6}, cli.nome).font = negrito;
    h.addLabel({x, 6, w - x, 5}, cli.endereco);
    h.addLabel({x, 11, w - x, 5}, QStringLiteral("CNPJ: ") + cli.cnpj);
    h.addLabel({x, 16, w - x, 5}, QStringLiteral("Exercício: ") + cli.exercicio);
    auto &t = h.addLabel({0, 26, w, 6}, r.value(QLatin1String("titulo")).toString());
    t.font = negrito;
    t.alignment = Qt::AlignHCenter;
    const double meio = w / 2;
    h.addLabel({meio - 45, 32, 20, 5}, QStringLiteral("Período:")).alignment = Qt::AlignRight;
    // The period labels carry different names in the two statements, with an S at the end for
    // health.
    h.addLabel({meio - 24, 32, 22, 5}, ppdtIni).name = saude ? QStringLiteral("ppdtIniS") : QStringLiteral("ppdtIni");
    h.addLabel({meio - 1, 32, 5, 5}, QStringLiteral("á "));
    h.addLabel({meio + 4, 32, 22, 5}, ppdtFim).name = saude ? QStringLiteral("ppdtFimS") : QStringLiteral("ppdtFim");

    // One table: its heading, its lines by SEQ and, for table 2, its total.
    const auto tabela = [&](Report &alvo, int n) {
        // The reports keep a bare pointer to their pipeline, so m_pipelines owns the objects for
        // as long as the report exists. Being held by unique_ptr, they stay at their address when
        // the vector grows.
        m_pipelines.push_back(std::make_unique<DataSetPipeline>(Tabela(tipo, n)));
        alvo.pipeline = m_pipelines.back().get();
        // The first table's heading closes the report's header.
        Band &cab = alvo.title;
        // For table 1 the title band already holds 40 of header, so its heading starts at 40 and
        // the band grows to 47. A sub-report starts at 0 and gets 7.
        const double y0 = n == 1 ? cab.height : 0;
        cab.height = y0 + 7;
        Font f;
        f.bold = true;
        cab.addBox({0, y0 + 0.5, w, 6}).fill = QColor(230, 230, 230);
        cab.addLabel({1, y0 + 1, w - colValor - 2, 5}, titulos.value(QString::number(n)).toString()).font = f;
        auto &v = cab.addLabel({w - colValor, y0 + 1, colValor - 1, 5}, QStringLiteral("Valor(R$)"));
        v.font = f;
        v.alignment = Qt::AlignRight;
        alvo.detail.height = 5;
        auto &d = alvo.detail.addField({1, 0.5, w - colValor - 2, 4.5}, QStringLiteral("DESCRICAO"));
        // Descriptions may have up to 300 characters, so the field wraps and the line grows with
        // it.
        d.wordWrap = d.stretch = true;
        auto &val = alvo.detail.addField({w - colValor, 0.5, colValor - 1, 4.5}, QStringLiteral("VALOR"),
                                         QString::fromLatin1(kFormato));
        val.alignment = Qt::AlignRight;
        // Only the second table writes to its own summary. The first table's summary is the main
        // report's, which holds the sub-reports.
        if (n == 2) {
            alvo.summary.height = 6;
            alvo.summaryWhenEmpty = true;
            alvo.summary.addLabel({1, 0.5, w - colValor - 2, 5}, r.value(QLatin1String("totalTabela2")).toString())
                .font = f;
            auto &s = alvo.summary.addTotal({w - colValor, 0.5, colValor - 1, 5}, QStringLiteral("VALOR"),
                                            QString::fromLatin1(kFormato));
            s.alignment = Qt::AlignRight;
            s.font = f;
        }
    };
    // The first table is the report's own; each further one a sub-report
    // printed after the one before it.
    tabela(rel, 1);
    rel.summary.height = 0;
    double y = 0;
    for (int n = 2; n <= Tabelas(tipo); ++n) {
        // The height of 1 is a placeholder. With five tables the sub-reports stand at 0, 1, 2 and
        // 3, and the summary ends up 4 high.
        SubReport &sub = rel.summary.addSubReport({0, y, w, 1});
        tabela(sub.report(), n);
        y += 1;
    }
    rel.summary.height = y;
    // The other tables sit in this summary, so without the flag an empty first table would keep
    // them from printing.
    rel.summaryWhenEmpty = true;
}
