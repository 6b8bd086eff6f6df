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
    if (dmXML == this)
        dmXML = nullptr;
}

QString TdmXML::MensagemParametroAusente(const QString &caminho)
{
    return QStringLiteral("Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi encontrado!\r")
           + caminho + QStringLiteral("\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\"");
}

void TdmXML::CarregaParametro(orb::ds::ClientDataSet &cds, const QString &arquivo, const QString &indice,
                              const QString &pasta)
{
    const QString dir = pasta.isEmpty() ? RetornaCaminho(QStringLiteral("TD")) : pasta;
    const QString caminho = dir + arquivo;
    if (arquivo.isEmpty() || !QFileInfo::exists(caminho))
        throw ErroParametroTribunal(MensagemParametroAusente(caminho).toStdString());
    try {
        cds.close();
        cds.setIndexFieldNames({});
        cds.loadFromFile(caminho);
        cds.setIndexFieldNames(indice);
        cds.first();
    } catch (const std::exception &e) {
        cds.close();
        throw ErroParametroTribunal(
            (QStringLiteral("O arquivo de parâmetros não pôde ser lido:\r") + caminho + QStringLiteral("\r")
             + QString::fromUtf8(e.what())
             + QStringLiteral("\rAtualize o sistema baixando o módulo: \"NUVE - Auxiliares (Durede)\""))
                .toStdString());
    }
}
