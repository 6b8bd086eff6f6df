/*
 * Keeps the court's codes on revenue, expense, deduction, extra-budget and works records, one tab
 * for each kind. Mostra and Filtra open the data sets of the visible tabs, fill or correct some
 * codes and save them silently; the user's edits then go through the data set events into Salva.
 * Dados and Tabela map a tab to its rows and to the court table its codes are checked against, and
 * the other methods build on these two. Receita and Orcamentaria share QRRECDIS, so it holds the
 * rows of whichever was opened last. The entity chosen in Filtra stays in m_empresa for later
 * reloads.
 */
#include "registers/RelacionamentoTabelas.h"

#include "registers/ConflitoGravacao.h"

#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "export/UdmGeral.h"
#include "registers/ChaveObra.h"
#include "registers/CondicoesSQL.h"

namespace orb::cadastros {

using orb::ds::ClientDataSet;
using orb::ds::DataSet;

namespace {

// No entity and entity 0, the consolidated view, both give no condition, so all entities are
// listed. Entity 3 on R.EMPRESA gives " AND R.EMPRESA = 3", which has to follow a condition
// already begun.
QString condicao(const QString &coluna, std::optional<int> empresa)
{
    return empresa && *empresa >= 1 ? QStringLiteral(" AND %1 = %2").arg(coluna).arg(*empresa) : QString();
}

// The court's account of a record with the ledger account's two-digit entity ("00").
const char *const kBalcoEmp =
    "CASE WHEN TRIM(COALESCE(%1, '')) = '' THEN CAST('' AS VARCHAR(30)) ELSE %1 || '00' END AS BALCOEMP";

// The argument replaces both places of %1, so it may be a column or a whole SQL expression such as
// a CAST. An account 451120100 comes out as 45112010000, while a null or blank one gives an empty
// string instead of a lone "00".
QString balcoEmp(const QString &coluna) { return QString::fromLatin1(kBalcoEmp).arg(coluna); }

// " WHERE " and the client's condition on the alias, ready for the next one.
QString ondeDoCliente(const char *alias)
{
    // Either form ends where a condition is expected, so the caller must add at least one, without
    // a leading AND.
    const QString c = DoCliente(alias, "").trimmed();
    return c.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" WHERE ") + c + QStringLiteral(" AND ");
}
// The client's revenue records R with their codes T, and expense records D
// with their units U.
QString receitasComCodigo()
{
    return QStringLiteral(" FROM RECDIS R INNER JOIN RECTAB T ON T.CODRE = R.CODRE") + DoCliente("T")
           + ondeDoCliente("R");
}
QString despesasComUnidade()
{
    return QStringLiteral(" FROM DESDIS D INNER JOIN TABUNIDADE U ON U.CODLO = D.CODLO") + DoCliente("U")
           + ondeDoCliente("D");
}
// The extra-budget records still without the court's code.
QString semCodigoReceita()
{
    // Counts null codes only; a code stored as an empty string is not counted. There is no entity
    // condition, so the count covers the whole client even when the screen is filtered.
    return QStringLiteral("SELECT COUNT(*)") + receitasComCodigo()
           + QStringLiteral("R.EXTRA = 'S' AND R.COD_ORB IS NULL");
}
QString semCodigoDespesa()
{
    return QStringLiteral("SELECT COUNT(*)") + despesasComUnidade()
           + QStringLiteral("D.EXTRA = 'S' AND D.COD_ORB IS NULL");
}

// These two names are fixed, so the extra-budget tables are the same for all fiscal years. Only
// the budget revenue table follows the year, through arquivoReceita.
const char *const kArquivoReceitaExtra = "ORBQZ_RECEITAEXT_2014.XML";
const char *const kArquivoDespesaExtra = "ORBQZ_DESPESAEXT_2014.XML";

} // namespace

TRelacionamentoTabelas::TRelacionamentoTabelas(orb::db::Connection &conexao, ServicosGeral &servicos, int exercicio,
                                               const QString &pastaTabelas)
    : QRRECDIS(orb::DataSetTrio::Kind{QStringLiteral("QRRECDIS")}, &conexao),
      QRDESDIS(orb::DataSetTrio::Kind{QStringLiteral("QRDESDIS")}, &conexao),
      QRDEDUS(orb::DataSetTrio::Kind{QStringLiteral("QRDEDUS")}, &conexao),
      cdsFichaExtra(orb::DataSetTrio::Kind{QStringLiteral("FichaExtra")}, &conexao),
      cdsEmpr(orb::DataSetTrio::Kind{QStringLiteral("Empr")}, &conexao), cdsXML_RECDIS(QStringLiteral("cdsXML_RECDIS")),
      cdsXML_RECDIS_EXT(QStringLiteral("cdsXML_RECDIS_EXT")), cdsXML_DESDIS(QStringLiteral("cdsXML_DESDIS")),
      m_conexao(conexao), m_servicos(servicos), m_exercicio(exercicio), m_pasta(pastaTabelas)
{
    // The columns listed here are the ones the user can type in, and gravacoes lists the columns
    // that are written. The two have to be kept in step.
    configura(QRRECDIS, {QStringLiteral("COD_ORB"), QStringLiteral("EXP_ORB")});
    configura(QRDESDIS, {QStringLiteral("COD_ORB"), QStringLiteral("EXP_ORB")});
    // The export mark is S or N, whichever way it is set.
    for (orb::DataSetTrio *t : {&QRRECDIS, &QRDESDIS})
        t->cds.beforePost = [](DataSet &ds) {
            orb::ds::Field &f = ds.fieldByName(QStringLiteral("EXP_ORB"));
            // A mark that was not changed passes unchecked. Rows holding some other stored value
            // can thus still be posted for a new code, as CorrigeReceitas does in its loop.
            if (f.value() == f.oldValue())
                return;
            const QString v = f.asString().trimmed().toUpper();
            if (v == u"S" || v == u"N") {
                // Written back only when it differs, so " s " becomes "S" and an exact "S" is left
                // alone.
                if (f.asString() != v)
                    f.setAsString(v);
                return;
            }
            MessageDlg(QStringLiteral("A coluna \"ORB\" aceita apenas S (exporta) ou N (não exporta)!"), mtWarning,
                       mbOK);
            // Stops the post after the message. Salva catches EAbort and returns false without a
            // second message.
            throw orb::ds::EAbort();
        };
    configura(QRDEDUS, {QStringLiteral("COD_ORB")});
    configura(cdsFichaExtra, {QStringLiteral("TIPO_ORB")});
    configura(cdsEmpr, {QStringLiteral("CODOBRA")});
    // The type is shown by its text and set only by a pick.
    cdsFichaExtra.cds.afterOpen = [this](DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setReadOnly(true);
        // A stored type the court does not have shows its code, marked, so
        // it never looks like a row not related yet.
        ds.fieldByName(QStringLiteral("TIPO_ORB")).onGetText = [this](const orb::ds::Field &f) {
            // A null type shows as blank, which is how a row not related yet looks. Types that are
            // stored but unknown get the marked text below.
            if (f.isNull())
                return QString();
            const QString texto = m_servicos.searchTipoExtra(f.asString());
            return texto.isEmpty() ? f.asString().trimmed() + QStringLiteral(" - Tipo inválido (não existe no VIDUDE)")
                                   : texto;
        };
    };
    // A work named by a commitment must be registered under the works key.
    cdsEmpr.cds.beforePost = [this](DataSet &ds) {
        orb::ds::Field &f = ds.fieldByName(QStringLiteral("CODOBRA"));
        // A null number passes, so the work can be removed from a commitment.
        if (!f.isNull() && !ObraCadastrada(m_conexao, f.asInteger())) {
            MessageDlg(QStringLiteral("Número Sequencial da Obra não Encontrado!"), mtWarning, mbOK);
            // The wrong number is cleared before the abort. The user can then type another, or
            // post the row with no work at all.
            f.clear();
            throw orb::ds::EAbort();
        }
    };
}

// Locks every column outside editaveis at each opening and refuses inserts. The list is captured
// by value because the handler runs long after this call has ended.
void TRelacionamentoTabelas::configura(orb::DataSetTrio &t, const QStringList &editaveis)
{
    RecusaInclusao(t.cds);
    t.cds.afterOpen = [editaveis](DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setReadOnly(!editaveis.contains(ds.field(i).fieldName()));
    };
}

ClientDataSet &TRelacionamentoTabelas::Dados(AbaTabela aba)
{
    // Receita and Orcamentaria give the same data set. Obras leaves the switch and reaches the
    // return at the end, which also covers a value outside the enumeration.
    switch (aba) {
    case AbaTabela::Receita:
    case AbaTabela::Orcamentaria: return QRRECDIS.cds;
    case AbaTabela::Despesa: return QRDESDIS.cds;
    case AbaTabela::Deducao: return QRDEDUS.cds;
    case AbaTabela::FichaExtra: return cdsFichaExtra.cds;
    case AbaTabela::Obras: break;
    }
    return cdsEmpr.cds;
}

TabelaTribunal *TRelacionamentoTabelas::Tabela(AbaTabela aba)
{
    // The pairing does not follow the tab names: Receita is checked against the extra-budget
    // table, while Orcamentaria and Deducao share the budget revenue table. FichaExtra and Obras
    // have no table and give null, which callers must test.
    switch (aba) {
    case AbaTabela::Receita: return &cdsXML_RECDIS_EXT;
    case AbaTabela::Despesa: return &cdsXML_DESDIS;
    case AbaTabela::Orcamentaria:
    case AbaTabela::Deducao: return &cdsXML_RECDIS;
    default: return nullptr;
    }
}

SituacaoCodigo TRelacionamentoTabelas::Situacao(AbaTabela aba, const QString &codigo)
{
    // Extra-budget types are looked up through the service, not in a loaded table. A blank type
    // skips this test, finds no table below and comes out as Vazio, whereas a work number on Obras
    // comes out as SemTabela.
    if (aba == AbaTabela::FichaExtra && !codigo.trimmed().isEmpty())
        return m_servicos.searchTipoExtra(codigo.trimmed()).isEmpty() ? SituacaoCodigo::NaoEncontrado
                                                                      : SituacaoCodigo::Encontrado;
    TabelaTribunal *t = Tabela(aba);
    if (!t)
        return codigo.trimmed().isEmpty() ? SituacaoCodigo::Vazio : SituacaoCodigo::SemTabela;
    return SituacaoDoCodigo(*t, codigo);
}

QList<QPair<int, QString>> TRelacionamentoTabelas::Entidades()
{
    // Entity 0 stands for all entities and comes first, since condicao adds no filter for it.
    QList<QPair<int, QString>> itens{{0, QStringLiteral("00 - CONSOLIDADO")}};
    ClientDataSet &e = m_servicos.cdsEntidade.cds;
    if (!e.active())
        e.open();
    // Moves the shared entity data set to its end and does not restore its position. Numbers are
    // padded to two digits, so entity 3 shows as "03 - " and its name.
    for (e.first(); !e.eof(); e.next()) {
        const int n = e.fieldByName(QStringLiteral("EMPRESA")).asInteger();
        itens.append({n, QString::number(n).rightJustified(2, u'0') + QStringLiteral(" - ")
                             + e.fieldByName(QStringLiteral("NOME")).asString()});
    }
    return itens;
}

// --- Loading ----------------------------------------------------------------

void TRelacionamentoTabelas::abreDeducoes(std::optional<int> empresa)
{
    // The court table is loaded along with the rows, so that Situacao has something to check their
    // codes against. CODRE is altered for display, which is why CODRE_REF is selected too: with
    // FICHA it forms the key of the save.
    cdsXML_RECDIS.Carrega(arquivoReceita());
    // The deduction code is shown as "9" and characters 2 to 12 of the stored one.
    QRDEDUS.Abre(
        QStringLiteral("SELECT D.COD_ORB, '9' || SUBSTRING(D.CODRE FROM 2 FOR 11) AS CODRE, D.FICHA, "
                       "D.CODRE_REF, T.CODRE_ORIGEM, T.NOMRE FROM RECORC_DEDUCOES D "
                       "INNER JOIN RECDIS R ON R.FICHA = D.FICHA")
        + DoCliente("R") + QStringLiteral(" INNER JOIN RECTAB T ON T.CODRE = D.CODRE") + DoCliente("T")
        + QStringLiteral(" WHERE R.EXTRA = 'N' AND SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510' AND T.VALIDO = 'S'")
        + DoCliente("D") + condicao(QStringLiteral("R.EMPRESA"), empresa));
}

void TRelacionamentoTabelas::abreOrcamentaria(std::optional<int> empresa, bool porConta)
{
    cdsXML_RECDIS.Carrega(arquivoReceita());
    // Codes beginning with 9510 are left out here; the deduction list takes the rows whose
    // CODRE_REF begins that way. EMPRESA is a typed null, so the column exists as an integer but
    // carries no entity.
    QRRECDIS.Abre(QStringLiteral("SELECT R.COD_ORB, R.FICHA, R.CODRE, T.NOMRE, R.BALCO_ORB, ")
                  + balcoEmp(QStringLiteral("R.BALCO_ORB"))
                  + QStringLiteral(", CAST(NULL AS INTEGER) AS EMPRESA, R.EXP_ORB") + receitasComCodigo()
                  + QStringLiteral("R.EXTRA = 'N' AND SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510'")
                  + condicao(QStringLiteral("R.EMPRESA"), empresa)
                  + (porConta ? QStringLiteral(" ORDER BY R.BALCO_ORB") : QStringLiteral(" ORDER BY R.CODRE")));
}

void TRelacionamentoTabelas::abreReceitaExtra(std::optional<int> empresa)
{
    cdsXML_RECDIS_EXT.Carrega(m_pasta + QString::fromLatin1(kArquivoReceitaExtra));
    // Builds one branch of the UNION from an account expression and the condition selecting its
    // records. All branches share this text, so their columns stay equal in number and order, as a
    // UNION requires.
    auto parte = [&](const QString &balco, const QString &condBalco) {
        return QStringLiteral(
                   "SELECT R.EXP_ORB, R.COD_ORB, R.FICHA, R.CODRE, T.NOMRE, CAST(NULL AS INTEGER) AS EMPRESA, ")
               + balco + QStringLiteral(" AS BALCO_ORB, ") + balcoEmp(balco) + receitasComCodigo()
               + QStringLiteral("R.EXTRA = 'S' AND ") + condBalco + condicao(QStringLiteral("R.EMPRESA"), empresa);
    };
    // The two conditions split the records so that none falls in both branches. COALESCE keeps
    // records with a null BALCO in the first one, where NOT LIKE on null would drop them. Records
    // under 3237 show the fixed account in place of their own. ORDER BY 7 sorts by the seventh
    // column, BALCO_ORB, so a column added before it changes the sort.
    QRRECDIS.Abre(parte(QStringLiteral("R.BALCO_ORB"), QStringLiteral("COALESCE(R.BALCO, '') NOT LIKE '3237%'"))
                  + QStringLiteral(" UNION ")
                  + parte(QStringLiteral("CAST('451120100' AS VARCHAR(21))"), QStringLiteral("R.BALCO LIKE '3237%'"))
                  + QStringLiteral(" ORDER BY 7"));
}

void TRelacionamentoTabelas::abreDespesaExtra(std::optional<int> empresa)
{
    cdsXML_DESDIS.Carrega(m_pasta + QString::fromLatin1(kArquivoDespesaExtra));
    // Same construction as in abreReceitaExtra, with units in place of revenue codes. BALCO_ORB
    // must stay the seventh column for the ORDER BY 7 at the end.
    auto parte = [&](const QString &balco, const QString &condBalco) {
        return QStringLiteral(
                   "SELECT D.EXP_ORB, D.COD_ORB, D.FICHA, D.CODLO, U.NOME, CAST(NULL AS INTEGER) AS EMPRESA, ")
               + balco + QStringLiteral(" AS BALCO_ORB, ") + balcoEmp(balco) + despesasComUnidade()
               + QStringLiteral("D.EXTRA = 'S' AND ") + condBalco + condicao(QStringLiteral("D.EMPRESA"), empresa);
    };
    const QString fixo = QStringLiteral("CAST('%1' AS VARCHAR(21))");
    // The first branch takes all records outside 3237 and 3211, null accounts included, and shows
    // their own account. The other branches show a fixed one: 351120100 for 3237, and for 3211
    // either 532200000 or 531200000 as RPROC is S or N. A record under 3211 is listed only with
    // one of these two marks.
    QRDESDIS.Abre(
        parte(QStringLiteral("D.BALCO_ORB"), QStringLiteral("COALESCE(D.BALCO, '') NOT LIKE '3237%' AND "
                                                            "COALESCE(D.BALCO, '') NOT LIKE '3211%'"))
        + QStringLiteral(" UNION ")
        + parte(fixo.arg(QStringLiteral("351120100")), QStringLiteral("D.BALCO LIKE '3237%'"))
        + QStringLiteral(" UNION ")
        + parte(fixo.arg(QStringLiteral("532200000")), QStringLiteral("D.BALCO LIKE '3211%' AND D.RPROC = 'S'"))
        + QStringLiteral(" UNION ")
        + parte(fixo.arg(QStringLiteral("531200000")), QStringLiteral("D.BALCO LIKE '3211%' AND D.RPROC = 'N'"))
        + QStringLiteral(" ORDER BY 7"));
}

void TRelacionamentoTabelas::abreObras()
{
    // Takes no entity, so the works list is the same whatever Filtra has chosen. PKEMP is selected
    // because gravacoes uses it as the key.
    cdsEmpr.Abre(QStringLiteral("SELECT A.CODOBRA, A.NEMPG, A.DATAE, A.VADEM, C.NOME, A.PRODU, A.PKEMP FROM DESPES A "
                                "INNER JOIN DESDIS B ON B.FICHA = A.FICHA")
                 + DoCliente("B") + QStringLiteral(" LEFT JOIN DESFOR C ON C.CODIF = A.CODIF") + DoCliente("C")
                 + QStringLiteral(" WHERE A.VADEM > 0 AND B.EXTRA = 'N' AND A.ELEMENTO = '51'") + DoCliente("A")
                 + QStringLiteral(" ORDER BY A.NEMPG"));
}

void TRelacionamentoTabelas::abreFichaExtra(std::optional<int> empresa)
{
    // COALESCE makes a null INCORPORADO count as N, so such entities stay in the list; a plain <>
    // would drop them.
    cdsFichaExtra.Abre(QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.DESCRICAO, A.TIPO_ORB FROM EXTRA A "
                                      "INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA")
                       + DoCliente("B")
                       + QStringLiteral(" WHERE COALESCE(B.INCORPORADO, 'N') <> 'S' AND A.EXTRA >= 9000")
                       + DoCliente("A") + condicao(QStringLiteral("A.EMPRESA"), empresa)
                       + QStringLiteral(" ORDER BY A.EMPRESA, A.EXTRA"));
}

// The year's budget revenue table; a year the court names none of has no file.
QString TRelacionamentoTabelas::arquivoReceita() const
{
    // Without this test a year with no table would give the bare folder as the file path; an empty
    // path is returned instead.
    const QString nome = ArquivosParametroDoAno(m_exercicio).receita;
    return nome.isEmpty() ? QString() : m_pasta + nome;
}

int TRelacionamentoTabelas::contaSemCodigo(const QString &sql) { return m_conexao.scalar(sql).toInt(); }

void TRelacionamentoTabelas::recarregaVisiveis()
{
    // Reopens the visible tabs with the entity in m_empresa, which has to be set or reset before
    // the call. Orcamentaria comes before Receita on purpose of sharing: both fill QRRECDIS, and
    // with both visible the rows of Receita remain.
    if (Visivel(AbaTabela::Deducao))
        abreDeducoes(m_empresa);
    // The rows are ordered by account as soon as an entity was chosen, consolidated included,
    // because m_empresa then holds 0 and is not empty.
    if (Visivel(AbaTabela::Orcamentaria))
        abreOrcamentaria(m_empresa, m_empresa.has_value());
    if (Visivel(AbaTabela::Receita))
        abreReceitaExtra(m_empresa);
    if (Visivel(AbaTabela::Despesa))
        abreDespesaExtra(m_empresa);
    if (Visivel(AbaTabela::Obras))
        abreObras();
    if (Visivel(AbaTabela::FichaExtra))
        abreFichaExtra(m_empresa);
}

// Fills blank codes from CODRE and strips the dots from codes that have them, keeping at most
// eight digits. A blank code on CODRE 1.1.1.2.02.00 becomes 11120200, and so does a typed
// 1112.02.00. The result is true only when dots were removed; filled blanks do not count. The
// changes stay pending, and the caller has to save them.
bool TRelacionamentoTabelas::CorrigeReceitas()
{
    ClientDataSet &ds = QRRECDIS.cds;
    bool pontos = false;
    {
        // Holds the bound controls still for the loop. The inner block ends its life after
        // ds.first(), so they come back with the cursor on the first row.
        const orb::ds::ControlsDisabled parado(ds);
        for (ds.first(); !ds.eof(); ds.next()) {
            QString cod = ds.fieldByName(QStringLiteral("COD_ORB")).asString();
            const QString antes = cod;
            if (cod.trimmed().isEmpty())
                cod = ApenasDigitos(ds.fieldByName(QStringLiteral("CODRE")).asString()).left(8);
            if (cod.contains(u'.')) {
                cod = ApenasDigitos(cod).left(8);
                pontos = true;
            }
            // Rows already right are not posted, which keeps them out of the change log and of the
            // save that follows.
            if (cod != antes) {
                ds.edit();
                ds.fieldByName(QStringLiteral("COD_ORB")).setAsString(cod);
                ds.post();
            }
        }
        ds.first();
    }
    if (pontos)
        ReceitasCorrigidas = true;
    return pontos;
}

void TRelacionamentoTabelas::ClassificacaoAutomatica()
{
    ClientDataSet &ds = QRRECDIS.cds;
    if (!ds.active())
        return;
    // Only blank codes are filled, with the first eight digits of CODRE; codes already present are
    // kept even if they hold dots. Nothing is saved here, so the result can still be looked over
    // before Salva.
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.fieldByName(QStringLiteral("COD_ORB")).asString().trimmed().isEmpty()) {
            ds.edit();
            ds.fieldByName(QStringLiteral("COD_ORB"))
                .setAsString(ApenasDigitos(ds.fieldByName(QStringLiteral("CODRE")).asString()).left(8));
            ds.post();
        }
    ds.first();
}

void TRelacionamentoTabelas::Mostra()
{
    // Cleared first because recarregaVisiveis reads it: the reloads below must show all entities,
    // not those of an earlier filter.
    m_empresa.reset();
    if (Visivel(AbaTabela::Deducao)) {
        Caption = QStringLiteral("Relacionamento das Receitas de Dedução");
        abreDeducoes(std::nullopt);
    }
    if (Visivel(AbaTabela::Orcamentaria)) {
        Caption = QStringLiteral("Relacionamento da Receita Orçamentária");
        abreOrcamentaria(std::nullopt, false);
        const bool corrigidas = CorrigeReceitas();
        // The save stands first in the condition so that it runs even when no dots were removed,
        // since CorrigeReceitas may have filled blank codes. With the operands swapped, those
        // would be lost by the reopening below.
        if (gravaSemAviso() && corrigidas)
            CorrecoesSalvas = true;
        // Reopened after the save, so the screen shows what the database holds.
        abreOrcamentaria(std::nullopt, false);
    }
    if (Visivel(AbaTabela::Receita)) {
        Caption = QStringLiteral("Relacionamento da Receita Extra Orçamentária");
        abreReceitaExtra(std::nullopt);
        // The count is taken in the database, not on the rows shown. The reload comes before the
        // save because opening the tabs again afterwards would be needed otherwise to have the
        // data sets active for gravacoes.
        if (contaSemCodigo(semCodigoReceita()) > 0) {
            recarregaVisiveis();
            gravaSemAviso();
        }
    }
    if (Visivel(AbaTabela::Despesa)) {
        Caption = QStringLiteral("Relacionamento da Despesa Extra Orçamentária");
        abreDespesaExtra(std::nullopt);
        if (contaSemCodigo(semCodigoDespesa()) > 0) {
            recarregaVisiveis();
            gravaSemAviso();
        }
    }
    if (Visivel(AbaTabela::Obras))
        abreObras();
    if (Visivel(AbaTabela::FichaExtra)) {
        Caption = QStringLiteral("Relacionamento do Tipo de Ficha Extraorçamentária");
        abreFichaExtra(std::nullopt);
    }
}

void TRelacionamentoTabelas::Filtra(std::optional<int> empresa)
{
    // No selection is not the same as entity 0: it only asks for a choice and leaves the rows and
    // m_empresa as they were.
    if (!empresa) {
        ShowMessage(QStringLiteral("Selecione uma Entidade ..."));
        return;
    }
    // Numbers below 1 are all stored as 0, the consolidated view. It is kept as a value and not as
    // nullopt, so later reloads still order the budget revenue by account.
    m_empresa = *empresa >= 1 ? empresa : std::optional<int>(0);
    const std::optional<int> e = m_empresa;
    if (Visivel(AbaTabela::Deducao)) {
        Caption = QStringLiteral("Relacionamento das Receitas de Deduções");
        abreDeducoes(e);
    }
    if (Visivel(AbaTabela::Orcamentaria)) {
        abreOrcamentaria(e, true);
        const bool corrigidas = CorrigeReceitas();
        // As in Mostra, the save is called first so that filled blanks are written even when no
        // dots were removed.
        if (gravaSemAviso() && corrigidas)
            CorrecoesSalvas = true;
        abreOrcamentaria(e, true);
    }
    if (Visivel(AbaTabela::Receita)) {
        abreReceitaExtra(e);
        if (contaSemCodigo(semCodigoReceita()) > 0) {
            recarregaVisiveis();
            gravaSemAviso();
        }
    }
    if (Visivel(AbaTabela::Despesa)) {
        abreDespesaExtra(e);
        if (contaSemCodigo(semCodigoDespesa()) > 0) {
            recarregaVisiveis();
            gravaSemAviso();
        }
    }
    if (Visivel(AbaTabela::FichaExtra))
        abreFichaExtra(e);
}

// --- Editing ----------------------------------------------------------------

void TRelacionamentoTabelas::MarcaTodos(AbaTabela aba, bool marcar)
{
    // Only for tabs whose rows have EXP_ORB, which are those on QRRECDIS and QRDESDIS. Each row is
    // posted but not saved, so Salva is still needed.
    ClientDataSet &ds = Dados(aba);
    if (!ds.active() || ds.isEmpty())
        return;
    const orb::ds::ControlsDisabled parado(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(QStringLiteral("EXP_ORB")).setAsString(marcar ? QStringLiteral("S") : QStringLiteral("N"));
        ds.post();
    }
    ds.first();
}

void TRelacionamentoTabelas::AlternaExportar(AbaTabela aba)
{
    ClientDataSet &ds = Dados(aba);
    if (!ds.active() || ds.isEmpty())
        return;
    orb::ds::Field &f = ds.fieldByName(QStringLiteral("EXP_ORB"));
    // Read before the edit. Only an exact "S" turns into "N"; an empty or other mark becomes "S".
    const bool sim = f.asString() == u"S";
    ds.edit();
    f.setAsString(sim ? QStringLiteral("N") : QStringLiteral("S"));
    ds.post();
}

PedidoLista TRelacionamentoTabelas::Pedido(AbaTabela aba)
{
    ClientDataSet &ds = Dados(aba);
    // Gives an empty text for a closed or empty data set, so a request can be built before there
    // are rows; its status is then just " - ".
    auto campo = [&](const char *n) {
        return ds.active() && !ds.isEmpty() ? ds.fieldByName(QString::fromLatin1(n)).asString() : QString();
    };
    auto status = [&](const char *a, const char *b) { return campo(a) + QStringLiteral(" - ") + campo(b); };
    switch (aba) {
    case AbaTabela::Receita:
        return {QStringLiteral("08"), QStringLiteral("Código da Receita Extra"), status("CODRE", "NOMRE"), {}, true};
    case AbaTabela::Despesa:
        return {QStringLiteral("03"), QStringLiteral("Código da Despesa Extra"), status("CODLO", "NOME"), {}, true};
    // The search starts from the first four digits of the row's own code, so 1.1.1.2.02.00 starts
    // it at 1112. Deductions start at "9" instead, the digit their displayed codes begin with.
    case AbaTabela::Orcamentaria:
        return {QStringLiteral("11"), QStringLiteral("Código da Receita Orçamentária"), status("CODRE", "NOMRE"),
                ApenasDigitos(campo("CODRE")).left(4), true};
    case AbaTabela::Deducao:
        return {QStringLiteral("15"), QStringLiteral("Códigos das Receitas de Dedução"), status("CODRE_REF", "NOMRE"),
                QStringLiteral("9"), false};
    case AbaTabela::FichaExtra:
        return {QStringLiteral("20"),
                QStringLiteral("Tipos de Extraorçamentárias ORB"),
                status("EXTRA", "DESCRICAO"),
                {},
                true};
    case AbaTabela::Obras: break;
    }
    return {};
}

void TRelacionamentoTabelas::AplicaEscolha(AbaTabela aba, const QString &codigo)
{
    ClientDataSet &ds = Dados(aba);
    if (!ds.active() || ds.isEmpty())
        return;
    ds.edit();
    if (aba == AbaTabela::FichaExtra) {
        orb::ds::Field &f = ds.fieldByName(QStringLiteral("TIPO_ORB"));
        // The constructor locks this column against typing, so it is opened just for this
        // assignment and locked again before the post. Text that is not a number is stored as 0,
        // because toInt gives 0 for it.
        f.setReadOnly(false);
        f.setAsInteger(codigo.trimmed().toInt());
        f.setReadOnly(true);
    } else {
        ds.fieldByName(QStringLiteral("COD_ORB")).setAsString(codigo);
    }
    ds.post();
}

// --- Saving -----------------------------------------------------------------

std::vector<Gravacao> TRelacionamentoTabelas::gravacoes()
{
    // Shared by the revenue and expense entries, whose writable columns are the same.
    const QStringList receita{QStringLiteral("COD_ORB"), QStringLiteral("EXP_ORB")};
    const auto nome = [](std::vector<std::pair<QString, QString>> partes) { return NomeDoRegistro(std::move(partes)); };
    const std::pair<QString, QString> ficha{QStringLiteral("Ficha"), QStringLiteral("FICHA")};
    std::vector<Gravacao> g;
    auto ativo = [](orb::DataSetTrio &t) { return t.cds.active(); };
    // One entry serves both tabs because they share QRRECDIS; an entry for each would hand the
    // same changes over twice. Closed data sets are left out here and below, so a visible tab not
    // opened yet does no harm to the save.
    if ((Visivel(AbaTabela::Receita) || Visivel(AbaTabela::Orcamentaria)) && ativo(QRRECDIS))
        g.push_back({&QRRECDIS.cds,
                     {QStringLiteral("RECDIS"),
                      {QStringLiteral("FICHA")},
                      receita,
                      {},
                      nome({ficha, {QStringLiteral("Receita"), QStringLiteral("CODRE")}})}});
    if (Visivel(AbaTabela::Despesa) && ativo(QRDESDIS))
        g.push_back({&QRDESDIS.cds, {QStringLiteral("DESDIS"), {QStringLiteral("FICHA")}, receita, {}, nome({ficha})}});
    if (Visivel(AbaTabela::Obras) && ativo(cdsEmpr))
        g.push_back({&cdsEmpr.cds,
                     {QStringLiteral("DESPES"),
                      {QStringLiteral("PKEMP")},
                      {QStringLiteral("CODOBRA")},
                      {},
                      nome({{QStringLiteral("Empenho"), QStringLiteral("NEMPG")}, ficha})}});
    // Keyed by FICHA and CODRE_REF and not by CODRE, whose value on screen was altered by the
    // query and matches no stored key.
    if (Visivel(AbaTabela::Deducao) && ativo(QRDEDUS))
        g.push_back({&QRDEDUS.cds,
                     {QStringLiteral("RECORC_DEDUCOES"),
                      {QStringLiteral("FICHA"), QStringLiteral("CODRE_REF")},
                      {QStringLiteral("COD_ORB")},
                      {},
                      nome({ficha, {QStringLiteral("Receita"), QStringLiteral("CODRE_REF")}})}});
    if (Visivel(AbaTabela::FichaExtra) && ativo(cdsFichaExtra))
        g.push_back({&cdsFichaExtra.cds,
                     {QStringLiteral("EXTRA"),
                      {QStringLiteral("EMPRESA"), QStringLiteral("EXTRA")},
                      {QStringLiteral("TIPO_ORB")},
                      {},
                      nome({{QStringLiteral("Entidade"), QStringLiteral("EMPRESA")},
                            {QStringLiteral("Ficha"), QStringLiteral("EXTRA")},
                            {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")}})}});
    return g;
}

bool TRelacionamentoTabelas::Alterado()
{
    // Looks only at what Salva would write, so changes on tabs not visible are not reported. A row
    // still in edit is posted first so that it counts; if a beforePost handler refuses it, EAbort
    // leaves this method and the caller has to deal with it.
    for (const Gravacao &g : gravacoes()) {
        g.dados->checkBrowseMode();
        if (g.dados->changeCount() > 0)
            return true;
    }
    return false;
}

// Lists the changed rows whose code is blank or absent from the court's table, as "Ficha 12: sem
// código" or "Ficha 12: " and the code. It only reports and prevents nothing. Extra-budget types
// and works are not covered.
QStringList TRelacionamentoTabelas::CodigosInvalidosAlterados()
{
    QStringList linhas;
    QSet<const ClientDataSet *> vistos;
    for (AbaTabela aba : {AbaTabela::Receita, AbaTabela::Despesa, AbaTabela::Orcamentaria, AbaTabela::Deducao}) {
        ClientDataSet &ds = Dados(aba);
        // With Receita and Orcamentaria both visible, the shared data set is scanned once, against
        // the table of Receita, which comes first in the list.
        if (!Visivel(aba) || !ds.active() || ds.isEmpty() || vistos.contains(&ds))
            continue;
        vistos.insert(&ds);
        ds.checkBrowseMode();
        const orb::ds::Bookmark volta = ds.bookmark();
        for (ds.first(); !ds.eof(); ds.next()) {
            // Rows the user did not change are passed over, so old codes do not bring up the
            // warning at each save.
            if (ds.updateStatus() != orb::ds::UpdateStatus::Modified)
                continue;
            const QString codigo = ds.fieldByName(QStringLiteral("COD_ORB")).asString().trimmed();
            const SituacaoCodigo s = Situacao(aba, codigo);
            // SemTabela is not reported: with no court table to look in, the code cannot be called
            // wrong.
            if (s != SituacaoCodigo::Vazio && s != SituacaoCodigo::NaoEncontrado)
                continue;
            const QString ficha = QStringLiteral("Ficha ") + ds.fieldByName(QStringLiteral("FICHA")).asString();
            linhas << (s == SituacaoCodigo::Vazio ? ficha + QStringLiteral(": sem código")
                                                  : ficha + QStringLiteral(": ") + codigo);
        }
        ds.gotoBookmark(volta);
    }
    return linhas;
}

bool TRelacionamentoTabelas::Salva() { return salva(true); }

bool TRelacionamentoTabelas::gravaSemAviso() { return salva(false); }

// The first save of the object's life is silent on success, whoever starts it, and so are the
// saves made by Mostra and Filtra. Errors are shown in all cases, and false means nothing was
// confirmed as saved.
bool TRelacionamentoTabelas::salva(bool avisa)
{
    const bool silencioso = PrimeiroAcesso || !avisa;
    PrimeiroAcesso = false;
    QStringList invalidos;
    try {
        // Has to come before the save, because it finds its rows by their Modified status. It also
        // posts rows still in edit on the tabs it covers.
        invalidos = CodigosInvalidosAlterados();
        GravaEmUmaTransacao(m_conexao, gravacoes());
    } catch (const orb::ds::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Ocorreram Problemas: ") + MensagemDe(e), mtError, mbOK);
        return false;
    }
    // A code the court's table does not hold is saved as typed, and said so.
    if (silencioso)
        return true;
    if (!invalidos.isEmpty())
        MessageDlg(QStringLiteral("Informações Salvas, com Códigos não Encontrados na Tabela do VIDUDE:\r")
                       + invalidos.join(u'\r'),
                   mtWarning, mbOK);
    else
        MessageDlg(QStringLiteral("Informações Salvas Com Sucesso!"), mtInformation, mbOK);
    return true;
}

} // namespace orb::cadastros
