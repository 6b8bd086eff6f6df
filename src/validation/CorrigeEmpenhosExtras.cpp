// The repair of commitments carried from the previous year: those whose
// extra-budget ficha now belongs to another expense ficha move to it, read
// against the previous year's database; the client row records the repair.

#include "core/FuncoesGerais.h"
#include "platform/db/Transacoes.h"
#include "validation/Verificacoes_Cadastro.h"

#include <optional>
#include <stdexcept>

// Keeps the other connection settings and changes only the database path. A failure is answered
// with false and no message; the repair then writes no marker.
bool TVerificacoesCadastro::ConectaBancoAnterior(const QString &caminho)
{
    try {
        ConexaoAnt.disconnect();
        orb::db::ConnectParams p = ConexaoAnt.params();
        p.database = caminho;
        ConexaoAnt.setParams(p);
        ConexaoAnt.connect(); // its client's context comes with the attachment
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Runs only for years after 2011 and while CORR_EXTRA is neither "V" nor "C". "V" records a run
// that found nothing to move, "C" one that moved something. Errors do not leave the method: they
// add a line to lista.
void TVerificacoesCadastro::CorrigeEmpenhosExtras(orb::TClientDataSet &trabalho, QStringList &lista)
{
    // The marker and the moves are one piece of work: committed, and marked
    // done, only when every move was written; otherwise undone with the
    // marker cleared, so a later run tries again.
    const auto marca = [&](const QString &valor) {
        // The filter may come back empty, so the statement supplies either its own WHERE or an
        // AND. The coalesce lets a NULL marker be updated too, while a row that already has the
        // value is not touched.
        const QString filtro = RetornaFiltroDB(QString(), QStringLiteral("WHERE"));
        trabalho.close();
        trabalho.setCommandText(QStringLiteral("UPDATE CADCLI SET CORR_EXTRA = '") + valor + u'\'' + filtro
                                + (filtro.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral("AND "))
                                + QStringLiteral("coalesce(CORR_EXTRA,'') <> '") + valor + u'\'');
        trabalho.execute();
    };
    const auto fecha = [&] {
        trabalho.close();
        CDSAUX.close();
        CDSANT.close();
        CDSVERIFICA.close();
        ConexaoAnt.disconnect();
    };
    // Taken over when the caller has one open, as the work ends it.
    std::optional<orb::db::Transacao> correcao;
    try {
        const int a = ano();
        // Nothing has been opened yet, so leaving without fecha is fine.
        if (a <= 2011 || CORR_EXTRA == u"C" || CORR_EXTRA == u"V")
            return;
        QString caminho = Conexao.params().database;
        // The previous year's path is this one with the year text replaced wherever it occurs:
        // with Mexer "2020", a folder and a file name that both carry 2020 both become 2019.
        caminho.replace(Mexer, QString::number(a - 1));
        bool movido = false;
        int erros = 0;
        if (ConectaBancoAnterior(caminho)) {
            // Started only once the previous year is open, and before the first marker, so marker
            // and moves are undone together.
            correcao.emplace(Conexao, orb::db::SeAberta::Conclui);
            marca(QStringLiteral("V"));

            CDSVERIFICA.close();
            CDSVERIFICA.setCommandText(
                // The client's column goes with the row, so the update it applies keeps to the client.
                QStringLiteral("SELECT PKEMP, PKEMPE, FICHA%1 FROM DESPES WHERE PKEMPE IS NOT NULL ")
                    .arg(FDB >= 0 ? QStringLiteral(", DB") : QString())
                + RetornaFiltroDB(QString(), QStringLiteral("AND")));
            CDSVERIFICA.open();

            CDSANT.close();
            // Keeps commitments with a balance still open: 100 committed, 60 paid and 30 cancelled
            // leaves 10 and stays, while 60 and 40 leaves nothing and drops out. The extra number
            // is returned under the name FICHA.
            CDSANT.setCommandText(
                QStringLiteral("select a.pkemp, a.nempg, a.tpem, c.extra as ficha from despes a inner join desdis b on "
                               "b.ficha = a.ficha and b.db=a.db inner join extra c on c.extra = b.ficha_extra and "
                               "c.empresa=b.empresa and c.db=b.db where b.extra = 'S' and substring(b.balco from 1 "
                               "for 4) not in ('3237', '3211') and a.vadem > 0 and cast(a.vadem as numeric(14,2)) - "
                               "(cast(a.vapag as numeric(14,2)) + cast(a.anula as numeric(14,2))) <> 0 ")
                + RetornaFiltroDB(QStringLiteral("b"), QStringLiteral("AND")) + QStringLiteral("order by a.pkemp "));
            CDSANT.open();
            // findKey in the loop searches by this index, so the field order here must match the
            // key passed there. The same goes for EXTRA_ANT below.
            CDSANT.setIndexFieldNames(QStringLiteral("PKEMP"));

            CDSAUX.close();
            CDSAUX.setCommandText(QStringLiteral("select a.ficha, b.extra_ant from desdis a inner join extra b on "
                                                 "b.extra = a.ficha_extra and b.empresa=a.empresa and a.db=b.db ")
                                  + RetornaFiltroDB(QStringLiteral("a"), QStringLiteral("where")));
            CDSAUX.open();
            CDSAUX.setIndexFieldNames(QStringLiteral("EXTRA_ANT"));

            // Follows two links for each row. With PKEMPE 70, CDSANT gives the old extra number,
            // say 15; CDSAUX finds EXTRA_ANT 15 and gives ficha 320. A row still at 300 moves to
            // 320. A row with either link missing stays where it is.
            for (CDSVERIFICA.first(); !CDSVERIFICA.eof(); CDSVERIFICA.next()) {
                if (!CDSANT.findKey({CDSVERIFICA.fieldByName(QStringLiteral("PKEMPE")).value()}))
                    continue;
                if (!CDSAUX.findKey({CDSANT.fieldByName(QStringLiteral("FICHA")).value()}))
                    continue;
                const orb::Value ficha = CDSAUX.fieldByName(QStringLiteral("FICHA")).value();
                // A row already on the right ficha is not written, so it does not turn the marker
                // into "C".
                if (ficha.toInt() == CDSVERIFICA.fieldByName(QStringLiteral("FICHA")).asInteger())
                    continue;
                CDSVERIFICA.edit();
                CDSVERIFICA.fieldByName(QStringLiteral("FICHA")).setValue(ficha);
                CDSVERIFICA.post();
                // Failures are added up instead of stopping the loop; one is enough for the throw
                // below to undo every move.
                erros += CDSVERIFICA.applyUpdates(-1);
                movido = true;
            }
        }
        if (erros > 0)
            throw std::runtime_error("carried commitments not all moved");
        // Empty when the previous database could not be opened. The marker then stays as it was,
        // so a later run tries again.
        if (correcao) {
            if (movido)
                marca(QStringLiteral("C"));
            correcao->Confirma();
        }
        fecha();
    } catch (const std::exception &) {
        try {
            // A row left in the middle of an edit is dropped before the transaction is undone.
            if (CDSVERIFICA.state() == orb::ds::DataSetState::Edit)
                CDSVERIFICA.cancel();
            if (correcao)
                correcao->Desfaz();
            trabalho.close();
            // Written after the undo, so that clearing the marker is not itself undone.
            trabalho.setCommandText(QStringLiteral("UPDATE CADCLI SET CORR_EXTRA = NULL ")
                                    + RetornaFiltroDB(QString(), QStringLiteral("WHERE")));
            trabalho.execute();
        } catch (const std::exception &) {
        }
        // Added even when the clean-up above failed too. Closing has its own try so that a second
        // error cannot escape to the caller.
        lista << QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***");
        try {
            fecha();
        } catch (const std::exception &) {
        }
    }
}
