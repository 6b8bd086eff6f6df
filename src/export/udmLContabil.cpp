/*
 * Builds the journal datasets on one database connection: three fixed triples and an array of 21,
 * one for each current-account kind. The name table returned by Tipos() ties everything together,
 * since position i names the triple at position i and the lookup by name scans the same table.
 * Every per-kind triple also gets a hook that marks its key column before a record is updated. The
 * global pointer is cleared here when the module it points to is destroyed.
 */
#include "export/udmLContabil.h"

#include <stdexcept>

TdmLContabil *dmLContabil = nullptr;

using namespace orb::ds;

// The position is the index that callers use, from 0 for ContaGenerica to 20 for Competencia, so
// reordering or inserting a name shifts every later kind.
const std::array<const char *, 21> &TdmLContabil::Tipos()
{
    static const std::array<const char *, 21> nomes = {"ContaGenerica",
                                                       "DisponibilidadeFinanceira",
                                                       "DomicilioBancario",
                                                       "CredorFornecedor",
                                                       "IdentificadorReceitas",
                                                       "ReceitaArrecadar",
                                                       "PrevisaoReceitaOrcamentaria",
                                                       "DotacaoOrcamentaria",
                                                       "AltDotacaoOrcamentaria",
                                                       "EmissaoEmpenho",
                                                       "AnulacaoEmpenho",
                                                       "LiquidacaoEmpenho",
                                                       "PagamentoEmpenho",
                                                       "InscricaoRP",
                                                       "CancelamentoRP",
                                                       "LiquidacaoRP",
                                                       "PagamentoRP",
                                                       "CreditosAPagar",
                                                       "UnidOrcamentariaRecebedor",
                                                       "UnidOrcamentariaConcesso",
                                                       "Competencia"};
    return nomes;
}

TdmLContabil::TdmLContabil(orb::db::Connection *conexao)
    : cdsLANC_I(orb::DataSetTrio::Kind{QStringLiteral("LANC_I"),
                                       poIncFieldProps | poAutoRefresh | poPropogateChanges | poUseQuoteChar},
                conexao),
      cdsLANContabil(orb::DataSetTrio::Kind{QStringLiteral("LANContabil"),
                                            poReadOnly | poAutoRefresh | poPropogateChanges | poUseQuoteChar},
                     conexao),
      cdsUP_LANC(orb::DataSetTrio::Kind{QStringLiteral("UP_LANC"),
                                        poIncFieldProps | poAutoRefresh | poPropogateChanges | poUseQuoteChar},
                 conexao)
{
    cdsLANContabil.cds.setName(QStringLiteral("cdsLANContabil"));
    cdsUP_LANC.cds.setIndexFieldNames(QStringLiteral("SEQUENCIA"));
    // Both arrays hold 21 elements, so each slot gets its name and none stays null.
    for (std::size_t i = 0; i < m_tipos.size(); ++i) {
        m_tipos[i] = std::make_unique<orb::DataSetTrio>(
            orb::DataSetTrio::Kind{QString::fromLatin1(Tipos()[i]),
                                   poIncFieldProps | poAutoRefresh | poPropogateChanges | poUseQuoteChar},
            conexao);
        // Changes are written back by the row's court sequence.
        m_tipos[i]->dsp.beforeUpdateRecord = [](UpdateRecord &r, bool &) {
            // The position is looked up by name on each update because the flags are addressed by
            // field position, not by name. A missing field gives -1, which must not reach the
            // index below.
            const int i = int(r.fields.indexOf(QStringLiteral("SEQ_VIDUDE")));
            if (i < 0)
                throw DataSetError(QStringLiteral("Field 'SEQ_VIDUDE' not found"));
            // The flags are added to those already set, so the column keeps its earlier ones.
            r.flags[std::size_t(i)] |= pfInUpdate | pfInWhere | pfInKey;
        };
    }
}

TdmLContabil::~TdmLContabil()
{
    // Destroying a module that is not the current one leaves the pointer to the other intact.
    if (dmLContabil == this)
        dmLContabil = nullptr;
}

// The comparison is exact and case-sensitive. The reference stays valid as long as this module
// lives, because the array owns the triple.
orb::DataSetTrio &TdmLContabil::Tipo(const QString &nome)
{
    for (std::size_t i = 0; i < m_tipos.size(); ++i)
        if (nome == QLatin1String(Tipos()[i]))
            return *m_tipos[i];
    throw std::out_of_range("tipo de conta corrente desconhecido");
}
