// The register sections the layouts up to 2021 write otherwise: the budget
// with the plan's alteration law and the two fiscal results, programmes
// without their plan amounts, bank accounts as recorded.

#include "export/SolucoesContas.h"
#include "export/layouts/common/ModuloAnual.h"

#include "export/layouts/common/RegistrosXml.h"

namespace orb::exporta {

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

const char *const kCadastros = "CadastrosAuxiliares";

} // namespace

// Writes one Orcamento element from a single wide query, whose one driving row is the PPA law and
// whose other values are scalar subselects. The shared SemOrcamento and VerificaOrcamento take
// that query first; the checks on the alteration law are made here. A refused alteration law is
// recorded and the element is still written.
void TdmGeralAnual::OrcamentoComAlteracao()
{
    SecaoArquivo s(*this, QStringLiteral("Orcamento"), QString::fromLatin1(kCadastros), QStringLiteral("1. ORCAMENTO"),
                   1, u8("ORÇAMENTO"));
    // The budget goes out in January alone; in other months the section is marked as having
    // nothing and closed before any query runs.
    if (!Janeiro()) {
        s.Nada();
        s.Fecha();
        return;
    }
    // The first row of each law by key; a second one is refused by the
    // shared checks rather than failing the statement.
    const auto primeira = [this](const char *modulo, const char *tipo, const char *coluna) {
        // Builds a scalar subselect for one column of one kind of law. FIRST 1 keeps it to a
        // single value, and the order by key makes LEI and DTPUBL of the same law come from the
        // same record. The client filter has to stand before the ORDER BY.
        return QStringLiteral("(SELECT FIRST 1 L.%1 FROM PPA_CADASTRO L WHERE L.TIPO_LANC = '%2' AND L.MODULO = '%3'")
                   .arg(QLatin1String(coluna), QLatin1String(tipo), QLatin1String(modulo))
               + FiltroCliente("L") + QStringLiteral(" ORDER BY L.PK_PPA_CADASTRO)");
    };
    // A template: %1 stays open here and is filled below with PERCE and then LEI, both from the
    // PARAMORC row with the lowest key. The condition 1 = 1 is there so that the filter can follow
    // as a further AND.
    const QString parametro = QStringLiteral("(SELECT FIRST 1 O.%1 FROM PARAMORC O WHERE 1 = 1") + FiltroCliente("O")
                              + QStringLiteral(" ORDER BY O.PK_PARAMORC)");
    // Filled below with annex codes 57 and 61. COALESCE turns a recorded null into 0, but when no
    // row matches, the subselect itself is still null, which the lambda resultado handles.
    const QString meta =
        QStringLiteral("(SELECT FIRST 1 COALESCE(A.VALOR, 0) FROM ANEXO_RREO_06 A WHERE A.BIMESTRE = 1 AND "
                       "A.CODIGO = %1")
        + FiltroCliente("A") + QStringLiteral(" ORDER BY A.PK_ANEXO_RREO_06)");
    // Rows come from PPA_CADASTRO alone, so a missing LDO, alteration or PARAMORC row gives null
    // columns and does not lose the PPA row. PARAMETROS and LEIS_LDO are not read in this method;
    // they travel with the query into the shared checks.
    const Consulta q(
        *m_ctx.conexao,
        QStringLiteral("SELECT CAST(:ANO AS VARCHAR(4)) AS ANO, P.DTPUBL AS DTPUBLICA_LOA, ")
            + parametro.arg(QStringLiteral("PERCE")) + QStringLiteral(" AS PERC_LOA, ")
            + parametro.arg(QStringLiteral("LEI")) + QStringLiteral(" AS NUMERO_LOA, ")
            + primeira("LDO", "NV", "DTPUBL") + QStringLiteral(" AS DTPUBLICA_LDO, ") + primeira("LDO", "NV", "LEI")
            + QStringLiteral(" AS LEI_LDO, P.LEI AS LEI_PPA, P.DTPUBL AS DTPUBLICA_PPA, ")
            + primeira("ALT", "AL", "LEI") + QStringLiteral(" AS ALT_LEI_PPA, ") + primeira("ALT", "AL", "DTPUBL")
            + QStringLiteral(" AS ALT_DTPUBLICA_PPA, (SELECT COUNT(*) FROM PARAMORC O WHERE 1 = 1") + FiltroCliente("O")
            + QStringLiteral(") AS PARAMETROS, (SELECT COUNT(*) FROM PPA_CADASTRO L WHERE L.TIPO_LANC = 'NV' AND "
                             "L.MODULO = 'LDO'")
            + FiltroCliente("L") + QStringLiteral(") AS LEIS_LDO, (SELECT SUM(D.DOTAC) FROM DESDIS D")
            + FiltroCliente("D", QStringLiteral("WHERE"))
            + QStringLiteral(") AS DESPESA_FIXADA, (SELECT SUM(R.TOTOR) FROM RECDIS R")
            + FiltroCliente("R", QStringLiteral("WHERE")) + QStringLiteral(") AS RECEITA_PREVISTA, ") + meta.arg(57)
            + QStringLiteral(" AS META_PRIMARIO, ") + meta.arg(61)
            + QStringLiteral(" AS META_NOMINAL FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA'")
            + FiltroCliente("P") + QStringLiteral(" ORDER BY P.PK_PPA_CADASTRO"),
        {{QStringLiteral("ANO"), orb::Value(m_ctx.exercicio)}});
    // This must come before the reads of row 0 below, as the query can come back without a row.
    if (SemOrcamento(s, q))
        return;
    const auto [receita, despesa] = VerificaOrcamento(s, q);
    const QString alteracoes = u8("INFORME NO MODULO PPA/LDO MENU ALTERAÇÕES");
    if (q.texto(0, QStringLiteral("ALT_LEI_PPA")).isEmpty())
        s.Erro({}, u8("NUMERO DA LEI DE ALTERAÇÃO DO PPA INVALIDO"), alteracoes);
    if (!DataValida(q.data(0, QStringLiteral("ALT_DTPUBLICA_PPA"))))
        s.Erro({}, u8("DATA DE PUBLICAÇÃO DA ALTERAÇÃO DO PPA INVALIDA"), alteracoes);

    // A fiscal result keeps its sign; without the annex's row it is "0".
    const auto resultado = [&q](const char *coluna) {
        const orb::Value &v = q.valor(0, QString::fromLatin1(coluna));
        return v.isNull() ? QStringLiteral("0") : FormataValorSinal(FormataValor(2, v.toDecimal()), 16);
    };
    s.Inicia(q.linhas());
    const QString &ano = m_ctx.exercicio;
    orb::xml::Element o = NodeCadastrosAuxiliares.addChild(QStringLiteral("Orcamento"));
    // The values are read from row 0, the PPA law with the lowest key.
    Filho(o, "anoVigeLoa", q.texto(0, QStringLiteral("ANO")));
    Filho(o, "dataPublLoa", FormataDataXML(q.data(0, QStringLiteral("DTPUBLICA_LOA"))));
    o.addChild(QStringLiteral("percentualAutoSuplLoa")).setText(q.valor(0, QStringLiteral("PERC_LOA")).toDouble());
    // The LOA number is the six-place code with the year of the export joined straight behind it;
    // the other three laws go through NumeroAno instead.
    Filho(o, "numeroLoa", FormataCodigo(q.texto(0, QStringLiteral("NUMERO_LOA")), 6) + ano);
    Filho(o, "dataPublLdo", FormataDataXML(q.data(0, QStringLiteral("DTPUBLICA_LDO"))));
    NumeroAno(o, "numeroLdo", FormataCodigo(q.texto(0, QStringLiteral("LEI_LDO")), 6), ano);
    NumeroAno(o, "numeroLeiPpa", FormataCodigo(q.texto(0, QStringLiteral("LEI_PPA")), 6), ano);
    Filho(o, "dataPublPpa", FormataDataXML(q.data(0, QStringLiteral("DTPUBLICA_PPA"))));
    NumeroAno(o, "numeroLeiAltePpa", FormataCodigo(q.texto(0, QStringLiteral("ALT_LEI_PPA")), 6), ano);
    Filho(o, "dataPublAltePpa", FormataDataXML(q.data(0, QStringLiteral("ALT_DTPUBLICA_PPA"))));
    Filho(o, "valorRecePrevista", Valor16(receita));
    Filho(o, "valorDespFixada", Valor16(despesa));
    Filho(o, "metaResuPrimEmValoCorrente", resultado("META_PRIMARIO"));
    Filho(o, "metaResuNomiEmValoCorrente", resultado("META_NOMINAL"));
    s.Conta();
    s.Fecha();
}

// Writes one Programa element for each row found. With soComDotacao, a programme needs a DESORC
// row to be written.
void TdmGeralAnual::ProgramasSemValores(bool soComDotacao)
{
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("Programas"), QString::fromLatin1(kCadastros), QStringLiteral("3. PROGRAMAS"),
                   3, QStringLiteral("PROGRAMAS"));
    // January sends the full table, later months the programmes inserted between sDtIni and
    // sDtFim. The text carries its own WHERE, so the client filter at the end of the query has to
    // open with WHERE when this is empty and with AND otherwise.
    FILTRA_DATA = Janeiro() ? QString()
                            : QStringLiteral(" WHERE (A.DT_INSERIR >= ") + g.sDtIni
                                  + QStringLiteral(" AND A.DT_INSERIR<= ") + g.sDtFim + QStringLiteral(")");
    // The filter on B belongs to the ON clause of the left join, so a programme without objectives
    // stays in the result. DISTINCT is needed because a programme can have many DESORC rows: three
    // of them would otherwise give three equal elements.
    const Consulta q(*m_ctx.conexao,
                     QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS FROM TABPROGRAMA A LEFT JOIN "
                                    "PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA")
                         + g.FiltroCliente(QStringLiteral("B"))
                         + (soComDotacao ? QStringLiteral(" INNER JOIN DESORC C ON C.PROGRAMA = A.PROGRAMA")
                                               + g.FiltroCliente(QStringLiteral("C"))
                                         : QString())
                         + FILTRA_DATA
                         + g.FiltroCliente(QStringLiteral("A"),
                                           FILTRA_DATA.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND")));
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        const QString nome = q.texto(i, QStringLiteral("NOME"));
        // A missing name is recorded as an error, but the programme is still written and counted.
        if (nome.isEmpty())
            s.Erro(nome, QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"),
                   QStringLiteral("INFORME NO MODULO PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS"));
        const QString objetivos = q.texto(i, QStringLiteral("OBJETIVOS"));
        orb::xml::Element p = NodeCadastrosAuxiliares.addChild(QStringLiteral("Programa"));
        Filho(p, "codigoPrograma", FormataCodigo(q.texto(i, QStringLiteral("PROGRAMA")), 4));
        Filho(p, "denominacaoPrograma", TextoCadastro(nome, 69));
        Filho(p, "descricaoObjePrograma",
              TextoCadastro(objetivos.isEmpty() ? QStringLiteral("NADA INFORMADO") : objetivos, 149));
        s.Conta();
    }
    s.Fecha();
}

// Takes the account values from the DESCON row itself, where CadastroDazaru looks up the title
// separately. The branch has six places and the account twelve, and no check digit element is
// written. VerificaClasseCaixa runs first because it can abort the export.
void TdmGeralAnual::CadastroDazaruComoGravado()
{
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("CadastroContaBancaria"), QString::fromLatin1(kCadastros),
                   u8("5. CADASTRO DE CONTA BANCÁRIA"), 5, QStringLiteral("CADASTRO DE CONTA BANCARIA"));
    const QString solucao = SolucaoContaBancaria();
    VerificaClasseCaixa(s);
    // The cash row of the exported entity: its number, not the form's text.
    const QString caixa =
        PeriodoContasBancarias()
            ? QStringLiteral(
                  "UNION SELECT   '000000000000' AS CONTA,   '000' AS BANCO,   '000000' AS AGENCIA,   'CONTA "
                  "CAIXA' AS RECUR,   '111110100' AS BALCO_ORB,   %1 AS EMPRESA,   '000000000000' AS CONTAC,   "
                  "'0' AS CLASSQZ FROM CADCLI ")
                      .arg(g.Empresa)
                  + g.FiltroCliente(QStringLiteral("CADCLI"), QStringLiteral("WHERE"))
            : QString();
    const Consulta q(
        *m_ctx.conexao,
        QStringLiteral("SELECT DESCON.CONTA, DESCON.BANCO, DESCON.AGENCIA, DESCON.RECUR, DESCON.BALCO_ORB, "
                       "DESCON.EMPRESA, DESCON.CONTAC, DESCON.CLASSQZ FROM DESCON ")
            + FILTRA_DATA + g.FiltroEmpresa(QStringLiteral("DESCON.EMPRESA")) + caixa);
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        const QString conta = q.texto(i, QStringLiteral("CONTA")).trimmed();
        const QString banco = q.texto(i, QStringLiteral("BANCO")).trimmed();
        const QString agencia = q.texto(i, QStringLiteral("AGENCIA")).trimmed();
        const QString recur = q.texto(i, QStringLiteral("RECUR"));
        const QString classe = q.texto(i, QStringLiteral("CLASSQZ")).trimmed();
        // For the cash row this returns at once, because its code is 111110100. For the others it
        // records what is wrong and the loop goes on to write the element.
        VerificaContaBancaria(s, conta, q.texto(i, QStringLiteral("BALCO_ORB")), banco, agencia, recur, classe);
        // Counts characters after trimming: "7" and a blank account are refused, "07" passes.
        if (conta.size() < 2)
            s.Erro(conta, u8("CONTA INVÁLIDA, DEVE TER MAIS DE 1 DIGITO"), solucao);
        orb::xml::Element e = NodeCadastrosAuxiliares.addChild(QStringLiteral("CadastroContaBancaria"));
        Filho(e, "codigoBanco", FormataCodigo(banco, 3));
        Filho(e, "codigoAgencia", FormataCodigo(RetornaAgencia(agencia), 6));
        // A blank last character leaves no digit: twelve zeros.
        Filho(e, "numeroContBancaria", FormataCodigo(RetornaContaDigito(q.texto(i, QStringLiteral("CONTA"))), 12));
        // The class goes out as recorded; CadastroDazaru passes it through ExpressaoClasseConta
        // first.
        Filho(e, "tipoContBancaria", classe);
        Filho(e, "descricaoContBancaria", LimpaTexto(recur));
        s.Conta();
    }
    s.Fecha();
}

} // namespace orb::exporta
