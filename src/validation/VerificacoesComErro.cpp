// The register consistency report: its checks in the order they run, each
// adding what it finds to the report's lines. The repair of carried
// commitments, which runs among them, has a file of its own.

#include "core/FuncoesGerais.h"
#include "platform/dataset/DataSetTrio.h"
#include "platform/report/FormatFloat.h"
#include "validation/Conversao.h"
#include "validation/Verificacoes_Cadastro.h"

#include "core/ClasseCadcli.h"

using orb::validation::StrToInt;

namespace {

// Banner line that opens and closes the allotment balance heading and frames the list of missing
// withholdings.
const QString kUrgente = QStringLiteral("  ********************    URGENTE ***************************");

// The report's own dataset triple: statements run as its command text.
struct Trio : orb::DataSetTrio {
    // The three names identify the members of this triple. The connection is the caller's and has
    // to stay alive as long as the triple does.
    explicit Trio(orb::db::Connection *c)
        : DataSetTrio(Names{QStringLiteral("QRY_AUX_VERIFICA"), QStringLiteral("DSP_AUX_VERIFICA"),
                            QStringLiteral("CDS_AUX_VERIFICA")},
                      c)
    {
    }
    // The result is a reference to the triple's single cds, not a new dataset. The next call
    // replaces the rows behind it, so a caller finishes with one result before asking for another.
    orb::TClientDataSet &abre(const QString &sql)
    {
        Abre(sql);
        cds.first();
        return cds;
    }
};

// The field is looked up by name in the current row, so the statement that filled the dataset has
// to select a column or alias of that name.
QString texto(const orb::ds::DataSet &d, const char *campo)
{
    return d.fieldByName(QString::fromLatin1(campo)).asString();
}

// The value is read as a decimal and the mask alone sets how it prints: "#,##0.00" gives two
// decimals, "#,##0.000" three.
QString valor(const orb::ds::DataSet &d, const char *campo, const char *mascara)
{
    return orb::formatFloat(QString::fromLatin1(mascara), d.fieldByName(QString::fromLatin1(campo)).asDecimal());
}

// Rewinds first, so it does not matter where an earlier pass left the cursor. With a filter on,
// only the rows let through are visited. The cursor ends past the last row.
template <typename F> void cadaLinha(orb::ds::DataSet &d, F &&f)
{
    for (d.first(); !d.eof(); d.next())
        f(d);
}

// The rows a client-side filter lets through, from the first.
void filtra(orb::ds::DataSet &d, const QString &filtro)
{
    // The expression goes in before filtering is switched on. When a filter is already active, as
    // on the second and third passes over the commitments, this simply replaces it.
    d.setFilter(filtro);
    d.setFiltered(true);
    d.first();
}

// When the dataset has rows: the heading lines, then one line of each row.
// Answers whether there were rows.
template <typename F>
bool relataLinhas(orb::ds::DataSet &d, const QStringList &cabecalho, QStringList &lista, F &&linha)
{
    // Has to be asked with the filter already in place: the commitment and source checks rely on a
    // filter that lets nothing through counting as empty, so that no heading appears without rows
    // under it.
    if (d.isEmpty())
        return false;
    // An empty heading list adds nothing here, which is how the check of revenue dates reports
    // bare lines.
    lista << cabecalho;
    cadaLinha(d, [&](auto &r) { lista << linha(r); });
    return true;
}

// One run of the report: the object it reads, its work dataset and the lines
// found so far.
struct Relatorio {
    // Members are set in the order they are declared, so the object comes first and the work
    // dataset then takes its connection. A blank entity code stays an empty text, which later
    // means no entity condition; " 02 " becomes "2".
    Relatorio(TVerificacoesCadastro &o, int a)
        : v(o), t(&o.Conexao), ano(a), y(QString::number(a)),
          // The entity code reaches the statements only as a number.
          empresa(o.Empresa.trimmed().isEmpty() ? QString() : QString::number(StrToInt(o.Empresa.trimmed())))
    {
    }

    // Expense fichas with a negative allotment balance.
    void saldosDeDotacaoNegativos();
    // Commitments whose year-end situation is negative to pay, to pay as
    // processed, or liquidated beyond what was committed.
    void situacaoDosEmpenhos();
    // Revenues dated outside the fiscal year.
    void receitasForaDoExercicio();
    // Budget commitments dated outside the fiscal year.
    void empenhosForaDoExercicio();
    // Three empty lines part what was found so far from what follows.
    void separaDosSeguintes();
    // Extra-budget commitments on budget fichas.
    void empenhosExtrasEmFichasOrcamentarias();
    // Paid payment orders without commitments.
    void ordensPagasSemEmpenhos();
    // Revenue fichas whose variation control differs from the budget's.
    void controleDeVariacaoDivergente();
    // Commitments classified with an excluded economic category.
    void categoriasEconomicasExcluidas();
    // Liquidation withholdings missing from their instalments.
    void retencoesFaltandoNasParcelas();
    // Fichas whose source parts differ from their budget copies.
    void fontesDivergentesDoOrcamento();

    // Runs the statement on the work dataset and reports its rows.
    template <typename F> bool relata(const QString &sql, const QStringList &cabecalho, F &&linha)
    {
        // Loads the statement into the shared work dataset, dropping the rows of the check before
        // it. The answer lets a caller add closing lines only when something was reported.
        return relataLinhas(t.abre(sql), cabecalho, lista, linha);
    }
    // The text is appended to a statement, so the alias has to be one that statement uses, or
    // empty where it reads a single table without needing one. The connector joins it to the
    // conditions already written.
    orb::db::ClientCondition filtroDB(const QString &alias, const QString &conector) const
    {
        return v.RetornaFiltroDB(alias, conector);
    }

    // Held by reference: the run lives inside one call of this object and uses its client filter,
    // its FDB and, in the last check, its CDSAUX.
    TVerificacoesCadastro &v;
    // One dataset for the whole run. A check that filters it has to switch the filter off again,
    // or the next check would see only part of its rows.
    Trio t;
    // Checks append to it and some also test whether it is empty to decide on separating lines, so
    // the order of the checks shapes the layout as well as the content.
    QStringList lista;
    const int ano;
    // The year as text, ready to be joined into date literals such as '31.12.2020'.
    const QString y;
    // Empty when no entity was given. Only the commitment situation and the excluded category
    // checks narrow their statements by it.
    const QString empresa;
};

} // namespace

// Runs the checks one after another over a single Relatorio and returns its lines. Moving a call
// moves its lines in the report and can change the blank lines around them, since several checks
// look at what was found before.
QStringList TVerificacoesCadastro::VERIFICACOES_COM_ERRO()
{
    // Declared before the report, so it is destroyed after it, whether the method returns or a
    // statement throws.
    const FechaAoSair fecha(*this);
    // Comes before the report is built, because the report's work dataset is created on this
    // connection and the first check queries at once.
    PreparaConexao();
    Relatorio r(*this, ano());
    r.saldosDeDotacaoNegativos();
    r.situacaoDosEmpenhos();
    r.receitasForaDoExercicio();
    r.empenhosForaDoExercicio();
    r.separaDosSeguintes();
    r.empenhosExtrasEmFichasOrcamentarias();
    r.ordensPagasSemEmpenhos();
    // The budget comparison of the variation control runs only when PCASP is exactly "S".
    if (PCASP == u"S")
        r.controleDeVariacaoDivergente();
    // Mexer is compared as text here, so only the exact text "2020" together with UF "SP" lets the
    // check run.
    if (UF == u"SP" && Mexer == u"2020")
        r.categoriasEconomicasExcluidas();
    // Runs before the repair below, which is handed the same work dataset and the same list and so
    // adds its lines after these.
    r.retencoesFaltandoNasParcelas();
    // Commitments carried from the previous year follow their extra-budget ficha.
    CorrigeEmpenhosExtras(r.t.cds, r.lista);
    // Strictly after 2017, so 2018 is the first year checked.
    if (UF == u"RR" && r.ano > 2017)
        r.fontesDivergentesDoOrcamento();
    // The list is a member of the local report, so it is copied out; Qt's implicit sharing keeps
    // that copy cheap.
    return r.lista;
}

namespace {

// A single statement with a fixed heading. The heading and its two banners appear only if at least
// one ficha is negative.
void Relatorio::saldosDeDotacaoNegativos()
{
    // The balance is cast to two decimals before the comparison, so a remainder such as -0.004
    // counts as zero and is not reported, while -0.01 is. EXTRA = 'N' leaves the extra-budget
    // fichas out.
    relata(QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.SATUA FROM DESDIS A WHERE CAST(SATUA AS "
                          "NUMERIC(14,2))<0 AND (A.EXTRA = 'N') ")
               + filtroDB(QString(), QStringLiteral("AND")),
           {kUrgente, QStringLiteral("  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO NEGATIVOS!!!"),
            QStringLiteral("  Providencie a correção da dotação através de decretos de suplementação ou com "
                           "anulação de empenhos!!!"),
            QStringLiteral("  Esse erro só ocorre em casos que o banco de dados esta com problemas "
                           "estruturais e com triggers de verificação de saldos desligadas ou com mal "
                           "funcionamento!!!"),
            QStringLiteral("  O banco deve ser enviado ao suporte técnico ou Representação para correção e "
                           "inspeção para verificar possível correção do problema!!!"),
            QStringLiteral("  Após corrigir os saldos o script 8943 deve ser executado novamente até que o "
                           "banco possa ser enviado para correção !!!"),
            kUrgente},
           // Three decimals with thousands separators.
           [](auto &r) {
               return QStringLiteral("Ficha n.º ") + texto(r, "FICHA") + QStringLiteral(" --- Entidade: ")
                      + texto(r, "EMPRESA") + QStringLiteral(" --SALDO DE DOTAÇÃO ") + valor(r, "SATUA", "#,##0.000");
           });
}

// One statement computes the totals of each commitment and flags three kinds of problem; the same
// rows are then filtered three times on the client, one list for each flag. A commitment with
// several flags appears in several lists.
void Relatorio::situacaoDosEmpenhos()
{
    // Template of one total: a null amount counts as zero, and so does a sum over nothing. The
    // outer parentheses let the totals be joined with minus signs below without changing the
    // arithmetic.
    const QString s = QStringLiteral("(COALESCE(SUM(COALESCE(CS.%1, 0)), 0))");
    const QString vadem = s.arg(u"VADEM"), valiq = s.arg(u"VALIQ"), vapag = s.arg(u"VAPAG");
    // Each figure is cast to two decimals after its subtraction, so leftovers smaller than a cent
    // do not raise a flag.
    const auto n = [](const QString &e) { return QStringLiteral("CAST(") + e + QStringLiteral(" AS NUMERIC(15,2))"); };
    // With VADEM 100, VALIQ 80 and VAPAG 90: APAGAR is 10, APROCESSAR -10, ALIQUIDAR 20,
    // PROCESSADO 10-20 = -10 and NPROCESSADO 10-(-10) = 20, which sets C_APAGAR and C_APROCESSAR.
    // PROCESSADO always equals APROCESSAR and NPROCESSADO equals ALIQUIDAR, so whatever raises one
    // of the other flags raises C_APAGAR too. Extra-budget fichas take part only when their BALCO
    // starts with 3211.
    const QString sql =
        QStringLiteral("WITH A AS (SELECT CS.PKEMP, CS.NEMPG, CS.TPEM, DD.EMPRESA, ") + n(vadem)
        + QStringLiteral(" AS VADEM, ") + n(valiq) + QStringLiteral(" AS VALIQ, ") + n(vapag)
        + QStringLiteral(" AS VAPAG, ") + n(valiq + u'-' + vapag) + QStringLiteral(" AS APROCESSAR, ")
        + n(vadem + u'-' + vapag) + QStringLiteral(" AS APAGAR, ") + n(vadem + u'-' + valiq)
        + QStringLiteral(" AS ALIQUIDAR, ")
        + n(u'(' + vadem + u'-' + vapag + QStringLiteral(")-(") + vadem + u'-' + valiq + u')')
        + QStringLiteral(" AS PROCESSADO, ")
        + n(u'(' + vadem + u'-' + vapag + QStringLiteral(")-(") + valiq + u'-' + vapag + u')')
        + QStringLiteral(" AS NPROCESSADO FROM CALCULA_SITUACAO(") + QuotedStr(QStringLiteral("31.12.") + y)
        + QStringLiteral(") CS INNER JOIN DESDIS DD ON DD.FICHA = CS.FICHA AND DD.DB = CS.DB "
                         "WHERE (DD.EXTRA = 'N' OR (DD.EXTRA = 'S' AND DD.BALCO LIKE '3211%'))")
        + (empresa.isEmpty() ? QString() : QStringLiteral(" AND DD.EMPRESA=") + empresa)
        + filtroDB(QStringLiteral("DD"), QStringLiteral("AND"))
        + QStringLiteral(" GROUP BY CS.PKEMP, CS.NEMPG, CS.TPEM, DD.EMPRESA), "
                         "B AS (SELECT A.*, "
                         "CASE WHEN A.APAGAR < 0 OR A.PROCESSADO < 0 OR A.NPROCESSADO < 0 THEN 1 ELSE 0 END "
                         "AS C_APAGAR, CASE WHEN A.APROCESSAR < 0 THEN 1 ELSE 0 END AS C_APROCESSAR, "
                         "CASE WHEN A.ALIQUIDAR < 0 THEN 1 ELSE 0 END AS C_ALIQUIDAR FROM A) "
                         "SELECT PKEMP, NEMPG, TPEM, EMPRESA, VADEM, VALIQ, VAPAG, APROCESSAR, APAGAR, "
                         "ALIQUIDAR, PROCESSADO, NPROCESSADO, C_APAGAR, C_APROCESSAR, C_ALIQUIDAR FROM B "
                         "WHERE C_APAGAR >= 1 OR C_APROCESSAR >= 1 OR C_ALIQUIDAR >= 1");
    // Opened once; the last WHERE has already dropped commitments without any flag, so the filters
    // below only sort the remaining rows into lists.
    auto &d = t.abre(sql);
    // The widest of the three lists: it holds every row of the result, because the two narrower
    // flags imply this one.
    filtra(d, QStringLiteral("C_APAGAR >= 1"));
    relataLinhas(d,
                 {QStringLiteral("Inconsistência encontrada com o valor a pagar dos seguintes empenhos! Tire a "
                                 "situação do empenho e verifique a possível solução!")},
                 lista, [](auto &r) {
                     // Prints all three amounts, since any one of them being negative may be what
                     // put the commitment here.
                     return QStringLiteral("EMPENHO:") + texto(r, "NEMPG") + QStringLiteral(" A PAGAR:")
                            + valor(r, "APAGAR", "#,##0.00") + QStringLiteral(" A PAGAR PROCESSADO:")
                            + valor(r, "PROCESSADO", "#,##0.00") + QStringLiteral(" A PAGAR NÃO PROCESSADO: ")
                            + valor(r, "NPROCESSADO", "#,##0.00");
                 });
    // Liquidated less paid is below zero: more was paid than liquidated.
    filtra(d, QStringLiteral("C_APROCESSAR >= 1"));
    relataLinhas(d,
                 {QStringLiteral("Inconsistência encontrada com o valor a pagar processado dos seguintes "
                                 "empenhos! Tire a situação do empenho e verifique a possível solução!")},
                 lista, [](auto &r) {
                     // PROCESSADO is printed although the flag was computed from APROCESSAR; the
                     // two formulas reduce to the same amount.
                     return QStringLiteral("ENTIDADE:") + texto(r, "EMPRESA") + QStringLiteral("->   EMPENHO:")
                            + texto(r, "NEMPG") + QStringLiteral("     VALOR A PAGAR PROCESSADO ESTÁ NEGATIVO:")
                            + valor(r, "PROCESSADO", "#,##0.00");
                 });
    // Committed less liquidated is below zero, for example 100 committed and 120 liquidated.
    filtra(d, QStringLiteral("C_ALIQUIDAR >= 1"));
    relataLinhas(d,
                 {QStringLiteral("Inconsistência encontrada com o valor Liquidado maior que o empenhado dos "
                                 "seguintes empenhos! Tire a situação do empenho e verifique a possível solução!")},
                 lista, [](auto &r) {
                     // The commitment number is padded to six digits, so 123 reads 000123,
                     // followed by a slash and TPEM. The carriage returns are part of the text:
                     // one entry of the list spans several printed lines.
                     return QStringLiteral("ENTIDADE:") + texto(r, "EMPRESA") + QStringLiteral("->   EMPENHO:")
                            + orb::formatFloat(u"000000", StrToInt(texto(r, "NEMPG").trimmed())) + u'/'
                            + texto(r, "TPEM") + u'\r' + QStringLiteral("     EMPENHADO:")
                            + valor(r, "VADEM", "#,##0.00") + u'\r' + QStringLiteral("     LIQUIDADO:")
                            + valor(r, "VALIQ", "#,##0.00") + QStringLiteral("\r\r");
                 });
    // The next checks load their own rows into this dataset, and the flag named in the filter is
    // not among their columns.
    d.setFiltered(false);
    d.close();
}

// Passes no heading, so each line carries the whole message with its own advice.
void Relatorio::receitasForaDoExercicio()
{
    // Both comparisons are strict: for 2021, the dates 01.01.2021 and 31.12.2021 themselves are
    // inside the year.
    relata(QStringLiteral("SELECT NLANC,FICHA,DTLAN FROM RECEIT WHERE (DTLAN < '01.01.") + y
               + QStringLiteral("' OR DTLAN > '31.12.") + y + QStringLiteral("')")
               + filtroDB(QString(), QStringLiteral("AND")),
           {}, [](auto &r) {
               return QStringLiteral("Receita Numero ") + texto(r, "NLANC") + QStringLiteral(" no dia ")
                      + r.fieldByName(QStringLiteral("DTLAN")).asDate().toString(QStringLiteral("dd/MM/yyyy"))
                      + QStringLiteral("! Não podem haver receitas efetuadas fora do exercício! Altere a data ou "
                                       "zere a receita!");
           });
}

// Here the heading begins with an empty line, and the answer of relata adds another after the last
// row; with no rows neither is written.
void Relatorio::empenhosForaDoExercicio()
{
    // DESPES is joined to its ficha in DESDIS within the same DB, because EXTRA, which limits the
    // check to budget commitments, is tested through that join.
    if (relata(QStringLiteral("SELECT DESPES.NEMPG,despes.TPEM,despes.DATAE,despes.VADEM FROM DESPES "
                              "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA AND DESDIS.DB=DESPES.DB "
                              "WHERE EXTRA='N' AND (DATAE<'01.01.")
                   + y + QStringLiteral("' OR DATAE>'31.12.") + y + QStringLiteral("') ")
                   + filtroDB(QStringLiteral("DESDIS"), QStringLiteral("AND")),
               {QString(), QStringLiteral("ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!"),
                QStringLiteral("SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o valor "
                               "do empenho!")},
               [](auto &r) {
                   return QStringLiteral("Empenho Numero ") + texto(r, "NEMPG") + u'-' + texto(r, "TPEM")
                          + QStringLiteral(" no valor de ") + valor(r, "VADEM", "#,0.00") + QStringLiteral(" !");
               }))
        lista << QString();
}

void Relatorio::separaDosSeguintes()
{
    // Nothing is added while the list is still empty, so a report whose first findings come later
    // does not start with blank lines.
    if (!lista.isEmpty())
        lista << QString() << QString() << QString();
}

void Relatorio::empenhosExtrasEmFichasOrcamentarias()
{
    // Looks for the contradiction between the two tables: the commitment says 'EX' while its ficha
    // says it is not extra-budget. The rows come grouped by ficha, then by commitment number.
    relata(QStringLiteral("select a.*, b.empresa from despes a inner join desdis b on b.ficha = "
                          "a.ficha and b.db=a.db where b.extra ='N' and a.tpem = 'EX' ")
               + filtroDB(QStringLiteral("b"), QStringLiteral("AND")) + QStringLiteral("order by b.ficha, a.nempg"),
           {QStringLiteral("Os seguintes empenhos estão classificadas com fichas Orçamentárias e com o Tipo "
                           "do Empenho Extra-Orçamentário!!! "),
            QStringLiteral("Entre na tela de empenho e efetue a alteração ou reincorpore!!! ")},
           [](auto &r) {
               return QStringLiteral("Empenho n.º ") + texto(r, "NEMPG") + QStringLiteral(" - Entidade: ")
                      + texto(r, "EMPRESA");
           });
}

void Relatorio::ordensPagasSemEmpenhos()
{
    // An order is listed when COMP is 'S' and no SUBORD row of the same DB points to it; a single
    // such row is enough to keep it out.
    relata(QStringLiteral("select a.* from ordpag a where a.comp = 'S' ")
               + filtroDB(QStringLiteral("a"), QStringLiteral("AND"))
               + QStringLiteral("and not exists (select b.ordpg from subord b where b.ordpg = a.ordpg and "
                                "b.db=a.db)"),
           {QStringLiteral("As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! "),
            QStringLiteral("Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! ")},
           [](auto &r) {
               // The line shows ORDPGSEQ, while the link to SUBORD is made through ORDPG.
               return QStringLiteral("Ordem de Pagamento n.º ") + texto(r, "ORDPGSEQ") + QStringLiteral(" - Entidade: ")
                      + texto(r, "EMPRESA");
           });
}

void Relatorio::controleDeVariacaoDivergente()
{
    // A missing control counts as '0' on both sides: null against '0' is no difference, null
    // against '1' is. The inner joins mean that only fichas present in the budget, and whose code
    // is in RECTAB, are compared.
    relata(QStringLiteral("SELECT A.FICHA, B.CODRE, C.NOMRE, a.empresa FROM RECDIS A INNER JOIN "
                          "RECORC B ON B.FICHA = A.FICHA and  B.DB=A.DB INNER JOIN RECTAB C ON C.CODRE "
                          "= A.CODRE AND C.DB=A.DB WHERE COALESCE(A.CONTR_VARIACAO,'0') <> "
                          "COALESCE(B.CONTR_VARIACAO,'0') ")
               + filtroDB(QStringLiteral("A"), QStringLiteral("AND")),
           {QStringLiteral("As seguintes Fichas de Receita estão com o Controle de Variação divergente do "
                           "Orçamento com o Dazaru!!! ")},
           [](auto &r) {
               // The code printed is the one from the budget row, RECORC.
               return QStringLiteral("Ficha n.º ") + texto(r, "FICHA") + u'-' + texto(r, "CODRE")
                      + QStringLiteral(" --- Entidade: ") + texto(r, "EMPRESA");
           });
}

void Relatorio::categoriasEconomicasExcluidas()
{
    // The category is matched on all five of its parts and on DB. A category with no EXCLUIDO mark
    // counts as not excluded. The entity condition is added only when an entity was given;
    // otherwise an empty text takes its place.
    relata(QStringLiteral("SELECT A.NEMPG, A.FICHA, A.CATEC FROM DESPES A INNER JOIN TABCATEC B ON "
                          "B.CATEGORIA = A.CATEGORIA AND B.GRUPO = A.GRUPO AND B.MODALIDADE = "
                          "A.MODALIDADE AND B.ELEMENTO = A.ELEMENTO AND B.DESDOBRO = A.DESDOBRO AND "
                          "A.DB=B.DB INNER JOIN DESDIS C ON C.FICHA = A.FICHA AND C.DB=A.DB WHERE "
                          "COALESCE(B.EXCLUIDO,'N') = 'S' ")
               + IIfVar(!empresa.isEmpty(), orb::Value(QStringLiteral(" AND C.EMPRESA = ") + empresa),
                        orb::Value(QString()))
                     .toString()
               + filtroDB(QStringLiteral("A"), QStringLiteral("AND")) + QStringLiteral(" ORDER BY A.NEMPG "),
           {QStringLiteral("Os Empenhos abaixo estão com Categoria Econômica inválida para o AUDESP!!! ")},
           [](auto &r) {
               return QStringLiteral("Empenho n.º ") + texto(r, "NEMPG") + QStringLiteral("- Ficha: ")
                      + texto(r, "FICHA") + QStringLiteral(" --- Categoria: ") + texto(r, "CATEC");
           });
}

void Relatorio::retencoesFaltandoNasParcelas()
{
    // Clears the filter text the commitment check left behind; it names C_ALIQUIDAR, a column this
    // statement does not return.
    t.cds.setFilter(QString());
    t.cds.setFiltered(false);
    QStringList cabecalho;
    // An empty line sets this block apart from earlier findings, and is left out when the block
    // opens the report.
    if (!lista.isEmpty())
        cabecalho << QString();
    cabecalho << kUrgente
              << QStringLiteral("      As Liquidações e Parcelas listadas abaixo apresentam divergências nas "
                                "retenções ")
              << QStringLiteral("  a princípio informadas na liquidação e que NÃO foram transportadas para a "
                                "Parcela. ")
              << QStringLiteral("  Favor revisar as mesmas e fazer os ajustes na(s) Parcela(s) incluindo a(s) "
                                "retenção(ões) ")
              << QStringLiteral("  necessária(s). Essa divergência afeta a Ordem de Pagamento, Baixa Empenho e "
                                "Borderô também.");
    // Every join keeps to the instalment's client: the entity's code is
    // every client's, so its row is taken from the same client's entities.
    const auto mesmo = [this](const char *a, const char *b) {
        // Yields the text that is appended directly to each ON clause: the table being joined
        // first, then the one it hangs on.
        return MesmoClienteDB(v.FDB, QLatin1String(a), QLatin1String(b));
    };
    // The left join with the null test keeps instalments that have no DESCSUB row at all. One with
    // DESCO 50 and no such row is listed; one with any DESCSUB row is not, whatever the amounts.
    // Entities marked 'S' in Incorporado are skipped. The second NUMSUB is renamed parcela so that
    // both numbers can be read.
    if (relata(
            QStringLiteral("select     desdis.empresa, despes.nempg, despes.tpem, viewliq.numsub, dessub.numsub "
                           "parcela, dessub.desco from dessub inner join viewliq on "
                           "viewliq.pk_viewliq=dessub.fk_viewliq")
                + mesmo("viewliq", "dessub")
                + QStringLiteral(" inner join despes on despes.pk_despes=viewliq.fk_despes")
                + mesmo("despes", "viewliq") + QStringLiteral(" inner join desdis on desdis.pk_desdis=despes.fk_desdis")
                + mesmo("desdis", "despes") + QStringLiteral(" inner join tabempresa E on E.empresa = DESDIS.empresa")
                + mesmo("E", "desdis") + QStringLiteral(" left join descsub on dessub.pk_dessub=descsub.fk_dessub")
                + mesmo("descsub", "dessub")
                + QStringLiteral(" where dessub.desco>0 and descsub.fk_dessub is null and "
                                 "coalesce(E.Incorporado,'')<>'S' ")
                + filtroDB(QStringLiteral("dessub"), QStringLiteral("AND")) + QStringLiteral("order by 1,2 "),
            cabecalho, [](auto &r) {
                // Each arg call fills the lowest markers still open, so the calls have to follow
                // the order %1 to %6. Entity 1, TPEM EX, commitment 12, liquidation 1 and
                // instalment 2 read "Entidade: 1 Liquidação EX 12/1 Parc. 2".
                return QStringLiteral("  - Entidade: %1 Liquidação %2 %3/%4 Parc. %5, valor descontos não "
                                      "encontrados na parcela R$ %6 ")
                    .arg(r.fieldByName(QStringLiteral("EMPRESA")).asInteger())
                    .arg(texto(r, "TPEM"), texto(r, "NEMPG"))
                    .arg(r.fieldByName(QStringLiteral("NUMSUB")).asInteger())
                    .arg(r.fieldByName(QStringLiteral("PARCELA")).asInteger())
                    .arg(valor(r, "DESCO", "0.00"));
            }))
        lista << kUrgente;
}

// Compares six source columns of each ficha with its budget copy, for revenue and expense in one
// statement, then writes one block for each kind, naming the parts that differ.
void Relatorio::fontesDivergentesDoOrcamento()
{
    // This list builds both the flag columns and the conditions. A part added here also needs its
    // phrase in textos below, or its ficha would be listed without naming it.
    const QStringList partes = {QStringLiteral("foninduso"), QStringLiteral("foncodigo"), QStringLiteral("fongrupo"),
                                QStringLiteral("fonro"),     QStringLiteral("vingrupo"),  QStringLiteral("vincodigo")};
    // Builds one half of the union. Both halves have the same columns in the same order, as a
    // union requires, and differ only in the literal tipo and in the tables joined.
    const auto parte = [&](const QString &tipo, const QString &tabelas) {
        QStringList colunas, condicoes;
        for (const QString &p : partes) {
            // The single argument replaces %1 everywhere in the template, so foncodigo gives the
            // comparison and the alias foncodigo_Diferente, by which the flag is read back below.
            colunas << QStringLiteral("CASE WHEN a.%1 <> b.%1 THEN 'S' ELSE 'N' END AS %1_Diferente").arg(p);
            condicoes << QStringLiteral("a.%1 <> b.%1").arg(p);
        }
        return QStringLiteral("select '") + tipo + QStringLiteral("' as tipo, a.ficha, ") + colunas.join(u", ")
               + QStringLiteral(" from ") + tabelas + QStringLiteral(" where ")
               + condicoes.join(QStringLiteral(" or "));
    };
    // This check works on the object's own CDSAUX rather than the report's dataset, so it has to
    // clear what earlier users set and tidy up after itself.
    orb::TClientDataSet &aux = v.CDSAUX;
    aux.close();
    // An index left from earlier use would override the order the statement asks for.
    aux.setIndexFieldNames(QString());
    // The client's fichas alone: a on the join, so the "or" of the parts keeps to them.
    const QString doCliente =
        filtroDB(QStringLiteral("a"), QStringLiteral("AND")) + filtroDB(QStringLiteral("b"), QStringLiteral("AND"));
    // The client conditions end the ON clause, one for each table, ahead of the WHERE that the
    // builder adds. The final order by sorts the whole union by tipo and then ficha.
    aux.setCommandText(parte(QStringLiteral("RECEITA"),
                             QStringLiteral("recdis a inner join recorc b on b.ficha = a.ficha") + doCliente)
                       + QStringLiteral(" union ")
                       + parte(QStringLiteral("DESPESA"),
                               QStringLiteral("desdis a inner join desorc b on b.ficha = a.ficha") + doCliente)
                       + QStringLiteral(" order by 1, 2"));
    aux.open();
    // The order of this list is the order of the phrases in a line. All but the last end in a
    // comma, which the closing step below depends on.
    const QList<std::pair<QString, QString>> textos = {
        {QStringLiteral("FONINDUSO_DIFERENTE"),
         QStringLiteral(" \"Identificador de Uso\" da Fonte de Recurso (IDUSO),")},
        {QStringLiteral("FONCODIGO_DIFERENTE"), QStringLiteral(" \"Código\" da Fonte de Recurso,")},
        {QStringLiteral("FONGRUPO_DIFERENTE"), QStringLiteral(" \"Grupo\" da Fonte de Recurso,")},
        {QStringLiteral("FONRO_DIFERENTE"), QStringLiteral(" \"Detalhamento\" da Fonte de Recurso (FONRO),")},
        {QStringLiteral("VINGRUPO_DIFERENTE"), QStringLiteral(" \"Grupo\" do Código de Aplicação,")},
        {QStringLiteral("VINCODIGO_DIFERENTE"), QStringLiteral(" \"Código\" do Código de Aplicação.")},
    };
    // Expense is written before revenue; the order comes from this list, with the filter picking
    // the rows of each kind.
    for (const auto &[tipo, cabecalho] :
         {std::pair{QStringLiteral("DESPESA"), QStringLiteral("As seguintes Fichas da Despesa estão com informações "
                                                              "divergentes no módulo dazaru e no módulo orçamento:")},
          std::pair{QStringLiteral("RECEITA"),
                    QStringLiteral("As seguintes Fichas da Receita estão com informações "
                                   "divergentes no módulo dazaru e no módulo orçamento:")}}) {
        filtra(aux, QStringLiteral("tipo = '") + tipo + QStringLiteral("' "));
        // The list is tested again on each pass, so the revenue block is parted from an expense
        // block written just before it.
        relataLinhas(aux, lista.isEmpty() ? QStringList{cabecalho} : QStringList{QString(), cabecalho}, lista,
                     [&](auto &r) {
                         QString linha = QStringLiteral("Ficha ") + texto(r, "FICHA") + u':';
                         for (const auto &[campo, trecho] : textos)
                             if (r.fieldByName(campo).asString().trimmed() == u"S")
                                 linha += trecho;
                         // If FONCODIGO and FONGRUPO differ on ficha 12, the line ends with the
                         // comma of "Grupo" da Fonte de Recurso, which becomes a full stop. When
                         // VINCODIGO differs the line already ends in one.
                         if (linha.endsWith(u','))
                             linha.back() = u'.';
                         return linha;
                     });
    }
    // CDSAUX belongs to the object and serves its other methods, so no filter on tipo may stay on
    // it.
    aux.setFiltered(false);
    aux.setFilter(QString());
}

} // namespace
