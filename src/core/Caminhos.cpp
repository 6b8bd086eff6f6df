/*
 * Turns short folder codes into paths for the databases and working folders, using the settings in
 * NUVE.INI. RetornaCaminho reads the settings afresh into a Config, then follows the local rules
 * when Servidor is empty and the server rules otherwise. LocalizaDiretorioIni decides whether the
 * ini comes from the program's folder or from a per-user copy, which it makes when missing.
 * Program folder, program name and environment variables come from one process-wide environment
 * that can be replaced for a scope. Some codes create their folder while being resolved, so asking
 * for a path can write to disk or raise an error.
 */
#include "core/Caminhos.h"

#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/uAppException.h"
#include "platform/base/Value.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const QString kIni = QStringLiteral("NUVE.INI");
const QString kSecao = QStringLiteral("NUVE");

// Filled on the first call from the application's arguments, so the QCoreApplication must exist by
// then. The reference lets DefineAmbiente replace the value in place.
AmbientePrograma &ambienteAtual()
{
    static AmbientePrograma a = AmbienteDoProcesso();
    return a;
}

// Tests the name that resolveCase gives, the same form used here to open, copy or remove the file.
bool existe(const QString &arquivo) { return QFileInfo::exists(IniFile::resolveCase(arquivo)); }

// Whole number as the library reads one; anything else is a conversion error.
int inteiro(const QString &texto)
{
    // Leading spaces and a sign are accepted, trailing spaces are not: " 12" reads as 12, while
    // "12 " and an empty text raise the error. A number too large for an int passes the pattern
    // but makes toInt clear ok, so it raises too.
    static const QRegularExpression re(QStringLiteral("^ *[+-]?[0-9]+$"));
    bool ok = re.match(texto).hasMatch();
    const int v = ok ? texto.trimmed().toInt(&ok) : 0;
    if (!ok)
        throw orb::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    return v;
}

// Makes missing parent folders as well. The second argument is only the path named in the error
// message.
void criaPasta(const QString &pasta, const QString &mostrada)
{
    if (!QDir(pasta).exists() && !QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(mostrada).toStdString());
}

QString comSeparador(const QString &caminho, QChar sep) { return caminho.endsWith(sep) ? caminho : caminho + sep; }

// Photo database: the file itself, or FOTOS/NUVEFOTOS.FDB under the folder.
QString baseFotos(const QString &cbf, QChar sep)
{
    // A dot counts as an extension only after the last separator or drive colon, so the dot in
    // "C:\V1.0\BASE" is ignored.
    const qsizetype barra = std::max({cbf.lastIndexOf(u'\\'), cbf.lastIndexOf(u'/'), cbf.lastIndexOf(u':')});
    const qsizetype ponto = cbf.lastIndexOf(u'.');
    const QString ext = ponto > barra ? cbf.mid(ponto).trimmed().toUpper() : QString();
    // Nothing is put between the setting and FOTOS, so a folder must bring its own closing
    // separator: "C:\X\" gives "C:\X\FOTOS\NUVEFOTOS.FDB".
    return ext == u".FDB" ? cbf : cbf + QStringLiteral("FOTOS") + sep + QStringLiteral("NUVEFOTOS.FDB");
}

// One reading of the ini, with the defaults of leConfig already applied. The year stays as text
// and is converted only when a code needs another year, so a bad Ano raises an error just for
// those codes.
struct Config {
    QString ano, srv, srvF, srvT, cbd, cbf, cbdt, ds, dsf, dst;
    QChar sep;
    // Why the share's root is unknown (empty: known).
    QString semDiretorio;
    int anoNum() const { return inteiro(ano); }
    // With Ano 2024, -1 gives "2023" and 1 gives "2024" plus one, "2025".
    QString anoMais(int n) const { return QString::number(anoNum() + n); }
};

// A folder key's value with its closing separator, which users often leave out.
QString pastaComSeparador(const QString &pasta)
{
    const QString t = pasta.trimmed();
    if (t.isEmpty() || t.endsWith(u'/') || t.endsWith(u'\\'))
        return pasta;
    // The separator follows the style already in the path: "D:\BASE" gets a backslash, "/srv/base"
    // a slash, and a path with both or neither gets a slash.
    return t + (t.contains(u'\\') && !t.contains(u'/') ? u'\\' : u'/');
}

// The order of the steps matters: the two main folders get their closing separator first, then the
// server's separator and share root are settled, and the remaining blanks are filled from those
// results.
Config leConfig()
{
    const QString arquivo = IniFile::resolveCase(RetornaDiretorioIni(kIni, false) + kIni);
    const IniFile ini(arquivo);
    auto le = [&](const char *chave) { return ini.readString(kSecao, QLatin1String(chave)); };
    Config c;
    c.ano = le("Ano");
    c.srv = le("Servidor");
    c.srvF = le("ServidorFOTOS");
    c.srvT = le("ServidorDUREDE");
    c.cbd = le("Caminho_Base_Dados");
    c.cbf = le("Caminho_Base_Fotos");
    c.cbdt = le("Caminho_Base_Dados_DUREDE");
    c.ds = le("Diretorio_Servidor");
    c.dst = le("Diretorio_Servidor_DUREDE");
    c.dsf = le("Diretorio_Servidor_FOTOS");
    c.cbd = pastaComSeparador(c.cbd);
    c.ds = pastaComSeparador(c.ds);
    if (c.srv.isEmpty()) {
        // Local files: this machine's separator, whatever SO_Servidor says.
        c.sep = L;
    } else {
        // Only the exact value LINUX selects the slash; a missing key counts as WINDOWS.
        c.sep = ini.readString(kSecao, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")) == u"LINUX"
                    ? QChar(u'/')
                    : QChar(u'\\');
        // Without the share's root, the working folders are the database
        // folder itself when this machine sees it under the server's path
        // (the server runs here, or the folder is mounted at the same place).
        if (c.ds.trimmed().isEmpty()) {
            // When this test fails the message is kept rather than raised, because codes that
            // don't touch the share can still be resolved.
            const QFileInfo base(c.cbd);
            if (base.isAbsolute() && base.isDir())
                c.ds = c.cbd.endsWith(L) ? c.cbd : c.cbd + L;
            else
                c.semDiretorio = QStringLiteral("A chave Diretorio_Servidor da seção [NUVE] de %1 não está preenchida: "
                                                "informe a pasta compartilhada do servidor como esta máquina a vê (a "
                                                "pasta de banco de dados %2 não existe nesta máquina).")
                                     .arg(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()), c.cbd);
        }
    }
    // Comes after the share root is settled, so the DUREDE and photo folders also inherit a root
    // taken from the database folder.
    if (c.dst.trimmed().isEmpty())
        c.dst = c.ds;
    if (c.dsf.trimmed().isEmpty())
        c.dsf = c.ds;
    if (c.cbdt.isEmpty())
        c.cbdt = RaizCaminho(c.cbd);
    if (c.srvT.isEmpty())
        c.srvT = c.srv;
    return c;
}

// The n of a prefix code ("DA3" -> 3), none for the bare form.
std::optional<int> numeroDoCodigo(const QString &codigo)
{
    // Skips the two-letter prefix. No digits means the caller applies its own default, and a rest
    // that isn't a number raises the conversion error.
    const QString resto = codigo.mid(2);
    if (resto.isEmpty())
        return std::nullopt;
    return inteiro(resto);
}

// "B2A" .. "B5A" (up to last): the years back, or 0.
int anosAtras(const QString &c, int ultimo)
{
    // With ultimo 5, "B3A" gives 3; a code outside the range gives 0, which callers take as no
    // match.
    for (int k = 2; k <= ultimo; ++k)
        if (c.startsWith(QStringLiteral("B%1A").arg(k)))
            return k;
    return 0;
}

// The codes of folders on the share (they need Diretorio_Servidor).
bool usaCompartilhamento(const QString &cod)
{
    // BKAB and TPB are here although they return a path under the database folder, because their
    // folder is first created through the share.
    static const QStringList inteiros{QStringLiteral("D"),    QStringLiteral("DF"),   QStringLiteral("TD"),
                                      QStringLiteral("BKAD"), QStringLiteral("BKAB"), QStringLiteral("AP"),
                                      QStringLiteral("TPD"),  QStringLiteral("TPB"),  QStringLiteral("DE"),
                                      QStringLiteral("DI"),   QStringLiteral("RTM"),  QStringLiteral("EXE")};
    return inteiros.contains(cod) || cod.startsWith(u"DA") || cod.startsWith(u"DS");
}

// The first matching test decides, and the prefix tests accept a number after the code. A code
// that matches none gives an empty string.
QString caminhoServidor(const Config &c, const QString &cod)
{
    if (!c.semDiretorio.isEmpty() && usaCompartilhamento(cod))
        throw std::runtime_error(c.semDiretorio.toStdString());
    // Firebird's host:path form, with the path as the server sees it: server SRV and folder
    // "D:\BASE\" start as "SRV:D:\BASE\ARQ", and the year follows.
    const QString base = c.srv + u':' + c.cbd + QStringLiteral("ARQ");
    const QString arqDS = c.ds + QStringLiteral("ARQ");
    // A working folder of the year on the share, made when missing.
    auto pastaAno = [&](const char *nome) {
        const QString p = arqDS + c.ano + L + QLatin1String(nome) + L;
        criaPasta(p, p);
        return p;
    };
    if (cod == u"D")
        return arqDS + c.ano + L;
    if (cod == u"DF")
        return c.dsf + QStringLiteral("FOTOS") + L;
    if (cod == u"B")
        return base + c.ano + c.sep;
    if (cod == u"BF")
        return c.srvF + u':' + baseFotos(c.cbf, c.sep);
    // With Ano 2024, "DA" is the folder of 2023 and "DA3" that of 2021.
    if (cod.startsWith(u"DA"))
        return arqDS + c.anoMais(-numeroDoCodigo(cod).value_or(1)) + L;
    if (cod.startsWith(u"DS")) {
        const auto n = numeroDoCodigo(cod);
        return arqDS + c.anoMais(n ? -*n : 1) + L;
    }
    if (cod.startsWith(u"BA"))
        return base + c.anoMais(-numeroDoCodigo(cod).value_or(1)) + c.sep;
    // Counts forward: with Ano 2024, "BP" means 2025 and "BP2" means 2026.
    if (cod.startsWith(u"BP"))
        return base + c.anoMais(numeroDoCodigo(cod).value_or(1)) + c.sep;
    if (cod.startsWith(u"BS")) {
        const auto n = numeroDoCodigo(cod);
        return base + c.anoMais(n ? -*n : 1) + c.sep;
    }
    if (const int k = anosAtras(cod, 5))
        return base + c.anoMais(-k) + c.sep;
    if (cod == u"TD") {
        // RaizCaminho drops what follows the NUVE_8 folder, and its result may lack the closing
        // separator, so one is added before DUREDE.
        const QString p = comSeparador(RaizCaminho(c.dst), L) + QStringLiteral("DUREDE") + L;
        criaPasta(p, p);
        return p;
    }
    if (cod == u"TB")
        return comSeparador(c.srvT + u':' + c.cbdt, c.sep) + QStringLiteral("DUREDE") + c.sep;
    // Same folder as code B but without the server name in front.
    if (cod == u"BK")
        return c.cbd + QStringLiteral("ARQ") + c.ano + c.sep;
    if (cod == u"BKF")
        return baseFotos(c.cbf, c.sep);
    if (cod == u"BKA")
        return c.cbd + QStringLiteral("ARQ") + c.anoMais(-1) + c.sep;
    if (cod == u"BKT")
        return c.cbd + QStringLiteral("ARQ") + c.ano + c.sep + QStringLiteral("TEMP") + c.sep;
    if (cod == u"BKAD")
        return pastaAno("BCK");
    // Two views of one folder: it is made through the share, which this machine can reach, and
    // returned under the path of Caminho_Base_Dados.
    if (cod == u"BKAB") {
        pastaAno("BCK");
        return c.cbd + QStringLiteral("ARQ") + c.ano + L + QStringLiteral("BCK") + L;
    }
    if (cod == u"AP")
        return c.ds;
    if (cod == u"TPD")
        return pastaAno("TEMP");
    if (cod == u"TPB") {
        pastaAno("TEMP");
        return c.cbd + QStringLiteral("ARQ") + c.ano + L + QStringLiteral("TEMP") + L;
    }
    if (cod == u"DE")
        return pastaAno("EXPORTA");
    if (cod == u"DI")
        return pastaAno("IMPORTA");
    if (cod == u"RTM") {
        const QString p = c.ds + QStringLiteral("RTM") + L;
        criaPasta(p, p);
        return p;
    }
    if (cod == u"EXE")
        return comSeparador(RaizCaminho(c.ds), L);
    return QString();
}

// Without a server the database and working folders are the same, so B, D and BK share one path
// and the paired codes below give equal results.
QString caminhoLocal(const Config &c, const QString &cod)
{
    const QString arq = c.cbd + QStringLiteral("ARQ");
    auto pastaAno = [&](const char *nome) {
        const QString p = arq + c.ano + c.sep + QLatin1String(nome) + c.sep;
        criaPasta(p, p);
        return p;
    };
    if (cod == u"B" || cod == u"D" || cod == u"BK")
        return arq + c.ano + c.sep;
    if (cod.startsWith(u"BA") || cod.startsWith(u"DA"))
        return arq + c.anoMais(-numeroDoCodigo(cod).value_or(1)) + c.sep;
    if (const int k = anosAtras(cod, 4))
        return arq + c.anoMais(-k) + c.sep;
    if (cod == u"AP")
        return c.cbd;
    if (cod == u"BKAD" || cod == u"BKAB")
        return pastaAno("BCK");
    if (cod == u"TPB" || cod == u"TPD")
        return pastaAno("TEMP");
    if (cod == u"DE")
        return pastaAno("EXPORTA");
    if (cod == u"DI")
        return pastaAno("IMPORTA");
    if (cod == u"RTM") {
        const QString p = c.cbd + QStringLiteral("RTM") + c.sep;
        criaPasta(p, p);
        return p;
    }
    const QString raiz = comSeparador(RaizCaminho(c.cbd), c.sep);
    if (cod == u"EXE")
        return raiz;
    // The last case has no test: whatever code was not matched above, TD and TB among them, gets
    // the DUREDE folder, and it is not created here.
    return raiz + QStringLiteral("DUREDE") + c.sep;
}

} // namespace

// Takes the folder and name from the path the program was called by, since both the ini location
// and NomeModulo depend on them.
AmbientePrograma AmbienteDoProcesso()
{
    AmbientePrograma a;
    const QString caminho =
        CaminhoChamado(QCoreApplication::arguments().value(0), QCoreApplication::applicationFilePath());
    a.pastaPrograma = QFileInfo(caminho).path() + L;
    a.arquivoPrograma = QFileInfo(caminho).fileName();
    a.pastaUsuario = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    a.variavel = [](const QString &nome) { return qEnvironmentVariable(nome.toLocal8Bit().constData()); };
    return a;
}

// The path is made absolute without following symbolic links, so a program started through a link
// keeps the link's folder and name.
QString CaminhoChamado(const QString &chamado, const QString &executavel)
{
    // A name without a folder was found on PATH.
    const QString caminho = chamado.contains(u'/') ? chamado : QStandardPaths::findExecutable(chamado);
    // Falls back to the path Qt reports when the called name leads to no existing file.
    if (caminho.isEmpty() || !QFileInfo::exists(caminho))
        return executavel;
    return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

const AmbientePrograma &Ambiente() { return ambienteAtual(); }

void DefineAmbiente(const AmbientePrograma &ambiente) { ambienteAtual() = ambiente; }

// The former environment is saved in the initialiser, before the body replaces it, and the
// destructor puts it back. Nested scopes must therefore end in reverse order.
AmbienteEscopo::AmbienteEscopo(const AmbientePrograma &ambiente) : m_anterior(Ambiente()) { DefineAmbiente(ambiente); }

AmbienteEscopo::~AmbienteEscopo() { DefineAmbiente(m_anterior); }

// An environment without a lookup function behaves as if each variable were empty.
QString LeVariavelAmbiente(const QString &nome)
{
    const auto &a = Ambiente();
    return a.variavel ? a.variavel(nome) : QString();
}

// Lower case and without the extension: "NUVE.EXE" gives "nuve".
QString NomeModulo()
{
    const QString nome = Ambiente().arquivoPrograma.toLower();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    QString semExt = nome;
    if (ponto >= 0)
        semExt.remove(nome.mid(ponto));
    return semExt.trimmed();
}

// The search ignores case but the result carries the marker's own capitals: "D:\nuve_8\DADOS\"
// gives "D:\NUVE_8", without a closing separator. A path without the marker comes back whole.
QString RaizCaminho(const QString &caminho)
{
    static const QString marca = QStringLiteral("NUVE_8");
    const qsizetype i = caminho.indexOf(marca, 0, Qt::CaseInsensitive);
    if (i < 0)
        return caminho;
    return caminho.left(i) + marca;
}

// Finding the ini also installs the exception handling, except in the server module;
// LocalizaDiretorioIni does the search without that effect.
QString RetornaDiretorioIni(const QString &arquivo, bool copiaForcada)
{
    if (NomeModulo().trimmed().toLower() != QLatin1String(kModuloServidor))
        InstalaTratamentoExcecao();
    return LocalizaDiretorioIni(arquivo, copiaForcada);
}

QString LocalizaDiretorioIni(const QString &arquivo, bool copiaForcada)
{
    const QString programa = Ambiente().pastaPrograma;
    // The switches for per-user copies are read from the ini beside the program, as the copy's
    // place isn't known before they are.
    const IniFile ini(programa + kIni);
    const bool porUsuario =
        ini.readString(kSecao, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed() == u"S";
    if (!porUsuario)
        return programa;
    const bool nivelInstalacao =
        ini.readString(kSecao, QStringLiteral("TERMINAL_SERVICES_INSTALL_VARENTIS_CIDADE_NUVE_EXES"),
                       QStringLiteral("N"))
            .trimmed()
        == u"S";

    QString base = LeVariavelAmbiente(QStringLiteral("APPDATA"));
    if (base.trimmed().isEmpty())
        base = Ambiente().pastaUsuario;
    // Without a per-user base there is no per-user copy: the program's file serves.
    if (base.trimmed().isEmpty())
        return programa;
    // Follows the style of the base folder, so the built path doesn't mix separators.
    const QChar s = base.contains(u'/') ? u'/' : u'\\';
    QString pasta = base + s + QStringLiteral("Varentis") + s;
    if (LeVariavelAmbiente(QStringLiteral("USERDOMAIN")).trimmed().toUpper() == QLatin1String(kDominioFabricante)
        || nivelInstalacao) {
        // Adds the folder two levels above the files, so installations in different folders get
        // separate copies. "C:/A/My Inst/EXE/" splits into five items, the last empty because of
        // the closing separator, and item 5 - 3 = 2 is "My_Inst".
        static const QRegularExpression separadores(QStringLiteral("[\\\\/]"));
        const QStringList itens = QString(programa).replace(u' ', u'_').trimmed().split(separadores);
        if (itens.size() > 2 && !itens[itens.size() - 3].trimmed().isEmpty())
            pasta += itens[itens.size() - 3].trimmed() + s;
    }
    pasta += QStringLiteral("NUVE_8") + s;

    const QString copia = pasta + arquivo;
    // Removing the old copy makes the next step fetch a fresh one; without the force an existing
    // copy is kept with the user's settings.
    if (copiaForcada && existe(copia))
        QFile::remove(IniFile::resolveCase(copia));
    if (!existe(copia)) {
        const QString origem = IniFile::resolveCase(programa + arquivo);
        // If the folder or the copy can't be made, the program's own folder serves, so the caller
        // still gets a usable place.
        if (!QDir().mkpath(pasta) || !QFile::copy(origem, copia))
            return programa;
    }
    return existe(copia) ? pasta : programa;
}

// The ini is read again on each call, so a changed setting counts at once. The code may be given
// in lower case.
QString RetornaCaminho(const QString &codigo)
{
    const Config c = leConfig();
    const QString cod = codigo.toUpper();
    return c.srv.isEmpty() ? caminhoLocal(c, cod) : caminhoServidor(c, cod);
}

// The year appears in both folder and file: with Ano 2024 the path ends in ARQ2024, a separator
// and NUVE2024.FDB, with the server name in front when there is one.
QString CaminhoBancoExercicio()
{
    const IniFile ini(RetornaDiretorioIni(kIni, false) + kIni);
    return RetornaCaminho(QStringLiteral("B")) + QStringLiteral("NUVE") + ini.readString(kSecao, QStringLiteral("Ano"))
           + QStringLiteral(".FDB");
}

namespace {

IniFile configuracao() { return IniFile(IniFile::resolveCase(RetornaDiretorioIni(kIni, false) + kIni)); }

} // namespace

QString UltimaPastaPdf() { return configuracao().readString(QStringLiteral("ORBQZ"), QStringLiteral("Pasta_PDF")); }

// An empty or unchanged folder returns early, which spares a needless write to the ini.
void GuardaPastaPdf(const QString &pasta)
{
    if (pasta.isEmpty() || pasta == UltimaPastaPdf())
        return;
    try {
        IniFile ini = configuracao();
        // A failed write only costs the proposal of this folder next time, so it becomes a warning
        // and is not passed on to the caller.
        ini.writeString(QStringLiteral("ORBQZ"), QStringLiteral("Pasta_PDF"), pasta);
    } catch (const std::runtime_error &falha) {
        static bool avisado = false;
        // exchange sets the flag and returns its former value, so the warning appears once per run
        // and later failures stay silent.
        if (!std::exchange(avisado, true))
            MessageBox(QString::fromUtf8(falha.what())
                           + QStringLiteral("\rA pasta do PDF salvo não será proposta da próxima vez."),
                       QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
    }
}
