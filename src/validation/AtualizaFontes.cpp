// The funding-source update: the national table first, then the section of
// the client's state and year, read from the data files. A section is a
// list of gates; a gate's probes decide whether its steps (purges, code
// rewrites, statements, writer blocks) run, and a gate's work is kept only
// when all of it went through.

#include "core/BaseDados.h"
#include "core/FuncoesGerais.h"
#include "platform/db/Transacoes.h"
#include "validation/Conversao.h"
#include "validation/ListasPorAno.h"
#include "validation/ManutencaoFontes.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

using orb::validation::LeDadosValidacao;
using orb::validation::StrToInt;
using orb::validation::ValeNoAno;
using orb::validation::ZerosEsquerda;

namespace {

// Table and column names come from the data files; anything else is refused.
QString nome(const QJsonValue &v)
{
    // Names are joined into SQL text, where a bound parameter can't stand for a table or column.
    // FONTE_STN matches; fonte_stn throws, and so does a missing value, which reads as an empty
    // string.
    static const QRegularExpression rx(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    const QString n = v.toString();
    if (!rx.match(n).hasMatch())
        throw std::logic_error(("invalid name in the maintenance data: " + n).toStdString());
    return n;
}

QStringList nomes(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << nome(x);
    return r;
}

// Keeps a null apart from an empty text, which plain toString() would merge. An index past the end
// of the row counts as null too, so a row may leave out its trailing optional values.
TVerificacoesCadastro::Texto texto(const QJsonArray &linha, int i)
{
    const QJsonValue v = linha.at(i);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return v.toString();
}

} // namespace

// Failures are handled at two levels. A section with an "erro" text reports its own failure and
// the loop goes on to the next section; a failure in the national table or in a section without
// that text ends the whole run in the outer handler.
void TVerificacoesCadastro::ATUALIZA_FONTES()
{
    EscopoErros escopo(*this);
    FechaAoSair fecha(*this);
    try {
        atualizaFonteStn();
        // The national update returns before setting this when the year has no entry, and the
        // probes of the sections run on Qrx either way.
        Qrx.setConnection(&Conexao);
        const QJsonObject tabela = LeDadosValidacao(QStringLiteral("fontes_secoes.json"));
        for (const QJsonValue &v : tabela.value(u"secoes").toArray()) {
            const QJsonObject secao = v.toObject();
            // The state before the year: a bad year concerns only its state.
            if (secao.value(u"uf").toString() != UF)
                continue;
            const auto executa = [&] {
                const int ano = StrToInt(Mexer);
                for (const QJsonValue &r : secao.value(u"ramos").toArray()) {
                    const QJsonObject ramo = r.toObject();
                    if (!ValeNoAno(ramo, ano))
                        continue;
                    const QJsonObject arquivo = LeDadosValidacao(ramo.value(u"arquivo").toString());
                    // Each gate commits by itself. When the third of five throws, the first two
                    // stay in the database and the last two are not tried.
                    for (const QJsonValue &p : arquivo.value(ramo.value(u"ramo").toString()).toArray())
                        executaPorta(p.toObject(), ano);
                    // The first branch that covers the year is the one used, so where ranges
                    // overlap the order in the file decides.
                    break;
                }
            };
            if (!secao.contains(u"erro")) {
                executa();
                continue;
            }
            try {
                executa();
            } catch (const std::exception &e) {
                const QString msg = secao.value(u"erro")
                                        .toString()
                                        .replace(QStringLiteral("{ano}"), Mexer)
                                        .replace(QStringLiteral("{erro}"), TextoExcecao(e));
                registraErro(msg, false);
                MostraMensagem(msg, mtError);
            }
        }
    } catch (const std::exception &e) {
        fechaAux();
        const QString msg = QStringLiteral("Atualizando Fontes \rErro: ") + TextoExcecao(e);
        registraErro(msg, false);
        MostraMensagem(msg, mtError);
    }
}

// Probes are alternatives: the first one that opens ends the search. Those of other years are
// skipped, and when none applies to the year, an empty list included, the answer is true, so work
// without probes runs unconditionally.
bool TVerificacoesCadastro::sondaAbre(const QJsonArray &sondas, int ano)
{
    bool alguma = false;
    for (const QJsonValue &v : sondas) {
        const QJsonObject s = v.toObject();
        if (!ValeNoAno(s, ano))
            continue;
        alguma = true;
        Qrx.close();
        const QString sql = comCliente(s.value(u"sql").toString());
        Qrx.setSQL(sql);
        if (FDB >= 0)
            Qrx.paramByName(QStringLiteral("DB_CLIENTE")).value = orb::Value(FDB);
        Qrx.open();
        const QString quando = s.value(u"abreSe").toString();
        bool abre;
        // With a "campo" the first row's number decides: "zero" opens on 0, any other word on a
        // number above 0. A count of 3 therefore opens the gate unless "abreSe" is "zero".
        if (s.contains(u"campo")) {
            const int n = Qrx.fieldByName(s.value(u"campo").toString()).asInteger();
            abre = quando == u"zero" ? n == 0 : n > 0;
        } else if (quando == u"menosDe") {
            // Fewer rows than the codes asked for: some are missing.
            abre = Qrx.recordCount() < s.value(u"linhas").toInt();
        } else {
            // Any word but "vazia", a missing one included, opens when there is at least one row.
            abre = quando == u"vazia" ? Qrx.isEmpty() : !Qrx.isEmpty();
        }
        Qrx.close();
        if (abre)
            return true;
    }
    return !alguma;
}

// The probes run before the transaction starts, so a gate that stays shut opens none. Past them,
// the steps, the failure count and the commit come in that order, and an exception on the way goes
// up to the section after the work is undone.
void TVerificacoesCadastro::executaPorta(const QJsonObject &porta, int ano)
{
    if (!ValeNoAno(porta, ano))
        return;
    if (!sondaAbre(porta.value(u"sondas").toArray(), ano))
        return;
    PreparaConexao();
    // The step's rows all or none; undone when it fails (a lost attachment
    // took the work with it).
    orb::db::Transacao etapa(Conexao);
    // A row that could not be written may be counted here without an exception. The counter is not
    // reset per gate, so the difference is what matters: 2 before and 5 after means 3 lost rows,
    // and the throw below keeps the gate from committing.
    const int antes = m_falhasPorta;
    try {
        executaPassos(porta.value(u"passos").toArray(), ano);
        fechaAux();
        if (m_falhasPorta != antes)
            throw std::runtime_error(QStringLiteral("%1 linha(s) não gravada(s); nada desta etapa foi mantido. %2")
                                         .arg(m_falhasPorta - antes)
                                         .arg(VErros)
                                         .toStdString());
        etapa.Confirma();
    } catch (...) {
        // The helper dataset is closed here first; the transaction ends only afterwards, when
        // etapa is destroyed as the exception leaves the method.
        fechaAux();
        throw;
    }
    // Reached only after the commit, so a shut or failed gate shows no notice. A "tipo" other than
    // the two below shows nothing.
    const QJsonObject aviso = porta.value(u"aviso").toObject();
    const QString tipo = aviso.value(u"tipo").toString();
    if (tipo == u"informacao")
        MostraMensagemBotoes(aviso.value(u"texto").toString(), mtInformation, mbOK);
    else if (tipo == u"aviso")
        MostraMensagem(aviso.value(u"texto").toString(), mtWarning);
}

// Runs in the transaction the caller holds, be it a gate's or that of the national table's
// repairs. A step is known by its key, tested in the order below, so one with two keys runs only
// the first found. Nested choices come back here.
void TVerificacoesCadastro::executaPassos(const QJsonArray &passos, int ano)
{
    for (const QJsonValue &v : passos) {
        const QJsonObject p = v.toObject();
        if (!ValeNoAno(p, ano))
            continue;
        if (p.contains(u"expurgo")) {
            expurga(p.value(u"expurgo").toObject());
        } else if (p.contains(u"comando")) {
            PreparaConexao();
            Conexao.execute(comCliente(p.value(u"comando").toString()), parametrosCliente());
        } else if (p.contains(u"escolha")) {
            // The probes pick a branch rather than stop the step. A branch absent from the data is
            // an empty list and does nothing.
            const QJsonObject e = p.value(u"escolha").toObject();
            const QJsonArray ramo = sondaAbre(e.value(u"sondas").toArray(), ano) ? e.value(u"entao").toArray()
                                                                                 : e.value(u"senao").toArray();
            if (!e.value(u"tolerante").toBool()) {
                executaPassos(ramo, ano);
                continue;
            }
            // Nothing is rolled back at this point: what the branch did before failing stays in
            // the surrounding transaction. Failures that are only counted in m_falhasPorta raise
            // no exception, so they still bring the gate down.
            try {
                executaPassos(ramo, ano);
            } catch (const std::exception &erro) {
                // Tolerated: the work goes on, the failure stays on record.
                registraErro(QStringLiteral("Erro :") + TextoExcecao(erro), false);
            }
        } else if (p.contains(u"reescrita")) {
            reescreveCodigos(p.value(u"reescrita").toObject());
        } else if (p.contains(u"bloco")) {
            gravaBloco(p.value(u"bloco").toObject(), ano);
        } else if (p.contains(u"blocoExercicios")) {
            // The rows are generated into a copy of the block, which then takes the same path as
            // one with listed rows.
            QJsonObject b = p.value(u"blocoExercicios").toObject();
            b.insert(QStringLiteral("linhas"), orb::validation::LinhasPorExercicio(b));
            gravaBloco(b, ano);
        } else if (p.contains(u"faltantes")) {
            gravaFaltantes(p.value(u"faltantes").toObject(), ano);
        } else if (p.contains(u"reparo")) {
            reparaPeloDetalhe(p.value(u"reparo").toObject());
        } else {
            // Thrown inside the caller's transaction, so the steps already run in it are undone
            // with it.
            throw std::logic_error("unknown step in the maintenance data");
        }
    }
}

// With table T, register R and column C this builds DELETE FROM T A WHERE NOT EXISTS (SELECT 1
// FROM R X WHERE X.C = A.C). Each register adds such a test and all must hold. With several
// columns, one register row has to match them all to keep a code; a row of T with a null in one of
// them matches nothing and goes.
void TVerificacoesCadastro::expurga(const QJsonObject &x)
{
    // The codes that no register uses, column by column: a register row
    // with a null code keeps nothing and stops nothing.
    const QString tabela = nome(x.value(u"tabela"));
    const QStringList colunas = nomes(x.value(u"colunas"));
    QStringList condicoes;
    for (const QString &registro : nomes(x.value(u"registros"))) {
        QStringList par;
        for (const QString &c : colunas)
            par << QStringLiteral("X.%1 = A.%1").arg(c);
        if (FDB >= 0)
            par << QStringLiteral("X.DB = :DB_CLIENTE");
        condicoes << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 X WHERE %2)").arg(registro, par.join(u" AND "));
    }
    // Joined to the other conditions by AND, so a text containing OR needs its own parentheses, or
    // it would escape the register and client tests.
    if (x.contains(u"onde"))
        condicoes << x.value(u"onde").toString();
    if (FDB >= 0)
        condicoes << QStringLiteral("A.DB = :DB_CLIENTE");
    PreparaConexao();
    Conexao.execute(QStringLiteral("DELETE FROM %1 A WHERE ").arg(tabela) + condicoes.join(u" AND "),
                    parametrosCliente());
}

// Works in three passes: compute every new code, change the table's rows, then carry the changes
// to the registers. The pairs in renomeados link the last two.
void TVerificacoesCadastro::reescreveCodigos(const QJsonObject &r)
{
    const QString tabela = nome(r.value(u"tabela"));
    const QString coluna = nome(r.value(u"coluna"));
    const int largura = r.value(u"largura").toInt();
    abreAux(QStringLiteral("select * from ") + tabela.toLower(), QString());
    // Every code is read first: one that is not a number changes nothing.
    QHash<QString, QString> novo;
    // Starts with the codes already in final form, so such a row survives wherever it stands. If
    // "7" maps to "007" and both exist, "7" is deleted; if only "7" and "07" exist, the first read
    // becomes "007" and the other is deleted.
    QSet<QString> tomados;
    for (CDSAUX.first(); !CDSAUX.eof(); CDSAUX.next()) {
        const QString c = CDSAUX.fieldByName(coluna).asString();
        const QString n = ZerosEsquerda(StrToInt(c), largura);
        novo.insert(c, n);
        if (c == n)
            tomados.insert(n);
    }
    QList<QPair<QString, QString>> renomeados;
    CDSAUX.first();
    while (!CDSAUX.eof()) {
        const QString c = CDSAUX.fieldByName(coluna).asString();
        const QString n = novo.value(c);
        if (c == n) {
            CDSAUX.next();
            continue;
        }
        // Noted before the row may be deleted, so registers holding a merged code also move to the
        // one that stays.
        renomeados << qMakePair(c, n);
        if (tomados.contains(n)) {
            // The code is there already: the two rows become one.
            CDSAUX.deleteRecord();
            // No next() here: the deletion already leaves the cursor on the following row, and
            // another move would skip it.
            continue;
        }
        CDSAUX.edit();
        CDSAUX.fieldByName(coluna).setAsString(n);
        CDSAUX.post();
        tomados.insert(n);
        CDSAUX.next();
    }
    // With -1 there is no limit on errors, so all rows are tried and the result counts the refused
    // ones. The reason is read before cancelUpdates drops the pending changes.
    if (CDSAUX.applyUpdates(-1) > 0) {
        const QString motivo = CDSAUX.rowError();
        CDSAUX.cancelUpdates();
        throw std::runtime_error((QStringLiteral("Erro ao renumerar %1: ").arg(tabela)
                                  + (motivo.isEmpty() ? QStringLiteral("o banco de dados recusou a linha") : motivo))
                                     .toStdString());
    }
    fechaAux();
    // The registers follow their codes.
    PreparaConexao();
    for (const QString &registro : nomes(r.value(u"registros"))) {
        const QString sql =
            comCliente(QStringLiteral("UPDATE %1 SET %2 = :NOVO WHERE %2 = :VELHO").arg(registro, coluna));
        for (const auto &[velho, n] : renomeados) {
            orb::db::Params p = parametrosCliente();
            p.push_back({QStringLiteral("NOVO"), orb::Value(n)});
            p.push_back({QStringLiteral("VELHO"), orb::Value(velho)});
            Conexao.execute(sql, p);
        }
    }
}

// Loads the helper dataset when the block has a "carga", then hands each row of the year to the
// named writer, values by position.
void TVerificacoesCadastro::gravaBloco(const QJsonObject &b, int ano)
{
    const QString escritor = b.value(u"escritor").toString();
    if (b.contains(u"carga"))
        abreAux(b.value(u"carga").toString(), b.value(u"indice").toString());
    const QJsonArray linhas = orb::validation::ComGemeos(b.value(u"linhas").toArray());
    for (const QJsonValue &v : linhas) {
        QJsonArray l;
        if (v.isObject()) {
            // A row of some years only.
            if (!ValeNoAno(v.toObject(), ano))
                continue;
            l = v.toObject().value(u"valores").toArray();
        } else {
            l = v.toArray();
        }
        // For values a writer must have: null or missing becomes an empty string. Those that may
        // be absent go through texto() instead, which keeps the difference.
        const auto s = [&](int i) { return l.at(i).toString(); };
        if (escritor == u"GravaFonGrupo")
            GravaFonGrupo(s(0), s(1), texto(l, 2));
        else if (escritor == u"GravaFonIduso")
            GravaFonIduso(s(0), texto(l, 1));
        else if (escritor == u"GravaFonRo")
            GravaFonRo(s(0), texto(l, 1));
        else if (escritor == u"GravaFonCodigo")
            GravaFonCodigo(s(0), s(1), texto(l, 2), s(3));
        else if (escritor == u"GravaVinCodigoNome")
            GravaVinCodigoNome(s(0), s(1), texto(l, 2));
        else if (escritor == u"GravaVinGrupoCodigo")
            GravaVinGrupoCodigo(s(0), texto(l, 1), texto(l, 2), s(3), texto(l, 4));
        else
            throw std::logic_error(("unknown writer in the maintenance data: " + escritor).toStdString());
    }
    fechaAux();
}

// If the copy holds 001 and 002 and the block lists 001 and 003, only 003 reaches gravaBloco. The
// first value of a row is its code, so "indice" must name the column holding that code.
void TVerificacoesCadastro::gravaFaltantes(const QJsonObject &f, int ano)
{
    // A copy of the table taken before the block: only the codes it lacks
    // are written, so a code already there keeps its type and text.
    const QString texto = comCliente(f.value(u"retrato").toString());
    CDSVERIFICA.close();
    CDSVERIFICA.setIndexFieldNames(QString());
    CDSVERIFICA.setCommandText(texto);
    ligaCliente(CDSVERIFICA.params(), texto);
    CDSVERIFICA.open();
    CDSVERIFICA.setIndexFieldNames(nome(f.value(u"indice")));
    QJsonObject bloco = f.value(u"bloco").toObject();
    QJsonArray faltam;
    for (const QJsonValue &v : bloco.value(u"linhas").toArray()) {
        const QJsonArray l = v.isObject() ? v.toObject().value(u"valores").toArray() : v.toArray();
        // The row is passed on in its original shape, years included, because gravaBloco does the
        // year filtering. The copy is not updated here, so a code listed twice and lacking goes on
        // twice.
        if (!CDSVERIFICA.findKey({orb::Value(l.at(0).toString())}))
            faltam.append(v);
    }
    CDSVERIFICA.close();
    // The dataset is a shared member, so the index is cleared for its next use.
    CDSVERIFICA.setIndexFieldNames(QString());
    bloco.insert(QStringLiteral("linhas"), faltam);
    gravaBloco(bloco, ano);
}

// Each column is repaired by its own statement, so a register can take one code from the detail
// and keep another.
void TVerificacoesCadastro::reparaPeloDetalhe(const QJsonObject &r)
{
    // A register's code that none of its account's detail rows holds takes
    // the code of the account's first detail row (lowest key); an account
    // without detail rows keeps its codes.
    const QString tabela = nome(r.value(u"tabela")), detalhe = nome(r.value(u"detalhe"));
    const QString conta = nome(r.value(u"conta")), ordem = nome(r.value(u"ordem"));
    const QString mesmaConta =
        QStringLiteral("D.%1 = A.%1").arg(conta) + (FDB >= 0 ? QStringLiteral(" AND D.DB = A.DB") : QString());
    PreparaConexao();
    for (const QString &coluna : nomes(r.value(u"colunas"))) {
        // If an account's detail rows hold 3 and then 7, a register with 5 becomes 3 and one with
        // 7 stays. Without the EXISTS test, an account with no detail rows would have its code set
        // to null. IS NOT DISTINCT FROM treats two nulls as equal, so a null code that a detail
        // row also has counts as held; a plain = would not.
        QString sql = QStringLiteral("UPDATE %1 A SET %3 = (SELECT FIRST 1 D.%3 FROM %2 D WHERE %4 ORDER BY D.%5) "
                                     "WHERE EXISTS (SELECT 1 FROM %2 D WHERE %4) "
                                     "AND NOT EXISTS (SELECT 1 FROM %2 D WHERE %4 AND D.%3 IS NOT DISTINCT FROM A.%3)")
                          .arg(tabela, detalhe, coluna, mesmaConta, ordem);
        if (FDB >= 0)
            sql += QStringLiteral(" AND A.DB = :DB_CLIENTE");
        Conexao.execute(sql, parametrosCliente());
    }
}
