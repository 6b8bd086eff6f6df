#pragma once
// What the shared windows of JanelasComuns decide, with no widget (so tests
// run it alone): the folder picker's checks and folder operations, the entity
// search's list and option, and the validator's path setting.

#include <QString>

// The folder with a separator at its end (unless it ends with "/" or "\").
QString PastaComSeparador(const QString &pasta);
// "Selecionar": the chosen folder when it exists, else a message and empty.
QString ConfirmaPastaSelecionada(const QString &pasta);
// "Nova Pasta": asks for a name and creates it under the folder with every
// missing level; answers the new folder, empty when none was made.
QString CriaNovaPasta(const QString &pasta);
// "Deletar Pasta": asks first, then removes the (empty) folder; a refusal is
// a message. True when it was removed.
bool DeletaPasta(const QString &pasta);

// The current client's entities: all, or those of types 1, 2 and 8.
QString SqlPesquisaEmpresa(bool todas);
// The option "Mostrar Todas Entidades", key MOSTRA_EMP of section PCEQZ of
// ORBQZPARAM.ini in the data folder (false when absent or not a Boolean).
bool LeMostraTodasEmpresas();
void GravaMostraTodasEmpresas(bool todas);

// The validator's path, key FILETESTE2015 of section PATH of ORBQZ2015.INI
// in the program's folder.
QString ArquivoParametrosColetor(const QString &pastaPrograma);
QString LeCaminhoColetor(const QString &pastaPrograma);
// Writes the path and says so.
void GravaCaminhoColetor(const QString &pastaPrograma, const QString &caminho);
