/*
 * Decides whether the user may publish reports on the transparency portal and stores a report's
 * PDF as a row of TAB_TRANSP_WEB. PodePublicar joins the client's flag with the user's right;
 * GravaRelatorioTranspWeb does not call it, so the caller has to ask first. Storing runs from the
 * PDF file, printed here if needed, to its bytes, then to an edited or appended row in the
 * caller's dataset, and last to the server. Queries carry the current client's filter, and
 * failures come back as false.
 */
#include "core/PublicacaoWeb.h"

#include "components/TEvCriptografa.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "core/Processos.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/report/ImprimeParaArquivo.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

using orb::Value;

namespace {

// The user name comes as the second argument, with %20 in place of spaces, which would otherwise
// split it into several arguments.
QString usuarioDaLinhaDeComando() { return ParamStr(2).replace(QStringLiteral("%20"), QStringLiteral(" ")); }

// The client number in the filter text (the digits after "="), -1 without one.
int clienteDoFiltro(const QString &filtro)
{
    static const QRegularExpression rx(QStringLiteral("=\\s*(-?\\d+)"));
    // "DB = 7" gives 7; when several numbers follow an equals sign, the first one counts.
    const auto m = rx.match(filtro);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

bool VerificaPermissaoUsuario(orb::db::Connection &conexao)
{
    try {
        orb::TEvCriptografa cripto;
        cripto.setKey(orb::TEvCriptografa::DefaultKey());
        // The name is encrypted before the search because CODIGO is compared in that form.
        cripto.setText(usuarioDaLinhaDeComando());
        const auto rs = conexao.query(QStringLiteral("SELECT CODIGO, PERMISSAO FROM SENHA WHERE CODIGO = :CODIGO ")
                                          + FiltroEntidade(QString(), QStringLiteral("AND")),
                                      {{QStringLiteral("CODIGO"), Value(cripto.CriptoBin())}});
        if (rs.rows.empty())
            return false;
        // The opposite direction: the stored rights go in encrypted and Text returns them
        // readable.
        cripto.setCriptoBin(rs.value(0, QStringLiteral("PERMISSAO")).toString());
        const QString direitos = cripto.Text();
        // Position 19, the twentieth character, holds this right. The length is tested first
        // because reading past the end of a QString is not allowed.
        return direitos.size() >= 20 && direitos.at(19) == u'S';
    } catch (const std::exception &) {
        // A failed query or decryption counts as no permission, without a message.
        return false;
    }
}

bool PodePublicar(orb::db::Connection &conexao)
{
    // Developer mode publishes without the client's flag or a user's right.
    if (usuarioDaLinhaDeComando() == u"design")
        return true;
    try {
        const auto rs = conexao.query(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI ")
                                      + FiltroEntidade(QString(), QStringLiteral("WHERE")));
        // The row test comes first, so the cell is read only when the client was found.
        const bool publica = !rs.rows.empty() && rs.rows[0][0].toString() == u"S";
        const bool permitido = VerificaPermissaoUsuario(conexao);
        return publica && permitido;
    } catch (const std::exception &) {
        return false;
    }
}

bool GravaRelatorioTranspWeb(const QString &exercicio, const QString &entidade, const QString &grupo,
                             const QString &subgrupo, const QString &codigoRel, const QString &relatorio,
                             const QString &periodo, const QString &arquivoPDF, orb::report::Report *produtor,
                             orb::TClientDataSet &portal, const QString &item)
{
    // A copy, because the name may be filled in below while the caller's argument stays as it was.
    QString pdf = arquivoPDF;
    bool gerado = false;
    // A PDF printed here is only a vehicle for the row.
    struct Limpa {
        // References, not copies: the destructor must see the name and the flag as they stand when
        // the function ends, since both are set after this object is created.
        const QString &arquivo;
        const bool &gerado;
        ~Limpa()
        {
            // A PDF supplied by the caller is kept, because gerado becomes true only when the
            // report is printed here.
            if (gerado && QFile::exists(arquivo))
                QFile::remove(arquivo);
        }
    } limpa{pdf, gerado};
    try {
        if (pdf.isEmpty()) {
            // With no producer given, a file of this name must already exist; otherwise the test
            // below reports it as missing.
            pdf = ParamStr(0) + codigoRel + QStringLiteral(".PDF");
            if (produtor) {
                // Set before printing, so that a partial file left by a failed print is removed
                // too.
                gerado = true;
                orb::ImprimeParaArquivo(*produtor, QStringLiteral("PDF"), pdf);
            }
        }
        if (!QFile::exists(pdf)) {
            MessageDlg(
                QStringLiteral("O arquivo ") + pdf
                    + QStringLiteral(" não foi encontrado! O relatório não foi publicado no Portal da Transparência."),
                mtWarning, mbOK);
            return false;
        }
        QFile arquivo(pdf);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1").arg(pdf).toStdString());
        // The whole file is in memory before the dataset is touched, so a read error leaves portal
        // as the caller had it.
        const QByteArray bytes = arquivo.readAll();

        const auto filtro = FiltroEntidade(QString(), QStringLiteral("AND"));
        portal.close();
        // A row without a period also matches, so it is reused and receives the period. If several
        // rows match, the first one is updated.
        portal.setCommandText(QStringLiteral("SELECT * FROM TAB_TRANSP_WEB WHERE EXERCICIO = :EXERCICIO "
                                             "AND ENTIDADE = :ENTIDADE AND GRUPO = :GRUPO AND SUBGRUPO = :SUBGRUPO "
                                             "AND CODIGOREL = :CODIGOREL AND (PERIODO = :PERIODO OR PERIODO IS NULL) ")
                              + filtro);
        auto &ps = portal.params();
        // Parameters left from an earlier command are dropped before the six of this one are
        // created.
        ps.clear();
        const std::pair<const char *, QString> valores[] = {{"EXERCICIO", exercicio}, {"ENTIDADE", entidade},
                                                            {"GRUPO", grupo},         {"SUBGRUPO", subgrupo},
                                                            {"CODIGOREL", codigoRel}, {"PERIODO", periodo}};
        for (const auto &[nome, valor] : valores)
            ps.createParam(orb::ds::FieldType::String, QLatin1String(nome)).setAsString(valor);
        portal.open();
        try {
            if (!portal.isEmpty()) {
                portal.first();
                portal.edit();
            } else {
                portal.append();
                portal.fieldByName(QStringLiteral("CODIGO")).setAsInteger(0);
                // findField allows for the column being absent, in which case it is skipped;
                // fieldByName is used for the required ones.
                if (auto *pk = portal.findField(QStringLiteral("PK_TAB_TRANSP_WEB")))
                    pk->setAsInteger(-1);
                if (auto *db = portal.findField(QStringLiteral("DB")))
                    db->setAsInteger(clienteDoFiltro(filtro));
            }
            portal.fieldByName(QStringLiteral("EXERCICIO")).setAsString(exercicio);
            portal.fieldByName(QStringLiteral("GRUPO")).setAsString(grupo);
            portal.fieldByName(QStringLiteral("SUBGRUPO")).setAsString(subgrupo);
            portal.fieldByName(QStringLiteral("RELATORIO")).setAsString(relatorio);
            portal.fieldByName(QStringLiteral("CODIGOREL")).setAsString(codigoRel);
            // Empty optional values are not written: an existing row keeps what it had, and a new
            // one leaves the field unset.
            if (!item.isEmpty())
                portal.fieldByName(QStringLiteral("ITEM")).setAsString(item);
            if (!periodo.isEmpty())
                portal.fieldByName(QStringLiteral("PERIODO")).setAsString(periodo);
            if (!entidade.isEmpty())
                portal.fieldByName(QStringLiteral("ENTIDADE")).setAsString(entidade);
            portal.fieldByName(QStringLiteral("PDF")).setAsBytes(bytes);
            portal.post();
            // One row: a refusal raises with the server's message.
            portal.applyUpdates(0);
        } catch (...) {
            // An edit still open is cancelled first, then the change already posted but not
            // applied. Otherwise the caller's dataset would keep the refused row and could send it
            // again with a later update.
            if (portal.state() != orb::ds::DataSetState::Browse && portal.active())
                portal.cancel();
            if (portal.active())
                portal.cancelUpdates();
            // Passed on to the outer handlers, which choose between silence and a message.
            throw;
        }
        return true;
    } catch (const orb::ds::EAbort &) {
        // An abort ends quietly; other errors show their text before the same false.
        return false;
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("O seguinte erro ocorreu:") + QStringLiteral("\r") + TextoExcecao(e), mtError, mbOK);
        return false;
    }
}
