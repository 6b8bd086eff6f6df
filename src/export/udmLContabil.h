#pragma once
// The journal's datasets shared by the yearly modules: the current-account
// types of each entry of the month and one triple per current-account kind.

#include "export/UdmGeral.h"

#include <array>
#include <memory>

class TdmLContabil {
public:
    explicit TdmLContabil(orb::db::Connection *conexao);
    ~TdmLContabil();
    TdmLContabil(const TdmLContabil &) = delete;
    TdmLContabil &operator=(const TdmLContabil &) = delete;

    orb::DataSetTrio cdsLANC_I;      // SEQ_VIDUDE, ESPECIFIC of the month's entries
    orb::DataSetTrio cdsLANContabil; // journal rows still without a court sequence
    orb::DataSetTrio cdsUP_LANC;     // SEQUENCIA -> SEQ_VIDUDE, indexed on SEQUENCIA

    // The kinds, in the order of their type number ("(0)"/"(21)" first).
    static const std::array<const char *, 21> &Tipos();
    // The triple of a kind ("ContaGenerica", "DisponibilidadeFinanceira" ...).
    orb::DataSetTrio &Tipo(const QString &nome);
    orb::DataSetTrio &Tipo(int indice) { return *m_tipos[std::size_t(indice)]; }

private:
    std::array<std::unique_ptr<orb::DataSetTrio>, 21> m_tipos;
};

extern TdmLContabil *dmLContabil;
