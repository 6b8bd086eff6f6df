/*
 * Registers factories for the relationship forms, which need the open database, the export state
 * or a court file. Each factory reads the globals dm and udmGeral when it runs, not when it is
 * registered, so it uses the connection, year and file names of that moment. If a global it checks
 * is missing it returns null, and its caller has to expect that.
 */
#include "registers/forms/RegistroRelacionamentos.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Formularios.h"
#include "export/UdmGeral.h"
#include "registers/forms/FM9.h"
#include "registers/forms/FormsRelacionamento.h"

using namespace orb::cadastros;

namespace {

// Year 0 stands for a missing data module or a missing Cadcli.
int exercicio() { return dm && dm->Cadcli ? dm->Cadcli->Exercicio().toInt() : 0; }

// A court file of the year in the court-tables folder ("" when the year names none).
QString arquivoTribunal(const QString &nome)
{
    // Folder and name are joined as they are, so any separator must come from RetornaCaminho.
    return nome.isEmpty() ? QString() : RetornaCaminho(QStringLiteral("TD")) + nome;
}

} // namespace

void RegistraFormulariosRelacionamentos()
{
    // The return type is spelled out because nullptr and the form pointer would otherwise deduce
    // two different types.
    RegistraFormulario(QStringLiteral("TFM9"), [](QWidget *p) -> QWidget * {
        if (!dm || !udmGeral)
            return nullptr;
        return new TFM9(dm->Conexao, *udmGeral, exercicio(), RetornaCaminho(QStringLiteral("TD")), p);
    });
    RegistraFormulario(QStringLiteral("TFVelmaEntidade"), [](QWidget *p) -> QWidget * {
        return dm ? new TFVelmaEntidade(dm->Conexao, exercicio(), p) : nullptr;
    });
    RegistraFormulario(QStringLiteral("TFVidudeUnidade"), [](QWidget *p) -> QWidget * {
        return dm ? new TFVidudeUnidade(dm->Conexao, exercicio(), p) : nullptr;
    });
    RegistraFormulario(QStringLiteral("TFrmRelacionarFonte"), [](QWidget *p) -> QWidget * {
        if (!dm || !udmGeral)
            return nullptr;
        return new TFrmRelacionarFonte(dm->Conexao, arquivoTribunal(udmGeral->_XML_FR), p);
    });
    RegistraFormulario(QStringLiteral("TfrmParamFonte"), [](QWidget *p) -> QWidget * {
        if (!dm || !udmGeral)
            return nullptr;
        return new TfrmParamFonte(*dm, arquivoTribunal(udmGeral->_XML_FR), p);
    });
    RegistraFormulario(QStringLiteral("TFrmRelacionarCATEC"), [](QWidget *p) -> QWidget * {
        if (!dm || !udmGeral)
            return nullptr;
        return new TFrmRelacionarCATEC(dm->Conexao, arquivoTribunal(udmGeral->_XML_SUBELEMENTO), p);
    });
}
