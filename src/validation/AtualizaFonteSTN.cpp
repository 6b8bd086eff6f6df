// The national (STN) funding-source table of the fiscal year: the year's
// gate, its repairs and its rows go to the database in one transaction.

#include "core/BaseDados.h"
#include "platform/db/Transacoes.h"
#include "validation/Conversao.h"
#include "validation/ListasPorAno.h"
#include "validation/NUVE.Commit.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QRandomGenerator>
#include <QSet>
#include <optional>

using orb::validation::ConjuntoCodigos;
using orb::validation::LeDadosValidacao;
using orb::validation::StrToInt;

namespace {

// The year's entry and the ones before it in the file, whose names and
// function texts it takes over where it gives none of its own.
struct AnoStn {
    QJsonObject entrada;
    QJsonObject nomes, funcoes;
};

std::optional<AnoStn> anoStn(int ano)
{
    static const QJsonArray anos = LeDadosValidacao(QStringLiteral("fontes_stn.json")).value(u"anos").toArray();
    QJsonObject nomes, funcoes;
    for (const QJsonValue &v : anos) {
        const QJsonObject e = v.toObject();
        if (!e.value(u"herda").toBool()) {
            nomes = {};
            funcoes = {};
        }
        const QJsonObject n = e.value(u"nomes").toObject(), f = e.value(u"funcoes").toObject();
        for (auto it = n.begin(); it != n.end(); ++it)
            nomes.insert(it.key(), it.value());
        for (auto it = f.begin(); it != f.end(); ++it)
            funcoes.insert(it.key(), it.value());
        if (ano >= e.value(u"de").toInt() && (!e.contains(u"ate") || ano <= e.value(u"ate").toInt()))
            return AnoStn{e, nomes, funcoes};
    }
    return std::nullopt;
}

QStringList especificacoes(const QJsonObject &e)
{
    if (e.contains(u"especificacoes")) {
        QStringList r;
        for (const QJsonValue &v : e.value(u"especificacoes").toArray())
            r << v.toString();
        return r;
    }
    QStringList r;
    for (qint64 c : ConjuntoCodigos::de(e.value(u"codigos").toString()).lista())
        r << QStringLiteral("%1").arg(c, 3, 10, QChar(u'0'));
    return r;
}

} // namespace

void TVerificacoesCadastro::ATUALIZA_FONTE_STN()
{
    EscopoErros escopo(*this);
    FechaAoSair fecha(*this);
    atualizaFonteStn();
}

void TVerificacoesCadastro::atualizaFonteStn()
{
    struct Fecha {
        TVerificacoesCadastro &o;
        ~Fecha()
        {
            o.QrxGrava.close();
            o.QrxGrava.setIndexFieldNames(QString());
            try {
                o.FechaConexoes();
            } catch (const std::exception &) {
                // Leaving anyway: the error that brought us here, if any, goes on.
            }
        }
    } fecha{*this};
    QAUX.close();
    const auto ano = anoStn(StrToInt(Mexer));
    if (!ano)
        return;
    const QJsonObject &e = ano->entrada;
    PreparaConexao();
    Qrx.setConnection(&Conexao);
    // The repairs wait for the rows: the save below takes this transaction
    // over and keeps both or neither; a failure before it undoes the repairs.
    std::optional<orb::db::Transacao> reparos;
    if (sondaAbre(e.value(u"sondas").toArray(), StrToInt(Mexer))) {
        reparos.emplace(Conexao);
        executaPassos(e.value(u"reparos").toArray(), StrToInt(Mexer));
        QrxGrava.close();
        const QString sql = comCliente(QStringLiteral("SELECT * FROM FONTE_STN"));
        QrxGrava.setSQL(sql);
        if (FDB >= 0)
            QrxGrava.paramByName(QStringLiteral("DB_CLIENTE")).value = orb::Value(FDB);
        QrxGrava.open();
        QrxGrava.setIndexFieldNames(QStringLiteral("FONTE_STN"));
        // The data layer keeps key names out of the update keys; a
        // rewritten row is found by its key.
        orb::ds::Field &chave = QrxGrava.fieldByName(QStringLiteral("PK_FONTE_STN"));
        chave.setProviderFlags(orb::ds::ProviderFlags(chave.providerFlags() | orb::ds::pfInKey));

        const QJsonObject finais = e.value(u"finais").toObject();
        const QStringList lista = especificacoes(e);
        QStringList primeiros;
        for (const QJsonValue &v : e.value(u"primeiros").toArray())
            primeiros << v.toString();
        const auto grava = [&](const QString &grupo, const QString &espec) {
            const QJsonValue n = ano->nomes.value(espec);
            const QJsonValue f = ano->funcoes.value(espec);
            gravaFonteStn(grupo + u'.' + espec,
                          n.isString() ? Texto(n.toString() + finais.value(grupo).toString()) : std::nullopt,
                          f.isString() ? Texto(f.toString()) : std::nullopt);
        };
        for (const QString &p : primeiros)
            grava(p.section(u'.', 0, 0), p.section(u'.', 1));
        for (const QJsonValue &g : e.value(u"grupos").toArray())
            for (const QString &espec : lista)
                if (!primeiros.contains(g.toString() + u'.' + espec))
                    grava(g.toString(), espec);
    }
    // A failed save undoes the repairs too and reaches the caller.
    TNUVECommit::New()->SalvarQuery({&QrxGrava}, false);
}

void TVerificacoesCadastro::gravaFonteStn(const QString &codigo, const Texto &nome, const Texto &funcao)
{
    try {
        if (QrxGrava.locate(QStringLiteral("FONTE_STN"), orb::Value(codigo))) {
            QrxGrava.edit();
        } else {
            // A negative key no held row has; the database numbers the row.
            QSet<int> usadas;
            for (QrxGrava.first(); !QrxGrava.eof(); QrxGrava.next())
                usadas.insert(QrxGrava.fieldByName(QStringLiteral("PK_FONTE_STN")).asInteger());
            int chave;
            do
                chave = -(QRandomGenerator::global()->bounded(10000) + 1);
            while (usadas.contains(chave));
            QrxGrava.append();
            QrxGrava.fieldByName(QStringLiteral("PK_FONTE_STN")).setAsInteger(chave);
        }
        QrxGrava.fieldByName(QStringLiteral("DB")).setAsInteger(FDB);
        QrxGrava.fieldByName(QStringLiteral("FONTE_STN")).setAsString(codigo);
        if (nome)
            QrxGrava.fieldByName(QStringLiteral("NOME")).setAsString(*nome);
        else if (QrxGrava.state() == orb::ds::DataSetState::Insert)
            QrxGrava.fieldByName(QStringLiteral("NOME")).setAsString(QString());
        if (funcao && !funcao->trimmed().isEmpty())
            QrxGrava.fieldByName(QStringLiteral("FUNCAO")).setAsString(*funcao);
        QrxGrava.post();
    } catch (const std::exception &ex) {
        if (QrxGrava.state() == orb::ds::DataSetState::Edit || QrxGrava.state() == orb::ds::DataSetState::Insert)
            QrxGrava.cancel();
        registraErro(QStringLiteral("Erro :") + TextoExcecao(ex));
    }
}
