/*
 * Turns a write conflict into a question to the user, and the answer into what the dataset layer
 * does next. Grava runs the save and, when it throws ConflictPending, rolls back and hands the
 * conflict to answerConflict with this object as the handler. operator() then puts the window's
 * captions on the columns, asks through PerguntaConflito and translates the choice. Answers gather
 * in m_decisoes for the repeated save, while a choice that ends the save stays in m_parada, so
 * Reinicia has to clear both before another save.
 */
#include "registers/ConflitoGravacao.h"

#include "core/Dialogs.h"
#include "platform/db/Connection.h"

namespace orb::cadastros {

namespace {

// Null and text made only of blanks both read "(vazio)"; other text is quoted, dates are not.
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

// A delete shows two values for a column, read and stored, since nothing was typed; a change adds
// the typed one as a third.
EscolhaConflito PerguntaConflito(const orb::ds::RowConflict &conflito)
{
    const bool exclusao = conflito.kind == orb::ds::UpdateKind::Delete;
    QStringList linhas;
    for (const orb::ds::ColumnConflict &c : conflito.columns)
        linhas << (exclusao ? QStringLiteral("%1: lido %2; gravado pelo outro usuário %3")
                                  .arg(c.label, mostrado(c.read), mostrado(c.stored))
                            : QStringLiteral("%1: lido %2; gravado pelo outro usuário %3; digitado %4")
                                  .arg(c.label, mostrado(c.read), mostrado(c.stored), mostrado(c.typed)));
    DialogMessage m;
    m.icon = MsgIcon::Warning;
    m.caption = QStringLiteral("Atenção");
    m.text = QStringLiteral("Outro usuário alterou este registro%1 depois que ele foi lido nesta janela:\r\r")
                 .arg(conflito.row.isEmpty() ? QString() : QStringLiteral(" (") + conflito.row + u')')
             + linhas.join(u'\r');
    if (exclusao) {
        m.text += QStringLiteral("\r\rEscolha:\r"
                                 "\"Excluir Assim Mesmo\": exclui o registro como o outro usuário o gravou;\r"
                                 "\"Recarregar\": nada é excluído e o registro é mostrado como está gravado;\r"
                                 "\"Cancelar\": nada é excluído.");
        // mbNo is left out here: the whole record goes, so there is no rest of the typed work to
        // write beside the other user's value.
        m.buttons = mbYes | mbRetry | mbCancel;
        m.captions = {{mbRetry, QStringLiteral("&Recarregar")}, {mbYes, QStringLiteral("&Excluir Assim Mesmo")}};
    } else {
        m.text +=
            QStringLiteral("\r\rO que foi digitado continua na janela. Escolha:\r"
                           "\"Manter o do Outro\": fica o valor do outro usuário e grava-se o restante do que foi "
                           "digitado;\r"
                           "\"Recarregar\": descarta o que foi digitado e mostra o registro como está gravado;\r"
                           "\"Gravar por Cima\": grava o que foi digitado no lugar do valor do outro usuário;\r"
                           "\"Cancelar\": nada é gravado e o que foi digitado continua para ser revisto.");
        m.buttons = mbYes | mbNo | mbRetry | mbCancel;
        m.captions = {{mbNo, QStringLiteral("&Manter o do Outro")},
                      {mbRetry, QStringLiteral("&Recarregar")},
                      {mbYes, QStringLiteral("&Gravar por Cima")}};
    }
    // Pressing Enter without reading the question must neither overwrite nor delete anything.
    m.defaultButton = mbCancel;
    switch (dialogs().show(m)) {
    case mbYes: return EscolhaConflito::GravarPorCima;
    // The delete question has no mbNo button; were it returned all the same, it would count as
    // Cancelar.
    case mbNo: return exclusao ? EscolhaConflito::Cancelar : EscolhaConflito::ManterDoOutro;
    case mbRetry: return EscolhaConflito::Recarregar;
    default: return EscolhaConflito::Cancelar;
    }
}

orb::ds::RowNamer NomeDoRegistro(std::vector<std::pair<QString, QString>> rotulosCampos)
{
    // The captions move into the returned function, which can therefore outlive this call.
    return [rotulosCampos = std::move(rotulosCampos)](const orb::ds::RowValues &valor) {
        QStringList r;
        for (const auto &[rotulo, campo] : rotulosCampos) {
            const orb::Value v = valor(campo);
            const QString t = v.type() == orb::Value::Type::Date ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                 : v.toString().trimmed();
            if (!v.isNull() && !t.isEmpty())
                r << rotulo + u' ' + t;
        }
        return r.join(QStringLiteral(", "));
    };
}

void ConflitosGravacao::Grava(orb::db::Connection &conexao, const std::function<void()> &grava)
{
    // grava commits by itself, so its normal return ends the loop. An exception other than
    // ConflictPending goes straight to the caller.
    for (;;) {
        try {
            grava();
            return;
        } catch (const orb::ds::ConflictPending &pendente) {
            // Nothing of this save may hold a row while the user decides.
            if (conexao.inTransaction())
                conexao.rollback();
            // std::ref passes this very object; with a copy, m_parada would be set on the copy and
            // Parou() would miss the stop. If no exception comes out of here, the save runs again
            // from its beginning.
            orb::ds::answerConflict(pendente, std::ref(*this), m_decisoes);
        }
    }
}

orb::ds::ConflictAnswer ConflitosGravacao::operator()(const orb::ds::RowConflict &conflito)
{
    // The conflict arrives const, so the captions are set on a copy.
    orb::ds::RowConflict mostrado = conflito;
    for (orb::ds::ColumnConflict &c : mostrado.columns) {
        // The column as the statement names it, quoted or not.
        QString campo = c.column;
        // Undoes SQL quoting: the name "A""B" becomes A"B. The size test keeps a lone quote from
        // being taken for a pair.
        if (campo.size() >= 2 && campo.startsWith(u'"') && campo.endsWith(u'"'))
            campo = campo.mid(1, campo.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        for (const auto &[nome, rotulo] : m_rotulos)
            if (nome.compare(campo, Qt::CaseInsensitive) == 0)
                c.label = rotulo;
    }
    const EscolhaConflito e = PerguntaConflito(mostrado);
    switch (e) {
    case EscolhaConflito::GravarPorCima: return orb::ds::ConflictAnswer::Overwrite;
    case EscolhaConflito::ManterDoOutro: return orb::ds::ConflictAnswer::KeepTheirs;
    // Reloading ends the save as well, so it is remembered like a cancel; Recarregar() tells the
    // two apart afterwards.
    case EscolhaConflito::Recarregar: m_parada = e; return orb::ds::ConflictAnswer::Reload;
    case EscolhaConflito::Cancelar: break;
    }
    m_parada = e;
    return orb::ds::ConflictAnswer::Stop;
}

} // namespace orb::cadastros
