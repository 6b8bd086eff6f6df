#include "reports/forms/RegistroAnexos.h"

#include "core/BaseDados.h"
#include "reports/AnexosContabeis.h"
#include "reports/AnexosManuais.h"
#include "reports/Assinaturas.h"
#include "reports/ListasEmpenhos.h"
#include "reports/ModelosManuais.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/RelCaixa.h"
#include "reports/forms/FAnexoIX.h"
#include "reports/forms/FrmAnexosContabeis.h"
#include "reports/forms/FrmAnexosManuais.h"
#include "reports/forms/FrmCaixa.h"
#include "reports/forms/FrmModelosManuais.h"
#include "reports/forms/UAnexosORB.h"
#include "reports/forms/UDefineAssina.h"
#include "reports/uDM_ANEXO_OBRAS.h"

#include <QApplication>

using namespace orb::anexos;

namespace {

template <class F> JanelaDoAnexo janela(const char *classe)
{
    return {QString::fromLatin1(classe), [](QWidget *p) -> QWidget * { return new F(p); }};
}

template <class M> ModuloDoAnexo modulo(const char *classe)
{
    return {QString::fromLatin1(classe), [] { return std::make_unique<M>(); }};
}

// The manual-entry annexes and models keep their tables in the year's
// database of the central module.
template <class M> ModuloDoAnexo moduloDoAno(const char *classe)
{
    return {QString::fromLatin1(classe), [] { return std::make_unique<M>(*dm); }};
}

// The works annex and list, also asked for before a year is open.
ModuloDoAnexo moduloObras()
{
    return {QStringLiteral("TDM_ANEXO_OBRAS"),
            []() -> std::unique_ptr<TModuloAnexo> { return dm ? std::make_unique<TDM_ANEXO_OBRAS>(*dm) : nullptr; }};
}

} // namespace

const std::vector<AnexoDasListas> &AnexosDasListas()
{
    using G = GrupoAnexos;
    // One row an annex: its caption in the resolution's list and in the
    // ordinance's, the selection's action, the step that registers it, its
    // window and module classes, and (in the comment) the files that hold them.
    // The classes keep the names they always had, which do not follow the
    // captions: from "ANEXO IV" on the class is numbered one ahead ("ANEXO IV"
    // is TFAnexoV, "ANEXO V" TFAnexoVI, "ANEXO IX" TAnexoX, "ANEXO XIII"
    // TAnexoXV, ...). Look an annex up here by its caption, never by its
    // class's number.
    // resolution list | ordinance list | action | step | window | module   // files: window, module
    static const std::vector<AnexoDasListas> tabela = {
        {"ANEXO I", "MODELO XVII", "formulario", G::Contabeis, janela<TFAnexoI>("TFAnexoI"),
         modulo<TAnexoI>("TAnexoI")}, // FrmAnexosContabeis.cpp, AnexosContabeis.cpp
        {"ANEXO II", "", "formulario", G::Contabeis, janela<TFAnexoII>("TFAnexoII"),
         modulo<TAnexoII>("TAnexoII")}, // FrmAnexosContabeis.cpp, AnexosContabeis.cpp
        {"ANEXO III", "", "formulario", G::Manuais, janela<TFrmAnexoIII>("TFrmAnexoIII"),
         moduloDoAno<TDMAnexoIII>("TDMAnexoIII")}, // FrmAnexosManuais.cpp, RelAnexosManuais.cpp
        {"ANEXO IV", "", "receita", G::Contabeis, {}, modulo<TFAnexoV>("TFAnexoV")},          // AnexosContabeis.cpp
        {"ANEXO V", "MODELO XXI", "modulo", G::Execucao, {}, modulo<TFAnexoVI>("TFAnexoVI")}, // RelExecucaoDespesa.cpp
        {"ANEXO VI", "", "formulario", G::Execucao, janela<TFAnexoVII>("TFAnexoVII"),
         modulo<TAnexoVII>("TAnexoVII")}, // FrmCaixa.cpp, RelCaixa.cpp
        {"ANEXO VII", "MODELO XXII", "modulo", G::Listas, {}, modulo<TAnexoVIII>("TAnexoVIII")}, // ListasEmpenhos.cpp
        {"ANEXO VIII", "MODELO XXIII", "formulario", G::Listas, janela<TFAnexoIX>("TFAnexoIX"),
         modulo<TAnexoIX>("TAnexoIX")}, // forms/FAnexoIX.cpp, ListasEmpenhos.cpp
        {"ANEXO IX", "MODELO XXIV", "modulo", G::Contabeis, {}, modulo<TAnexoX>("TAnexoX")},    // AnexosContabeis.cpp
        {"ANEXO XI", "MODELO XXV", "modulo", G::Contabeis, {}, modulo<TAnexoXII>("TAnexoXII")}, // AnexosContabeis.cpp
        {"ANEXO XII",
         "MODELO XXVI",
         "modulo",
         G::Contabeis,
         {},
         modulo<TAnexoXIII>("TAnexoXIII")},                                             // AnexosContabeis.cpp
        {"ANEXO XIII", "", "modulo", G::Execucao, {}, modulo<TAnexoXV>("TAnexoXV")},    // RelConvenios.cpp
        {"ANEXO XVIII", "", "modulo", G::Execucao, {}, modulo<TanexoXIX>("TanexoXIX")}, // RelParcelamentosRPPS.cpp
        {"ANEXO XXI", "", "modulo", G::Execucao, {}, modulo<TanexoXXI>("TanexoXXI")},   // RelParcelamentosRPPS.cpp
        {"ANEXO XXII", "", "modulo", G::Listas, {}, modulo<TanexoXXII>("TanexoXXII")},  // ListasEmpenhos.cpp
        // Goals and priorities.
        {"...", "", "modulo", G::Execucao, {}, modulo<TAnexoXVI>("TAnexoXVI")}, // RelMetasPrioridades.cpp
        // Fixed and intangible assets.
        {"...", "", "ativo", G::Execucao, {}, modulo<TdmModelo29_D277>("TdmModelo29_D277")}, // RelResumoAtivo.cpp
        {"ANEXO ÚNICO",
         "",
         "modulo",
         G::Execucao,
         {},
         modulo<TdmAnexoUnico>("TdmAnexoUnico")},                    // RelEmpenhosLiquidados.cpp
        {"OBRAS", "", "obras", G::Obras, {}, moduloObras()},         // uDM_ANEXO_OBRAS.cpp
        {"IN 05/2021", "", "planilha", G::Obras, {}, moduloObras()}, // uDM_ANEXO_OBRAS.cpp
        {"ANEXO XXIII", "MODELO XXXII", "formulario", G::Manuais, janela<TfrmAnexoXXIII>("TfrmAnexoXXIII"),
         moduloDoAno<TanexoXXIII>("TanexoXXIII")}, // FrmAnexosManuais.cpp, RelAnexosManuais.cpp
        {"ANEXO XXIV", "MODELO XXXIII", "formulario", G::Manuais, janela<TfrmAnexoXXIV>("TfrmAnexoXXIV"),
         moduloDoAno<TAnexoXXIV>("TAnexoXXIV")}, // FrmAnexosManuais.cpp, RelAnexosManuais.cpp
        {"", "MODELO X", "formulario", G::Execucao, janela<TfrmModeloX>("TfrmModeloX"),
         moduloDoAno<TdmModeloX>("TdmModeloX")}, // FrmModelosManuais.cpp, RelModelosManuais.cpp
        {"", "MODELO XVIII", "formulario", G::Execucao, janela<TfrmModeloXVIII>("TfrmModeloXVIII"),
         modulo<TdmModeloXVIII>("TdmModeloXVIII")}, // FrmCaixa.cpp, RelCaixa.cpp
        {"", "MODELO XXVII", "formulario", G::Manuais, janela<TfrmModeloXXVII>("TfrmModeloXXVII"),
         moduloDoAno<TdmModeloXXVII>("TdmModeloXXVII")}, // FrmAnexosManuais.cpp, RelAnexosManuais.cpp
        {"", "MODELO XXVIII", "formulario", G::Execucao, janela<TfrmModeloXXVIII>("TfrmModeloXXVIII"),
         moduloDoAno<TdmModeloXXVIII>("TdmModeloXXVIII")}, // FrmModelosManuais.cpp, RelModelosManuais.cpp
        {"", "MODELO XXXV", "modulo", G::Execucao, {}, modulo<TAnexoXXXV>("TAnexoXXXV")}, // RelLimiteSuplementacao.cpp
        // The FUNDEF court orders ("ANEXO I"), from the main menu.
        {"", "", "", G::Contabeis, janela<TFAnexoIFundef>("TFAnexoIFundef"),
         modulo<TAnexoIFUNDEF>("TAnexoIFUNDEF")}, // FrmAnexosContabeis.cpp, AnexosContabeis.cpp
    };
    return tabela;
}

void RegistraAnexosDoGrupo(GrupoAnexos grupo)
{
    for (const AnexoDasListas &a : AnexosDasListas()) {
        if (a.grupo != grupo)
            continue;
        if (a.janela.cria)
            RegistraFormulario(a.janela.classe, a.janela.cria);
        if (a.modulo.cria)
            RegistraAnexo(a.modulo.classe, a.modulo.cria);
    }
}

void RegistraFormulariosAnexos()
{
    RegistraFormulario(QStringLiteral("TfrmAnexosORB"), [](QWidget *p) { return new TfrmAnexosORB(p); });
    RegistraFormulario(QStringLiteral("TfrmAnexosORB2024"), [](QWidget *p) { return new TfrmAnexosORB2024(p); });
    RegistraFormulario(QStringLiteral("TFDefineAssina"), [](QWidget *p) { return new TFDefineAssina(p); });
    // Over the window that asked (an annex's own modal window, if any).
    AbreAssinaturasDoAnexo() = [](const QString &codEmp, const QString &anexo) {
        QWidget *pai =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        TFDefineAssina f(pai);
        f.EmpresaInicial = codEmp;
        f.AnexoInicial = anexo;
        f.exec();
    };
    RegistraAnexosDoGrupo(GrupoAnexos::Listas);
}

void RegistraAnexosContabeis() { RegistraAnexosDoGrupo(GrupoAnexos::Contabeis); }

void RegistraFormulariosAnexosExecucao() { RegistraAnexosDoGrupo(GrupoAnexos::Execucao); }

void RegistraFormulariosAnexosManuais() { RegistraAnexosDoGrupo(GrupoAnexos::Manuais); }
