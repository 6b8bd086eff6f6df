/*
 * Builds the program's modules in dependency order and takes them down in a fixed order.
 * CriaModulos keeps the modules in the caller's ModulosGlobais and also publishes several through
 * global pointers. A module whose creation fails stays null, so later steps test it before using
 * it, while a request to end, seen through TerminoSolicitado, stops the start-up. criaRegras is
 * given to Tdm as a hook and fills in the rules object of the chart-of-accounts module, which
 * therefore has to exist first.
 */
#include "app/Inicio.h"

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/Formularios.h"
#include "core/forms/FrmPrincipalQZ.h"
#include "core/uAppException.h"
#include "export/UdmGeral.h"
#include "export/UdmXML.h"
#include "export/forms/FrmGeraArquivoXML.h"
#include "export/udmLContabil.h"
#include "pcasp/UnitDMPCASP.h"
#include "pcasp/uTPCASPDataNUVE.h"
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/ReportPreview.h"
#include "registers/forms/RegistroCadastros.h"
#include "registers/forms/RegistroCorrecoes.h"
#include "registers/forms/RegistroRelacionamentos.h"
#include "reports/forms/RegistroAnexos.h"
#include "reports/forms/RegistroDemonstrativosCSV.h"
#include "validation/CriaVerificacoes.h"
#include <QToolButton>

using orb::pcasp::TdmPCASP;

ModulosGlobais::ModulosGlobais() = default;

ModulosGlobais::~ModulosGlobais()
{
    // Closing the main window disconnects the year's database (commits).
    FrmPrincipalQZ.reset();
    // dm is null when its creation failed. The connection is closed while dm and the modules that
    // were given its address still exist; the export modules then go before dm itself.
    if (dm)
        dm->Conexao.disconnect();
    dmLContabil.reset();
    dmXML.reset();
    udmGeral.reset();
    dm.reset();
    // The global is cleared only if it still points at this object's module, so a pointer set to
    // another instance is left alone.
    if (orb::pcasp::dmPCASP == dmPCASP.get())
        orb::pcasp::dmPCASP = nullptr;
    dmPCASP.reset();
}

// Unset or blank gives -1, " 12 " gives 12, and "12a" or a number too large for int gives nullopt,
// which CriaModulos turns into a message and a refused start.
std::optional<int> ClienteLancamento()
{
    const QString valor = qEnvironmentVariable("ORBQZ_DB").trimmed();
    if (valor.isEmpty())
        return -1;
    bool ok = false;
    const int n = valor.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

namespace {

// The rules object for the client handed over at launch, so a database
// with several clients gets that client's state and year.
void criaRegras(Tdm &d)
{
    try {
        // alvo works on the same connection as d.Cadcli, so the context has to be set again once
        // the rules have been built.
        TCadCli alvo(&d.Conexao, d.ClienteLancamento);
        auto acesso = std::make_shared<orb::pcasp::TPCASPDataNUVE>(&d.Conexao, &d.ConexaoPCASP);
        auto regras = std::make_shared<orb::pcasp::TPCASP>(alvo.Estado(), alvo.Exercicio(), acesso, alvo.GetDB());
        if (orb::pcasp::dmPCASP)
            orb::pcasp::dmPCASP->PCASP_OBJ = regras;
        d.Cadcli->setContextoDB(&d.Conexao); // back to the context's own client
    } catch (const orb::ds::EAbort &) {
        // An abort passes on as it is, without the message and the request to end made below.
        throw;
    } catch (const std::exception &e) {
        MessageBox(QStringLiteral("Não foi possível montar as regras do plano de contas do cliente: ")
                       + QString::fromUtf8(e.what()) + QStringLiteral("\r\rO Sistema será finalizado."),
                   QStringLiteral("Erro na Base de Dados"), MB_ICONERROR | MB_OK);
        // The request comes before the throw because CriaModulos looks at TerminoSolicitado, not
        // at the exception, to decide whether to stop.
        SolicitaTermino();
        throw orb::ds::EAbort();
    }
}

} // namespace

// True guarantees a main window and no request to end, but not the other modules: dm and the
// export modules may still be null after a failed creation.
bool CriaModulos(ModulosGlobais &m, const QStringList &argumentos)
{
    DefineArgumentos(argumentos);
    RegistraClassificadorDataset();
    orb::InterceptSettings::setCommandLine(argumentos);
    orb::InterceptSettings::showMessage = [](const QString &t) { ShowMessage(t); };
    orb::report::setPdfFolder({UltimaPastaPdf, GuardaPastaPdf});
    const std::optional<int> lancado = ClienteLancamento();
    if (!lancado) {
        MessageBox(
            QStringLiteral("O cliente informado na variável ORBQZ_DB (\"%1\") não é um número inteiro. O Sistema "
                           "será finalizado.")
                .arg(qEnvironmentVariable("ORBQZ_DB")),
            QStringLiteral("Erro na Base de Dados"), MB_ICONERROR | MB_OK);
        SolicitaTermino();
        return false;
    }
    const int cliente = *lancado;

    m.dmPCASP = std::make_unique<TdmPCASP>();
    // Published before Tdm is built, because criaRegras stores the rules object through this
    // pointer and skips that step when it is null.
    orb::pcasp::dmPCASP = m.dmPCASP.get();
    m.dmPCASP->Mensagem = [](const QString &texto, int tipo) {
        MessageDlg(texto, tipo == 0 ? mtWarning : tipo == 1 ? mtError : mtInformation, mbOK);
    };

    Tdm::CriaRegrasPCASP = criaRegras;
    Tdm::CriaVerificacoesCadastro = orb::validation::CriaVerificacoesCadastro;
    // A failing creation is shown by the handler and start-up goes on with
    // the next module, unless the module asked the program to end.
    ExecutaProtegido([&] { m.dm = std::make_unique<Tdm>(cliente); });
    if (TerminoSolicitado())
        return false;
    if (m.dm) {
        orb::pcasp::TPCASPDataNUVE::SetConexoesPadrao(&m.dm->Conexao, &m.dm->ConexaoPCASP);
        m.dmPCASP->SetConexoes(&m.dm->Conexao, &m.dm->ConexaoPCASP, m.dm->Cadcli.get());
    }
    if (m.dm) {
        ExecutaProtegido([&] {
            m.udmGeral = std::make_unique<TudmGeral>(m.dm->Cadcli->Exercicio(), &m.dm->Conexao);
            // Set only after the constructor has returned, so a failed creation leaves the global
            // as it was.
            udmGeral = m.udmGeral.get();
        });
    }
    RegistraFormulariosCorrecoes();
    // The lambda is a factory: ContextoExportacao::Global() is read when a form is created, not at
    // registration.
    RegistraFormulario(QStringLiteral("TfrmGeraArquivoXML"), [](QWidget *p) {
        return new orb::exporta::TfrmGeraArquivoXML(orb::exporta::ContextoExportacao::Global(), p);
    });
    RegistraFormulariosAnexos();
    RegistraFormulariosCadastros();
    RegistraFormulariosRelacionamentos();
    RegistraFormulariosAnexosExecucao();
    RegistraAnexosContabeis();
    RegistraFormulariosAnexosManuais();
    RegistraFormulariosDemonstrativosCSV();
    ExecutaProtegido([&] { m.FrmPrincipalQZ = std::make_unique<TFrmPrincipalQZ>(cliente); });
    // A window that failed without asking to end leaves only a null pointer, so both conditions
    // are tested; main uses the window unchecked.
    if (TerminoSolicitado() || !m.FrmPrincipalQZ)
        return false;
    if (m.dm) {
        ExecutaProtegido([&] {
            m.dmXML = std::make_unique<TdmXML>(&m.dm->Conexao);
            dmXML = m.dmXML.get();
            // Shares one protected block with dmXML: if that constructor throws, this module, the
            // client setting and the callback below are skipped too.
            m.dmLContabil = std::make_unique<TdmLContabil>(&m.dm->Conexao);
            dmLContabil = m.dmLContabil.get();
            // The main window has set the client: the shared module's entity
            // list and look-ups keep to it from the start, not only once an
            // export has run.
            if (m.udmGeral)
                m.udmGeral->DefineCliente(m.dm->Cadcli->GetDB());
            if (m.udmGeral)
                m.udmGeral->AbreAssinaturas = [] {
                    // The window is looked up when the callback runs rather than captured, and a
                    // missing window or button makes it do nothing.
                    if (::FrmPrincipalQZ && ::FrmPrincipalQZ->SbAssinaturas)
                        ::FrmPrincipalQZ->SbAssinaturas->click();
                };
        });
    }
    return !TerminoSolicitado();
}
