#pragma once
// The fixes of the journal's opening entries: each compares the opening
// entries of CONDIA_ORB with the registers or the execution, lists the rows
// that differ, and rewrites (or deletes) those journal rows on request.
// Every correction is one transaction: whole or not at all.

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/ClientScope.h"

#include <QString>
#include <functional>
#include <vector>

class TCadCli;
namespace orb::db {
class Connection;
}

namespace orb::registros {

// One journal value a correction rewrites.
struct AlteracaoDiario {
    orb::Value sequencia, ug;
    QString coluna;
    orb::Value antigo, novo;
};
// "Serão alteradas N linhas do diário de abertura. Confirma?" ("Não" the
// default); with nothing to change, says so. True to go on.
bool ConfirmaAlteracoes(const std::vector<AlteracaoDiario> &alteracoes);
// The session log's line of one change: row, column, old and new value.
QString TextoAlteracao(const AlteracaoDiario &a);
// Rewrites each row by its SEQUENCIA and logs the change, all in one
// transaction (a failure leaves the journal and the log as they were).
void GravaAlteracoes(orb::db::Connection &c, TCadCli *cliente, const std::vector<AlteracaoDiario> &alteracoes);

// Told once with the total (pTotal) and then once per step (pInc).
using ProgressoCorrecao = std::function<void(int total, bool passo)>;

class CorrecaoAbertura {
public:
    CorrecaoAbertura(orb::db::Connection &conexao, TCadCli *cliente) : m_conexao(conexao), m_cliente(cliente) {}
    virtual ~CorrecaoAbertura() = default;

protected:
    orb::db::Connection &conexao();
    orb::db::ClientCondition filtro(const QString &alias, const QString &juncao = QStringLiteral("AND")) const;
    orb::db::Connection &m_conexao;
    TCadCli *m_cliente;
};

// The court type of each bank account against the type of its opening entries.
class CorrecaoTipoConta : public CorrecaoAbertura {
public:
    CorrecaoTipoConta(orb::db::Connection &conexao, TCadCli *cliente);
    ~CorrecaoTipoConta() override; // the list goes to its file
    // EMPRESA, BANCO, AGENCIA, CONTA, CONTA_XML, TIPO, TIPODIARIO
    orb::ds::ClientDataSet cdsContas;
    void Analisa();
    void Corrige();
};

// The unit of each carried-over commitment against the unit of its opening
// entries, and the commitments the execution does not hold.
class CorrecaoUnidadeRestos : public CorrecaoAbertura {
public:
    CorrecaoUnidadeRestos(orb::db::Connection &conexao, TCadCli *cliente);
    // EMPRESA, ANO, EMPENHO, CODLO, CODLO_DIARIO
    orb::ds::ClientDataSet cdsDiferenca;
    // EMPRESA, CODLO, EMPENHO, ANO, EXCLUIR ("SIM" or "ANALISAR")
    orb::ds::ClientDataSet cdsNaoEncontrados;
    // The execution side of the last analysis (kept as a file too).
    orb::ds::ClientDataSet cdsExecucao;
    // Answers whether the not-found tab should come forward.
    bool Analisa();
    void Corrige();
    ProgressoCorrecao OnProgresso;
};

// The creditor of each payroll-deduction balance against the creditor of
// its opening entries.
class CorrecaoCredorConsignacao : public CorrecaoAbertura {
public:
    CorrecaoCredorConsignacao(orb::db::Connection &conexao, TCadCli *cliente);
    ~CorrecaoCredorConsignacao() override; // the list goes to its file
    // SEQ, UG, BALCO, DIARIO, EXTRA, INSMF
    orb::ds::ClientDataSet cdsConsignacoes;
    void Analisa();
    void Corrige();
};

// The bank and deduction lists are kept in the user's scratch folder
// under this name.
inline constexpr const char *kArquivoDiferencas = "TEMP_DIFF.XML";
inline constexpr const char *kArquivoExecucao = "dazaru_temp.xml";

} // namespace orb::registros
