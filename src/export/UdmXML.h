#pragma once
// Datasets every yearly export module shares: the general-purpose triple,
// the month's entry histories, the CPF and CNPJ validators and the court's
// parameter tables of the year.

#include "components/TEvCheckCNPJ.h"
#include "components/TEvCheckCPF.h"
#include "export/UdmGeral.h"

#include <stdexcept>

// A court parameter file that is missing or cannot be read; the text is the
// message the user sees.
class ErroParametroTribunal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString mensagem() const { return QString::fromUtf8(what()); }
};

class TdmXML {
public:
    explicit TdmXML(orb::db::Connection *conexao);
    ~TdmXML();
    TdmXML(const TdmXML &) = delete;
    TdmXML &operator=(const TdmXML &) = delete;

    orb::DataSetTrio cdsAux;        // every writer's SELECT
    orb::DataSetTrio cdsLANCdiscri; // SEQ_VIDUDE, DISCRI of the month, indexed on SEQ_VIDUDE
    orb::TEvCheckCNPJ EvCheckCNPJ1;
    orb::TEvCheckCPF EvCheckCPF1;
    orb::ds::ClientDataSet cdsSUB;      // ELEMENTO;SUB
    orb::ds::ClientDataSet cdsFONGRUPO; // CODIGO
    orb::ds::ClientDataSet cdsVINGRUPO; // CODIGO

    // Loads a court table of the court-tables folder (folder code "TD", or
    // the folder given) into the dataset, indexed as given, on its first row.
    static void CarregaParametro(orb::ds::ClientDataSet &cds, const QString &arquivo, const QString &indice,
                                 const QString &pasta = {});
    // The message of a missing parameter file.
    static QString MensagemParametroAusente(const QString &caminho);
    // Every reader of a court table that exists: one that cannot be read,
    // or lacks one of the fields given, raises ErroParametroTribunal and
    // leaves the dataset closed.
    static void LeParametro(orb::ds::ClientDataSet &cds, const QString &caminho, const QStringList &campos);
    static QString MensagemParametroIlegivel(const QString &caminho, const QString &motivo);
};

extern TdmXML *dmXML;
