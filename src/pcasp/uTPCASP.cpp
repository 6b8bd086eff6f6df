/*
 * Answers how a state's chart of accounts behaves in a given year: code lengths, masks, source
 * filters, movement checks and the formatting of classifications. State tables come from a JSON
 * resource that is read once and kept, and a state's position in them serves as its TPCASPUF
 * ordinal. The TPCASP constructor takes state, year, client and data access and settles which
 * state's plan, revenue and expense rows apply, "SP" standing in where the standard chart is used.
 * Later answers build on those fields. Queries go through the data access, to the PCASP data or to
 * the client's own.
 */
#include "pcasp/uTPCASP.h"

#include "core/ClasseCadcli.h"

#include "pcasp/ContaCorrente.h"
#include "pcasp/DadosPCASP.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <array>
#include <map>
#include <stdexcept>
#include <typeinfo>
#include <vector>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stands before orb::pcasp
// opens.
static void initRegrasResource() { Q_INIT_RESOURCE(pcasp_regras); }

namespace orb::pcasp {

// The reference stays valid after further documents are read, because std::map does not move its
// elements on insertion. A failed read throws before anything is stored, so the next call tries
// again.
const QJsonObject &DocumentoDeDados(const QString &nome)
{
    // Read on first use, on the main thread.
    static std::map<QString, QJsonObject> lidos;
    if (auto it = lidos.find(nome); it != lidos.end())
        return it->second;
    initRegrasResource();
    QFile f(QStringLiteral(":/pcasp/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error((nome + " is missing from the resources").toStdString());
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &erro);
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        throw std::runtime_error((nome + ": " + erro.errorString()).toStdString());
    return lidos.emplace(nome, d.object()).first->second;
}

namespace {

// The rows of subdesdobro and codre run parallel to ufs: index i in each belongs to the same
// state.
struct Regras {
    QStringList ufs;
    QStringList subdesdobro;               // by ordinal
    std::vector<std::array<int, 4>> codre; // by ordinal
    std::vector<std::pair<QString, QString>> filtroFonte;
    QStringList descricaoFonteRecurso;
};

// Built on the first call and then shared. If the document is rejected, the static stays
// uninitialised and the next call loads it again.
const Regras &regras()
{
    static const Regras r = [] {
        const QJsonObject o = DocumentoDeDados(QStringLiteral("pcasp_regras.json"));
        Regras x;
        for (const auto &v : o.value(u"ufs").toArray())
            x.ufs << v.toString();
        const QJsonObject sub = o.value(u"subdesdobro").toObject();
        const QJsonObject codre = o.value(u"codre").toObject();
        // Walking ufs rather than the JSON objects, whose keys have an order of their own, keeps
        // the rows aligned with the ordinals.
        for (const QString &uf : x.ufs) {
            x.subdesdobro << sub.value(uf).toString();
            const QJsonArray a = codre.value(uf).toArray();
            // A state absent from either object yields an empty text or an empty array here, so it
            // is caught at loading instead of giving wrong lengths later. The four numbers are the
            // year bands used by TCodre::ToString.
            if (a.size() != 4 || x.subdesdobro.last().isEmpty())
                throw std::runtime_error("pcasp_regras.json: incomplete row of a state");
            x.codre.push_back({a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()});
        }
        for (const auto &v : o.value(u"filtroFonte").toArray())
            x.filtroFonte.emplace_back(v[u"uf"].toString(), v[u"filtro"].toString());
        for (const auto &v : o.value(u"descricaoFonteRecurso").toArray())
            x.descricaoFonteRecurso << v.toString();
        // Positions in this list are cast to and from TPCASPUF, so a missing or extra code could
        // shift the states after it.
        if (x.ufs.size() != 27)
            throw std::runtime_error("pcasp_regras.json: the state list must hold 27 codes");
        return x;
    }();
    return r;
}

// The comparison is exact and case-sensitive: "sp" does not match "SP".
bool umDe(const QString &s, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (s == QLatin1String(c))
            return true;
    return false;
}

// A column "S"-marked; no row counts as not marked.
bool marcado(const orb::ds::ClientDataSet &cds, const char *coluna)
{
    // The active test comes first, so a closed list answers false without being asked for rows or
    // fields.
    return cds.active() && !cds.isEmpty() && cds.fieldByName(QLatin1String(coluna)).asString() == u"S";
}

// The parts of a classification as a delimited list with "." as delimiter:
// blanks also separate, and blanks around a point belong to it.
QStringList partesDelimitadas(const QString &texto)
{
    // "3.3.90 30" gives four parts and "3..90" gives "3", "" and "90". A point at the end adds no
    // part: "3." gives just "3".
    QStringList partes;
    int i = 0;
    const int n = int(texto.size());
    auto pulaBrancos = [&] {
        while (i < n && texto[i] <= u' ')
            ++i;
    };
    pulaBrancos();
    while (i < n) {
        // Each turn starts on a nonblank character and consumes at least one, either part text or
        // the point after an empty part, so the loop ends.
        const int ini = i;
        while (i < n && texto[i] > u' ' && texto[i] != u'.')
            ++i;
        partes << texto.mid(ini, i - ini);
        pulaBrancos();
        if (i < n && texto[i] == u'.') {
            ++i;
            pulaBrancos();
        }
    }
    return partes;
}

} // namespace

// Gives -1 for an unknown state; callers have to test that before casting the result to TPCASPUF.
// Lower case is accepted.
int StrToPCASPUF(const QString &uf) { return int(regras().ufs.indexOf(uf.toUpper())); }

// An ordinal outside the list gives the empty text, as do the two lookups below that also use
// value().
QString PCASPUFToStr(TPCASPUF uf) { return regras().ufs.value(int(uf)); }

int AnoDoExercicio(const QString &exercicio) { return orb::Value(exercicio).toInt(); }

QString DescricaoFonteRecurso(unsigned char value) { return regras().descricaoFonteRecurso.value(value); }

QString SubdesdobroPadrao(TPCASPUF uf) { return regras().subdesdobro.value(int(uf)); }

// ---- TCatec, TCodre

TCatec::TCatec(const QString &Value)
{
    if (Value.isEmpty())
        return;
    const QStringList p = partesDelimitadas(Value);
    QString *campos[] = {&Categoria, &Grupo, &Modalidade, &Elemento, &Desdobro};
    // The first five parts fill the fields in order and the rest are joined without points:
    // "3.3.90.30.01.05.02" gives Desdobro "01" and Subdesdobro "0502". Parts not given leave their
    // fields empty.
    for (int i = 0; i < p.size(); ++i) {
        if (i < 5)
            *campos[i] = p[i];
        else
            Subdesdobro += p[i];
    }
}

// The first four levels are written even when empty, so a lone "3" comes out as "3...". The two
// last levels appear only when filled.
QString TCatec::ToString() const
{
    QString r = Categoria + u'.' + Grupo + u'.' + Modalidade + u'.' + Elemento;
    if (!Desdobro.isEmpty())
        r += u'.' + Desdobro;
    if (!Subdesdobro.isEmpty())
        r += u'.' + Subdesdobro;
    return r;
}

// The form without points. A missing Subdesdobro is filled with the state's default: if that were
// "00", "3.3.90.30.01" would become "3390300100".
QString TCatec::ToString(TPCASPUF Uf, const QString &) const
{
    return Categoria + Grupo + Modalidade + Elemento + Desdobro
           + (Subdesdobro.isEmpty() ? SubdesdobroPadrao(Uf) : Subdesdobro);
}

QString TCodre::ToString(TPCASPUF Uf, const QString &_Exerc) const
{
    const int ano = AnoDoExercicio(_Exerc);
    // Picks the column of the state's row: up to 2017, 2018, 2019 to 2020, and 2021 onwards. 2020
    // gives 2 and 2021 gives 3.
    const int faixa = ano < 2018 ? 0 : ano == 2018 ? 1 : ano <= 2020 ? 2 : 3;
    // at() raises out_of_range for an ordinal without a row, where the text lookups above answer
    // with an empty text.
    const int n = regras().codre.at(std::size_t(Uf))[std::size_t(faixa)];
    // The points go first so that n counts digits alone; a code shorter than n is kept whole,
    // without padding.
    return QString(Codre).remove(u'.').left(n);
}

// ---- TPCASP: construction

const QString TPCASP::MsgInformarDB =
    QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!");
const QString TPCASP::CNPJFonteGrupoCodigo = QStringLiteral("18.715.383/0001-40");

// Makes a blank object for Assign to fill; it has no data access, so it cannot run queries until
// then.
TPCASP::TPCASP() = default;

// Whether PCASP is in use is not asked here: the flag set to true makes GetUtilizaPcasp query on
// its first call. The remaining state is loaded in the body, which needs the data access.
TPCASP::TPCASP(const QString &Estado, const QString &Exercicio, IPCASPDataAccessPtr DataAccess, int _DB)
    : FDataAccess(std::move(DataAccess)), FExercicio(Exercicio), FDB(_DB),
      _CdsNMSC(std::make_unique<orb::ds::ClientDataSet>()), FEstado(Estado), FCunsultaUtilizaPcasp(true)
{
    if (!FDataAccess)
        throw std::invalid_argument("TPCASP needs a data access");

    // A negative number means no client was named. That is accepted only while the table holds at
    // most one client, since rows of several clients could not be told apart.
    if (_DB < 0) {
        // Every client row counts, a CGC left empty too.
        auto cds =
            Dados(QStringLiteral("select count(*) from cadcli /* todos os clientes: quantos clientes a base tem */"));
        if (!cds->isEmpty() && cds->field(0).asInteger() > 1)
            throw std::runtime_error(MsgInformarDB.toStdString());
    }

    {
        auto cds =
            Dados(QStringLiteral("select pcasp from cadcli ") + RetornaFiltroDB(QString(), QStringLiteral("WHERE")));
        FPCASPAtivo = !cds->isEmpty() && cds->field(0).asString() == u"S";
    }

    // Only MG gets a source expression here, as SQL text over CONDIA_ORB that is handed on by
    // RetornaCamposContaCorrente.
    if (FEstado == u"MG") {
        auto cds =
            Dados(QStringLiteral("select cgc from cadcli ") + RetornaFiltroDB(QString(), QStringLiteral("WHERE")));
        const QString cgc = cds->isEmpty() ? QString() : cds->fieldByName(QStringLiteral("CGC")).asString();
        const int ano = Ano();
        // Comparing digits alone ignores how the stored number is punctuated. That client has its
        // own form up to 2017 and later follows the others: three columns from 2023, otherwise the
        // padded form, where foncodigo "1" and vingrupo "5" become "01" and "005" and give "105".
        if (!cgc.isEmpty() && SomenteDigitos(cgc) == SomenteDigitos(CNPJFonteGrupoCodigo) && ano <= 2017)
            FFiltroFonte = QStringLiteral(" CONDIA_ORB.fongrupo || CONDIA_ORB.foncodigo ");
        else if (ano > 2022)
            FFiltroFonte = QStringLiteral(" CONDIA_ORB.fonINDUSO||CONDIA_ORB.fonGRUPO||CONDIA_ORB.foncodigo ");
        else
            FFiltroFonte = QStringLiteral("SUBSTRING(LPAD(nullif(CONDIA_ORB.foncodigo, ''), 2, '0') from 2 for 1) || "
                                          "SUBSTRING(LPAD(nullif(CONDIA_ORB.vingrupo, ''), 3, '0') from 2 for 2)");
    }

    // Needs the state, the year and the data access, all set by now.
    CarregaEstadosPCASP();
}

TPCASP::~TPCASP()
{
    FDataAccess.reset();
    if (_CdsNMSC)
        _CdsNMSC->close();
}

// The caller owns the returned list. This one reads the PCASP data, while Dados below reads the
// client's; the statement has to go to the one holding its tables.
std::unique_ptr<orb::ds::ClientDataSet> TPCASP::DadosPCASP(const QString &sql, const orb::db::Params &params)
{
    return CarregaPacote(FDataAccess->RetornaDadosPCASP(sql, params));
}

std::unique_ptr<orb::ds::ClientDataSet> TPCASP::Dados(const QString &sql, const orb::db::Params &params)
{
    return CarregaPacote(FDataAccess->RetornaDados(sql, params));
}

// Settles the three states whose rows later queries use. Fixed rules by state and year come before
// the flags in ESTADOS_PCASP, and a state without a row there counts as not marked.
void TPCASP::CarregaEstadosPCASP()
{
    auto cds = DadosPCASP(QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO "
                                         "from ESTADOS_PCASP where uf = :UF"),
                          {{QStringLiteral("UF"), FEstado}});
    const QString &S = FEstado;

    // MA uses "SP" up to 2019 and RJ up to 2024, whatever the table says; RR, QZ and PB do so
    // before 2014 and then follow their flag.
    auto variante = [&](const char *coluna) -> QString {
        if (S == u"MA")
            return Ano() >= 2020 ? S : QStringLiteral("SP");
        if (S == u"RJ")
            return Ano() <= 2024 ? QStringLiteral("SP") : S;
        if (umDe(S, {"RR", "QZ", "PB"}) && Ano() < 2014)
            return QStringLiteral("SP");
        return marcado(*cds, coluna) ? QStringLiteral("SP") : S;
    };
    F_UF_RECEITA = variante("UTILIZA_RECEITA_PADRAO");
    F_UF_DESPESA = variante("UTILIZA_DESPESA_PADRAO");

    // The plan is settled apart from the other two because PE joins the states on "SP" before 2014
    // for the plan only; its revenue and expense still follow the flags.
    if (S == u"MA") {
        const bool padrao = Ano() < 2020;
        F_UF_PLANO = padrao ? QStringLiteral("SP") : S;
        FUtilizaPlanoPadrao = padrao;
    } else if (umDe(S, {"RR", "QZ", "PB", "PE"}) && Ano() < 2014) {
        F_UF_PLANO = QStringLiteral("SP");
        FUtilizaPlanoPadrao = true;
    } else if (S == u"RJ") {
        const bool padrao = Ano() <= 2024;
        F_UF_PLANO = padrao ? QStringLiteral("SP") : S;
        FUtilizaPlanoPadrao = padrao;
    } else {
        // The flag is not the same as F_UF_PLANO being "SP": SP itself, when not marked, has that
        // plan with the flag false.
        FUtilizaPlanoPadrao = marcado(*cds, "UTILIZA_PLANO_PADRAO");
        F_UF_PLANO = FUtilizaPlanoPadrao ? QStringLiteral("SP") : S;
    }
}

orb::db::ClientCondition TPCASP::RetornaFiltroDB(const QString &alias, const QString &conectivo) const
{
    return FiltroClienteDB(FDB, alias, conectivo);
}

// Keeps the characters 0 to 9 only: "12.345/6-7" gives "1234567".
QString TPCASP::SomenteDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

// Copies the settled answers, so the target repeats none of the constructor's queries. A null
// target is created, and one of another class raises bad_cast. A new field of the class has to be
// added here too.
void TPCASP::Assign(IPCASPPtr &target) const
{
    if (!target)
        target = std::make_shared<TPCASP>();
    auto *t = dynamic_cast<TPCASP *>(target.get());
    if (!t)
        throw std::bad_cast();
    t->FDataAccess = FDataAccess;
    t->FPCASPAtivo = FPCASPAtivo;
    t->FExercicio = FExercicio;
    t->FDB = FDB;
    // The target gets a fresh, empty list instead of the source's, because each object owns and
    // closes its own.
    t->_CdsNMSC = std::make_unique<orb::ds::ClientDataSet>();
    t->FEstado = FEstado;
    t->FFiltroFonte = FFiltroFonte;
    // This value and FCunsultaUtilizaPcasp belong together: the flag tells whether the value has
    // been asked for yet.
    t->FUtilizaPcasp = FUtilizaPcasp;
    t->FUtilizaPlanoPadrao = FUtilizaPlanoPadrao;
    t->FCunsultaUtilizaPcasp = FCunsultaUtilizaPcasp;
    t->F_UF_RECEITA = F_UF_RECEITA;
    t->F_UF_DESPESA = F_UF_DESPESA;
    t->F_UF_PLANO = F_UF_PLANO;
}

// ---- Versions and plan answers

int TPCASP::VersaoEventos()
{
    auto cds = DadosPCASP(QStringLiteral("SELECT FIRST 1 COALESCE(NROVERSAOEVENTO,0) VERSAO FROM VERSAO"));
    return cds->isEmpty() ? 0 : cds->fieldByName(QStringLiteral("VERSAO")).asInteger();
}

// A failed query counts as a version that is too old, so callers get false and no exception.
bool TPCASP::AtendeVersaoEventos(int versao)
{
    try {
        return VersaoEventos() >= versao;
    } catch (const std::exception &) {
        return false;
    }
}

bool TPCASP::ConsultaUtilizaPcasp()
{
    if (FExercicio == u"2014" && FEstado == u"PA" && FPCASPAtivo)
        return true;
    auto cds = DadosPCASP(QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = :UF"),
                          {{QStringLiteral("UF"), FEstado}});
    const QString inicial = cds->isEmpty() ? QString() : cds->field(0).asString();
    // Years are compared as text, which orders four-digit years correctly: "2013" against "2014"
    // gives true. A state without a row gives the empty text, which sorts first and so also gives
    // true.
    return QString::compare(inicial, FExercicio, Qt::CaseSensitive) <= 0;
}

bool TPCASP::GetUtilizaPcasp()
{
    if (FCunsultaUtilizaPcasp) {
        // The flag is cleared only after the query succeeded; if it throws, the next call asks
        // again.
        FUtilizaPcasp = ConsultaUtilizaPcasp();
        FCunsultaUtilizaPcasp = false;
    }
    return FUtilizaPcasp;
}

bool TPCASP::UtilizaPcaspNoEstado()
{
    return GetUtilizaPcasp() && umDe(FEstado, {"PR", "TO", "RO", "MT", "AL", "RS", "PA"});
}

// TamanhoConta, MascaraConta and the module's revenue key all branch on this answer, so a change
// of the years here moves every one of them.
bool TPCASP::UtilizaPlanoNovo() const
{
    const int ano = Ano();
    return !(ano < 2018 || (FEstado == u"TO" && ano == 2018));
}

// ---- Code structure and masks

int TPCASP::TamanhoConta() const
{
    const QString &S = FEstado;
    if (UtilizaPlanoNovo()) {
        if (umDe(S, {"RS", "MT", "TO", "RO", "PR", "AL"}))
            return 11;
        if (S == u"BA" || (S == u"MS" && Ano() >= 2021))
            return 10;
        if (umDe(S, {"AC", "CE", "PA", "RN"}))
            return 9;
        // Tests the revenue state, not the state itself: one that was redirected to "SP" gets 9
        // from 2019 on and 8 in 2018, unless a test above has already answered.
        if (umDe(F_UF_RECEITA, {"SP", "RJ", "ES", "MA"}) && Ano() >= 2019)
            return 9;
        return 8;
    }
    if (umDe(S, {"TO", "AL"}))
        return 11;
    if (umDe(S, {"RO", "RS"}))
        return 10;
    if (S == u"PR")
        return 9;
    if (umDe(S, {"MT", "PA", "AC"}))
        return 8;
    return 7;
}

QString TPCASP::MascaraConta() const
{
    const int n = TamanhoConta();
    if (UtilizaPlanoNovo()) {
        // "0000.00.0.0.00" and one "\.00" per level above 8.
        const int extra = n >= 9 && n <= 11 ? n - 8 : 0;
        // Length 10 gives two extra groups; length 8 gives the base mask alone.
        return QStringLiteral("0000\\.00\\.0\\.0\\.00") + QStringLiteral("\\.00").repeated(extra)
               + QStringLiteral(";1;_");
    }
    // "0000.00.00.00" and one "\.00" per level above 7.
    const int extra = n >= 8 && n <= 11 ? n - 7 : 0;
    return QStringLiteral("0000\\.00\\.00\\.00") + QStringLiteral("\\.00").repeated(extra) + QStringLiteral(";1;_");
}

QString TPCASP::MascaraPorAno() const
{
    const int ano = Ano();
    // Both ends are included: 2018 and 2022 get the short mask.
    return ano >= 2019 && ano <= 2021 ? QStringLiteral("9.999.9999;1;") : QStringLiteral("9.999;1;");
}

int TPCASP::TamanhoSubdesdobro(const QString &uf) const
{
    const int i = StrToPCASPUF(uf);
    // The test has to come before the cast, since -1 is no valid ordinal; an unknown state has
    // length 0.
    return i < 0 ? 0 : int(SubdesdobroPadrao(TPCASPUF(i)).size());
}

// ---- Per-state answers

QString TPCASP::RetornaContaContrapartida(const QString &conta)
{
    // Reads the groups of the year before the current one, for the plan's state. The order by
    // GRUPO matters because the counterpart is found by position, as the row after the debit row.
    auto cds = DadosPCASP(QStringLiteral("select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' "
                                         "AND ANO=:ANO AND UF = :UF ORDER BY GRUPO"),
                          {{QStringLiteral("ANO"), QString::number(Ano() - 1)}, {QStringLiteral("UF"), F_UF_PLANO}});
    for (cds->first(); !cds->eof(); cds->next()) {
        if (cds->fieldByName(QStringLiteral("CONTA")).asString() != conta)
            continue;
        // The first row with this account decides: if it is not a debit, the answer is empty and
        // no later row is tried.
        if (cds->fieldByName(QStringLiteral("D_C")).asString() != u"D")
            return QString();
        cds->next();
        // A debit row with no row after it has no counterpart.
        return cds->eof() ? QString() : cds->fieldByName(QStringLiteral("CONTA")).asString();
    }
    return QString();
}

void TPCASP::RetornaCamposContaCorrente(int tipo, const QString &tipoCampo, PCASPVariant &result) const
{
    // The qualified name is needed: the method hides the free function of the same name, and an
    // unqualified call would look only at the class.
    orb::pcasp::RetornaCamposContaCorrente(F_UF_PLANO, FExercicio, tipo, tipoCampo, result, FFiltroFonte, FDB);
}

orb::Value TPCASP::RetornaArquivoAuxiliar(const QString &nomeArquivo)
{
    // The name is put in upper case before the lookup, so the stored names have to be in upper
    // case to be found. No row gives an empty Value.
    auto cds = DadosPCASP(QStringLiteral("select codigo, dados from arq_aux where nomearq = :NOMEARQ"),
                          {{QStringLiteral("NOMEARQ"), nomeArquivo.toUpper()}});
    if (cds->isEmpty())
        return orb::Value();
    return cds->fieldByName(QStringLiteral("DADOS")).value();
}

QString TPCASP::FiltroFonteEstado(const QString &alias) const
{
    // The first entry for the state is used. The filter is copied before {A} is replaced, as the
    // shared table must keep its marker: "{A}.X" with alias "T" gives "T.X".
    for (const auto &[uf, filtro] : regras().filtroFonte)
        if (uf == FEstado)
            return QString(filtro).replace(QStringLiteral("{A}"), alias);
    return QString();
}

// Month 0 asks about the opening of the year, 1 to 12 about movement in that month; anything
// higher answers false without a query. A blank company means all companies of the client.
bool TPCASP::ExisteMovimento(unsigned char mes, const QString &empresa)
{
    if (mes > 12)
        return false;
    const bool comEmpresa = !empresa.trimmed().isEmpty();
    const QDate inicio(Ano(), 1, 1);
    orb::db::Params params{{QStringLiteral("INICIO"), inicio}};
    if (comEmpresa)
        params.push_back({QStringLiteral("EMPRESA"), empresa});
    auto condicaoEmpresa = [&](const char *alias) {
        return comEmpresa ? QStringLiteral(" AND %1.EMPRESA = :EMPRESA ").arg(QLatin1String(alias)) : QString();
    };
    // The client's rows of every table the statement reads.
    auto doCliente = [&](std::initializer_list<const char *> aliases) {
        QString r;
        for (const char *a : aliases)
            r += RetornaFiltroDB(QLatin1String(a), QStringLiteral("AND"));
        return orb::db::ClientCondition(r);
    };
    // Each statement gets the values it names.
    auto achou = [&](const QString &sql) {
        // The test looks for the name anywhere in the text, so no parameter name may be the
        // beginning of another; INICIO, EMPRESA and MES meet this.
        orb::db::Params usados;
        for (const auto &p : params)
            if (sql.contains(u':' + p.name))
                usados.push_back(p);
        return !Dados(sql, usados)->isEmpty();
    };

    // Looks for a company that may have an opening: not closed before January 1 and started by
    // that day. A null mark or date does not exclude it.
    if (mes == 0)
        return achou(QStringLiteral("SELECT FIRST 1 T.EMPRESA FROM TABEMPRESA T "
                                    "WHERE (T.ABERTURA_DIARIO = 'S' OR T.ABERTURA_DIARIO IS NULL) "
                                    "AND (CAST(T.DATA_EXT AS DATE) >= :INICIO OR T.DATA_EXT IS NULL) "
                                    "AND (CAST(T.DATA_INICIO AS DATE) <= :INICIO OR T.DATA_INICIO IS NULL)")
                     + condicaoEmpresa("T") + doCliente({"T"}));

    params.push_back({QStringLiteral("MES"), int(mes)});
    // Each statement passes condicaoEmpresa one alias, that of the table whose EMPRESA is tested,
    // and doCliente every alias it reads. A newly joined table has to be added to the second list,
    // or rows of other clients could match.
    const QString consultas[] = {
        QStringLiteral("SELECT FIRST 1 O.CONTA FROM ORDCAI O "
                       "JOIN DESCON_DETALHE DD ON DD.CONTA = O.CONTA AND DD.CONTAD = O.CONTAD "
                       "JOIN DESCON D ON D.CONTA = O.CONTA "
                       "WHERE O.DTLAN > :INICIO "
                       "AND (CAST(O.DEBIT AS NUMERIC(14,2)) > 0 OR CAST(O.CREDI AS NUMERIC(14,2)) > 0) "
                       "AND EXTRACT(MONTH FROM O.DTLAN) = :MES")
            + condicaoEmpresa("D") + doCliente({"O", "DD", "D"}),
        QStringLiteral("SELECT FIRST 1 P.PKEMP FROM DESPES P JOIN DESDIS S ON S.FICHA = P.FICHA "
                       "WHERE S.EXTRA = 'N' AND P.VADEM > 0 AND EXTRACT(MONTH FROM P.DATAE) = :MES")
            + condicaoEmpresa("S") + doCliente({"P", "S"}),
        QStringLiteral("SELECT FIRST 1 L.PKEMP FROM VIEWLIQ L JOIN DESPES P ON P.PKEMP = L.PKEMP "
                       "JOIN DESDIS S ON S.FICHA = P.FICHA "
                       "WHERE S.EXTRA = 'N' AND L.VADEM > 0 AND EXTRACT(MONTH FROM L.DATAE) = :MES")
            + condicaoEmpresa("S") + doCliente({"L", "P", "S"}),
        QStringLiteral("SELECT FIRST 1 A.FICHA FROM DESALD A JOIN DESDIS S ON S.FICHA = A.FICHA "
                       "WHERE S.EXTRA = 'N' AND A.VALOR > 0 AND EXTRACT(MONTH FROM A.DTLAN) = :MES")
            + condicaoEmpresa("S") + doCliente({"A", "S"}),
        QStringLiteral("SELECT FIRST 1 R.FICHA FROM RECALP R JOIN RECDIS S ON S.FICHA = R.FICHA "
                       "WHERE S.EXTRA = 'N' AND R.VALOR > 0 AND EXTRACT(MONTH FROM R.DTLAN) = :MES")
            + condicaoEmpresa("S") + doCliente({"R", "S"}),
    };
    // The statements run one at a time and stop at the first that finds a row; a month without
    // movement costs all of them.
    for (const QString &sql : consultas)
        if (achou(sql))
            return true;
    return false;
}

bool TPCASP::ElementoDeMaterial(const QString &classificacao) const
{
    const QString c = QString(classificacao).remove(u'.');
    const QString M = c.mid(2, 2);
    const QString E = c.mid(4, 2);
    // Element 32 counts only for MT from 2020 on, and here M "50" is not excluded as it is for
    // element 30 below.
    if (E == u"32" && M != u"71")
        return FEstado == u"MT" && Ano() >= 2020;
    return E == u"30" && M != u"71" && M != u"50";
}

bool TPCASP::EstadoDaLista2022() const
{
    if (Ano() < 2022)
        return false;
    // Checks the plan's state, so a state that uses the standard chart counts through "SP" even if
    // its own code is not listed.
    return umDe(F_UF_PLANO, {"AL", "CE", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "QZ", "PR", "RJ", "RO", "RR",
                             "RS", "SP", "TO"});
}

} // namespace orb::pcasp
