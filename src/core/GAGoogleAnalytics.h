#pragma once
// A small client of the usage-analytics collection service: page views,
// screen views, events, errors, the first visit and the session's start and
// end, each sent as an HTTP GET on a short-lived thread of its own. Nothing
// leaves the machine without a collection endpoint (a setting, empty by
// default) and a user identity other than "MASTER"; no failure reaches the
// user. The client waits for (or cancels) its hits before it goes away.

#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QThread;
class TGoogleAnalytics;

using TParametros = QList<QPair<QString, QString>>;

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};
using ICommandPtr = std::shared_ptr<ICommand>;

class TGoogleAnalyticsInvoker {
public:
    TGoogleAnalyticsInvoker &Add(ICommandPtr command);
    // One worker thread per command, registered with the client; no wait.
    void Execute(TGoogleAnalytics &client);

private:
    std::vector<ICommandPtr> m_commands;
};

class TGoogleAppInfo {
public:
    QString AppName() const { return FAppName; }
    TGoogleAppInfo &AppName(const QString &v);
    QString AppVersion() const { return FAppVersion; }
    TGoogleAppInfo &AppVersion(const QString &v);
    QString AppID() const { return FAppID; }
    TGoogleAppInfo &AppID(const QString &v);
    QString AppInstalerID() const { return FAppInstalerID; }
    TGoogleAppInfo &AppInstalerID(const QString &v);
    QString AppLicense() const { return FAppLicense; }
    TGoogleAppInfo &AppLicense(const QString &v);
    QString AppEdition() const { return FAppEdition; }
    TGoogleAppInfo &AppEdition(const QString &v);
    // "an": name and version.
    TGoogleAppInfo &PrepareParams(TParametros &params);

private:
    mutable std::mutex m;
    QString FAppName, FAppVersion, FAppID, FAppInstalerID, FAppLicense, FAppEdition;
};

class TGoogleAnalytics {
public:
    // Reads (and on first creation writes) section "analytics" of the
    // settings file.
    TGoogleAnalytics(const QString &propertyId, const QString &userId);
    ~TGoogleAnalytics(); // cancels and joins the hits still running

    QString GooglePropertyID() const;
    TGoogleAnalytics &GooglePropertyID(const QString &v);
    QString ClienteID() const;
    TGoogleAnalytics &ClienteID(const QString &v);
    QString UserID() const;
    TGoogleAnalytics &UserID(const QString &v);
    QString SystemPlatform() const { return FPlataforma; }
    QString ScreenResolution() const { return FResolucao; }
    QString URL() const;
    TGoogleAnalytics &URL(const QString &v);
    TGoogleAppInfo &AppInfo() { return FAppInfo; }
    bool FirstVisitFlag() const { return FPrimeiraVisita; }

    // The hits: each raises "Google Property ID \"TID\" não informado!"
    // without a property id and otherwise returns at once.
    TGoogleAnalytics &Event(const QString &action, const TParametros &params);
    TGoogleAnalytics &Exception(const QString &description, bool fatal);
    TGoogleAnalytics &ScreenView(const QString &screenName);
    TGoogleAnalytics &PageView(const QString &page, const QString &title);
    TGoogleAnalytics &FirstVisit(const QString &page, const QString &title);
    TGoogleAnalytics &FormOpen(const QString &formName);
    TGoogleAnalytics &StartSession(const QString &page, const QString &title);
    TGoogleAnalytics &EndSession();

    // The parameters every hit carries, in their order (counts the hit).
    TGoogleAnalytics &PrepareParams(TParametros &params);
    // Sends the hit unless offline, without identity or endpoint.
    TGoogleAnalytics &SendRequest(const TParametros &params, const TParametros &body);

    // Worker threads of this client still running.
    int HitsEmAndamento() const;
    // Threads of every client still running (none once they are gone).
    static int HitsAtivos();
    // Connectivity probe; answers true when the machine's state is unknown.
    static bool EstaOnline();

    // The parts of the endpoint's address after the host.
    static inline const QString kCaminhoColeta = QStringLiteral("/g/collect");

private:
    friend class TGoogleAnalyticsInvoker;
    void inicia(ICommandPtr command);
    void despacha(ICommandPtr command);
    TGoogleAnalytics &pagina(int tipo, const QString &page, const QString &title);
    void limpaTerminados();

    mutable std::mutex m;
    QString FTid, FCid, FUid, FUrl;
    QString FPlataforma, FVersaoPlataforma, FArquitetura, FResolucao, FProfundidade;
    QString FCidade, FRegiao, FPais;
    bool FPrimeiraVisita = false;
    qint64 FSessao = 0;
    std::atomic<qint64> FContador{0};
    std::atomic<qint64> FUltimoHit{0};
    std::atomic<bool> FEncerrando{false};
    TGoogleAppInfo FAppInfo;
    std::vector<QThread *> FThreads;
};

// The one client of the process, made on first use; the application's name
// and version and the user identity are set on every call.
std::shared_ptr<TGoogleAnalytics> GoogleAnalyticsInstance();
// Ends the client (its hits cancelled and joined); the next call makes a new one.
void FinalizaGoogleAnalytics();

// The user identity the hits carry; nothing in the program sets it.
QString &UsuarioAnalytics();
// The client's city and state for the settings' first write (the start-up
// sets them once the client context exists).
void DefineLocalAnalytics(const QString &cidade, const QString &estado);

inline constexpr const char *kNomeAplicacaoAnalytics = "ORBQZ";
