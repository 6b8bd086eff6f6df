#include "registers/ConflitoGravacao.h"

#include "core/Dialogs.h"

namespace orb::cadastros {

namespace {

QString mostrado(const orb::Value &v)
{
    if (v.isNull())
        return QStringLiteral("(vazio)");
    if (v.type() == orb::Value::Type::Date)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QStringLiteral("(vazio)") : u'"' + t + u'"';
}

} // namespace

EscolhaConflito PerguntaConflito(const orb::ds::RowConflict &conflito)
{
    QStringList linhas;
    for (const orb::ds::ColumnConflict &c : conflito.columns)
        linhas << QStringLiteral("%1: lido %2; gravado pelo outro usuário %3; digitado %4")
                      .arg(c.label, mostrado(c.read), mostrado(c.stored), mostrado(c.typed));
    DialogMessage m;
    m.icon = MsgIcon::Warning;
    m.caption = QStringLiteral("Atenção");
    m.text = QStringLiteral("Outro usuário alterou este registro%1 depois que ele foi lido nesta janela:\r\r")
                 .arg(conflito.row.isEmpty() ? QString() : QStringLiteral(" (") + conflito.row + u')')
             + linhas.join(u'\r')
             + QStringLiteral("\r\rO que foi digitado continua na janela. Escolha:\r"
                              "\"Manter o do Outro\": fica o valor do outro usuário e grava-se o restante do que foi "
                              "digitado;\r"
                              "\"Recarregar\": descarta o que foi digitado e mostra o registro como está gravado;\r"
                              "\"Gravar por Cima\": grava o que foi digitado no lugar do valor do outro usuário;\r"
                              "\"Cancelar\": nada é gravado e o que foi digitado continua para ser revisto.");
    m.buttons = mbYes | mbNo | mbRetry | mbCancel;
    m.defaultButton = mbCancel;
    m.captions = {{mbNo, QStringLiteral("&Manter o do Outro")},
                  {mbRetry, QStringLiteral("&Recarregar")},
                  {mbYes, QStringLiteral("&Gravar por Cima")}};
    switch (dialogs().show(m)) {
    case mbYes: return EscolhaConflito::GravarPorCima;
    case mbNo: return EscolhaConflito::ManterDoOutro;
    case mbRetry: return EscolhaConflito::Recarregar;
    default: return EscolhaConflito::Cancelar;
    }
}

orb::ds::ConflictAnswer ConflitosGravacao::operator()(const orb::ds::RowConflict &conflito)
{
    const EscolhaConflito e = PerguntaConflito(conflito);
    switch (e) {
    case EscolhaConflito::GravarPorCima: return orb::ds::ConflictAnswer::Overwrite;
    case EscolhaConflito::ManterDoOutro: return orb::ds::ConflictAnswer::KeepTheirs;
    case EscolhaConflito::Recarregar: m_parada = e; return orb::ds::ConflictAnswer::Reload;
    case EscolhaConflito::Cancelar: break;
    }
    m_parada = e;
    return orb::ds::ConflictAnswer::Stop;
}

} // namespace orb::cadastros
