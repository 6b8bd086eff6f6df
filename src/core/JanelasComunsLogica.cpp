/*
 * Holds the logic behind folder selection, creation and deletion dialogs, the entity search query,
 * and a few settings kept in INI files. The folder functions report problems to the user
 * themselves and signal them to the caller with an empty string or false. The settings functions
 * build an IniFile for each call, so every read sees the file's current content, and a failed
 * write reaches the caller as the exception IniFile raises.
 */
#include "core/JanelasComunsLogica.h"

#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Processos.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kInvalido = QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!");

// A bare separator is refused although it may name an existing root folder.
bool pastaValida(const QString &pasta)
{
    return !pasta.isEmpty() && pasta != u"\\" && pasta != u"/" && QFileInfo(pasta).isDir();
}

QString arquivoParametros() { return ArquivoParametrosQZ(); }

} // namespace

QString PastaComSeparador(const QString &pasta)
{
    if (pasta.endsWith(u'\\') || pasta.endsWith(u'/'))
        return pasta;
    return pasta + L;
}

QString ConfirmaPastaSelecionada(const QString &pasta)
{
    if (pastaValida(pasta))
        return pasta;
    ShowMessage(kInvalido);
    return QString();
}

// The name is joined directly to the folder, so pasta must already end with a separator: /a/ and b
// give /a/b, but /a and b would give /ab. An empty result means nothing was created.
QString CriaNovaPasta(const QString &pasta)
{
    const QString nome =
        InputBox(QStringLiteral("Nova Pasta"), QStringLiteral("Digite o Nome:"), QStringLiteral("Nova Pasta"));
    if (nome.trimmed().isEmpty())
        return QString();
    const QString nova = pasta + nome;
    // Checked first because mkpath also succeeds for a folder that already exists, which would
    // hide the duplicate.
    if (QFileInfo(nova).isDir()) {
        ShowMessage(QStringLiteral("Diretório Já Existe!"));
        return QString();
    }
    if (!QDir().mkpath(nova)) {
        ShowMessage(QStringLiteral("Não foi possível criar o diretório ") + nova + QStringLiteral(" !"));
        return QString();
    }
    return PastaComSeparador(nova);
}

// False covers an invalid folder, a declined question and a failed removal alike; only the
// messages tell them apart.
bool DeletaPasta(const QString &pasta)
{
    if (!pastaValida(pasta)) {
        ShowMessage(kInvalido);
        return false;
    }
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (MessageBox(QStringLiteral("Deseja realmente excluir a pasta ") + pasta + QStringLiteral(" ?"),
                   QStringLiteral("Deletar Pasta"), MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2)
        != IDYES)
        return false;
    QString semSeparador = pasta;
    // Strips all trailing separators, so /a/b// becomes /a/b, but leaves at least one character.
    while (semSeparador.size() > 1 && (semSeparador.endsWith(u'/') || semSeparador.endsWith(u'\\')))
        semSeparador.chop(1);
    // rmdir removes only an empty folder, so contents are never deleted along with it.
    if (!QDir().rmdir(semSeparador)) {
        ShowMessage(QStringLiteral("Não foi possível excluir a pasta ") + pasta
                    + QStringLiteral(" ! Verifique se ela está vazia e se você tem permissão para excluí-la."));
        return false;
    }
    return true;
}

// The filter's leading keyword depends on the query: WHERE when it has no condition yet, AND after
// the tipo list. It must stay before the order by, and no blank is added between the two here.
QString SqlPesquisaEmpresa(bool todas)
{
    // Only the current client's entities, on a database of several clients.
    if (todas)
        return QStringLiteral("select EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR   from TABEMPRESA ")
               + FiltroEntidade(QString(), QStringLiteral("WHERE")) + QStringLiteral("order by EMPRESA");
    return QStringLiteral("select EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR  from TABEMPRESA where tipo in "
                          "(1,2,8) ")
           + FiltroEntidade(QString(), QStringLiteral("AND")) + QStringLiteral("order by EMPRESA");
}

// The values -1 and 1 read as true; 0, a missing key and text such as True read as false.
bool LeMostraTodasEmpresas()
{
    // The run time's Boolean text: a whole number, true when not zero.
    bool ok = false;
    const int v = IniFile(arquivoParametros())
                      .readString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP"))
                      .trimmed()
                      .toInt(&ok);
    return ok && v != 0;
}

// Writes -1 for true, which the reader above accepts as not zero.
void GravaMostraTodasEmpresas(bool todas)
{
    IniFile(arquivoParametros())
        .writeString(QStringLiteral("PCEQZ"), QStringLiteral("MOSTRA_EMP"),
                     todas ? QStringLiteral("-1") : QStringLiteral("0"));
}

// Joins without adding a separator, so the folder must end with one.
QString ArquivoParametrosColetor(const QString &pastaPrograma)
{
    return pastaPrograma + QStringLiteral("ORBQZ2015.INI");
}

QString LeCaminhoColetor(const QString &pastaPrograma)
{
    const QString arquivo = ArquivoParametrosColetor(pastaPrograma);
    // Resolves the name first so that a file whose name differs only in case still counts as
    // present. A missing file and a missing key both give an empty string.
    if (!QFileInfo::exists(IniFile::resolveCase(arquivo)))
        return QString();
    return IniFile(arquivo).readString(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015"));
}

void GravaCaminhoColetor(const QString &pastaPrograma, const QString &caminho)
{
    IniFile(ArquivoParametrosColetor(pastaPrograma))
        .writeString(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015"), caminho);
    // Reached only when the write succeeded, since writeString raises an exception otherwise.
    ShowMessage(QStringLiteral("Parâmetro Salvo Com Sucesso!"));
}
