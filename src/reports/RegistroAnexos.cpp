/*
 * Fills the name tables from which forms and annex modules are later created, and sets the hook
 * that opens the signatories form from an annex. Registration only stores factories: a window or
 * module is built when its factory is called, so this has to run before a name is looked up.
 */
#include "reports/RegistroAnexos.h"

#include "core/Formularios.h"
#include "reports/Assinaturas.h"
#include "reports/ListasEmpenhos.h"
#include "reports/forms/FAnexoIX.h"
#include "reports/forms/UAnexosORB.h"
#include "reports/forms/UDefineAssina.h"

#include <QApplication>

void RegistraFormulariosAnexos()
{
    RegistraFormulario(QStringLiteral("TfrmAnexosORB"), [](QWidget *p) { return new TfrmAnexosORB(p); });
    RegistraFormulario(QStringLiteral("TfrmAnexosORB2024"), [](QWidget *p) { return new TfrmAnexosORB2024(p); });
    RegistraFormulario(QStringLiteral("TFDefineAssina"), [](QWidget *p) { return new TFDefineAssina(p); });
    // Over the window that asked (an annex's own modal window, if any).
    AbreAssinaturasDoAnexo() = [](const QString &codEmp, const QString &anexo) {
        // A modal window comes first, so that the dialog opens over it and not behind it. The
        // initial company and annex are set before exec(), which blocks until the dialog closes.
        QWidget *pai = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        TFDefineAssina f(pai);
        f.EmpresaInicial = codEmp;
        f.AnexoInicial = anexo;
        f.exec();
    };
    RegistraFormulario(QStringLiteral("TFAnexoIX"), [](QWidget *p) { return new TFAnexoIX(p); });
    RegistraAnexo(QStringLiteral("TAnexoVIII"), [] { return std::make_unique<TAnexoVIII>(); });
    RegistraAnexo(QStringLiteral("TAnexoIX"), [] { return std::make_unique<TAnexoIX>(); });
    RegistraAnexo(QStringLiteral("TanexoXXII"), [] { return std::make_unique<TanexoXXII>(); });
}
