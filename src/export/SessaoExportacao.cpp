/*
 * Builds the objects of one client's export over two borrowed connections and hands the yearly
 * modules a context of pointers into them. The year, state and client number read through TCadCli
 * feed the modules and the rules; the validation object waits until somebody asks for it. The
 * session owns these objects but not the connections, so a context must not outlive its session,
 * nor the session its connections.
 */
#include "export/SessaoExportacao.h"

#include "core/ClasseCadcli.h"
#include "core/FuncoesGerais.h"
#include "pcasp/uTPCASPDataNUVE.h"
#include "validation/Verificacoes_Cadastro.h"

namespace orb::exporta {

SessaoExportacao::SessaoExportacao(orb::db::Connection &ano, orb::db::Connection &pcasp, int cliente)
    : m_ano(ano), m_pcasp(pcasp), m_cliente(cliente)
{
    {
        TCadCli cli(&m_ano, cliente);
        m_exercicio = cli.Exercicio();
        m_estado = cli.Estado();
        m_db = cli.GetDB();
    }
    m_geral = std::make_unique<TudmGeral>(m_exercicio, &m_ano);
    // Takes the number GetDB answered, not the one passed in, so the module filters by the same
    // client as the rules.
    m_geral->DefineCliente(m_db);
    m_xml = std::make_unique<TdmXML>(&m_ano);
    m_lcontabil = std::make_unique<TdmLContabil>(&m_ano);
    auto acesso = std::make_shared<orb::pcasp::TPCASPDataNUVE>(&m_ano, &m_pcasp);
    m_regras = std::make_shared<orb::pcasp::TPCASP>(m_estado, m_exercicio, acesso, m_db);
}

SessaoExportacao::~SessaoExportacao() = default;

TVerificacoesCadastro *SessaoExportacao::verificacoes()
{
    // Needs m_regras, which the constructor has already made; later calls return the same object.
    if (!m_verificacoes)
        m_verificacoes =
            std::make_unique<TVerificacoesCadastro>(nullptr, QString(), m_ano.params().database,
                                                    m_pcasp.params().database, m_regras->GetUtilizaPlanoPadrao(), m_db);
    return m_verificacoes.get();
}

ContextoExportacao SessaoExportacao::contexto()
{
    ContextoExportacao c;
    c.conexao = &m_ano;
    c.geral = m_geral.get();
    c.xml = m_xml.get();
    c.lcontabil = m_lcontabil.get();
    c.regras = m_regras.get();
    c.verificacoes = [this] { return verificacoes(); };
    c.exercicio = m_exercicio;
    c.cliente = m_db;
    c.versaoPrograma = VersaoPrograma();
    c.hostTribunal = HostTribunal(); // the setting, as the program's own context reads it
    return c;
}

} // namespace orb::exporta
