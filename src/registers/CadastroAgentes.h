#pragma once
// The register of political agents without its window: the list and its
// search, the checks of a save (the CPF checked on save too), and the import
// of the previous year's agents.

#include "components/TEvCheckCPF.h"
#include "registers/CadastroBase.h"

namespace orb::cadastros {

class TCadastroAgentes : public TCadastroBase {
public:
    // The year's and the previous year's connections (the central module's
    // unless given).
    explicit TCadastroAgentes(orb::db::Connection *conexao = nullptr, orb::db::Connection *anterior = nullptr);

    orb::TClientDataSet &cdsAGENTE = Registro.cds;
    orb::TEvCheckCPF EvCheckCPF1;

    QString SqlLista(const QString &condicao, bool ordenaCodigo) const override;
    // "Pesquisar" by code (the number typed) or by name (contained, letter
    // case counting); false, with the message, for a code search of nothing.
    bool Pesquisa(bool porCodigo, const QString &texto);

    // The field a refused save sends the focus to.
    enum class Campo { Nenhum, DATA, CPF, NOME, TIPO };
    // The checks of "&Ok" on the record, each refusal in an "Erro" box.
    Campo Valida();
    // The CPF check of the CPF field's keys; false after the message.
    bool VerificaCPF(const QString &cpf);

    // "Imp. Todos do Exec. Anterior": each previous-year person once (by the
    // CPF's digits, also against the year's agents), a year later; rows
    // without a date are left out and listed; all in one transaction.
    // Answers the rows inserted (-1 when not run).
    int Importa() override;

protected:
    // Code, name, CPF and type.
    QStringList descricaoRegistro() const override;
    // The units the agent manages or authorizes for.
    QStringList usosDoRegistro() override;

private:
    orb::db::Connection *m_anterior;
};

// True for the type codes this form offers ("1" to "8").
bool TipoAgenteEscolhido(const QString &tipo);

} // namespace orb::cadastros
