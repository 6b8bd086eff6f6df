/*
 * Sets up the application, dialogs and report windows before creating the modules, whose start-up
 * may already show messages, then runs the event loop.
 */
#include "app/Inicio.h"
#include "core/RecursosPrograma.h"
#include "core/SinaisTermino.h"
#include "core/forms/FrmPrincipalQZ.h"
#include "core/forms/OrbApplication.h"
#include "core/forms/QtDialogs.h"
#include "platform/widgets/ReportPreview.h"

int main(int argc, char *argv[])
{
    RetemSinaisTermino();
    OrbApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORB-QZ [VIDUDE]"));
    QApplication::setApplicationVersion(QStringLiteral(ORBQZ_VERSION));
    InstalaTraducoesQt(app);
    QApplication::setWindowIcon(IconePrograma());
    QtDialogs dialogos;
    setDialogs(&dialogos);
    orb::report::installReportWindows();

    // Declared after app and dialogos, so it is destroyed first, while both still exist.
    ModulosGlobais modulos;
    if (!CriaModulos(modulos, QCoreApplication::arguments()))
        return 1;
    InstalaSinaisTermino();
    modulos.FrmPrincipalQZ->show();
    return app.exec();
}
