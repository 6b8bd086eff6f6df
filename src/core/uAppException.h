#pragma once
// Error translation. No form guards its own database work: exceptions go to
// one handler, which turns the engine's codes and the framework's English
// messages into Portuguese boxes (through Dialogs) and reconnects the year's
// database when its connection was lost. TrataErroBanco does the same for
// the post and update errors of datasets.

#include "platform/db/FbError.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace orb::db {
class Connection;
}

// What the translator asks of the central module; it sets them once its year
// connection exists and clears them when it goes.
struct ServicosTradutor {
    // The configured login: masked wherever it appears in what is shown.
    std::function<QString()> usuario;
    std::function<QString()> senha;
    // Closes and reopens the year's connection (its opening handler runs
    // again, showing nothing). Empty when the connection is back; else the
    // opening handler's message for a database it cannot reach, which the
    // translator shows once before the program ends.
    std::function<QString()> reconecta;
    // A new connection to the year's database with the same login, connected.
    std::function<std::unique_ptr<orb::db::Connection>()> conexaoSeparada;
    // The current client's filter, FiltroEntidade(alias, connector).
    std::function<QString(const QString &, const QString &)> filtroEntidade;
};
void DefineServicosTradutor(const ServicosTradutor &servicos);
// The services in force, or none (the reconnection of ConexaoPerdida.h uses them).
const ServicosTradutor *ServicosTradutorAtuais();
// The text with the configured login and password masked.
QString MascaraSegredos(QString texto);
void RemoveServicosTradutor();

// How the translator counts an exception of a layer above the platform's base
// types (the dataset layer registers its errors as database errors and its
// silent stop as Abortar).
enum class ClasseExcecao { Outra, BancoDados, Abortar };
using ClassificadorExcecao = std::function<ClasseExcecao(const std::exception &)>;
void RegistraClassificadorExcecao(ClassificadorExcecao classificador);
// The dataset layer's: its errors are database errors, its EAbort a silent
// stop. Registered once, however often it is called.
void RegistraClassificadorDataset();

// The handler in force is the last one assigned.
using TratadorExcecao = void (*)(QObject *Sender, std::exception_ptr E);
void InstalaTratamentoExcecao(); // AppException
void DefineTratadorExcecao(TratadorExcecao tratador);
TratadorExcecao TratadorExcecaoAtual();

// The application-wide handler and the central module's twin (plainer
// messages, no parameter list). Neither lets an exception escape.
void AppException(QObject *Sender, std::exception_ptr E);
void TrataExcecaoDm(QObject *Sender, std::exception_ptr E);
// The engine-code table; a code outside it gets a box with the code and text.
void TraduzErroIB(const orb::db::FbError &E);
void TraduzErroIBDm(const orb::db::FbError &E);
// The boxes for a dataset's post or update error text; always true.
bool TrataErroBanco(const QString &texto);
// For the engine's refusal to store a character, the Portuguese text that
// names the field and the character when the message carries them; empty
// for any other message.
QString TextoCaractereRecusado(const QString &mensagem);
// For the engine's and the dataset layer's words about another user's work
// on the same row (a row gone or changed, an update conflict, a deadlock), the
// system's own text; empty for any other message.
QString TextoConcorrencia(const QString &mensagem);
// For a record another user holds past the wait: what is held (the table by
// the name the user knows it, when known, and the record as the window
// names it) and what to do.
QString TextoRegistroPreso(const QString &tabela, const QString &registro = {});
// The same for an exception that is such a wait's end; empty for any other.
QString TextoRegistroPresoDe(const std::exception &e);

// Hands an exception to the handler in force; never throws.
void TrataExcecao(QObject *Sender, std::exception_ptr E);
// Runs f; what it raises goes to the handler in force. False when it raised.
bool ExecutaProtegido(const std::function<void()> &f, QObject *Sender = nullptr);
