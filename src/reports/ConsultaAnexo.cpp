#include "reports/ConsultaAnexo.h"

#include "platform/base/Decimal.h"

#include <stdexcept>

namespace orb::anexos {

void Condicoes::adiciona(const QString &condicao, orb::db::Params valores)
{
    texto += condicao;
    for (auto &v : valores)
        params.push_back(std::move(v));
}

void Condicoes::comecaCom(const QString &coluna, const QString &nome, const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return;
    adiciona(QStringLiteral(" AND %1 LIKE CAST(:%2 AS VARCHAR(30)) || '%' ").arg(coluna, nome), {{nome, Value(v)}});
}

orb::report::MemoryPipeline Linhas(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params)
{
    orb::db::ResultSet r = conexao.query(sql, params);
    QStringList nomes;
    for (const auto &c : r.columns)
        nomes << (c.alias.isEmpty() ? c.name : c.alias);
    orb::report::MemoryPipeline linhas(nomes);
    for (auto &row : r.rows)
        linhas.addRow(std::move(row));
    return linhas;
}

orb::Decimal Total(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params)
{
    const Value v = conexao.scalar(sql, params);
    return v.isNull() ? orb::Decimal() : v.toDecimal();
}

int NumeroMes(const QString &cbmes)
{
    bool ok = false;
    const int mes = cbmes.left(2).trimmed().toInt(&ok);
    if (!ok || mes < 1 || mes > 14)
        throw std::invalid_argument(QStringLiteral("Mês inválido: \"%1\"").arg(cbmes).toStdString());
    return mes;
}

QString NomeMes(const QString &cbmes)
{
    return cbmes.mid(5, 10).trimmed();
}

int CodigoEntidade(const QString &codemp)
{
    bool ok = false;
    const int n = codemp.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("Entidade inválida: \"%1\"").arg(codemp).toStdString());
    return n;
}

bool Consolidado(const QString &codemp)
{
    return CodigoEntidade(codemp) == 0;
}

QString LinhaReferencia(const QString &cbmes, const QString &exercicio)
{
    return QStringLiteral("Referência : ") + NomeMes(cbmes) + QStringLiteral(" de ") + exercicio;
}

QString LinhaEntidade(const QString &codemp, const QString &cboent, int largura)
{
    if (Consolidado(codemp))
        return QStringLiteral("Entidade: Consolidado");
    return QStringLiteral("Entidade: ") + cboent.mid(4, largura).trimmed();
}

QString LinhaVinculo(const QString &vGrupo, const QString &vCodigo)
{
    if (vGrupo.trimmed().isEmpty())
        return QString();
    return QStringLiteral("VINGRUPO = ") + vGrupo + QStringLiteral(" VINCODIGO = ") + vCodigo;
}

} // namespace orb::anexos
