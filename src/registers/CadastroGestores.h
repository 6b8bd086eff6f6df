#pragma once
// The registers of unit managers (ORBQZ_GESTOR) and expenditure authorizers
// (ORBQZ_ORDENADOR) without their windows: the agent and unit look-ups,
// register-for-all, delete-all (the client's rows only) and the import of
// the previous year's rows.

#include "registers/CadastroBase.h"

namespace orb::cadastros {

enum class TipoRegistroUnidade { Gestor, Ordenador };

// The texts in which the two registers differ.
struct TextosRegistroUnidade {
    QString tabela, registro, titulo, aviso1, aviso2, botaoTodas, perguntaTodas, sucessoTodas, perguntaExcluir,
        perguntaImportar;
};
TextosRegistroUnidade TextosDe(TipoRegistroUnidade tipo);

class TCadastroGestores : public TCadastroBase {
public:
    explicit TCadastroGestores(TipoRegistroUnidade tipo, orb::db::Connection *conexao = nullptr,
                               orb::db::Connection *anterior = nullptr);

    TipoRegistroUnidade Tipo() const { return m_tipo; }
    const TextosRegistroUnidade &Textos() const { return m_textos; }
    // cdsGESTOR or cdsORDENADOR.
    orb::TClientDataSet &cdsRegistro = Registro.cds;
    // What the record shows of its agent and unit.
    QString CPF, NOME, NOME_UNIDADE;
    // The fiscal year of the units in use (the client context's unless set).
    int Exercicio = 0;

    QString SqlLista(const QString &condicao, bool ordenaCodigo) const override;

    // Leaving the agent code: an agent of type 1 to 8 fills the record's
    // agent; otherwise the agent is cleared with a message, which tells an
    // agent of another type from one that does not exist. A code that is
    // not a whole number raises ConversionError. Nothing for an empty text.
    bool LocalizaAgente(const QString &codigo);
    // The agent search's choice (empty texts clear it).
    void DefineAgente(const QString &codigo, const QString &cpf, const QString &nome);
    // Leaving the unit code: a unit in use fills it, else it is cleared with
    // a message. Nothing for an empty text.
    bool LocalizaUnidade(const QString &unidade);
    void DefineUnidade(const QString &unidade, const QString &nome);
    // A code of the list of budget units in use (its name into nome).
    bool UnidadeEmUso(const QString &unidade, QString *nome = nullptr);

    // The field a refused save sends the focus to.
    enum class Campo { Nenhum, Agente, Unidade, Inicio, Fim };
    // The checks of "&Ok": a row without its agent is no longer listed, and
    // one without unit or start date tells the court nothing; an agent or a
    // unit the look-up does not know points at nothing, and a period that
    // ends before it starts holds no day. The first fault is told in an
    // "Erro" box naming its field.
    Campo Valida();

    // The register-for-all button: the record's agent and period for every
    // unit in use. A row being altered is asked about first (saved or
    // dropped, never moved to another unit); units where the same agent
    // already holds the same period are skipped; how many were added and
    // skipped is said. True when it ran to the end (the record is saved).
    bool CadastraTodas();
    // "&Excluir Todos", after the question.
    bool ExcluiTodos();
    // "Imp. Todos do Exec. Anterior": the previous year's rows of agents the
    // year knows (by the CPF's digits), a year later (an open term stays
    // open), once; the rows left out are told by why (no agent, no start
    // date, already there); all in one transaction. Answers the rows
    // inserted (-1 when not run).
    int Importa() override;

protected:
    void registroAberto() override;
    // Code, agent, unit and period.
    QStringList descricaoRegistro() const override;
    // A row the same in agent, unit, start and end to one stored is refused;
    // saves of one agent wait for one another, so two users cannot both add it.
    void antesDeGravar() override;

private:
    // The agent of that code as the agent field takes it.
    struct AgenteDoCampo {
        bool existe = false, aceito = false;
        QString cpf, nome, tipo;
    };
    AgenteDoCampo procuraAgente(const orb::Value &codigo) const;
    // An agent that exists but is of a type the field does not take.
    QString textoOutroTipo(const orb::Value &codigo, const AgenteDoCampo &a) const;
    // "Gestor" or "Ordenador de Despesa".
    QString papel() const;
    int ano() const;
    void mostraAgenteEUnidade();
    TipoRegistroUnidade m_tipo;
    TextosRegistroUnidade m_textos;
    orb::db::Connection *m_anterior;
};

} // namespace orb::cadastros
