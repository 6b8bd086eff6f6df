/*
 * Loads the court's parameter tables from disk into in-memory datasets and turns a missing,
 * unreadable or mismatched file into an error whose text the user can act on. CarregaParametro
 * finds the file and hands it to LeParametro, which reads it and checks its fields; only then is
 * the index set. The loading methods are static and work on whatever dataset they are given, while
 * an instance just holds the datasets that are shared.
 */
#include "export/UdmXML.h"

#include "core/Caminhos.h"
#include "platform/dataset/DataSetError.h"

#include <QFileInfo>

TdmXML *dmXML = nullptr;

using orb::ds::poAutoRefresh;
using orb::ds::poIncFieldProps;
using orb::ds::poPropogateChanges;
using orb::ds::poReadOnly;
using orb::ds::poRetainServerOrder;

TdmXML::TdmXML(orb::db::Connection *conexao)
    : cdsAux(orb::DataSetTrio::Kind{QStringLiteral("Aux"), poIncFieldProps | poAutoRefresh | poPropogateChanges},
             conexao),
      cdsLANCdiscri(orb::DataSetTrio::Kind{QStringLiteral("LANCdiscri"), poReadOnly | poRetainServerOrder}, conexao),
      cdsSUB(QStringLiteral("cdsSUB")), cdsFONGRUPO(QStringLiteral("cdsFONGRUPO")),
      cdsVINGRUPO(QStringLiteral("cdsVINGRUPO"))
{
}

TdmXML::~TdmXML()
{
    // Cleared only when it still points here, so destroying one instance does not unset a global
    // that refers to another.
    if (dmXML == this)
        dmXML = nullptr;
}

QString TdmXML::MensagemParametroAusente(const QString &caminho)
{
    return QStringLiteral("Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi encontrado!\r")
           + caminho + QStringLiteral("\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\"");
}

QString TdmXML::MensagemParametroIlegivel(const QString &caminho, const QString &motivo)
{
    return QStringLiteral("O arquivo de parâmetros não pôde ser lido:\r") + caminho + QStringLiteral("\r") + motivo
           + QStringLiteral("\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\"");
}

void TdmXML::LeParametro(orb::ds::ClientDataSet &cds, const QString &caminho, const QStringList &campos)
{
    // The reader's own words are a programmer's; the user is told what to do.
    try {
        cds.close();
        // An index left from an earlier load could name fields the new file does not have, so it
        // is dropped before loading.
        cds.setIndexFieldNames({});
        cds.loadFromFile(caminho);
    } catch (const std::exception &) {
        cds.close();
        throw ErroParametroTribunal(
            MensagemParametroIlegivel(caminho, QStringLiteral("O arquivo está incompleto ou danificado."))
                .toStdString());
    }
    for (const QString &c : campos)
        if (!cds.findField(c)) {
            cds.close();
            throw ErroParametroTribunal(
                MensagemParametroIlegivel(caminho,
                                          QStringLiteral("O arquivo não tem o campo %1: é de outra tabela.").arg(c))
                    .toStdString());
        }
}

void TdmXML::CarregaParametro(orb::ds::ClientDataSet &cds, const QString &arquivo, const QString &indice,
                              const QString &pasta)
{
    const QString dir = pasta.isEmpty() ? RetornaCaminho(QStringLiteral("TD")) : pasta;
    // The name is appended as it is, so the folder must end with its separator.
    const QString caminho = dir + arquivo;
    // An empty name would leave just the folder, which exists, so it is tested apart.
    if (arquivo.isEmpty() || !QFileInfo::exists(caminho))
        throw ErroParametroTribunal(MensagemParametroAusente(caminho).toStdString());
    // The index fields must exist in the file: "ELEMENTO;SUB" is checked as ELEMENTO and SUB. An
    // empty index checks none.
    LeParametro(cds, caminho, indice.split(u';', Qt::SkipEmptyParts));
    cds.setIndexFieldNames(indice);
    cds.first();
}
