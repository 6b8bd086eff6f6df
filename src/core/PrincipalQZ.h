#pragma once
// What the main window does that is not drawing: its command table (a data
// file), the captions that depend on the year and the program's folder, the
// data fixes of its first display, and the launchers of the court's
// validator and of the family's duplicate-register fixer.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace orb::db {
class Connection;
}

enum class AcaoComando {
    Mdi,     // the one multiple-document child
    Modal,   // modally over the backdrop
    Simples, // modally without backdrop
    Menu,    // pops up one of the window's menus
    Submenu,
    Validador,    // the court's validator
    Duplicados,   // the duplicate-register fixer
    AguardeModal, // the wait form, then modally over the backdrop
    Sair,
    Nada,
};

struct ComandoPrincipal {
    QString nome;    // component or menu entry
    QString caption; // as the table names it
    QString rotulo;  // the text shown, when it differs ("\r" breaks the line)
    QString hint;
    AcaoComando acao = AcaoComando::Nada;
    QString formulario;  // the form class it opens
    QString menu;        // for Menu
    QString titulo;      // TFM9: its title panel
    QStringList ocultas; // TFM9: the tabs hidden before it shows
    bool primeiroAcesso = false;
    bool visivel = true;
    bool separador = false;
    QList<ComandoPrincipal> itens;

    QString textoExibido() const { return rotulo.isEmpty() ? caption : rotulo; }
};

struct GrupoComandos {
    QString caption;
    QList<ComandoPrincipal> botoes;
};

struct TabelaComandos {
    QList<GrupoComandos> grupos;
    QMap<QString, QList<ComandoPrincipal>> menus; // popRelacionameto, popUtil
    QList<ComandoPrincipal> principal;            // the main menu's top items
    ComandoPrincipal sair, ajuda;
    // Every command, depth first, menus and sub-menus included.
    QList<const ComandoPrincipal *> todos() const;
    // Where the user finds a command: "Relacionamentos > Relacionamentos
    // VIDUDE > Relacionamento das Categorias Econômicas"; empty when no
    // group leads to it.
    QString caminho(const QString &nome) const;
};

const TabelaComandos &ComandosPrincipal();

inline constexpr const char *kCaptionPrincipal = "Tribunal de Dazaru do Estado do Corvália";
// The designed caption, or, when the update marker "orbqz_9.exe" lies in the
// program's folder, the family's caption with its date and the version.
QString TituloPrincipal(const QString &pastaPrograma, const QString &versao);
// "Portaria" is offered from 2024; its caption changes from 2025. A year that
// is not a number raises orb::ConversionError.
bool PortariaVisivel(const QString &exercicio);
QString CaptionPortaria(const QString &exercicio);
// The side margins of the centre for a window width.
int LarguraMargem(int larguraJanela);

// The fixes the first display runs on the client's rows of the year's database.
void AcertosIniciais(orb::db::Connection &conexao, int db);

// The validator's path: ORBQZ2015.INI's FILETESTE2015 when it names an
// existing file, else the default for the year.
QString CaminhoColetor(const QString &pastaPrograma, const QString &exercicio);
// Starts the validator in its own folder; a missing file or a start that
// fails is a message.
void AbreColetorVidude(const QString &pastaPrograma, const QString &exercicio);

// The fixer's file in the program's folder.
QString ArquivoAcertaDuplicados(const QString &pastaPrograma);
// Starts the fixer; a missing file, one that differs from the configured
// checksum or a start that fails is a message.
void AcertaCadastrosDuplicados(const QString &pastaPrograma);
