#pragma once
// Where the settings file "NUVE.INI" lies, and the folders and database
// paths its keys give for a short folder code ("D", "B", "TD", "AP", ...),
// for a server installation (databases reached as server:path, working
// folders on a share) and a local one (everything under one folder).

#include <QString>
#include <functional>

// The workstation's separator. The database server's depends on its system
// (key SO_Servidor), since it may run another one.
#ifdef Q_OS_WIN
inline constexpr QChar L = u'\\';
#else
inline constexpr QChar L = u'/';
#endif

// What the routines read of the running program; the process gives it, tests
// set their own.
struct AmbientePrograma {
    QString pastaPrograma;   // the executable's folder, ending in a separator
    QString arquivoPrograma; // the executable's file name
    // Per-user settings base where APPDATA is not set (this platform's).
    QString pastaUsuario;
    std::function<QString(const QString &)> variavel; // environment variables
};

// The program's folder is the folder of the path it was started by: through
// a symbolic link, the link's folder (the system names the link's target).
AmbientePrograma AmbienteDoProcesso();
// The absolute path the program was started by (argument 0, looked up on
// PATH when it names no folder); the executable's own path when it cannot
// be found.
QString CaminhoChamado(const QString &chamado, const QString &executavel);
const AmbientePrograma &Ambiente();
void DefineAmbiente(const AmbientePrograma &ambiente);

class AmbienteEscopo {
public:
    explicit AmbienteEscopo(const AmbientePrograma &ambiente);
    ~AmbienteEscopo();
    AmbienteEscopo(const AmbienteEscopo &) = delete;
    AmbienteEscopo &operator=(const AmbienteEscopo &) = delete;

private:
    AmbientePrograma m_anterior;
};

// The folder, ending in a separator, where the settings file of that name is
// read: the program's folder, or a per-user copy when TERMINAL_SERVICES is
// "S". A forced copy replaces an existing per-user copy.
QString RetornaDiretorioIni(const QString &arquivo, bool copiaForcada = false);
// The same lookup without installing the exception handler (the session log's).
QString LocalizaDiretorioIni(const QString &arquivo, bool copiaForcada = false);
// The path of a folder code; empty for a code a server installation does not
// know. Codes that compute with the year raise orb::ConversionError for a
// year or a number that is not whole; a folder that must exist and cannot be
// made raises std::runtime_error "Não é possível criar o diretório: ...".
QString RetornaCaminho(const QString &codigo);
// The running module's file name, lower case, without its extension.
QString NomeModulo();
QString LeVariavelAmbiente(const QString &nome);

// The path cut right after its first "NUVE_8" (any case, written back in
// upper case); a path without it is its own root.
QString RaizCaminho(const QString &caminho);
// The year's accounting database: folder "B" + "NUVE" + Ano + ".FDB".
QString CaminhoBancoExercicio();
// The folder the last PDF was saved in from a print preview, kept in the
// settings file (section [ORBQZ], key Pasta_PDF); empty before the first.
// A settings file that cannot take it is told once: the save is done.
QString UltimaPastaPdf();
void GuardaPastaPdf(const QString &pasta);

// Build-time names: the family's server module, which does not install the
// exception handler, and the maker's own Windows domain.
inline constexpr const char *kModuloServidor = "nuveservidor";
inline constexpr const char *kDominioFabricante = "VARENTIS";
