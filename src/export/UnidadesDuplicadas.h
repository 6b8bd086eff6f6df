#pragma once
// The budget units listed under more than one entity (or under two names):
// the check of every January export, which the yearly modules also offer,
// with its two lists: the units with the commitments that cause it, and the
// budget records of each unit and entity.

#include "export/ExecucaoExportacao.h"
#include "platform/dataset/ClientDataSet.h"

#include <functional>

namespace orb::exporta {

// The message of the check, as the run and most years' modules give it.
extern const char *const kMensagemUnidadesDuplicadas;
// The 2023 and 2024 modules' own wording.
extern const char *const kMensagemUnidadesDuplicadas2023;

class TdmUnidadesDuplicadas {
public:
    // The client's rows alone (a negative client: every row).
    TdmUnidadesDuplicadas(orb::db::Connection &conexao, int exercicio, int cliente = -1);
    TdmUnidadesDuplicadas(const TdmUnidadesDuplicadas &) = delete;
    TdmUnidadesDuplicadas &operator=(const TdmUnidadesDuplicadas &) = delete;

    // Units with their entity, commitment number and date, the manager's
    // CPF and the calculated ACAO ("OK" for commitment 0 or less, else
    // "CORRIGIR"), ordered by unit and commitment.
    orb::ds::ClientDataSet cdsUNIDADE_REL;
    // Budget records (VELMA: the unit's court code, CODLO, EMPRESA, FICHA,
    // ENTIDADE: the entity's name), ordered by unit, entity and record.
    orb::ds::ClientDataSet cdsFICHA;

    // The unit codes of the filtered entities (filter text on E.EMPRESA)
    // that come with another entity or name, in code order.
    QStringList Duplicadas(const QString &filtroEmpresa) const;
    // Reads both lists again and filters them to those codes.
    void Abre(const QStringList &codigos);
    void LimpaFiltros();

    // The two reports over the filtered lists.
    RelatorioVerificacao RelUNIDADE();
    RelatorioVerificacao RelFICHA();

private:
    orb::db::Connection &c;
    int m_exercicio;
    int m_cliente;
};

// The whole check: no duplicate answers false and shows nothing; else the
// message, the unit report and, when it has rows, the record report, in
// that order (through mostra), and true. A list left empty by the filter
// answers false and shows nothing.
bool VerificaUnidadesDuplicadas(orb::db::Connection &conexao, const QString &filtroEmpresa, int exercicio, int cliente,
                                const QString &mensagem,
                                const std::function<void(const RelatorioVerificacao &)> &mostra);

} // namespace orb::exporta
