#pragma once
// What the running program gives every window: Qt's own texts (file, print
// and preview dialogs, standard buttons) in Portuguese, and the program's
// icon, which child windows and dialogs take unless they set their own.

#include <QIcon>

class QCoreApplication;
class QTranslator;

// Installs Qt's Brazilian Portuguese translations on the application (the
// translator belongs to it); null when the files are not on the machine.
QTranslator *InstalaTraducoesQt(QCoreApplication &app);

// The program's icon, drawn at the usual window sizes.
QIcon IconePrograma();
