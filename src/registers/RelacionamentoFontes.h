#pragma once
// The logic of the funding-source forms: the municipality's application
// codes related to the court's funding sources, and the editor of the
// court's funding-source table kept in the stored-XML table.

#include "export/UdmGeral.h"
#include "registers/Relacionamentos.h"

#include <QStringList>

class Tdm;

namespace orb::cadastros {

class TRelacionamentoFontes {
public:
    // arquivoFontes: the year's court file (path in the court-tables folder).
    TRelacionamentoFontes(orb::db::Connection &conexao, const QString &arquivoFontes);
    void Mostra();
    // Puts the picked code, cut to four characters, into the current row.
    void AplicaEscolha(const QString &codigo);
    // The status panel's text for the current row ("" when not found).
    QString Status();
    SituacaoCodigo Situacao(const QString &codigo) { return SituacaoDoCodigo(cdsFonte, codigo); }
    // Saves in one transaction; a failure rolls back and is shown.
    bool Salva();
    // Drops the pending edits and closes.
    void Sai();

    orb::DataSetTrio cdsVinculo;
    TabelaTribunal cdsFonte;

private:
    orb::db::Connection &m_conexao;
    QString m_arquivo;
};

// The pick-list items of IOC; the value stored is the item's first character.
QStringList ItensIOC();

class TParamFonte {
public:
    // arquivoFontes: the year's court file (path in the court-tables folder).
    TParamFonte(Tdm &dm, const QString &arquivoFontes);
    // Stores a file found in the folder (it is then renamed "_IMPORTADO_"
    // once stored) and loads the stored copy ordered by CODIGO. False when
    // there is neither a file nor a stored copy.
    bool Mostra();
    // Posts the current row and writes the whole table back to the folder
    // under the year's name (nothing without a table); then the message.
    void Sai();
    void DefineIOC(const QString &item);
    orb::ds::ClientDataSet cdsFonte;

private:
    Tdm &m_dm;
    QString m_arquivo;
};

} // namespace orb::cadastros
