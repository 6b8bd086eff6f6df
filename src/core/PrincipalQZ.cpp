#include "core/PrincipalQZ.h"

#include "core/ClasseCadcli.h"

#include "core/Caminhos.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "core/IniFile.h"
#include "core/JanelasComunsLogica.h"
#include "core/Processos.h"
#include "platform/base/Value.h"
#include "platform/db/Connection.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Kept outside the unnamed namespace because Q_INIT_RESOURCE does not work inside one.
static void carregaRecursosPrincipal() { Q_INIT_RESOURCE(PrincipalQZ); }

namespace {

AcaoComando acaoDe(const QString &texto)
{
    static const QMap<QString, AcaoComando> nomes = {
        {QStringLiteral("mdi"), AcaoComando::Mdi},
        {QStringLiteral("modal"), AcaoComando::Modal},
        {QStringLiteral("simples"), AcaoComando::Simples},
        {QStringLiteral("menu"), AcaoComando::Menu},
        {QStringLiteral("submenu"), AcaoComando::Submenu},
        {QStringLiteral("validador"), AcaoComando::Validador},
        {QStringLiteral("duplicados"), AcaoComando::Duplicados},
        {QStringLiteral("aguarde_modal"), AcaoComando::AguardeModal},
        {QStringLiteral("sair"), AcaoComando::Sair},
    };
    // A missing or misspelt action in the data file becomes Nada instead of an error.
    return nomes.value(texto, AcaoComando::Nada);
}

ComandoPrincipal comandoDe(const QJsonObject &o)
{
    ComandoPrincipal c;
    c.nome = o.value(u"nome").toString();
    c.caption = o.value(u"caption").toString();
    c.rotulo = o.value(u"rotulo").toString();
    c.hint = o.value(u"hint").toString();
    c.acao = acaoDe(o.value(u"acao").toString());
    c.formulario = o.value(u"formulario").toString();
    c.menu = o.value(u"menu").toString();
    c.titulo = o.value(u"titulo").toString();
    for (const auto &a : o.value(u"ocultas").toArray())
        c.ocultas << a.toString();
    c.primeiroAcesso = o.value(u"primeiroAcesso").toBool();
    // Absent keys give empty texts and false flags; visivel alone defaults to true, so the file
    // has to name only the hidden commands.
    c.visivel = o.value(u"visivel").toBool(true);
    c.separador = o.value(u"separador").toBool();
    // Calls itself for nested entries, so a sub-menu may be as deep as the file makes it.
    for (const auto &i : o.value(u"itens").toArray())
        c.itens << comandoDe(i.toObject());
    return c;
}

QList<ComandoPrincipal> listaDe(const QJsonValue &v)
{
    QList<ComandoPrincipal> r;
    for (const auto &i : v.toArray())
        r << comandoDe(i.toObject());
    return r;
}

// Appends each command before its own children. The pointers lead into lista itself, so that list
// must outlive the result and stay unchanged.
void junta(const QList<ComandoPrincipal> &lista, QList<const ComandoPrincipal *> &r)
{
    for (const ComandoPrincipal &c : lista) {
        // A separator is left out together with anything nested in it.
        if (c.separador)
            continue;
        r << &c;
        junta(c.itens, r);
    }
}

QString textoIni(const QString &arquivo, const QString &secao, const QString &chave, const QString &padrao = {})
{
    return IniFile(arquivo).readString(secao, chave, padrao);
}

QString arquivoNuveIni() { return RetornaDiretorioIni(QStringLiteral("NUVE.INI"), false) + QStringLiteral("Nuve.ini"); }

const QString kAtencao = QStringLiteral("Atenção");

} // namespace

// The pointers stay valid while this table lives and its lists are not modified. Popup menus are
// added once from menus, not again under each button that opens them.
QList<const ComandoPrincipal *> TabelaComandos::todos() const
{
    QList<const ComandoPrincipal *> r;
    for (const GrupoComandos &g : grupos)
        junta(g.botoes, r);
    for (auto it = menus.begin(); it != menus.end(); ++it)
        junta(it.value(), r);
    junta(principal, r);
    // These two are members, not list entries, so they are present even when the data file gave
    // nothing; their names are then empty.
    r << &sair << &ajuda;
    return r;
}

namespace {

// The captions down to the command named, through the buttons' menus and
// sub-menus; empty when the list does not reach it.
QStringList caminhoEm(const TabelaComandos &t, const QList<ComandoPrincipal> &lista, const QString &nome, int fundo)
{
    for (const ComandoPrincipal &c : lista) {
        if (c.separador)
            continue;
        // The name is compared before descending, so a command that opens a menu can itself be
        // found.
        if (c.nome == nome)
            return {c.caption.trimmed()};
        QStringList abaixo;
        // Nested items win over a named menu. Only the jump through menus is limited by fundo,
        // because a menu could name itself again and the search would not end; nested items form a
        // finite tree.
        if (!c.itens.isEmpty())
            abaixo = caminhoEm(t, c.itens, nome, fundo + 1);
        else if (c.acao == AcaoComando::Menu && fundo < 4)
            abaixo = caminhoEm(t, t.menus.value(c.menu), nome, fundo + 1);
        // A non-empty result means the name was found below, and each level puts its own caption
        // in front while the recursion returns.
        if (!abaixo.isEmpty())
            return QStringList{c.caption.trimmed()} + abaixo;
    }
    return {};
}

} // namespace

QString TabelaComandos::caminho(const QString &nome) const
{
    // Groups are tried in order and the first path found is returned, even if another group also
    // leads to the command.
    for (const GrupoComandos &g : grupos)
        if (const QStringList c = caminhoEm(*this, g.botoes, nome, 0); !c.isEmpty())
            return (QStringList{g.caption.trimmed()} + c).join(QStringLiteral(" > "));
    return {};
}

const TabelaComandos &ComandosPrincipal()
{
    // The lambda runs once, on first use, and C++ makes other threads wait until it ends. Its
    // result is kept for the whole run, including the empty table left by a file that cannot be
    // opened.
    static const TabelaComandos tabela = [] {
        // Registers the embedded data first; without it the ":/" path below could be missing when
        // this code is linked from a static library.
        carregaRecursosPrincipal();
        TabelaComandos t;
        QFile f(QStringLiteral(":/core/data/ComandosPrincipal.json"));
        if (!f.open(QIODevice::ReadOnly))
            return t;
        // Malformed JSON gives an empty object here, so the loops below add nothing and no error
        // is raised.
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        for (const auto &g : o.value(u"grupos").toArray()) {
            const QJsonObject go = g.toObject();
            t.grupos << GrupoComandos{go.value(u"caption").toString(), listaDe(go.value(u"botoes"))};
        }
        const QJsonObject menus = o.value(u"menus").toObject();
        for (auto it = menus.begin(); it != menus.end(); ++it)
            t.menus.insert(it.key(), listaDe(it.value()));
        t.principal = listaDe(o.value(u"principal"));
        t.sair = comandoDe(o.value(u"sair").toObject());
        t.ajuda = comandoDe(o.value(u"ajuda").toObject());
        return t;
    }();
    return tabela;
}

QString TituloPrincipal(const QString &pastaPrograma, const QString &versao)
{
    // The folder must end with its separator, since the file name is simply appended. The marker
    // is only looked at for its existence and its modification date, which becomes the date in the
    // caption.
    const QFileInfo marca(pastaPrograma + QStringLiteral("orbqz_9.exe"));
    if (!marca.exists())
        return QString::fromUtf8(kCaptionPrincipal);
    return QStringLiteral("NUVE 8.0 - MODULO ORB-QZ - Atualizado dia ") + orb::br::formatDateTime(marca.lastModified())
           + QStringLiteral("   ") + QStringLiteral("Versão : ") + versao;
}

bool PortariaVisivel(const QString &exercicio) { return orb::Value(exercicio).toInt() > 2023; }

QString CaptionPortaria(const QString &exercicio)
{
    // "2024" is not above 2024 and gives nº 125/2024, while "2025" gives nº 928/2024.
    return orb::Value(exercicio).toInt() > 2024 ? QStringLiteral(" Portaria nº 928/2024   ")
                                                : QStringLiteral(" Portaria nº 125/2024   ");
}

// Half of what exceeds 1024 pixels goes to each side: 1280 gives 128, and 1000 would give -12,
// which becomes 0. Dividing by 2.0 leaves the half pixel of an odd width to the rounding function.
int LarguraMargem(int larguraJanela) { return std::max(0, int(ArredondaDecimais(0, (larguraJanela - 1024) / 2.0))); }

void AcertosIniciais(orb::db::Connection &conexao, int db)
{
    // Fixes of the client's own rows: another client's are its own to fix.
    const auto doCliente = FiltroClienteDB(db, QString(), QStringLiteral("AND"));
    // Blank units become NULL. The filter is asked for with AND because this statement already has
    // a WHERE.
    conexao.execute(QStringLiteral("UPDATE ORBQZ_ORDENADOR SET UNIDADE = NULL WHERE UNIDADE = ''") + doCliente);
    for (const char *tabela : {"DESDIS", "RECDIS"}) {
        const QString t = QLatin1String(tabela);
        // The court's code moved from BALCO_ORB to COD_ORB: once, while no row of the client has it yet.
        const QString tot =
            conexao
                .scalar(QStringLiteral("SELECT COUNT(*) AS TOT FROM %1 WHERE COALESCE(COD_ORB, '') <> ''").arg(t)
                        + doCliente)
                .toString();
        // Any other count means the codes were moved already; going on would overwrite them with
        // the emptied BALCO_ORB.
        if (tot != u"0")
            continue;
        // These updates have no condition of their own, so here the filter has to bring the WHERE.
        const QString onde = FiltroClienteDB(db, QString(), QStringLiteral("WHERE"));
        // The copy must come before the next statement, which clears its source.
        conexao.execute(QStringLiteral("UPDATE %1 SET COD_ORB = BALCO_ORB").arg(t) + onde);
        conexao.execute(QStringLiteral("UPDATE %1 SET BALCO_ORB = NULL").arg(t) + onde);
    }
}

QString CaminhoColetor(const QString &pastaPrograma, const QString &exercicio)
{
    const QString configurado = LeCaminhoColetor(pastaPrograma);
    // A configured path that is a folder or no longer exists is passed over without a message. For
    // the year "2025" the default is then C:\ValidadorVidude2025\ValidadorVidude.bat.
    if (!configurado.isEmpty() && QFileInfo(configurado).isFile())
        return configurado;
    return QStringLiteral("C:\\ValidadorVidude") + exercicio + QStringLiteral("\\ValidadorVidude.bat");
}

void AbreColetorVidude(const QString &pastaPrograma, const QString &exercicio)
{
    const QString caminho = CaminhoColetor(pastaPrograma, exercicio);
    const QFileInfo arquivo(caminho);
    // The default path comes back unchecked from CaminhoColetor, so the file is tested here before
    // the start.
    if (!arquivo.isFile()) {
        MessageBox(QStringLiteral("O arquivo ") + caminho
                       + QStringLiteral(" não foi encontrado! Verifique se o Coletor Vidude foi instalado corretamente "
                                        "ou se o caminho do arquivo esta definido corretamente!"),
                   QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_OK);
        return;
    }
    // Run in its own folder, as a program, never through a shell.
    if (!ExecutaProcesso(arquivo.absoluteFilePath(), {}, arquivo.absolutePath()))
        MessageBox(QStringLiteral("Não foi possível iniciar o Coletor Vidude ") + caminho
                       + QStringLiteral(" ! Verifique se o arquivo é um programa que pode ser executado."),
                   QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_OK);
}

// Only the Windows name has an extension; as with the other paths, the folder must end with its
// separator.
QString ArquivoAcertaDuplicados(const QString &pastaPrograma)
{
#ifdef Q_OS_WIN
    return pastaPrograma + QStringLiteral("AcertaCadastrosDuplicados.exe");
#else
    return pastaPrograma + QStringLiteral("AcertaCadastrosDuplicados");
#endif
}

// Works in three steps: find the file, compare its checksum when one is configured, start it. Each
// step that fails shows its message and ends the call.
void AcertaCadastrosDuplicados(const QString &pastaPrograma)
{
    const QString falha = QStringLiteral("Houve Algum Problema Com o \"Acerta Cadastros Duplicados\" !\r\r"
                                         "               Favor Verificar !!!               ");
    // Errors raised while the settings or the file are read end in the general message below and
    // do not reach the window.
    try {
        const QString programa = ArquivoAcertaDuplicados(pastaPrograma);
        const QString ini = arquivoNuveIni();
        if (!QFileInfo(programa).isFile()) {
            // The address is only shown to the user; nothing is downloaded here.
            const QString endereco = textoIni(ini, QStringLiteral("ORBQZ"), QStringLiteral("URL_ACERTA_DUPLICADOS"));
            MessageBox(
                QStringLiteral("O arquivo necessário para o \"Acerta Cadastros Duplicados\" não foi encontrado:\r\r")
                    + programa + QStringLiteral("\r\r")
                    + (endereco.isEmpty() ? QStringLiteral("Obtenha o arquivo com o suporte do sistema.")
                                          : QStringLiteral("Faça o download do arquivo em: ") + endereco)
                    + QStringLiteral("\r\rSalve em: ") + pastaPrograma,
                kAtencao, MB_ICONINFORMATION | MB_OK);
            return;
        }
        // A file saved by hand runs only when it is the one the installation names.
        const QString soma =
            textoIni(ini, QStringLiteral("ORBQZ"), QStringLiteral("SHA256_ACERTA_DUPLICADOS")).trimmed();
        if (!soma.isEmpty()) {
            QFile f(programa);
            // An unreadable file leaves through the catch with the general message, apart from the
            // mismatch message below.
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("unreadable");
            QCryptographicHash h(QCryptographicHash::Sha256);
            h.addData(&f);
            // toHex writes lower case, so ignoring case lets the setting hold the checksum in
            // capitals too.
            if (QString::fromLatin1(h.result().toHex()).compare(soma, Qt::CaseInsensitive) != 0) {
                MessageBox(QStringLiteral("O arquivo ") + programa
                               + QStringLiteral(" não confere com o arquivo da instalação e não será executado!"),
                           kAtencao, MB_ICONINFORMATION | MB_OK);
                return;
            }
        }
        if (!ExecutaProcesso(programa, {}, pastaPrograma))
            MessageBox(falha, kAtencao, MB_ICONINFORMATION | MB_OK);
    } catch (const std::exception &) {
        MessageBox(falha, kAtencao, MB_ICONINFORMATION | MB_OK);
    }
}
