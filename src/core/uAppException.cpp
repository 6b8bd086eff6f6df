/*
 * Turns exceptions and database error texts into Portuguese message boxes. An exception enters
 * through TrataExcecao, which calls the handler in force; AppException and its twin TrataExcecaoDm
 * share trata() and differ by a Variante that selects wording and box. trata() sorts by type:
 * engine errors are read by code, dataset errors by their text against a chain of rules, the rest
 * by general patterns. TrataErroBanco is a separate entry that gets only a text and may show
 * several boxes. Services, classifiers and the handler are shared state, set by the functions near
 * the end.
 */
#include "core/uAppException.h"

#include "core/ConexaoPerdida.h"
#include "core/DiscoCheio.h"

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "platform/base/Value.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/ClientScope.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <typeinfo>
#include <variant>
#include <vector>

using orb::db::FbError;

// Qt does not allow Q_INIT_RESOURCE inside a namespace, so this function stands before the
// anonymous one. The explicit call also registers the resource when the code is linked from a
// static library.
static void carregaRecursos() { Q_INIT_RESOURCE(ErrosBanco); }

namespace {

// Which handler is speaking: App for AppException, Dm for its twin. The value is passed down to
// each place where the wording or the box differs.
enum class Variante { App, Dm };

// How a message is presented; the twin shows most of them plainer.
enum class Tipo {
    Geral,  // code table, conversion, access, connection failure, final text
    Cadeia, // the database chain's messages
    // Has the same box in both variants.
    Estrutura,
    Aviso, // the whole-message "Key violation"
    ErroIcone,
};

const QString kAtencao = QStringLiteral("Atenção");
const QString kMascara = QStringLiteral("***********");
// The twin's closing sentences name where the table definitions are downloaded.
const QString kPaginaDownload = QStringLiteral("do fabricante");

// Empty until DefineServicosTradutor(). Its functions may be unset one by one, so each is tested
// before it is called.
std::optional<ServicosTradutor> g_servicos;
// Asked in the order of registration; the first answer other than Outra decides.
std::vector<ClassificadorExcecao> g_classificadores;
// Null stands for AppException, which TratadorExcecaoAtual() puts in its place.
TratadorExcecao g_tratador = nullptr;

// Chooses the box for a kind of message. Each case returns, so the second switch serves App alone.
// One kind may look different in the two: Aviso is a warning titled "Atenção" for App and an
// information dialog for Dm.
void mostra(Variante v, Tipo t, const QString &texto)
{
    if (v == Variante::Dm) {
        switch (t) {
        case Tipo::Estrutura: MessageBox(texto, QStringLiteral("ERRO DE ESTRUTURA"), MB_ICONINFORMATION); return;
        case Tipo::Cadeia:
        case Tipo::Aviso: MessageDlg(texto, mtInformation, mbOK); return;
        case Tipo::Geral:
        case Tipo::ErroIcone: ShowMessage(texto); return;
        }
    }
    switch (t) {
    case Tipo::Estrutura: MessageBox(texto, QStringLiteral("ERRO DE ESTRUTURA"), MB_ICONINFORMATION); return;
    case Tipo::Aviso: MessageBox(texto, kAtencao, MB_ICONWARNING); return;
    case Tipo::ErroIcone: MessageBox(texto, kAtencao, MB_ICONERROR); return;
    case Tipo::Geral:
    case Tipo::Cadeia: MessageBox(texto, kAtencao, MB_ICONINFORMATION); return;
    }
}

// Closing sentences shared by the structure messages.
const QString S1 = QStringLiteral("Atualize a estrutura dos arquivos!!!");
const QString S2 =
    QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");

// Closing sentence by number: 3, 4 and 5 have their own, and any other number, such as the 6 of
// colunaDesconhecida, takes the default one.
QString sentenca(int n, Variante v)
{
    QString s;
    switch (n) {
    case 3:
        s = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                           "tabelas\"-\"DUREDE\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
        break;
    case 4:
        s = QStringLiteral(
            "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site.");
        break;
    case 5:
        s = QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                           "tabelas\"-\"DUREDE\" pelo atualizador automático ou pela internet no site. ");
        break;
    default:
        s = QStringLiteral(
            "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"DUREDE\" através do "
            "módulo \"atualizador automático via internet\" ou pelo site.");
        break;
    }
    // For Dm "site." becomes "site do fabricante."; the replacement depends on each sentence above
    // holding the word with its full stop.
    if (v == Variante::Dm)
        s.replace(QStringLiteral("site."), QStringLiteral("site ") + kPaginaDownload + u'.');
    return s;
}

// The field name between the single quotes after position from.
QString entreAspas(const QString &m, qsizetype from)
{
    // Without an opening quote the answer is empty. Without a closing one it is the rest of the
    // message, since mid() reads a length of -1 as "to the end".
    const qsizetype a = m.indexOf(u'\'', from);
    if (a < 0)
        return QString();
    const qsizetype b = m.indexOf(u'\'', a + 1);
    return m.mid(a + 1, b < 0 ? -1 : b - a - 1);
}

// The dataset's name before "Field" ("cdsX: Field ...") and the field's.
std::pair<QString, QString> tabelaECampo(const QString &m)
{
    // For "cdsX: Field 'NOME' not found" f is 6, left(6) is "cdsX: " and chop(2) leaves "cdsX";
    // the quotes are looked for from f on and give NOME. The rules that lead here have already
    // required "Field" in the message.
    const qsizetype f = m.indexOf(QStringLiteral("Field"));
    QString tabela = m.left(f);
    tabela.chop(2);
    return {tabela, entreAspas(m, f)};
}

QString campoNaoEncontrado(const QString &m, Variante v)
{
    const auto [tabela, campo] = tabelaECampo(m);
    return QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela ") + tabela
           + QStringLiteral("!! ") + u'\r' + S1 + u'\r' + S2 + QStringLiteral("\r\r") + sentenca(3, v);
}

QString tipoModificado(const QString &m, Variante v)
{
    return QStringLiteral("O Tipo do Campo \"") + tabelaECampo(m).second + QStringLiteral("\" foi modificado !!  ")
           + u'\r' + S1 + u'\r'
           + QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                            "\"Correção da Estrutura\"!!!")
           + QStringLiteral("\r\r") + sentenca(4, v);
}

QString tabelaDesconhecida(const QString &m, Variante v)
{
    const qsizetype lf = m.indexOf(u'\n', 14);
    const QString tabela = m.mid(14, lf < 0 ? -1 : lf - 14);
    return QStringLiteral("A Tabela \"") + tabela + QStringLiteral("\" não foi encontrada no banco de dados !! ")
           + u'\r' + S1 + u'\r' + S2 + QStringLiteral("\r\r") + sentenca(5, v);
}

QString colunaDesconhecida(const QString &m, Variante v)
{
    const qsizetype k = m.indexOf(QStringLiteral("UNKNOWN"), 0, Qt::CaseInsensitive);
    const qsizetype inicio = k + 8;
    const qsizetype lf = m.indexOf(u'\n', inicio);
    const QString coluna = m.mid(inicio, std::min<qsizetype>(lf < 0 ? m.size() - inicio : lf - inicio, 19999));
    return QStringLiteral("O Campo \"") + coluna + QStringLiteral("\" não foi encontrado na tabela !! ") + u'\r' + S1
           + u'\r' + S2 + QStringLiteral("\r\r") + sentenca(6, v);
}

QString deveTerValor(const QString &m, Variante)
{
    // In "Field NOME must have a value" p is 11, so mid(6, 4) gives NOME, without the space before
    // "must". The lower limit of 0 matters because mid() would take a negative length as the whole
    // rest of the text.
    const qsizetype p = m.indexOf(QStringLiteral("must have a value"));
    return QStringLiteral("O Campo ") + m.mid(6, std::max<qsizetype>(0, p - 1 - 6))
           + QStringLiteral(" deve ser preenchido!!");
}

QString valorRequerido(const QString &m, Variante)
{
    const qsizetype p = m.indexOf(QStringLiteral("Field:"));
    return QStringLiteral("O Campo ") + m.mid(p + 7, p + 28) + QStringLiteral(" deve ser preenchido!!");
}

QString arquivoNaoExiste(const QString &m, Variante)
{
    return QStringLiteral("O Arquivo não existe. -> ") + m.mid(m.indexOf(QStringLiteral("File: ")) + 6);
}

QString violacaoChave(const QString &m, Variante)
{
    return QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + m;
}

// "<value> is not a valid value for field '<name>'. The allowed range is <min> to <max>"
QString faixa(const QString &m, Variante)
{
    const QString marca = QStringLiteral("is not a valid value for field");
    const QString intervalo = QStringLiteral("The allowed range is");
    // "120 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100" gives 120,
    // PercPerda, 0 and 100. The first mark is certain to be there, as the rule tested for it; a
    // message without the range words leaves both limits empty.
    const qsizetype p = m.indexOf(marca);
    const QString valor = m.left(p).trimmed();
    QString nome = entreAspas(m, p + marca.size()).trimmed();
    QString minimo, maximo;
    const qsizetype r = m.indexOf(intervalo);
    if (r >= 0) {
        const qsizetype inicio = r + intervalo.size();
        // The minimum ends at the "to" after the range words, not at the
        // first "to" of the text, which a field's name may hold.
        const qsizetype to = m.indexOf(QStringLiteral(" to "), inicio);
        minimo = m.mid(inicio, to < 0 ? -1 : to - inicio).trimmed();
        if (to >= 0)
            maximo = m.mid(to + 4).trimmed();
    }
    if (nome == u"PercConsumo")
        nome = QStringLiteral("Percentual de Consumo");
    else if (nome == u"PercPerda")
        nome = QStringLiteral("Percentual da Perda");
    return QStringLiteral("O Valor Informado de: <") + valor + QStringLiteral("%> é Inválido!!  O Valor do Campo  <")
           + nome + QStringLiteral(">  deve estar entre  <") + minimo + QStringLiteral(">  e  <") + maximo
           + QStringLiteral("%>");
}

// A text with a character the database cannot store ("Cannot transliterate
// character between character sets"): the field and the character, when the
// dataset layer could tell them ("Field '<label>' holds '<character>'").
QString caractereRecusado(const QString &m, Variante = Variante::App)
{
    // MultilineOption lets the field's clause end at a line break, so other lines may follow it.
    // The first group takes as much as it can, so a label that itself holds an apostrophe is read
    // whole.
    static const QRegularExpression campo(QStringLiteral("Field '(.*)' holds '(.+)'$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch r = campo.match(m);
    const QString fim = QStringLiteral("\rRetire-o ou troque-o e grave novamente; o registro não foi gravado.");
    if (!r.hasMatch())
        return QStringLiteral("Um dos textos informados contém um caractere que o banco de dados não aceita.") + fim;
    // Both values go into one arg() call; with two calls, a label containing "%2" would be changed
    // by the second one.
    return QStringLiteral("O campo \"%1\" contém um caractere que o banco de dados não aceita: \"%2\".")
               .arg(r.captured(1), r.captured(2))
           + fim;
}

bool temCaractereRecusado(const QString &m)
{
    return m.contains(QStringLiteral("Cannot transliterate character"), Qt::CaseInsensitive);
}

// How a rule's pattern meets the message. Contem and Igual compare the message as it came, with
// regard to case; ContemMaiusculo looks in the upper-case copy; CampoEMaiusculo does too and also
// asks for "Field" in the original.
enum class Teste { Contem, Igual, ContemMaiusculo, CampoEMaiusculo };
enum class Acao { Mostra, Reconecta };

// One row of the chain. A row that shows a message needs monta or texto, and monta wins when it is
// set; a row that reconnects uses neither.
struct Regra {
    Teste teste;
    const char16_t *padrao;
    Acao acao;
    Tipo tipo;
    const char16_t *texto;                       // a fixed message, or
    QString (*monta)(const QString &, Variante); // one built from the message
    bool soGemeo = false;                        // only in the central module's twin
};

// The database chain: first matching row wins.
const Regra kCadeia[] = {
    {Teste::CampoEMaiusculo, u"NOT FOUND", Acao::Mostra, Tipo::Estrutura, nullptr, campoNaoEncontrado},
    {Teste::CampoEMaiusculo, u"IS NOT OF THE EXPECTED TYPE", Acao::Mostra, Tipo::Estrutura, nullptr, tipoModificado},
    {Teste::Igual, u"Key violation", Acao::Mostra, Tipo::Aviso,
     u"Não foi possível inserir este Registro. Violação de Chave!!", nullptr},
    {Teste::Igual, u"Master has detail records. Cannot delete or modify.", Acao::Mostra, Tipo::Cadeia,
     u"Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente "
     u"novamente...",
     nullptr},
    {Teste::Contem, u"a valid date", Acao::Mostra, Tipo::Cadeia, u"Data inválida, favor redigitá-la.", nullptr},
    {Teste::Contem, u"must have a value", Acao::Mostra, Tipo::Cadeia, nullptr, deveTerValor},
    {Teste::Contem, u"Record locked by another user", Acao::Mostra, Tipo::Cadeia,
     u"Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde.",
     nullptr},
    {Teste::Igual, u"Record/Key deleted", Acao::Mostra, Tipo::Cadeia, u"Este registro foi excluído por outro usuário!!",
     nullptr},
    {Teste::Contem, u"Record not found or changed by another user", Acao::Mostra, Tipo::Cadeia,
     u"Este registro foi excluído por outro usuário!!", nullptr},
    {Teste::Contem, u"Field value required", Acao::Mostra, Tipo::Cadeia, nullptr, valorRequerido},
    {Teste::Igual, u"Cannot perform this operation on a closed dataset", Acao::Mostra, Tipo::Cadeia,
     u"Um Arquivo utilizado por esta janela não está Aberto!!", nullptr},
    {Teste::Contem, u"There is no default printer currently selected", Acao::Mostra, Tipo::Cadeia,
     u"ATENÇÃO! Não existe impressora instala ou definida como padrão.", nullptr},
    {Teste::Contem, u"Table does not exist", Acao::Mostra, Tipo::Cadeia, nullptr, arquivoNaoExiste},
    {Teste::Contem, u"Dataset not in edit or insert mode", Acao::Mostra, Tipo::Cadeia,
     u"O Arquivo não está em modo edição ou inserção!!", nullptr},
    {Teste::Contem, u"Cannot focus a disable", Acao::Mostra, Tipo::Cadeia,
     u"Não é possível focar uma janela invisível ou inexistente!!", nullptr},
    {Teste::Contem, u"empty dataset", Acao::Mostra, Tipo::Cadeia, u"Operação inválida em uma tabela vazia!!", nullptr},
    {Teste::Contem, u"Circular datalinks are not", Acao::Mostra, Tipo::Cadeia, u"Ocorreu um Circular Datalink!!",
     nullptr},
    {Teste::Contem, u"is not a valid floating point", Acao::Mostra, Tipo::Cadeia, u"Número inválido favor redigitá-lo!",
     nullptr},
    {Teste::Contem, u"Key violation", Acao::Mostra, Tipo::Cadeia, nullptr, violacaoChave},
    {Teste::Contem, u"Invalid input value.", Acao::Mostra, Tipo::Cadeia,
     u"Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior", nullptr},
    {Teste::Contem, u"is not a valid value for field", Acao::Mostra, Tipo::Cadeia, nullptr, faixa},
    {Teste::Contem, u"Cannot transliterate character", Acao::Mostra, Tipo::Aviso, nullptr, caractereRecusado},
    {Teste::ContemMaiusculo, u"TABLE UNKNOWN", Acao::Mostra, Tipo::Estrutura, nullptr, tabelaDesconhecida, true},
    {Teste::ContemMaiusculo, u"COLUMN UNKNOWN", Acao::Mostra, Tipo::Estrutura, nullptr, colunaDesconhecida, true},
    {Teste::ContemMaiusculo, u"UNABLE TO COMPLETE", Acao::Reconecta, Tipo::Geral, nullptr, nullptr},
};

// The upper-case copy comes from the caller, made once for the whole chain. Patterns of the two
// upper-case tests must be written in capitals, or they would never match.
bool casa(const Regra &r, const QString &m, const QString &maiusculo)
{
    const QString padrao = QString::fromUtf16(r.padrao);
    switch (r.teste) {
    case Teste::Contem: return m.contains(padrao);
    case Teste::Igual: return m == padrao;
    case Teste::ContemMaiusculo: return maiusculo.contains(padrao);
    case Teste::CampoEMaiusculo: return m.contains(QStringLiteral("Field")) && maiusculo.contains(padrao);
    }
    return false;
}

} // namespace

// Hides the database login and password in a text about to be shown. With no services set there is
// nothing to look for and the text returns unchanged.
QString MascaraSegredos(QString texto)
{
    if (!g_servicos)
        return texto;
    QStringList segredos;
    if (g_servicos->usuario)
        segredos << g_servicos->usuario();
    if (g_servicos->senha)
        segredos << g_servicos->senha();
    // The longer first, so a login inside the password cannot uncover part of it.
    std::sort(segredos.begin(), segredos.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // With login SYS and password SYS123, replacing SYS first would leave "123" readable; sorted
    // by length, the password goes first. An empty value is skipped, as QString::replace() would
    // put the mask around every character.
    for (const QString &s : segredos)
        if (!s.isEmpty())
            texto.replace(s, kMascara);
    return texto;
}

namespace {

QString mascara(const QString &texto) { return MascaraSegredos(texto); }

// Ends at Outra when no classifier knows the error or none is registered.
ClasseExcecao classeDe(const std::exception &e)
{
    ClasseExcecao classe = ClasseExcecao::Outra;
    for (const auto &c : g_classificadores)
        if ((classe = c(e)) != ClasseExcecao::Outra)
            break;
    return classe;
}

// A lost connection: reopened in silence, then one box. When it is back the
// user may try again; when the database cannot be reached the opening
// handler's message says so and the program ends (ConexaoPerdida.cpp). The
// engine's text comes last, as a detail; the connection's parameters are
// never shown.
void reconecta(Variante v, const QString &m)
{
    // Built before the attempt, so the boxes below show the text of the error that started it and
    // not of what happens during it.
    const QString detalhe = QStringLiteral("\r\rDetalhe: ") + mascara(m);
    const QString tenteNovamente = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");
    if (!g_servicos || !g_servicos->reconecta) {
        mostra(v, Tipo::Geral, tenteNovamente + detalhe);
        return;
    }
    // The service can end in three ways: an empty text means the connection is back, a text tells
    // why the database cannot be reached, and an exception means the attempt itself failed. The
    // last is told with its own text masked, unless it is classed as Abortar, which ends in
    // silence.
    QString falha;
    try {
        falha = g_servicos->reconecta();
    } catch (const std::exception &e) {
        // Not reopened: the program goes on and the user may try again.
        if (classeDe(e) != ClasseExcecao::Abortar)
            mostra(v, Tipo::Geral,
                   tenteNovamente + detalhe + QStringLiteral("\rO seguinte erro ocorreu ao reconectar: ")
                       + mascara(QString::fromUtf8(e.what())));
        return;
    } catch (...) {
        mostra(v, Tipo::Geral, tenteNovamente + detalhe);
        return;
    }
    if (falha.isEmpty()) {
        mostra(v, Tipo::Geral, tenteNovamente + detalhe);
        return;
    }
    AvisaBancoInalcancavel(falha, detalhe);
}

} // namespace

namespace {

// A full disk: its own box, before any other reading of the text.
bool discoCheio(Variante v, const QString &m)
{
    // An empty text means the message is not about a full disk. True tells the caller that the box
    // was shown and that it must stop there.
    const QString t = TextoDiscoCheio(m);
    if (!t.isEmpty())
        mostra(v, Tipo::ErroIcone, t);
    return !t.isEmpty();
}

// Reads a message against the rules from top to bottom and acts on one row at most, so their order
// counts: "Key violation" alone meets the exact rule and its fixed warning, while a longer text
// containing it reaches the later rule, which adds the message itself.
void cadeiaBanco(Variante v, const QString &m)
{
    if (discoCheio(v, m))
        return;
    const QString maiusculo = m.toUpper();
    for (const Regra &r : kCadeia) {
        // A row for the twin only is passed over for App, and the search goes on: "Table unknown"
        // reaching App here matches nothing further down and is shown as it came.
        if ((r.soGemeo && v != Variante::Dm) || !casa(r, m, maiusculo))
            continue;
        if (r.acao == Acao::Reconecta)
            reconecta(v, m);
        else
            mostra(v, r.tipo, r.monta ? r.monta(m, v) : QString::fromUtf16(r.texto));
        return;
    }
    // No rule matched: the text itself is shown, and an empty one shows no box.
    if (!m.isEmpty())
        mostra(v, Tipo::Cadeia, m);
}

// For errors that no classifier or type test claimed. Engine texts may still arrive this way, so
// the structure patterns are tried again here. Only App reconnects; a Dm message with "unable to
// complete" gets the general text.
void outraExcecao(Variante v, const QString &m)
{
    const QString maiusculo = m.toUpper();
    if (maiusculo.contains(QStringLiteral("TABLE UNKNOWN")))
        mostra(v, Tipo::Estrutura, tabelaDesconhecida(m, v));
    else if (maiusculo.contains(QStringLiteral("COLUMN UNKNOWN")))
        mostra(v, Tipo::Estrutura, colunaDesconhecida(m, v));
    else if (v == Variante::App && maiusculo.contains(QStringLiteral("UNABLE TO COMPLETE")))
        reconecta(v, m);
    else if (v == Variante::App)
        mostra(v, Tipo::Geral, QStringLiteral("O seguinte erro ocorreu...\rErro:") + m);
    else
        mostra(v, Tipo::Geral, QStringLiteral("O seguinte erro ocorreu.\rErro:") + m);
}

// What the table says of an engine code: the text and, when mensagem is set, that the engine's own
// message follows it.
struct EntradaCodigo {
    QString texto;
    bool mensagem = false;
};

// The engine's codes and the tables' names, read from one file.
QJsonObject errosBanco()
{
    // Comes before the open, since the ":/" path exists only once the resource is registered. A
    // file that cannot be opened gives an empty object, so both tables come out empty and each
    // lookup simply finds nothing.
    carregaRecursos();
    QFile f(QStringLiteral(":/core/data/ErrosBanco.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

const QHash<qint64, EntradaCodigo> &tabelaCodigos()
{
    // Built on the first call and kept for the rest of the run. One row of the file may list
    // several codes, each becoming an entry with the same text; a code listed twice keeps the
    // later row, as insert() replaces. JSON numbers arrive as doubles, which hold integers of this
    // size exactly.
    static const QHash<qint64, EntradaCodigo> tabela = [] {
        QHash<qint64, EntradaCodigo> t;
        const QJsonArray linhas = errosBanco().value(u"codigos").toArray();
        for (const auto &l : linhas) {
            const QJsonObject o = l.toObject();
            const EntradaCodigo e{o.value(u"texto").toString(), o.value(u"mensagem").toBool()};
            for (const auto &c : o.value(u"codigos").toArray())
                t.insert(qint64(c.toDouble()), e);
        }
        return t;
    }();
    return tabela;
}

const QHash<QString, QString> &nomesTabelas()
{
    static const QHash<QString, QString> nomes = [] {
        QHash<QString, QString> t;
        const QJsonObject o = errosBanco().value(u"tabelas").toObject();
        // The "comment" key is left out, so it cannot be found as a table's name.
        for (auto i = o.begin(); i != o.end(); ++i)
            if (i.key() != u"comment")
                t.insert(i.key(), i.value().toString());
        return t;
    }();
    return nomes;
}

void traduzCodigo(Variante v, const FbError &e)
{
    // A database file cut short (a full disk, a copy stopped half-way)
    // fails at the first page it lacks.
    if (e.hasCode(orb::db::gds::io_error) && ClassificaFalhaConexao(e) == CausaFalhaConexao::Invalido) {
        static const QRegularExpression arquivo(QStringLiteral("for file \"([^\"]*)\""));
        // The file's name is taken from the engine's text; when it is not there, the "Arquivo"
        // line is left out of the box.
        const QRegularExpressionMatch m = arquivo.match(e.message());
        mostra(v, Tipo::Geral,
               QStringLiteral("A Base de Dados não pôde ser lida: ") + MotivoFalhaConexao(e)
                   + (m.hasMatch() ? QStringLiteral("\rArquivo: ") + m.captured(1) : QString())
                   + QStringLiteral("\rRestaure a última cópia de segurança ou contate o suporte técnico."));
        return;
    }
    const auto &tabela = tabelaCodigos();
    auto it = tabela.constFind(e.gdscode());
    // A deadlock's or a wait's own code is not in the table; the update
    // conflict it carries is. What is held and what to do follow it.
    if (e.kind() == FbError::Kind::LockConflict) {
        // The update conflict's text stands in only when the error's own code is missing. With
        // neither in the table, the sentence about the held record is shown alone.
        if (it == tabela.constEnd())
            it = tabela.constFind(orb::db::gds::update_conflict);
        mostra(v, Tipo::Geral,
               (it != tabela.constEnd() ? it->texto + u'\r' : QString())
                   + TextoRegistroPreso(e.tabela(), e.registro()));
    } else if (it != tabela.constEnd())
        mostra(v, Tipo::Geral, it->texto + (it->mensagem ? e.message() : QString()));
    else // a code the table lacks still says what failed
        mostra(v, Tipo::Geral, QStringLiteral("Erro no banco de dados (código %1):\r").arg(e.gdscode()) + e.message());
}

// The order of the tests is the rule here: a full disk comes first whatever the code, then errors
// without a code. The kind is looked at before the code table, so a lost connection is reopened
// even when its code has an entry of its own.
void erroBanco(Variante v, const FbError &e)
{
    const QString m = e.message();
    if (discoCheio(v, m))
        return;
    if (e.gdscode() == 0) {
        // The layer's own error (no engine code): the framework's case.
        const QString minusculo = m.toLower();
        // Both phrases must be present, and only for App; a load failure for another reason, or
        // one in the twin, goes through the chain like other texts.
        if (v == Variante::App && minusculo.contains(QStringLiteral("cannot load vendor library"))
            && minusculo.contains(QStringLiteral("architecture")))
            mostra(v, Tipo::ErroIcone,
                   QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma "
                                  "versão e 32 bits (x86).\r\r")
                       + m);
        else
            cadeiaBanco(v, m);
    } else if (e.kind() == FbError::Kind::ConnectionLost) {
        reconecta(v, m);
    } else if (e.kind() == FbError::Kind::Transliteration) {
        mostra(v, Tipo::Aviso, caractereRecusado(m));
    } else {
        traduzCodigo(v, e);
    }
}

// Standard exceptions that point to a mistake in the program and not in the data: logic_error
// brings its derived types with it, such as out_of_range and invalid_argument, and the others are
// named one by one.
bool erroDoPrograma(const std::exception &e)
{
    return dynamic_cast<const std::logic_error *>(&e) || dynamic_cast<const std::bad_cast *>(&e)
           || dynamic_cast<const std::bad_function_call *>(&e) || dynamic_cast<const std::bad_optional_access *>(&e)
           || dynamic_cast<const std::bad_variant_access *>(&e);
}

// Common body of both handlers. Being noexcept, it would end the program if anything escaped, so
// the outer try also stops what is thrown while a box is built or shown. E must hold an exception:
// rethrowing a null pointer is undefined.
void trata(Variante v, std::exception_ptr E) noexcept
{
    try {
        try {
            std::rethrow_exception(E);
        } catch (const FbError &e) {
            // Stands before the std::exception clause so that an engine error keeps its code and
            // kind, which erroBanco needs.
            erroBanco(v, e);
        } catch (const std::exception &e) {
            const QString m = QString::fromUtf8(e.what());
            const ClasseExcecao classe = classeDe(e);
            // A deliberate abort ends here without a box, before any reading of its text.
            if (classe == ClasseExcecao::Abortar)
                return;
            // The classifiers' answer goes before the type tests below, which see only errors
            // classed as Outra.
            if (classe == ClasseExcecao::BancoDados)
                cadeiaBanco(v, m);
            else if (dynamic_cast<const orb::ConversionError *>(&e) || dynamic_cast<const orb::DecimalError *>(&e))
                mostra(v, Tipo::Geral,
                       QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da "
                                      "faixa permitida! O seguinte Erro Ocorreu:")
                           + m);
            else if (erroDoPrograma(e)) // shown in every run, so a fault never passes in silence
                mostra(
                    v, Tipo::Geral,
                    QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote "
                                   "o módulo que você está operando\r e contate seu representante...")
                        + (v == Variante::App ? QStringLiteral("\r\r") + m : QString()));
            else
                outraExcecao(v, m);
        } catch (...) {
            outraExcecao(v, QStringLiteral("erro desconhecido"));
        }
    } catch (...) {
        // A box that cannot be shown leaves nothing more to do.
    }
}

// The excerpt of a check: a line feed and the text from the key word up to and
// including the next double quote (the constraint's name as quoted).
QString trecho(const QString &texto, const QString &palavra)
{
    // With FK_ and the text 'constraint "FK_ITENS" on table "ITENS"' the excerpt is 'FK_ITENS"'
    // after a line feed. Callers must have found the word in the text already; they look in an
    // upper-case copy, which is why this search ignores case. Without a quote after the word, the
    // rest of the text is taken.
    const qsizetype i = texto.indexOf(palavra, 0, Qt::CaseInsensitive);
    const qsizetype q = texto.indexOf(u'"', i);
    return u'\n' + texto.mid(i, q < 0 ? -1 : q - i + 1);
}

// Runs a read on a separate connection to the year's database; any failure
// answers nothing.
template <class F> std::optional<QString> consultaSeparada(F &&consulta)
{
    // nullopt may mean no service, no connection, a failed read or the query's own "nothing to
    // say"; callers cannot tell these apart and must be content with adding no box.
    if (!g_servicos || !g_servicos->conexaoSeparada)
        return std::nullopt;
    try {
        std::unique_ptr<orb::db::Connection> c = g_servicos->conexaoSeparada();
        if (!c)
            return std::nullopt;
        std::optional<QString> r = consulta(*c);
        c->disconnect();
        return r;
    } catch (...) {
        return std::nullopt;
    }
}

orb::db::ClientCondition filtroEntidade()
{
    // The alias A and the leading AND fit the query on CONFIG_NUVE, which has a WHERE already.
    // Without the service a default condition takes its place.
    return g_servicos && g_servicos->filtroEntidade
               ? orb::db::ClientCondition(g_servicos->filtroEntidade(QStringLiteral("A"), QStringLiteral("AND")))
               : orb::db::ClientCondition();
}

} // namespace

// Empty when the message is about something else, so the caller can use the answer as the test as
// well.
QString TextoCaractereRecusado(const QString &mensagem)
{
    return temCaractereRecusado(mensagem) ? caractereRecusado(mensagem) : QString();
}

QString TextoConcorrencia(const QString &mensagem)
{
    // The dataset layer's texts are compared as they are; the engine's, further down, in capitals.
    if (mensagem.contains(orb::ds::msg::recordChanged()) || mensagem == u"Record/Key deleted")
        return QStringLiteral("Este registro foi excluído por outro usuário!!");
    const QString m = mensagem.toUpper();
    if (m.contains(QStringLiteral("DEADLOCK")) || m.contains(QStringLiteral("UPDATE CONFLICTS WITH CONCURRENT UPDATE"))
        || m.contains(QStringLiteral("LOCK CONFLICT ON NO WAIT TRANSACTION"))) {
        // All the engine's conflict texts share the table's sentence for an update conflict. If
        // the table lacks it the answer is empty, the same as for a message that is no conflict at
        // all.
        const auto &tabela = tabelaCodigos();
        const auto it = tabela.constFind(orb::db::gds::update_conflict);
        if (it != tabela.constEnd())
            return it->texto;
    }
    return {};
}

QString TextoRegistroPreso(const QString &tabela, const QString &registro)
{
    // Looked up in capitals, so the file's keys must be in capitals too. A table without an entry
    // gives an empty name, which selects the wording that shows only the table.
    const QString nome = nomesTabelas().value(tabela.toUpper());
    // Three wordings: no table known, a table without a friendly name, and one with it. The last
    // sets "d" right before the name, so names must begin with their article: "o cliente" becomes
    // "um registro do cliente".
    const QString oque = tabela.isEmpty() ? QStringLiteral("um registro que esta operação precisa")
                         : nome.isEmpty() ? QStringLiteral("um registro da tabela %1").arg(tabela.toUpper())
                                          : QStringLiteral("um registro d%1 (tabela %2)").arg(nome, tabela.toUpper());
    return QStringLiteral(
               "Outro usuário está alterando %1 neste momento%2. Aguarde alguns instantes e tente novamente.")
        .arg(oque, registro.isEmpty() ? QString() : QStringLiteral(": ") + registro);
}

// Gives the held record's sentence only for an engine error of the lock conflict kind; any other
// exception answers an empty text.
QString TextoRegistroPresoDe(const std::exception &e)
{
    const auto *fb = dynamic_cast<const FbError *>(&e);
    if (!fb || fb->kind() != FbError::Kind::LockConflict)
        return {};
    return TextoRegistroPreso(fb->tabela(), fb->registro());
}

// Replaces the whole set: a function missing from the new one is not kept from the old.
void DefineServicosTradutor(const ServicosTradutor &servicos) { g_servicos = servicos; }

// Points into the stored set, so it must not be used after RemoveServicosTradutor(). Null when no
// services are set.
const ServicosTradutor *ServicosTradutorAtuais() { return g_servicos ? &*g_servicos : nullptr; }

void RemoveServicosTradutor() { g_servicos.reset(); }

// Added at the end, so earlier ones keep their priority. A second registration of the same one is
// not detected.
void RegistraClassificadorExcecao(ClassificadorExcecao classificador)
{
    g_classificadores.push_back(std::move(classificador));
}

void RegistraClassificadorDataset()
{
    // Keeps a repeated call from adding the same classifier again.
    static bool registrado = false;
    if (registrado)
        return;
    registrado = true;
    RegistraClassificadorExcecao([](const std::exception &e) {
        // Tested before the dataset error, so an abort stays silent even if it is a dataset error
        // as well.
        if (dynamic_cast<const orb::ds::EAbort *>(&e))
            return ClasseExcecao::Abortar;
        if (dynamic_cast<const orb::ds::DataSetError *>(&e))
            return ClasseExcecao::BancoDados;
        return ClasseExcecao::Outra;
    });
}

void InstalaTratamentoExcecao() { g_tratador = AppException; }

void DefineTratadorExcecao(TratadorExcecao tratador) { g_tratador = tratador; }

// Does not answer null, so the result can be called directly, even before any handler was
// installed.
TratadorExcecao TratadorExcecaoAtual() { return g_tratador ? g_tratador : AppException; }

void AppException(QObject *, std::exception_ptr E) { trata(Variante::App, E); }

void TrataExcecaoDm(QObject *, std::exception_ptr E) { trata(Variante::Dm, E); }

void TraduzErroIB(const FbError &E) { traduzCodigo(Variante::App, E); }

void TraduzErroIBDm(const FbError &E) { traduzCodigo(Variante::Dm, E); }

void TrataExcecao(QObject *Sender, std::exception_ptr E)
{
    // A handler set by DefineTratadorExcecao may itself throw. OrbApplication calls this from
    // within event delivery, where an exception must not run on into Qt's loop, so it is dropped
    // here.
    try {
        TratadorExcecaoAtual()(Sender, E);
    } catch (...) {
    }
}

// True means f ran to its end; false means it raised and the handler in force has already dealt
// with it. An empty f raises bad_function_call, which AppException reports as an internal error.
bool ExecutaProtegido(const std::function<void()> &f, QObject *Sender)
{
    try {
        f();
        return true;
    } catch (...) {
        TrataExcecao(Sender, std::current_exception());
        return false;
    }
}

// Works from a text alone, with no exception at hand. Apart from the full disk, which ends it at
// once, the tests do not exclude each other: a text with both FK_ and PK_ raises two boxes, one
// after the other. Both ways out answer true.
bool TrataErroBanco(const QString &texto)
{
    const QString m = texto.toUpper();
    bool casou = false;
    auto caixa = [&](const QString &t, const QString &titulo, unsigned icone, MsgOwner dono) {
        // Set before the box is tried, so one that fails to show still counts and does not call up
        // the general message at the end.
        casou = true;
        try {
            dialogs().processEvents();
            MessageBox(t, titulo, icone, dono);
        } catch (...) {
        }
    };
    // MsgOwner::None gives the box no parent, and QtDialogs then keeps it above the other windows;
    // the warnings of the next helper belong to the application window instead.
    auto erro = [&](const QString &t) { caixa(t, QStringLiteral("Erro"), MB_ICONERROR, MsgOwner::None); };
    auto atencao = [&](const QString &t) { caixa(t, kAtencao, MB_ICONWARNING, MsgOwner::Application); };

    if (const QString cheio = TextoDiscoCheio(texto); !cheio.isEmpty()) {
        erro(cheio);
        return true;
    }

    // All four fragments must be in the text, since one alone could belong to another constraint.
    if (m.contains(QStringLiteral("UNQ1_DESCON_DETALHE")) && m.contains(QStringLiteral("_RECEIT_DESCON_DETALHE"))
        && m.contains(QStringLiteral("_DESCSUB")) && m.contains(QStringLiteral("_SUBORD"))) {
        // Only whether there is a value matters, not what it holds: the empty string says the
        // balance is controlled by detail. nullopt, for a setting that is off or could not be
        // read, adds no box, and the tests below still see the text.
        const auto controla = consultaSeparada([](orb::db::Connection &c) -> std::optional<QString> {
            auto valor = [&](const char *parametro) {
                return c
                    .scalar(
                        QStringLiteral(
                            "SELECT A.VALOR FROM CONFIG_NUVE A WHERE A.MODULO = 'DAZARU' AND A.PARAMETRO = :PARAMETRO ")
                            + filtroEntidade(),
                        {{QStringLiteral("PARAMETRO"), QString::fromLatin1(parametro)}})
                    .toString()
                    .trimmed();
            };
            // One setting is enough: "N" or "ME" in the first or "N" in the second. The values
            // were trimmed, so padding spaces do not spoil the comparison.
            const QString detalhe = valor("RECEITA_DETALHE");
            const QString desconto = valor("CTA_PAG_DESCO");
            if (detalhe == u"N" || detalhe == u"ME" || desconto == u"N")
                return QString();
            return std::nullopt;
        });
        if (controla)
            atencao(
                QStringLiteral(
                    "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                    "Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
                    "Detalhamento da Ficha de Receita. \r\r"
                    "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\r"
                    "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir data de "
                    "encerramento. \r\r"
                    "Descrição do problema: \r")
                + texto);
    }
    // The engine's English lines give way to the system's text.
    const QString concorrencia = TextoConcorrencia(texto);
    // TextoConcorrencia knows deadlocks too, so this test comes first: a deadlock gets the longer
    // warning with that text at its end, and other conflicts get the text alone.
    if (m.contains(QStringLiteral("DEADLOCK")))
        atencao(QStringLiteral("Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o "
                               "problema entre em contato com seu representante ou suporte técnico, informando o "
                               "problema abaixo.\r\rDescrição do problema: \r")
                + concorrencia);
    else if (!concorrencia.isEmpty())
        erro(concorrencia);
    if (m.contains(QStringLiteral("VALOR_MENOR_ANULADO")))
        erro(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido "
                            "já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
             + trecho(texto, QStringLiteral("VALOR_MENOR_ANULADO")));
    // Foreign and primary keys are recognised by the prefix in the constraint's name, so this
    // depends on the database naming them FK_ and PK_.
    if (m.contains(QStringLiteral("FK_")))
        erro(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar "
                            "ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
             + trecho(texto, QStringLiteral("FK_")));
    if (m.contains(QStringLiteral("UNIQUE INDEX")) || m.contains(QStringLiteral("PK_")))
        erro(QStringLiteral(
                 "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r")
             + m);
    if (temCaractereRecusado(texto))
        atencao(caractereRecusado(texto));
    if (m.contains(QStringLiteral("MUST HAVE A VALUE")))
        erro(QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"));
    if (m.contains(QStringLiteral("COLUMN UNKNOWN")))
        erro(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização "
                            "do DUREDE...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo "
                            "Não Encontrado:")
             + m);
    // Written in capitals because m is; toUpper() raises accented letters as well, so "operação"
    // matches.
    if (m.contains(QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || m.contains(QStringLiteral("FALHA CATASTRÓFICA"))) {
        // A lock in force gives a text with its user and message; no row, or no "S", gives back
        // the original text. If the read fails there is no value and no box, and the general
        // message at the end takes over unless an earlier test has matched.
        const auto bloqueio = consultaSeparada([&](orb::db::Connection &c) -> std::optional<QString> {
            // The lock of the client at work, on a database of several clients.
            const orb::db::ResultSet r =
                c.query(QStringLiteral("SELECT C.BLOQBANCO, C.BLOQNOME, C.BLOQMSG FROM CADCLI C")
                        + (g_servicos && g_servicos->filtroEntidade ? orb::db::ClientCondition(
                               g_servicos->filtroEntidade(QStringLiteral("C"), QStringLiteral("WHERE")))
                                                                    : orb::db::ClientCondition()));
            if (r.isEmpty() || r.value(0, QStringLiteral("BLOQBANCO")).toString().trimmed() != u"S")
                return texto;
            return QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                                  "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ")
                   + r.value(0, QStringLiteral("BLOQNOME")).toString() + u'\r' + QStringLiteral("Mensagem do usuário: ")
                   + r.value(0, QStringLiteral("BLOQMSG")).toString() + QStringLiteral("\r\r") + QStringLiteral("Erro:")
                   + texto;
        });
        if (bloqueio)
            erro(*bloqueio);
    }
    // A text that no test recognised is still shown, whole.
    if (!casou)
        erro(QStringLiteral("Ocorreram Problemas...\r") + texto);
    return true;
}
