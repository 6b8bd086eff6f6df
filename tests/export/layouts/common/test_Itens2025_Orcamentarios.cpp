// The 2025 revenue, appropriation and commitment items of the entries file.

#include "export/ExportacaoFixture.h"

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

// Decodes as UTF-8, so the accented letters of the expected messages compare as the characters
// they stand for, whatever the platform's own encoding.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }
// Works on its own copy of the list. The expected messages can be written below in any order, as
// long as the list they are compared with arrives sorted the same way.
QStringList ordenado(QStringList l)
{
    l.sort();
    return l;
}

// An element's children by name, a group's own children in brackets.
QString estrutura(const orb::xml::Element &e)
{
    // Recurses to any depth and keeps document order, so a swapped, extra or absent child changes
    // the text. A cc:fonteRecurso with three leaves gives "cc:fonteRecurso[gen:ioc
    // gen:tipoFontRecurso gen:tipoCompFontRecurso]"; an element without children gives an empty
    // text.
    QStringList partes;
    for (const orb::xml::Element &c : e.children())
        partes << (c.children().isEmpty() ? c.name() : c.name() + u'[' + estrutura(c) + u']');
    return partes.join(u' ');
}

// Adds to the shared export fixture a way to store revenue relationships and a way to read several
// elements of each item side by side as one line of text.
class Orcamentarios2025 : public BaseExportacao {
protected:
    // One number serves as both primary key and FICHA, so it has to differ from call to call. A
    // null codOrb leaves COD_ORB null, which is the case of a relationship without a court code.
    void relacionamento(int pk, const QString &codre, const Value &codOrb)
    {
        ano().execute(QStringLiteral("INSERT INTO RECDIS (PK_RECDIS, FICHA, EMPRESA, EXTRA, CODRE, COD_ORB) "
                                     "VALUES (:PK, :PK, 1, 'N', :CODRE, :ORB)"),
                      {{QStringLiteral("PK"), Value(pk)},
                       {QStringLiteral("CODRE"), Value(codre)},
                       {QStringLiteral("ORB"), codOrb}});
    }
    // Per item, the texts of those elements (one each an item) joined by "|".
    QStringList itens(const QStringList &nomes)
    {
        // One column per element name, each in document order, so the same index in every column
        // belongs to the same item as long as each item writes each element once.
        QList<QStringList> colunas;
        for (const QString &n : nomes)
            colunas << textos(n);
        QStringList r;
        // The first name sets how many lines come out, so it should be an element every item
        // writes, even if empty. No names at all give an empty list.
        for (int i = 0; i < colunas.value(0).size(); ++i) {
            QStringList l;
            // A column shorter than the first yields "?" in its place, so an unwritten element
            // shows up as a difference in the comparison and not as an index out of range.
            for (const QStringList &c : colunas)
                l << c.value(i, QStringLiteral("?"));
            r << l.join(u'|');
        }
        return r;
    }
};

} // namespace

TEST_F(Orcamentarios2025, EachTypeWritesItsChildrenInTheirOrder)
{
    const QString fonte = QStringLiteral("cc:fonteRecurso[gen:ioc gen:tipoFontRecurso gen:tipoCompFontRecurso]");
    const QString classificacao =
        QStringLiteral("cc:codigoUnidOrcamentaria cc:codigoFuncao cc:codigoSubFuncao cc:codigoPrograma cc:codigoAcao "
                       "cc:codigoCateEconomica cc:codigoNatuDespesa cc:codigoModaAplicacao cc:codigoElemDespesa");
    // One account per item type, since the type belongs to the account and not to the row. The
    // position in this table is also the entry's number less one, which the checks below rely on.
    const struct Caso {
        const char *tipo, *balco, *elemento;
        QString filhos;
    } casos[] = {
        {"(4)", "621200000", "cc:IdentificadorReceitas",
         "cc:codigoReceOrcamentaria cc:atributoSupeFinanceiro " + fonte + " cc:codigoContContabil"},
        {"(5)", "521100000", "cc:ReceitaArrecadar", "cc:codigoReceOrcamentaria " + fonte + " cc:codigoContContabil"},
        {"(6)", "621100000", "cc:PrevisaoReceitaOrcamentaria",
         "cc:codigoReceOrcamentaria " + fonte + " cc:codigoContContabil"},
        {"(7)", "522110000", "cc:DotacaoOrcamentaria", classificacao + u' ' + fonte + " cc:codigoContContabil"},
        {"(8)", "522190100", "cc:AltDotacaoOrcamentaria",
         "cc:numeroDecreto[gen:numero gen:ano] " + classificacao + u' ' + fonte
             + " cc:tipoAlteOrcamentaria cc:codigoContContabil"},
        {"(9)", "622130000", "cc:EmissaoEmpenho", "cc:codigoUnidOrcamentaria cc:numeroEmpenho cc:codigoContContabil"},
        {"(10)", "622130100", "cc:AnulacaoEmpenho",
         "cc:codigoUnidOrcaEmpeAnulacao cc:numeroEmpAnulacao cc:dataEmisAnulacao cc:tipoAnulEmpenho "
         "cc:codigoUnidOrcaEmpeAnulado cc:numeroEmpeAnulado cc:codigoContContabil"},
    };
    int seq = 1;
    for (const Caso &c : casos) {
        conta(s(c.balco), s(c.tipo));
        // Every row gets the same columns whether or not its type uses them. They hold what the
        // types need to pass without a message: a category whose element is not "00", a numeric
        // function, group 500, a movement type and a date.
        linha(seq++, s(c.balco), "1", "",
              {{"CDCATEC", Value(QStringLiteral("3.3.90.30"))},
               {"CDFUNCAO", Value(QStringLiteral("04"))},
               {"FONGRUPO", Value(QStringLiteral("500"))},
               {"TIPO_MOV", Value(QStringLiteral("1"))},
               {"DATA_XML", Value(QDate(2025, 2, 10))}});
    }
    lancamentos();
    QList<orb::xml::Element> contas;
    colhe(documento().documentElement(), QStringLiteral("lan:ContaCorrente"), contas);
    // Stops the test here if the count differs, because the loop uses the same index for the
    // elements found and for the table.
    ASSERT_EQ(contas.size(), int(std::size(casos)));
    for (int i = 0; i < contas.size(); ++i) {
        const QList<orb::xml::Element> el = contas[i].children();
        // Each account element wraps exactly one typed element; the check must hold before el[0]
        // is read.
        ASSERT_EQ(el.size(), 1) << casos[i].tipo;
        EXPECT_EQ(el[0].name(), casos[i].elemento);
        EXPECT_EQ(estrutura(el[0]), casos[i].filhos) << casos[i].tipo;
    }
    EXPECT_EQ(erros(), QStringList{});
}

TEST_F(Orcamentarios2025, RevenueCodesAndFundingSources)
{
    conta("621200000", "(4)");
    conta("521100000", "(5)");
    conta("621100000", "(6)");
    // The relationship code matches the row's CODRE once its dots are gone: 1.1.1.2.50.01.00 is
    // 1112500100. The thirteen digits of the court code are cut to eight when written, 11125001.
    relacionamento(1, QStringLiteral("1.1.1.2.50.01.00"), Value(QStringLiteral("1112500112345")));
    // 1321001100 is found in the table but has a null court code, so its items carry an empty
    // revenue code and a message is logged.
    relacionamento(2, QStringLiteral("1.3.2.1.00.11.00"), Value());
    const char *const longo = "1112500100"; // court code longer than eight
    const char *const vazio = "1321001100"; // relationship without court code
    // Four digits are filled with zeros on the right: 4171 is written 41710000, and no
    // relationship message follows.
    const char *const semRelacao = "4171";  // not in the table: its first eight
    // Written: revenue code, use identifier, source group, source complement.
    const struct Caso {
        // In the rows below an identifier of "0" or blank is written 1, group "1" becomes 001 and
        // source "15001" is cut to 1500. The complement depends on the account too: with a blank
        // source 621200000 writes 9999 and 521100000 writes 0000, while source 9999 stays 9999 on
        // 621100000 but turns into 0000 on 521100000.
        const char *balco, *codre, *fonro, *induso, *grupo, *escrito;
    } casos[] = {
        {"621200000", longo, "", "0", "500", "11125001|1|500|9999"},
        {"521100000", longo, "", "", "500", "11125001|1|500|0000"},
        {"621100000", longo, "", "3", "500", "11125001|3|500|0000"},
        {"621200000", vazio, "9999", "2", "500", "|2|500|9999"},
        {"521100000", vazio, "9999", "2", "500", "|2|500|0000"},
        {"621100000", vazio, "9999", "2", "500", "|2|500|9999"},
        {"621200000", semRelacao, "1500", "1", "1", "41710000|1|001|1500"},
        {"521100000", semRelacao, "1500", "1", "1", "41710000|1|001|1500"},
        {"621100000", semRelacao, "15001", "1", "501", "41710000|1|501|1500"},
        {"521100000", vazio, "1500", "1", "500", "|1|500|1500"}, // the same code in another entry
    };
    int seq = 1;
    QStringList esperados;
    for (const Caso &c : casos) {
        // The amount goes in as a credit of 1, enough for the item to be written, and seq gives
        // each case an entry of its own.
        linha(seq++, s(c.balco), "", "1",
              {{"CODRE", Value(s(c.codre))},
               {"FONRO", Value(s(c.fonro))},
               {"FONINDUSO", Value(s(c.induso))},
               {"FONGRUPO", Value(s(c.grupo))}});
        esperados << s(c.escrito);
    }
    lancamentos();
    EXPECT_EQ(itens({"cc:codigoReceOrcamentaria", "gen:ioc", "gen:tipoFontRecurso", "gen:tipoCompFontRecurso"}),
              esperados);
    // One relationship row per revenue code and section; the source group by entry.
    const QString relacao = s("|1321001100|RELACIONAMENTO DA TABELA VÁZIO OU INCONSISTENTE, Nº VIDUDE = ");
    // Entry 4 has the relationship without court code and entry 7 has group 1, which is refused
    // although it is still written as 001.
    EXPECT_EQ(errosDaSecao(4), ordenado({"4" + relacao + "4", s("4|7|FONTE DE RECURSO INVÁLIDO")}));
    // Entry 10 repeats the revenue code of entry 5 in the same section, so the single row kept
    // names entry 5.
    EXPECT_EQ(errosDaSecao(5), ordenado({"5" + relacao + "5", s("5|8|FONTE DE RECURSO INVÁLIDO")}));
    // Entry 9 has group 501, which is accepted, so only the relationship of entry 6 is logged
    // here.
    EXPECT_EQ(errosDaSecao(6), ordenado({"6" + relacao + "6"}));
    // Two, two and one from the sections above add up to five, which proves that no other section
    // logged anything.
    EXPECT_EQ(erros().size(), 5);
    EXPECT_EQ(geral().lstStatus.last().estado, 0);
}

TEST_F(Orcamentarios2025, BudgetAppropriation)
{
    for (const char *b : {"522110000", "522120100", "622110000", "622120000"})
        conta(s(b), "(7)");
    // Written: account, unit, function, category, nature, modality, element,
    // source group, source complement (none for a row of no value).
    const struct Caso {
        const char *balco, *valor, *cdcatec, *codlo, *funcao, *fonro, *grupo, *escrito;
    } casos[] = {
        {"522120100", "1", "3.3.90.30.00", "02.01", "04", "1500", "500", "522120100|000201|4|3|3|90|30|500|1500"},
        {"522110000", "1", "4.4.90.05", "0201", "10", "1500", "501", "522110000|000201|10|4|4|90|05|501|0000"},
        {"522120100", "1", "3.1.90.00", "0201", "12", "", "1", "522120100|000201|12|3|1|90|00|001|0000"},
        {"622110000", "0", "3.1.91.00", "0201", "12", "1500", "500", nullptr}, // the element reported all the same
        {"522120100", "1", "3.3.90.3X", "0201", "X1", "1500", "500", "522120100|000201|0|3|3|90|00|500|1500"},
        {"622110000", "1", "3.3.50.39", "0201", "08", "7", "500", "622110000|000201|8|3|3|50|39|500|0000"},
        {"622120000", "1", "3.3.50.39", "0201", "08", "7", "500", "622120000|000201|8|3|3|50|39|500|0000"},
    };
    int seq = 1;
    QStringList esperados;
    for (const Caso &c : casos) {
        // The case's value is the debit. Subfunction, programme and action are the same in every
        // row, so they are checked once, apart from the table.
        linha(seq++, s(c.balco), s(c.valor), "",
              {{"CDCATEC", Value(s(c.cdcatec))},
               {"CODLO", Value(s(c.codlo))},
               {"CDFUNCAO", Value(s(c.funcao))},
               {"CDSUBFUNCAO", Value(QStringLiteral("122"))},
               {"CDPROGRAMA", Value(QStringLiteral("0001"))},
               {"CDPROJATIV", Value(QStringLiteral("2001"))},
               {"FONRO", Value(s(c.fonro))},
               {"FONGRUPO", Value(s(c.grupo))}});
        // A null text marks the row with amount 0: no item is expected from it, yet its category
        // still has to appear among the errors.
        if (c.escrito)
            esperados << s(c.escrito);
    }
    lancamentos();
    EXPECT_EQ(itens({"cc:codigoContContabil", "cc:codigoUnidOrcamentaria", "cc:codigoFuncao", "cc:codigoCateEconomica",
                     "cc:codigoNatuDespesa", "cc:codigoModaAplicacao", "cc:codigoElemDespesa", "gen:tipoFontRecurso",
                     "gen:tipoCompFontRecurso"}),
              esperados);
    // value(0) gives an empty text when nothing was written, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(textos("cc:codigoSubFuncao").value(0), "122");
    EXPECT_EQ(textos("cc:codigoPrograma").value(0), "0001");
    EXPECT_EQ(textos("cc:codigoAcao").value(0), "2001");
    // An element or a function that is not a number is reported and read as 0:
    // the export goes on.
    EXPECT_EQ(errosDaSecao(7),
              ordenado({s("7|3.1.90.00|CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO PODE SER \"00\""),
                        s("7|3|FONTE DE RECURSO INVÁLIDO"),
                        s("7|3.1.91.00|CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO PODE SER \"00\""),
                        s("7|X1|CÓDIGO DA FUNÇÃO INVÁLIDO (\"X1\"), Nº VIDUDE = 5"),
                        s("7|3.3.90.3X|CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO É NUMÉRICO, Nº VIDUDE = 5")}));
    EXPECT_EQ(geral().lstStatus.last().estado, 0);
}

TEST_F(Orcamentarios2025, AppropriationAlteration)
{
    conta("522190100", "(8)");
    conta("522190400", "(8)");
    // Written: decree number, source complement.
    const struct Caso {
        // The decree number is what stands before the slash, without dots, filled to six digits:
        // "1.234/2025" gives 001234. An empty act gives 000000 and no message.
        const char *balco, *ato, *fonro, *grupo, *escrito;
    } casos[] = {
        {"522190100", "15/2025", "1500", "500", "000015|1500"},
        {"522190100", "1.234/2025", "1500", "500", "001234|1500"},
        {"522190100", "15", "1500", "500", "000015|1500"}, // no year: the number kept
        {"522190100", "7/2024", "1500", "500", "000007|1500"},
        {"522190100", "", "", "500", "000000|0000"},
        {"522190400", "3/2025", "1500", "2", "000003|0000"},
    };
    int seq = 1;
    QStringList esperados;
    for (const Caso &c : casos) {
        // The category, function and alteration kind are valid and constant, so the one message
        // expected at the end can come only from the source group.
        linha(seq++, s(c.balco), "", "1",
              {{"NUMEROATO", Value(s(c.ato))},
               {"FONRO", Value(s(c.fonro))},
               {"FONGRUPO", Value(s(c.grupo))},
               {"CDCATEC", Value(QStringLiteral("3.3.90.30"))},
               {"CDFUNCAO", Value(QStringLiteral("04"))},
               {"DECRETO_TIPOALT", Value(QStringLiteral("2"))}});
        esperados << s(c.escrito);
    }
    lancamentos();
    EXPECT_EQ(itens({"gen:numero", "gen:tipoCompFontRecurso"}), esperados);
    // The year is the export's, whatever the decree says.
    EXPECT_EQ(textos("gen:ano"), QStringList(int(std::size(casos)), QStringLiteral("2025")));
    EXPECT_EQ(textos("cc:tipoAlteOrcamentaria"), QStringList(int(std::size(casos)), QStringLiteral("2")));
    // Group 2 of the sixth entry is the only refusal; neither the empty decree nor the one of
    // another year is logged.
    EXPECT_EQ(erros(), QStringList{s("8|6|FONTE DE RECURSO INVÁLIDO")});
}

TEST_F(Orcamentarios2025, CommitmentNumbersFollowTheNumberingFormat)
{
    conta("622130000", "(9)");
    conta("622130100", "(10)");
    // A number below seven digits, one of six that the format may rearrange, and one whose slash
    // leaves eight digits.
    const QStringList numeros{QStringLiteral("123"), QStringLiteral("123456"), QStringLiteral("2025/0123")};
    int seq = 1;
    for (const QString &n : numeros) {
        linha(seq++, QStringLiteral("622130000"), "1", "", {{"NDOC", Value(n)}});
        // The same number goes into both document columns, so one list of expected texts serves
        // the cancellation and the commitment it cancels. Kind and date are filled because their
        // absence would be logged.
        linha(seq++, QStringLiteral("622130100"), "1", "",
              {{"NDOC", Value(n)},
               {"NDOCA", Value(n)},
               {"TIPO_MOV", Value(QStringLiteral("1"))},
               {"DATA_XML", Value(QDate(2025, 2, 10))}});
    }
    // Under D, 123456 comes out as 0012346 and 2025/0123 as its first seven digits, 2025012. Under
    // P and M the digits are kept and filled to seven, so the third number goes out with all
    // eight.
    const struct Caso {
        const char *formato;
        QStringList esperados;
    } casos[] = {
        {"P", {"0000123", "0123456", "20250123"}},
        {"D", {"0000123", "0012346", "2025012"}},
        {"M", {"0000123", "0123456", "20250123"}},
    };
    for (const Caso &c : casos) {
        // The rows stay as they are and only the format changes, so it has to be set before each
        // new export.
        geral().TipoNEMPG = s(c.formato);
        lancamentos();
        EXPECT_EQ(textos("cc:numeroEmpenho"), c.esperados) << c.formato;
        EXPECT_EQ(textos("cc:numeroEmpAnulacao"), c.esperados) << c.formato;
        EXPECT_EQ(textos("cc:numeroEmpeAnulado"), c.esperados) << c.formato;
    }
    EXPECT_EQ(erros(), QStringList{});
}

TEST_F(Orcamentarios2025, CommitmentCancellation)
{
    conta("622130100", "(10)");
    // NDOC is the number of the cancellation and NDOCA that of the commitment cancelled: 45 is
    // expected in numeroEmpAnulacao and 12 in numeroEmpeAnulado.
    linha(1, "622130100", "1", "",
          {{"NDOC", Value(QStringLiteral("45"))},
           {"NDOCA", Value(QStringLiteral("12"))},
           {"CODLO", Value(QStringLiteral("02.01"))},
           {"DATA_XML", Value(QDate(2025, 2, 11))},
           {"TIPO_MOV", Value(QStringLiteral("1"))}});
    // Without kind or date, twice for one document.
    linha(2, "622130100", "1", "", {{"NDOC", Value(QStringLiteral("46"))}, {"NDOCA", Value(QStringLiteral("13"))}});
    // A blank kind counts as none. This row shares document 46 with the one before but has a date,
    // so it adds no message of its own.
    linha(3, "622130100", "1", "",
          {{"NDOC", Value(QStringLiteral("46"))},
           {"NDOCA", Value(QStringLiteral("13"))},
           {"TIPO_MOV", Value(QStringLiteral(" "))},
           {"DATA_XML", Value(QDate(2025, 2, 12))}});
    lancamentos();
    EXPECT_EQ(textos("cc:codigoUnidOrcaEmpeAnulacao"), (QStringList{"000201", "000000", "000000"}));
    EXPECT_EQ(textos("cc:codigoUnidOrcaEmpeAnulado"), (QStringList{"000201", "000000", "000000"}));
    EXPECT_EQ(textos("cc:numeroEmpAnulacao"), (QStringList{"0000045", "0000046", "0000046"}));
    EXPECT_EQ(textos("cc:numeroEmpeAnulado"), (QStringList{"0000012", "0000013", "0000013"}));
    EXPECT_EQ(textos("cc:dataEmisAnulacao"), (QStringList{"2025-02-11", "1899-12-30", "2025-02-12"}));
    // Only the first two kinds are compared; the text written for the blank kind of entry 3 is
    // left open.
    EXPECT_EQ(textos("cc:tipoAnulEmpenho").mid(0, 2), (QStringList{"1", ""}));
    // The missing date keeps its zero day and is refused under its entry.
    EXPECT_EQ(erros(), (QStringList{s("11|2|DATA DA ANULAÇÃO NÃO INFORMADA, Nº VIDUDE = 2"),
                                    s("11|46|NÃO FOI PREENCHIDO O TIPO DE ANULAÇÃO, Nº EMPENHO = 46")}));
    EXPECT_EQ(geral().lstStatus.last().estado, 0);
}
