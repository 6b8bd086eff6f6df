/*
 * Sums one account's journal debits and credits per movement month and adds a grand total, all in
 * one SELECT opened into m_lista. Visualiza checks the request first (entity, unit, account,
 * entity type), then chooses the entity condition, binds the parameters, opens the set and titles
 * its columns. The old result is closed only after the last refusal, which is why a refused
 * request leaves it on screen. Entidade is a separate look-up that shares the connection and the
 * client condition.
 */
#include "registers/CorrecaoConfereSaldo.h"

#include "core/Dialogs.h"
#include "export/Formatacao.h"
#include "registers/CorrecaoComum.h"

using orb::Value;
using orb::ds::FieldType;

namespace orb::registros {

ConfereSaldo::ConfereSaldo(orb::db::Connection &conexao, TCadCli *cliente)
    : m_conexao(conexao), m_cliente(cliente), m_lista(QStringLiteral("cdsConta"), &conexao)
{
}

namespace {

// The journal rows of the account and entity with their movement month.
const char *const kMovimentos =
    "SELECT CASE WHEN C.IE < 32 THEN EXTRACT(MONTH FROM C.DATAE) WHEN C.IE IN (32, 33) THEN 13 "
    "WHEN C.IE = 34 THEN 14 ELSE 0 END AS MOVIMENTO, C.BALCO, C.DEBIT, C.CREDI FROM CONDIA_ORB C "
    "WHERE C.BALCO STARTING WITH :CONTA ";

const char *const kSomas =
    "CAST(SUM(M.DEBIT) AS NUMERIC(14,2)) AS DEBIT, CAST(SUM(M.CREDI) AS NUMERIC(14,2)) AS CREDI, "
    "CAST(SUM(COALESCE(M.CREDI, 0) - COALESCE(M.DEBIT, 0)) AS NUMERIC(14,2)) AS SALDO_CONTA ";

} // namespace

std::optional<EntidadeConfere> ConfereSaldo::Entidade(const QString &codigo)
{
    // A code that is not a number skips the query and ends in the same message as an unknown
    // entity.
    bool ok = false;
    const int empresa = codigo.trimmed().toInt(&ok);
    if (ok) {
        orb::db::Connection &c = Conectada(m_conexao, m_cliente);
        const orb::db::ResultSet r =
            c.query(QStringLiteral("SELECT NOME, CODAUDESP, TIPO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA")
                        + FiltroCliente(m_cliente, {}),
                    {{QStringLiteral("EMPRESA"), Value(empresa)}});
        if (!r.rows.empty())
            return EntidadeConfere{QString::number(empresa), r.rows[0][0].toString().trimmed(),
                                   r.rows[0][1].toString().trimmed(), r.rows[0][2].toString().trimmed()};
    }
    Atencao(QStringLiteral("Entidade Contábil não Encontrada!"));
    return std::nullopt;
}

ConfereSaldo::Recusa ConfereSaldo::Visualiza(const PedidoConfereSaldo &pedido)
{
    const auto recusa = [](const QString &texto, Recusa r) {
        Atencao(texto);
        return r;
    };
    if (pedido.empresa.trimmed().isEmpty())
        return recusa(QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"), Recusa::Empresa);
    if (pedido.unidade.trimmed().isEmpty())
        return recusa(QStringLiteral("Unidade Gestora, Não Pode Ficar Vázio!"), Recusa::Unidade);
    // The account is searched by prefix, so nine digits are the least accepted and take in every
    // account that begins with them; more digits narrow the result.
    const QString conta = orb::exporta::SoNumeros(pedido.conta);
    if (conta.size() < 9) {
        MessageDlg(QStringLiteral("Preenha a Conta Contábel por completo!"), mtInformation, mbOK);
        return Recusa::Conta;
    }
    orb::db::Connection &c = Conectada(m_conexao, m_cliente);
    bool ok = false;
    const int empresa = pedido.empresa.trimmed().toInt(&ok);
    // A code that is not a number gives an empty type and so meets the same refusal as an entity
    // with no type recorded.
    const QString tipo = ok ? c.scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA")
                                           + FiltroCliente(m_cliente, {}),
                                       {{QStringLiteral("EMPRESA"), Value(empresa)}})
                                  .toString()
                                  .trimmed()
                            : QString();
    if (tipo.isEmpty()) {
        MessageBox(QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo dazaru, no menu \"Cadastro "
                                  "Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""),
                   QStringLiteral("Lançamento interrompido!!!"), MB_ICONWARNING | MB_OK);
        return Recusa::Tipo;
    }
    orb::db::Params params{{QStringLiteral("CONTA"), Value(conta)}};
    QString entidade;
    // Chooses whose rows count. A type other than 1 sees its own rows only; type 1 consolidated
    // takes the entities of the typed unit plus rows without an entity; type 1 not consolidated
    // takes its own rows plus those of entity 0.
    if (tipo != QLatin1String("1")) {
        entidade = QStringLiteral(" AND C.UG = :EMPRESA ");
        params.push_back({QStringLiteral("EMPRESA"), Value(empresa)});
    } else if (pedido.consolidado) {
        const QString entidades = QStringLiteral("SELECT E.EMPRESA FROM TABEMPRESA E WHERE E.CODAUDESP = :UNIDADE")
                                  + FiltroCliente(m_cliente, QStringLiteral("E"));
        bool okUnidade = false;
        const int unidade = pedido.unidade.trimmed().toInt(&okUnidade);
        const Value vUnidade = okUnidade ? Value(unidade) : Value();
        // A unit no entity carries would give an empty list of entities.
        if (!okUnidade
            || c.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + entidades + QStringLiteral(") X"),
                        {{QStringLiteral("UNIDADE"), vUnidade}})
                       .toInt()
                   == 0) {
            MessageBox(QStringLiteral("Nenhuma Entidade Contábil está Relacionada à Unidade Gestora: ")
                           + pedido.unidade.trimmed() + u'!',
                       QStringLiteral("Atenção"), MB_ICONWARNING | MB_OK);
            return Recusa::SemEntidades;
        }
        entidade = QStringLiteral(" AND (C.UG IN (") + entidades + QStringLiteral(") OR C.UG IS NULL) ");
        params.push_back({QStringLiteral("UNIDADE"), vUnidade});
    } else {
        entidade = QStringLiteral(" AND (C.UG = 0 OR C.UG = :EMPRESA) ");
        params.push_back({QStringLiteral("EMPRESA"), Value(empresa)});
    }
    // This text goes into both halves of the union, so the total covers exactly the rows the
    // months do. A change to the condition made here reaches both.
    const QString movimentos = QLatin1String(kMovimentos) + entidade + FiltroCliente(m_cliente, QStringLiteral("C"));
    // HAVING COUNT(*) > 0 drops the total line when no row matched; without it the aggregate would
    // still return one row and the empty test at the end would not hold. Ordering by GRUPO and
    // then MOVIMENTO puts the months first and the total last.
    const QString sql =
        QStringLiteral("SELECT 1 AS GRUPO, M.MOVIMENTO, M.BALCO, P.TITCO, ") + QLatin1String(kSomas)
        + QStringLiteral("FROM (") + movimentos + QStringLiteral(") M LEFT JOIN CONPLA_ORB P ON P.BALCO = M.BALCO")
        + FiltroCliente(m_cliente, QStringLiteral("P"))
        + QStringLiteral(" GROUP BY M.MOVIMENTO, M.BALCO, P.TITCO UNION ALL SELECT 2 AS GRUPO, NULL, NULL, 'TOTAL ', ")
        + QLatin1String(kSomas) + QStringLiteral("FROM (") + movimentos
        + QStringLiteral(") M HAVING COUNT(*) > 0 ORDER BY 1, 2");
    orb::TClientDataSet &cds = m_lista.cds;
    // The parameters are cleared and made again because their names depend on the scope chosen
    // above: CONTA with either EMPRESA or UNIDADE.
    cds.close();
    cds.setCommandText(sql);
    cds.params().clear();
    for (const auto &p : params)
        cds.params()
            .createParam(p.value.type() == Value::Type::Text ? FieldType::String : FieldType::Integer, p.name)
            .value = p.value;
    cds.open();
    // Titled as a user reads them.
    for (const auto &[f, titulo] :
         {std::pair{"MOVIMENTO", "M."}, std::pair{"BALCO", "CONTA"}, std::pair{"DEBIT", "Débito"},
          std::pair{"CREDI", "Crédito"}, std::pair{"SALDO_CONTA", "Saldo"}})
        cds.fieldByName(QLatin1String(f)).setDisplayLabel(QString::fromUtf8(titulo));
    for (const char *f : {"DEBIT", "CREDI", "SALDO_CONTA"})
        cds.fieldByName(QLatin1String(f)).setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    for (const char *f : {"GRUPO", "TITCO"})
        cds.fieldByName(QLatin1String(f)).setVisible(false);
    if (ResultadoAberto)
        ResultadoAberto();
    if (cds.isEmpty())
        MessageDlg(QStringLiteral("Nenhum Item Encontrado para a Conta: ") + pedido.conta, mtWarning, mbOK);
    else
        MessageDlg(QStringLiteral("Resultado Apurado com Sucesso!"), mtInformation, mbOK);
    return Recusa::Nenhuma;
}

} // namespace orb::registros
