#include "registers/CondicoesSQL.h"

#include <QStringList>

void CondicoesSQL::adiciona(const QString &trecho)
{
    texto += trecho;
}

void CondicoesSQL::adiciona(const QString &trecho, const QString &parametro, const orb::Value &valor)
{
    texto += trecho;
    parametros.push_back({parametro, valor});
}

QString CondicoesSQL::proximoNome(const QString &raiz) const
{
    return raiz + QString::number(parametros.size());
}

void CondicoesSQL::comecaCom(const QString &coluna, const QString &nome, const QString &valor)
{
    const QString v = valor.trimmed();
    if (!v.isEmpty())
        adiciona(QStringLiteral(" AND %1 LIKE CAST(:%2 AS VARCHAR(30)) || '%' ").arg(coluna, nome), nome, orb::Value(v));
}

QString FiltroLikeParametros(CondicoesSQL &c, const QString &campo, const QString &texto)
{
    QStringList partes;
    const QStringList termos = texto.split(u';');
    for (qsizetype i = 0; i < termos.size(); ++i) {
        const QString t = termos[i].trimmed().toUpper();
        const QString nome = c.proximoNome(QStringLiteral("LK"));
        c.parametros.push_back({nome, orb::Value(i == 0 ? t + u'%' : u'%' + t + u'%')});
        partes << QStringLiteral(" (Upper(") + campo + QStringLiteral(") like :") + nome + u')';
    }
    return partes.join(QStringLiteral(" AND "));
}

int NumeroEmpresa(const QString &codemp)
{
    bool ok = false;
    const int n = codemp.trimmed().toInt(&ok);
    if (!ok)
        throw orb::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(codemp).toStdString());
    return n;
}

bool EmpresaConsolidada(const QString &codemp)
{
    return NumeroEmpresa(codemp) == 0;
}

void AbreComCondicoes(orb::ds::ClientDataSet &cds, const QString &sql, const CondicoesSQL &c)
{
    cds.close();
    cds.setCommandText(sql);
    cds.params().clear();
    for (const auto &p : c.parametros)
        cds.params().createParam(orb::ds::FieldType::Unknown, p.name).setValue(p.value);
    cds.open();
}
