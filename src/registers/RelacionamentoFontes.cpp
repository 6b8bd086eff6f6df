/*
 * Relates the municipality's application codes to the court's funding sources, and edits the
 * court's own source table. TRelacionamentoFontes works on database rows: Mostra opens them and
 * loads the court file, AplicaEscolha posts a picked code, Status looks it up, and Salva writes
 * the changes or Sai drops them. TParamFonte works on a stored table: Mostra checks and loads it,
 * DefineIOC marks a row, and its Sai writes the table back to the file. Thus one Sai discards the
 * edits and the other keeps them.
 */
#include "registers/RelacionamentoFontes.h"

#include "registers/ConflitoGravacao.h"

#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "registers/CondicoesSQL.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace orb::cadastros {

TRelacionamentoFontes::TRelacionamentoFontes(orb::db::Connection &conexao, const QString &arquivoFontes)
    : cdsVinculo(orb::DataSetTrio::Kind{QStringLiteral("Vinculo")}, &conexao), cdsFonte(QStringLiteral("cdsFonte")),
      m_conexao(conexao), m_arquivo(arquivoFontes)
{
    RecusaInclusao(cdsVinculo.cds);
    cdsVinculo.cds.afterOpen = [](orb::ds::DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setReadOnly(ds.field(i).fieldName() != u"VINCODIGO_ORB");
    };
}

void TRelacionamentoFontes::Mostra()
{
    // VINGRUPO and VINCODIGO are selected apart from the joined CODIGO because Salva uses them as
    // the key. CODIGO and DESCRICAO name the row in Salva's messages, the latter cut to 40
    // characters.
    cdsVinculo.Abre(QStringLiteral("SELECT VINGRUPO, VINCODIGO, VINGRUPO || ' ' || VINCODIGO AS CODIGO, "
                                   "CAST(SUBSTRING(VINCODIGONOME FROM 1 FOR 40) AS VARCHAR(40)) AS DESCRICAO, "
                                   "VINCODIGO_ORB FROM VINCODIGO")
                    + DoCliente("", "WHERE") + QStringLiteral(" ORDER BY VINGRUPO, VINCODIGO"));
    cdsFonte.Carrega(m_arquivo);
}

void TRelacionamentoFontes::AplicaEscolha(const QString &codigo)
{
    orb::ds::ClientDataSet &ds = cdsVinculo.cds;
    if (!ds.active() || ds.isEmpty())
        return;
    ds.edit();
    ds.fieldByName(QStringLiteral("VINCODIGO_ORB")).setAsString(codigo.left(4));
    ds.post();
}

QString TRelacionamentoFontes::Status()
{
    orb::ds::ClientDataSet &ds = cdsVinculo.cds;
    if (!cdsFonte.Carregada() || !ds.active() || ds.isEmpty())
        return {};
    // The stored code is reduced to its digits before the lookup, so punctuation in it does not
    // prevent a match.
    const auto d = cdsFonte.Descricao(ApenasDigitos(ds.fieldByName(QStringLiteral("VINCODIGO_ORB")).asString()));
    // A description found is preceded by 17 blanks; a code not found gives an empty string with no
    // blanks.
    return d ? QString(17, u' ') + *d : QString();
}

bool TRelacionamentoFontes::Salva()
{
    if (!cdsVinculo.cds.active())
        return false;
    try {
        GravaEmUmaTransacao(m_conexao,
                            {{&cdsVinculo.cds,
                              {QStringLiteral("VINCODIGO"),
                               {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO")},
                               {QStringLiteral("VINCODIGO_ORB")},
                               {},
                               NomeDoRegistro({{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                                               {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")}})}}});
    } catch (const orb::ds::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Não Foi Possivel Salvar o Relacionamento:\r") + MensagemDe(e), mtError, mbOK);
        return false;
    }
    ShowMessage(QStringLiteral("Alteração Salva Com Sucesso!"));
    return true;
}

void TRelacionamentoFontes::Sai()
{
    orb::ds::ClientDataSet &ds = cdsVinculo.cds;
    if (ds.active()) {
        // The order matters: cancel drops the row still in edit, then cancelUpdates drops the
        // changes already posted. Closing comes last, once nothing is pending and any open
        // transaction has been rolled back.
        ds.cancel();
        ds.cancelUpdates();
    }
    if (m_conexao.inTransaction())
        m_conexao.rollback();
    ds.close();
}

// The JSON array holds plain strings, with no year as in ClassesUnidade. Text that does not parse
// gives an empty list.
QStringList ItensIOC()
{
    QStringList itens;
    for (const QJsonValue &v : QJsonDocument::fromJson(DadosRelacionamento(QStringLiteral("fontes_ioc.json"))).array())
        itens << v.toString();
    return itens;
}

TParamFonte::TParamFonte(Tdm &dm, const QString &arquivoFontes)
    : cdsFonte(QStringLiteral("cdsFonte")), m_dm(dm), m_arquivo(arquivoFontes)
{
}

bool TParamFonte::Mostra()
{
    // A damaged file is told and neither taken in nor put aside.
    if (QFileInfo(m_arquivo).isFile()) {
        // The file is first loaded into a throwaway data set that must have CODIGO and DESCRICAO.
        // A failure returns before LOAD_XML_DB, so the stored copy and cdsFonte are left as they
        // were. With no file in the folder this trial is skipped and the stored copy alone is
        // used.
        orb::ds::ClientDataSet prova(QStringLiteral("cdsProva"));
        if (!CarregaTabelaTribunal(prova, m_arquivo, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}))
            return false;
    }
    m_dm.LOAD_XML_DB(cdsFonte, m_arquivo);
    if (!cdsFonte.active())
        return false;
    cdsFonte.setIndexFieldNames(QStringLiteral("CODIGO"));
    // Looked up with findField and tested, so a stored copy without this column still opens.
    if (orb::ds::Field *f = cdsFonte.findField(QStringLiteral("DESCRICAO")))
        f->setReadOnly(true);
    cdsFonte.first();
    return true;
}

void TParamFonte::DefineIOC(const QString &item)
{
    if (!cdsFonte.active() || cdsFonte.isEmpty())
        return;
    cdsFonte.edit();
    cdsFonte.fieldByName(QStringLiteral("IOC")).setAsString(item.left(1));
    cdsFonte.post();
}

void TParamFonte::Sai()
{
    // With no table there is nothing to write back.
    if (!cdsFonte.active())
        return;
    // Posts the row still in edit first; saved before that, the file would lack what was last
    // typed. The success message follows saveToFile, so an exception there skips it.
    cdsFonte.checkBrowseMode();
    cdsFonte.saveToFile(m_arquivo);
    MessageBox(QStringLiteral("Dados Salvos com Sucesso"), QStringLiteral("OK"), MB_ICONINFORMATION | MB_OK);
}

} // namespace orb::cadastros
