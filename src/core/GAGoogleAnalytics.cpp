/*
 * Reports program use as GET requests to a configured collection address. A public call such as
 * Event fills a THit and passes it through despacha and the invoker to inicia, which starts one
 * worker thread per hit; there the hit gathers the common parameters and SendRequest waits for the
 * reply. Callers therefore never wait for the network, and failures on the worker are swallowed.
 * The client's properties are shared between threads under its mutex, and its destructor waits for
 * the workers, which hold a plain pointer to it.
 */
#include "core/GAGoogleAnalytics.h"

#include "core/Caminhos.h"
#include "core/FuncoesGerais.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace {

const QString kSecao = QStringLiteral("analytics");
const QString kIni = QStringLiteral("NUVE.INI");
// The measurement id when the settings give none (the service's id form).
const QString kIdPadrao = QStringLiteral("G-ORBQZ00000");

// Counts the hits of all clients in the process; atomic because workers lower it while callers
// raise it.
std::atomic<int> g_ativos{0};

QString &CidadeCliente()
{
    static QString s;
    return s;
}
QString &EstadoCliente()
{
    static QString s;
    return s;
}

qint64 Agora() { return QDateTime::currentSecsSinceEpoch(); }

enum class Tipo { Evento, Excecao, PageView, ScreenView, FirstVisit };

// One hit: its values are copied in, its request runs on a worker thread.
class THit : public ICommand {
public:
    THit(TGoogleAnalytics *client, Tipo tipo) : m_client(client), m_tipo(tipo) {}
    // Runs on the worker, so the common parameters are those in force when the thread gets here,
    // not when the hit was made. Pairs put in params keep their names in the query; those in body
    // get the "ep." prefix in SendRequest.
    void Execute() override
    {
        TParametros params, body;
        m_client->PrepareParams(params);
        switch (m_tipo) {
        case Tipo::Evento:
            params << qMakePair(QStringLiteral("en"), action);
            body = eventParams;
            break;
        case Tipo::Excecao:
            params << qMakePair(QStringLiteral("en"), QStringLiteral("error"));
            body << qMakePair(QStringLiteral("description"), description)
                 << qMakePair(QStringLiteral("fatal"), fatal ? QStringLiteral("-1") : QStringLiteral("0"));
            break;
        case Tipo::PageView:
        case Tipo::FirstVisit:
            params << qMakePair(QStringLiteral("en"),
                                m_tipo == Tipo::PageView ? QStringLiteral("page_view") : QStringLiteral("first_visit"))
                   << qMakePair(QStringLiteral("dl"), page) << qMakePair(QStringLiteral("dt"), title);
            break;
        case Tipo::ScreenView:
            params << qMakePair(QStringLiteral("en"), QStringLiteral("screen_view"));
            body << qMakePair(QStringLiteral("app_name"), m_client->AppInfo().AppName())
                 << qMakePair(QStringLiteral("screen_name"), screenName);
            break;
        }
        m_client->SendRequest(params, body);
    }

    QString action, description, page, title, screenName, documentHostName;
    TParametros eventParams;
    bool fatal = false;

private:
    TGoogleAnalytics *m_client;
    Tipo m_tipo;
};

} // namespace

// Handed out by reference for the program to fill in; GoogleAnalyticsInstance copies it into the
// client on each call.
QString &UsuarioAnalytics()
{
    static QString s;
    return s;
}

// The client reads these two only in its constructor, so they must be set before the first
// GoogleAnalyticsInstance call to have effect.
void DefineLocalAnalytics(const QString &cidade, const QString &estado)
{
    CidadeCliente() = cidade;
    EstadoCliente() = estado;
}

// --- invoker ---------------------------------------------------------------------

TGoogleAnalyticsInvoker &TGoogleAnalyticsInvoker::Add(ICommandPtr command)
{
    m_commands.push_back(std::move(command));
    return *this;
}

// The invoker may be gone before the hits finish: each thread keeps its own shared reference to
// its command.
void TGoogleAnalyticsInvoker::Execute(TGoogleAnalytics &client)
{
    for (auto &c : m_commands)
        client.inicia(c);
}

// --- application info ------------------------------------------------------------

#define GA_SETTER(Name)                                                                                                \
    TGoogleAppInfo &TGoogleAppInfo::Name(const QString &v)                                                             \
    {                                                                                                                  \
        std::lock_guard g(m);                                                                                          \
        F##Name = v;                                                                                                   \
        return *this;                                                                                                  \
    }
// Each setter stores under the object's lock, since workers read these fields, and returns the
// object for chaining.
GA_SETTER(AppName)
GA_SETTER(AppVersion)
GA_SETTER(AppID)
GA_SETTER(AppInstalerID)
GA_SETTER(AppLicense)
GA_SETTER(AppEdition)
#undef GA_SETTER

TGoogleAppInfo &TGoogleAppInfo::PrepareParams(TParametros &params)
{
    std::lock_guard g(m);
    params << qMakePair(QStringLiteral("an"), FAppName + u' ' + FAppVersion);
    return *this;
}

// --- client ----------------------------------------------------------------------

TGoogleAnalytics::TGoogleAnalytics(const QString &propertyId, const QString &userId) : FTid(propertyId), FUid(userId)
{
    IniFile ini(RetornaDiretorioIni(kIni) + kIni);
    auto *rng = QRandomGenerator::global();
    // Ten digits, the first 1 to 7 and the others 0 to 8 because the upper bound is excluded, for
    // example 4071582360; a dot and the start second follow. The id is not stored, so each new
    // client object gets another.
    QString cid = QString::number(rng->bounded(1, 8));
    for (int i = 0; i < 9; ++i)
        cid += QString::number(rng->bounded(0, 9));
    FSessao = Agora();
    FCid = cid + u'.' + QString::number(FSessao);

    FPlataforma = QSysInfo::productType();
    FVersaoPlataforma = QSysInfo::productVersion();
    FArquitetura = QSysInfo::currentCpuArchitecture();
    // A console or core application has no screen; resolution and depth then stay empty.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()); app && app->primaryScreen()) {
        const QScreen *s = app->primaryScreen();
        FResolucao = QStringLiteral("%1x%2").arg(s->size().width()).arg(s->size().height());
        FProfundidade = QString::number(s->depth()) + QStringLiteral("-bits");
    }

    // The first run stores the default, and from then on the stored value wins, even if the
    // program passes another city or state. A failure of the settings file gives an empty text.
    const auto leOuGrava = [&](const QString &chave, const QString &padrao) {
        try {
            if (!ini.valueExists(kSecao, chave))
                ini.writeString(kSecao, chave, padrao);
            return ini.readString(kSecao, chave, padrao);
        } catch (...) {
            return QString();
        }
    };
    FCidade = leOuGrava(QStringLiteral("cidade"), CidadeCliente());
    FRegiao = leOuGrava(QStringLiteral("estado"), EstadoCliente());
    FPais = leOuGrava(QStringLiteral("pais"), QStringLiteral("Brasil"));
    try {
        // A missing key marks the first visit and is written as "N", so the next run is not one.
        // Storing "S" makes every later start count as a first visit, as the key is not written
        // again.
        if (!ini.valueExists(kSecao, QStringLiteral("first_open"))) {
            ini.writeString(kSecao, QStringLiteral("first_open"), QStringLiteral("N"));
            FPrimeiraVisita = true;
        } else {
            FPrimeiraVisita = ini.readString(kSecao, QStringLiteral("first_open")).trimmed() == u"S";
        }
    } catch (...) {
        FPrimeiraVisita = true;
    }
    // No endpoint, no hit: the collection host is a setting, empty by default.
    const QString base = ini.readString(kSecao, QStringLiteral("endpoint")).trimmed();
    FUrl = base.isEmpty() ? QString() : base + kCaminhoColeta;
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    // Raised before waiting: hits not yet sent give up, and those waiting for a reply notice it at
    // their next 50 ms check.
    FEncerrando = true;
    std::vector<QThread *> threads;
    {
        std::lock_guard g(m);
        // The list is taken out under the lock but waited for outside it. Workers need the same
        // mutex to read the properties, so waiting while holding it would deadlock.
        threads.swap(FThreads);
    }
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
}

#define GA_PROP(Get, Field)                                                                                            \
    QString TGoogleAnalytics::Get() const                                                                              \
    {                                                                                                                  \
        std::lock_guard g(m);                                                                                          \
        return Field;                                                                                                  \
    }                                                                                                                  \
    TGoogleAnalytics &TGoogleAnalytics::Get(const QString &v)                                                          \
    {                                                                                                                  \
        std::lock_guard g(m);                                                                                          \
        Field = v;                                                                                                     \
        return *this;                                                                                                  \
    }
// Each line makes a getter that copies under the lock and a chaining setter, so a worker can read
// a property while the program changes it.
GA_PROP(GooglePropertyID, FTid)
GA_PROP(ClienteID, FCid)
GA_PROP(UserID, FUid)
GA_PROP(URL, FUrl)
#undef GA_PROP

int TGoogleAnalytics::HitsAtivos() { return g_ativos.load(); }

// Counts only this client's unfinished threads; finished ones can stay in the list until the next
// hit clears them.
int TGoogleAnalytics::HitsEmAndamento() const
{
    std::lock_guard g(m);
    int n = 0;
    for (QThread *t : FThreads)
        n += t->isFinished() ? 0 : 1;
    return n;
}

void TGoogleAnalytics::limpaTerminados()
{
    std::lock_guard g(m);
    for (auto it = FThreads.begin(); it != FThreads.end();) {
        // The wait covers the short time between the finished mark and the real end of the thread,
        // since deleting a QThread that still runs aborts the program.
        if ((*it)->isFinished()) {
            (*it)->wait();
            delete *it;
            it = FThreads.erase(it);
        } else {
            ++it;
        }
    }
}

void TGoogleAnalytics::inicia(ICommandPtr command)
{
    limpaTerminados();
    // Raised before the thread exists, so the count includes hits that have not begun to run.
    ++g_ativos;
    // The lambda copies the shared pointer, which keeps the hit alive for the thread's life.
    // Everything is caught because an exception leaving a thread's function would end the program.
    QThread *t = QThread::create([command] {
        try {
            command->Execute();
        } catch (...) {
        }
        --g_ativos;
    });
    {
        std::lock_guard g(m);
        // Listed before it starts, so the destructor can find and wait for every running worker.
        FThreads.push_back(t);
    }
    t->start();
}

void TGoogleAnalytics::despacha(ICommandPtr command)
{
    // Tested on the caller's thread: a blank measurement id throws to the caller, unlike the
    // network errors on the worker.
    if (GooglePropertyID().trimmed().isEmpty())
        throw std::runtime_error("Google Property ID \"TID\" não informado!");
    TGoogleAnalyticsInvoker().Add(std::move(command)).Execute(*this);
    FUltimoHit = Agora();
}

TGoogleAnalytics &TGoogleAnalytics::Event(const QString &action, const TParametros &params)
{
    auto h = std::make_shared<THit>(this, Tipo::Evento);
    h->action = action;
    h->eventParams = params;
    // The fields must be complete by now, as the worker may read them as soon as it is dispatched.
    despacha(h);
    return *this;
}

TGoogleAnalytics &TGoogleAnalytics::Exception(const QString &description, bool fatal)
{
    auto h = std::make_shared<THit>(this, Tipo::Excecao);
    h->description = description;
    h->fatal = fatal;
    despacha(h);
    return *this;
}

TGoogleAnalytics &TGoogleAnalytics::ScreenView(const QString &screenName)
{
    auto h = std::make_shared<THit>(this, Tipo::ScreenView);
    h->screenName = screenName;
    despacha(h);
    return *this;
}

TGoogleAnalytics &TGoogleAnalytics::PageView(const QString &page, const QString &title)
{
    return pagina(int(Tipo::PageView), page, title);
}

TGoogleAnalytics &TGoogleAnalytics::FirstVisit(const QString &page, const QString &title)
{
    return pagina(int(Tipo::FirstVisit), page, title);
}

// The kind travels as an int because Tipo exists only in this file's unnamed namespace; the
// callers pass PageView or FirstVisit.
TGoogleAnalytics &TGoogleAnalytics::pagina(int tipo, const QString &page, const QString &title)
{
    auto h = std::make_shared<THit>(this, Tipo(tipo));
    h->documentHostName = FAppInfo.AppName();
    h->page = page;
    h->title = title;
    despacha(h);
    return *this;
}

TGoogleAnalytics &TGoogleAnalytics::FormOpen(const QString &formName) { return PageView(formName, QString()); }

TGoogleAnalytics &TGoogleAnalytics::StartSession(const QString &page, const QString &title)
{
    Event(QStringLiteral("session_start"),
          {qMakePair(QStringLiteral("user_city"), FCidade), qMakePair(QStringLiteral("user_region"), FRegiao),
           qMakePair(QStringLiteral("user_country"), FPais),
           qMakePair(QStringLiteral("app_version"), FAppInfo.AppVersion()),
           qMakePair(QStringLiteral("user_login"), UserID())});
    // Sent at most once per client. The flag falls only after the dispatch, so an exception there
    // leaves the first visit still to be reported.
    if (FPrimeiraVisita) {
        FirstVisit(page, title);
        FPrimeiraVisita = false;
    }
    return *this;
}

TGoogleAnalytics &TGoogleAnalytics::EndSession()
{
    Event(QStringLiteral("session_end"), {});
    // Must follow the event, whose dispatch has just set this to the current time. At 0, the clock
    // is ahead of it until the next dispatch.
    FUltimoHit = 0;
    return *this;
}

TGoogleAnalytics &TGoogleAnalytics::PrepareParams(TParametros &p)
{
    // Raised once per hit, so "seg" numbers the hits in the order their workers arrive here, which
    // may differ from the order of the calls.
    const qint64 seg = ++FContador;
    const QString uid = UserID();
    p << qMakePair(QStringLiteral("v"), QStringLiteral("2")) << qMakePair(QStringLiteral("tid"), GooglePropertyID())
      << qMakePair(QStringLiteral("cid"), ClienteID());
    if (!uid.isEmpty())
        p << qMakePair(QStringLiteral("uid"), uid);
    // The platform, screen and place values are filled in by the constructor, before a worker can
    // exist, and are read here without the lock.
    p << qMakePair(QStringLiteral("ul"), QStringLiteral("pt-br")) << qMakePair(QStringLiteral("sr"), FResolucao)
      << qMakePair(QStringLiteral("uap"), FPlataforma) << qMakePair(QStringLiteral("uapv"), FVersaoPlataforma)
      << qMakePair(QStringLiteral("uapa"), FArquitetura);
    FAppInfo.PrepareParams(p);
    p << qMakePair(QStringLiteral("ds"), QStringLiteral("app"))
      << qMakePair(QStringLiteral("geoid"), FCidade + u',' + FRegiao + u',' + FPais)
      << qMakePair(QStringLiteral("de"), QStringLiteral("UTF-8")) << qMakePair(QStringLiteral("sd"), FProfundidade)
      << qMakePair(QStringLiteral("gtm"), QStringLiteral("2oeb90"))
      << qMakePair(QStringLiteral("uaw"), QStringLiteral("0")) << qMakePair(QStringLiteral("_s"), QStringLiteral("1"))
      << qMakePair(QStringLiteral("sid"), QString::number(FSessao))
      << qMakePair(QStringLiteral("sct"), QStringLiteral("1")) << qMakePair(QStringLiteral("seg"), QString::number(seg))
      << qMakePair(QStringLiteral("_ee"), QStringLiteral("1"))
      << qMakePair(QStringLiteral("_ss"), Agora() > FUltimoHit.load() ? QStringLiteral("1") : QStringLiteral("0"));
    return *this;
}

bool TGoogleAnalytics::EstaOnline()
{
    // Only the state known as disconnected counts as offline.
    const QNetworkInformation *ni = QNetworkInformation::instance();
    // With no network information backend loaded the instance is null, and the client counts as
    // online.
    return !ni || ni->reachability() != QNetworkInformation::Reachability::Disconnected;
}

// Blocks its thread until the request ends, so it belongs on a worker and not on the window's
// thread.
TGoogleAnalytics &TGoogleAnalytics::SendRequest(const TParametros &params, const TParametros &body)
{
    const QString endereco = URL();
    const QString uid = UserID().trimmed();
    // The hit is dropped silently when the client is closing, no endpoint is set, the machine is
    // offline, or the user is blank or MASTER. Hits made before the login is known are therefore
    // not sent.
    if (FEncerrando || endereco.isEmpty() || !EstaOnline() || uid.isEmpty() || uid == u"MASTER")
        return *this;
    QUrl url(endereco);
    QUrlQuery query;
    for (const auto &p : params)
        query.addQueryItem(p.first, p.second);
    // An exception's text, for example, leaves as "ep.description".
    for (const auto &b : body)
        query.addQueryItem(QStringLiteral("ep.") + b.first, b.second);
    // Replaces any query the configured address already had.
    url.setQuery(query);

    QNetworkRequest req(url);
    const QString app = FAppInfo.AppName(), versao = FAppInfo.AppVersion();
    const QList<QPair<QByteArray, QString>> headers{
        {"authority", url.host()},
        {"accept", QStringLiteral("*/*")},
        {"accept-language", QStringLiteral("pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7")},
        {"sec-ch-ua", QStringLiteral("\"%1\";v=\"%2\"").arg(app, versao)},
        {"sec-ch-ua-mobile", QStringLiteral("?0")},
        {"sec-ch-ua-platform", QStringLiteral("\"Linux\"")},
        {"sec-fetch-mode", QStringLiteral("no-cors")},
        {"sec-fetch-site", QStringLiteral("cross-site")},
    };
    for (const auto &h : headers)
        req.setRawHeader(h.first, h.second.toUtf8());
    // Without progress for 15 seconds Qt aborts the reply, which also emits finished and so ends
    // the loop below.
    req.setTransferTimeout(15000);

    // Created here because a manager must be used in the thread it belongs to, and this thread has
    // no running event loop to deliver its signals. The reply is the manager's child and goes with
    // it.
    QNetworkAccessManager nam;
    QEventLoop loop;
    QNetworkReply *reply = nam.get(req);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The client going away cancels the request.
    QTimer vigia;
    // The destructor only sets a flag, so it is polled here; the abort runs in the reply's own
    // thread and emits finished, which quits the loop.
    QObject::connect(&vigia, &QTimer::timeout, &loop, [&] {
        if (FEncerrando)
            reply->abort();
    });
    vigia.start(50);
    // For a reply already finished the signal would not come again, and the loop would not return.
    if (!reply->isFinished())
        loop.exec();
    return *this; // the answer is not read; errors are swallowed
}

// --- the process's client ----------------------------------------------------------

namespace {

std::shared_ptr<TGoogleAnalytics> &Unica()
{
    static std::shared_ptr<TGoogleAnalytics> one;
    return one;
}

} // namespace

std::shared_ptr<TGoogleAnalytics> GoogleAnalyticsInstance()
{
    auto &one = Unica();
    // After FinalizaGoogleAnalytics the next call builds a new client, with a new client id and
    // session.
    if (!one) {
        const QString id = IniFile(RetornaDiretorioIni(kIni) + kIni)
                               .readString(kSecao, QStringLiteral("measurement_id"), kIdPadrao)
                               .trimmed();
        one = std::make_shared<TGoogleAnalytics>(id, QString());
        // Ended before the application object goes.
        qAddPostRoutine([] { FinalizaGoogleAnalytics(); });
    }
    // Renewed on every call, so a user who logs in after the client was made is in the hits that
    // follow. The empty title makes TituloComVersao return the version alone.
    one->AppInfo().AppName(QString::fromLatin1(kNomeAplicacaoAnalytics)).AppVersion(TituloComVersao(QString()));
    try {
        one->UserID(UsuarioAnalytics());
    } catch (...) {
        one->UserID(QString());
    }
    return one;
}

// Drops the process's own reference; the destructor, with its wait for the workers, runs when the
// last holder of the shared pointer lets go.
void FinalizaGoogleAnalytics() { Unica().reset(); }
