/*
 * Runs a search over one table named by the caller and keeps the result in query1. Mostra has
 * ConstroiModo settle the statement, the table alias and the mode; Pesquisa then rebuilds the
 * statement from the typed texts and reopens query1 through abre. For the tables in
 * FTabelasComValidacaoArray the statement gains an empty VALIDO column, which marcaLinhas fills in
 * memory and which AplicaSomenteValidos and PodeConfirmar read afterwards. The base statement
 * (FComandoSQLBase) and the plain snapshot (vSQL) are kept apart from the running one, so that a
 * new search starts from them and not from the previous search.
 */
#include "registers/PesquisaGenerica.h"

#include "core/BaseDados.h"
#include "core/ClasseCadcli.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QRegularExpression>

namespace orb::cadastros {

namespace {

const QString kValido = QStringLiteral("VALIDO");

// Flattens a statement for plain text matching: "SELECT *\r\nFROM  X" becomes "select * from x".
// Words can then be sought with one blank on each side.
QString normaliza(QString s)
{
    s = s.toLower();
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    // One pass turns four blanks into two, so it repeats until no pair is left.
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

// The word after the first "from" of a statement (lower case).
QString tabelaDoComando(const QString &sql)
{
    const QString n = normaliza(sql);
    // The name ends at a blank, comma or parenthesis: "from a, b" gives "a". A "from" followed by
    // a parenthesis does not match, so the search goes on to the next one.
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([^\\s,()]+)"));
    const auto m = re.match(n);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A condition added to a statement that may already have its WHERE.
QString comCondicao(const QString &sql, const QString &condicao)
{
    // Without this, an empty condition would leave a dangling WHERE or AND.
    if (condicao.trimmed().isEmpty())
        return sql;
    // The WHERE is looked for in the flattened copy, so one that stands on its own line counts
    // too, but the text returned is the original. "select * from x" with "A = 1" ends in " WHERE A
    // = 1"; a second condition then gets " AND ".
    return sql
           + (normaliza(sql).contains(QStringLiteral(" where ")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "))
           + condicao;
}

// Names become part of the SQL text, where a parameter cannot stand for them, so anything but a
// plain identifier throws before a statement is built. Empty passes, because it means "not set".
void exigeNome(const QString &nome)
{
    if (!nome.isEmpty() && !NomeSqlSimples(nome))
        throw std::invalid_argument("search column or table is not a plain name");
}

} // namespace

bool NomeSqlSimples(const QString &nome)
{
    // The pattern covers the whole text, so "A.NOME" and "A,B" are refused, and so is an empty
    // text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(nome).hasMatch();
}

// With no parameters yet, "silva;souza" on NOME gives " (Upper(NOME) like :TERMO1) AND
// (Upper(NOME) like :TERMO2)", bound to "SILVA%" and "%SOUZA%".
QString FiltroLikeParametros(const QString &campo, const QString &texto, orb::db::Params &params,
                             const QString &prefixo)
{
    QStringList partes;
    const QStringList termos = texto.split(u';');
    for (qsizetype i = 0; i < termos.size(); ++i) {
        const QString t = termos[i].trimmed().toUpper();
        // The number follows the size of params, so terms added to a list that already has entries
        // go on counting instead of starting again at 1.
        const QString nome = prefixo + QString::number(params.size() + 1);
        // Only the first term is tied to the start. A text beginning with ";" has an empty first
        // term, whose pattern "%" accepts any non-null value, so the rest is searched anywhere.
        params.push_back({nome, orb::Value(i == 0 ? t + u'%' : u'%' + t + u'%')});
        partes << QStringLiteral(" (Upper(") + campo + QStringLiteral(") like :") + nome + u')';
    }
    return partes.join(QStringLiteral(" AND "));
}

// An argument wins over the central module; with neither, the pointer stays null, and the code
// that uses m_cadcli tests it first.
TPesquisaGenerica::TPesquisaGenerica(orb::db::Connection *conexao, TCadCli *cadcli)
    : query1(QStringLiteral("query1")), m_conexao(conexao ? conexao : (dm ? &dm->Conexao : nullptr)),
      m_cadcli(cadcli ? cadcli : (dm ? dm->Cadcli.get() : nullptr))
{
    query1.setConnection(m_conexao);
    // The marks live in memory only: edits are never written back.
    query1.setCachedUpdates(true);
    // The client's entities until a caller sets its own statement.
    query1.setSQL(QStringLiteral("select EMPRESA, NOME from TABEMPRESA")
                  + (m_cadcli ? m_cadcli->FiltraDB(QString(), QStringLiteral("WHERE")) : orb::db::ClientCondition())
                  + QStringLiteral(" order by NOME"));
    // Lower case is required here: ModoValidacao compares these entries with the lower-cased
    // TABELA.
    FTabelasComValidacaoArray = {QStringLiteral("foninduso"), QStringLiteral("fongrupo"), QStringLiteral("foncodigo"),
                                 QStringLiteral("fonro"), QStringLiteral("fonte_stn")};
    // The handlers capture this, so the object must stay at its address while query1 can fire
    // them. AoMover is tested at each call and may therefore be set later.
    query1.afterScroll = [this](orb::ds::DataSet &) {
        if (AoMover)
            AoMover();
    };
    // m_construindo keeps the opening done by ConstroiModo itself from starting ConstroiModo
    // again.
    query1.afterOpen = [this](orb::ds::DataSet &) {
        // A statement on another table builds the mode again.
        if (FConfigurouCampoVirtual && !m_construindo && tabelaDoComando(query1.sql()) != TABELA.toLower())
            ConstroiModo();
    };
    // Throwing here does not stop a search: marcaLinhas catches it for each row, so without a
    // validation object the rows stay unmarked and cannot be confirmed.
    Valida = [](const QString &tabela, const QString &valor) {
        TVerificacoesCadastro *v = dm ? dm->GetclVerificacoesCadastro() : nullptr;
        if (!v)
            throw std::logic_error("no validation object");
        if (tabela == u"foninduso")
            return v->VALIDA_IDUSO_FR(valor);
        if (tabela == u"fongrupo")
            return v->VALIDA_GRUPO_FR(valor);
        if (tabela == u"foncodigo")
            return v->VALIDA_CODIGO_FR(valor);
        if (tabela == u"fonro")
            return v->VALIDA_FONRO_FR(valor);
        return true;
    };
}

// Gives the client condition only for tables that have a DB column; on the others it would name a
// column that does not exist.
QString TPesquisaGenerica::condicaoCliente(const QString &alias) const
{
    if (!m_cadcli || !m_conexao || TABELA.isEmpty())
        return QString();
    // The Firebird catalogue stores unquoted names in upper case, so the lookup and the cache key
    // use that form.
    const QString tabela = TABELA.toUpper();
    auto it = m_tabelaDeCliente.find(tabela);
    if (it == m_tabelaDeCliente.end()) {
        const bool temDB = !m_conexao
                                ->scalar(QStringLiteral("SELECT FIRST 1 1 FROM RDB$RELATION_FIELDS "
                                                        "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = 'DB'"),
                                         {{QStringLiteral("T"), orb::Value(tabela)}})
                                .isNull();
        it = m_tabelaDeCliente.insert(tabela, temDB);
    }
    // What is cached is whether the column exists, not the condition: FiltraDB is asked on every
    // call.
    return it.value() ? m_cadcli->FiltraDB(alias, QString()).trimmed() : QString();
}

QString TPesquisaGenerica::comCliente(const QString &filtro, const QString &alias) const
{
    const QString cliente = condicaoCliente(alias);
    if (cliente.isEmpty())
        return filtro;
    // The parentheses matter because AND binds tighter than OR: "A = 1 OR B = 2" without them
    // would let rows with A = 1 through for every client.
    return filtro.trimmed().isEmpty() ? cliente : QStringLiteral("(") + filtro + QStringLiteral(") AND ") + cliente;
}

// Needs FComandoSQLBase and m_alias, so ConstroiModo must have run. Once a table has an alias,
// Firebird no longer accepts its own name as a qualifier, so "fongrupo.X = 1" becomes "t.X = 1".
// The replacement works on a copy and leaves Filtro as the caller wrote it.
QString TPesquisaGenerica::filtroDaBase() const
{
    const QString tabela = tabelaDoComando(FComandoSQLBase);
    return comCliente(QString(Filtro).replace(tabela + u'.', m_alias + u'.', Qt::CaseInsensitive), m_alias);
}

bool TPesquisaGenerica::ModoValidacao() const { return FTabelasComValidacaoArray.contains(TABELA.toLower()); }

// The order is fixed: the parameters belong to the new statement, so it must be set before they
// are bound, and bound before the open. Opening also fires afterOpen.
void TPesquisaGenerica::abre(const QString &sql, const orb::db::Params &params)
{
    query1.close();
    query1.setSQL(sql);
    for (const auto &p : params)
        query1.paramByName(p.name).setValue(p.value);
    query1.open();
}

QString TPesquisaGenerica::tituloDaTabela() const
{
    static const QHash<QString, QString> titulos = {
        {QStringLiteral("foninduso"), QStringLiteral("  PESQUISA FONTE DE RECURSO: INDICADOR DE USO")},
        {QStringLiteral("fongrupo"), QStringLiteral("  PESQUISA FONTE DE RECURSO: GRUPO")},
        {QStringLiteral("foncodigo"), QStringLiteral("  PESQUISA FONTE DE RECURSO: CODIGO")},
        {QStringLiteral("fonro"), QStringLiteral("  PESQUISA FONTE DE RECURSO: DETALHAMENTO")},
        {QStringLiteral("tabcatec"), QStringLiteral("  PESQUISA DE CATEGORIAS")},
        {QStringLiteral("tabunidade"), QStringLiteral("  PESQUISA LOCAIS")},
    };
    return titulos.value(TABELA.toLower());
}

// Prepares the dialog from the caller's settings, which must be in place before the call.
void TPesquisaGenerica::Mostra()
{
    exigeNome(TABELA);
    exigeNome(CAMPO);
    // Makes the next plain search take a fresh snapshot of the statement into vSQL.
    FirstExec = true;
    // Rows already marked are not built again, and a caller that set FCampoDataAtribuido keeps its
    // own query.
    if (!FConfigurouCampoVirtual && !FCampoDataAtribuido)
        ConstroiModo();
    // A title set by the caller stays, and then the TABUNIDADE list below is not opened either.
    if (Titulo.isEmpty() || Titulo == TituloPadrao()) {
        const QString t = tituloDaTabela();
        if (!t.isEmpty())
            Titulo = t;
        if (TABELA.toLower() == u"tabunidade" && !FControleUser)
            abre(QStringLiteral("select distinct A.CODLO, A.NOME AS NOME_UNIDADE, A.NOME from TABUNIDADE A")
                 + (m_cadcli ? m_cadcli->FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE"))
                             : orb::db::ClientCondition()));
    }
    const QString uf = Estado.isEmpty() && m_cadcli ? m_cadcli->Estado() : Estado;
    // The option is offered in four states only. Elsewhere the filter is taken off, even where
    // SomenteValidos is true: with "SP" the flag is true, yet every row shows.
    SomenteValidosVisivel =
        QStringList{QStringLiteral("MT"), QStringLiteral("MA"), QStringLiteral("RR"), QStringLiteral("PB")}.contains(
            uf);
    SomenteValidos = uf != u"RS";
    if (SomenteValidosVisivel)
        AplicaSomenteValidos(SomenteValidos);
    else {
        query1.setFiltered(false);
        query1.onFilterRecord = nullptr;
    }
}

void TPesquisaGenerica::ConstroiModo()
{
    exigeNome(TABELA);
    exigeNome(CAMPO);
    m_construindo = true;
    // Resets the flag on every way out, including an exception from the open; left at true, it
    // would silence the rebuild in afterOpen.
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_construindo};
    // TABELA is about to take the lower-case name found in the statement; plain mode puts the
    // caller's spelling back.
    const QString tabelaChamador = TABELA;
    QString sql = query1.sql();
    // A statement of our own on the table lists the client's rows alone;
    // the validation mode's base takes the client with its alias below.
    bool proprio = false;
    if (!TABELA.isEmpty() && !CAMPO.isEmpty()) {
        // With TABELA "FONGRUPO" and the constructor's statement on TABEMPRESA still set, the name
        // is not found, so "SELECT * FROM FONGRUPO" replaces it. A statement that mentions the
        // table is kept, unless MostraCampos or Tag 8 asks for a new one.
        proprio = !MostraCampos.isEmpty() || Tag == 8 || !sql.toLower().contains(TABELA.toLower());
        if (!MostraCampos.isEmpty())
            sql = QStringLiteral("SELECT ") + MostraCampos + QStringLiteral(" FROM ") + TABELA;
        else if (proprio)
            sql = QStringLiteral("SELECT * FROM ") + TABELA;
    }
    QString n = normaliza(sql);
    const QString tabela = tabelaDoComando(n);
    TABELA = tabela;
    // An alias stands right after the table when the statement uses it with a dot.
    m_alias = QStringLiteral("t");
    bool temAlias = false;
    const QString aposTabela = QStringLiteral("from ") + tabela + u' ';
    if (const qsizetype p = n.indexOf(aposTabela); p >= 0) {
        // "from fongrupo g where g.x = 1" gives the alias "g". In "from fongrupo where x = 1" the
        // next word is a keyword, so "t" stays and is added to the statement below.
        const QString resto = n.mid(p + aposTabela.size());
        const QString palavra = resto.section(u' ', 0, 0);
        if (!palavra.isEmpty() && palavra != u"where" && palavra != u"order" && palavra != u"group"
            && n.contains(palavra + u'.')) {
            m_alias = palavra;
            temAlias = true;
        }
    }
    QString base = n;
    // A grouped statement is left alone, as a further column outside its GROUP BY would be
    // refused.
    if (!n.contains(QStringLiteral("group by"))) {
        // Firebird does not accept a bare "*" beside other columns. "select * from fongrupo" ends
        // up as "select t.*, CAST(NULL AS VARCHAR(1)) AS VALIDO from fongrupo t".
        if (const qsizetype estrela = base.indexOf(u'*'); estrela >= 0)
            base.replace(estrela, 1, m_alias + QStringLiteral(".*"));
        const QString de = QStringLiteral(" from ") + tabela;
        if (const qsizetype p = base.indexOf(de); p >= 0)
            base.replace(p, de.size(),
                         QStringLiteral(", CAST(NULL AS VARCHAR(1)) AS VALIDO from ") + tabela
                             + (temAlias ? QString() : u' ' + m_alias));
        base.replace(tabela + u'.', m_alias + u'.');
    }
    // Stored before Filtro and the client are added, since Pesquisa adds them again for each
    // search.
    FComandoSQLBase = base;
    if (!ModoValidacao()) {
        if (!tabelaChamador.isEmpty())
            TABELA = tabelaChamador;
        // Plain mode opens the statement without the VALIDO column. Only one built here gets the
        // client condition; a caller's statement runs as given.
        abre(proprio ? comCondicao(sql, condicaoCliente(QString())) : sql);
        return;
    }
    QString comando = comCondicao(base, filtroDaBase());
    if (!base.contains(QStringLiteral("order by")))
        comando += CAMPO.isEmpty()
                       ? QStringLiteral(" ORDER BY 2")
                       : QStringLiteral(" ORDER BY ") + CAMPO.toLower().replace(tabela + u'.', m_alias + u'.');
    abre(comando);
    marcaLinhas();
}

// Writes "1", "0" or nothing into VALIDO for each row, leaving the query on its first row.
void TPesquisaGenerica::marcaLinhas()
{
    if (!query1.active() || query1.isEmpty())
        return;
    const QString tabela = TABELA.toLower();
    // In these tables the code column normally bears the table's name; when it is missing, the
    // first column is checked instead.
    const orb::ds::Field *coluna = query1.findField(tabela.toUpper());
    if (!coluna)
        coluna = &query1.field(0);
    orb::ds::Field *valido = query1.findField(kValido);
    const orb::ds::ControlsDisabled parado(query1);
    for (query1.first(); !query1.eof(); query1.next()) {
        QString marca;
        try {
            // fonte_stn has no check of its own: each of its rows counts as valid.
            const bool ok = tabela == u"fonte_stn" ? true : Valida(tabela, coluna->asString());
            marca = ok ? QStringLiteral("1") : QStringLiteral("0");
        } catch (const std::exception &) {
            // A value the check cannot read stays unmarked: it cannot be confirmed.
        }
        if (valido) {
            query1.edit();
            valido->setAsString(marca);
            query1.post();
        }
    }
    // Makes the marks part of the loaded data, so they do not remain as pending changes.
    query1.mergeChangeLog();
    query1.first();
    // Reached only with at least one row; after an empty result Mostra may build the mode again.
    FConfigurouCampoVirtual = true;
    if (valido)
        valido->setVisible(false);
    // The current row's mark is final only now, so the listener is called to look at it again.
    if (AoMover)
        AoMover();
}

// Empty also covers a closed query, a result without rows and one without the VALIDO column.
QString TPesquisaGenerica::Marca() const
{
    const orb::ds::Field *f = query1.active() && !query1.isEmpty() ? query1.findField(kValido) : nullptr;
    return f ? f->asString() : QString();
}

bool TPesquisaGenerica::PodeConfirmar() const
{
    if (!ModoValidacao())
        return true;
    // Both "0" and an unmarked row refuse, and so does an empty result.
    return Marca() == u"1";
}

// Takes the first column, in select order, whose name contains NOME or DESC: EMPRESA, NOME gives
// NOME. Empty when there is none.
QString TPesquisaGenerica::campoNome() const
{
    for (int i = 0; i < query1.fieldCount(); ++i) {
        const QString nome = query1.field(i).fieldName().toUpper();
        if (nome.contains(QStringLiteral("NOME")) || nome.contains(QStringLiteral("DESC")))
            return query1.field(i).fieldName();
    }
    return {};
}

void TPesquisaGenerica::AplicaSomenteValidos(bool marcado)
{
    SomenteValidos = marcado;
    // The old filter goes first, so unticking the option or finding no VALIDO column leaves every
    // row showing.
    query1.setFiltered(false);
    query1.onFilterRecord = nullptr;
    if (!marcado || !query1.active())
        return;
    const orb::ds::Field *valido = query1.findField(kValido);
    if (!valido)
        return;
    const bool marcas = ModoValidacao();
    const bool texto = orb::ds::isTextType(valido->dataType());
    // VALIDO is read in three ways: as the mark "1" in validation mode, as "S" when the table has
    // its own text column, otherwise as a boolean. The mode is captured when the filter is set, so
    // a change of TABELA needs a new call.
    query1.onFilterRecord = [marcas, texto](orb::ds::DataSet &d, bool &aceita) {
        const orb::ds::Field &v = d.fieldByName(kValido);
        aceita = marcas ? v.asString() == u"1" : texto ? v.asString() == u"S" : v.asBoolean();
    };
    query1.setFiltered(true);
    query1.first();
}

void TPesquisaGenerica::Pesquisa(const QString &codigo, const QString &nome)
{
    exigeNome(TABELA);
    exigeNome(CAMPO);
    const QString tabela = TABELA.toLower();
    orb::db::Params params;
    if (ModoValidacao()) {
        AplicaSomenteValidos(false);
        if (CAMPO.isEmpty() || CAMPO.contains(u','))
            CAMPO = campoNome();
        QString base = FComandoSQLBase;
        // The conditions have to come before the ordering, so it is cut here and put back through
        // ordem.
        if (const qsizetype p = base.indexOf(QStringLiteral("ORDER BY"), 0, Qt::CaseInsensitive); p >= 0)
            base.truncate(p);
        QString sql = comCondicao(base, filtroDaBase()) + u'\n';
        const QString ordem = !CAMPO.isEmpty() ? QStringLiteral(" ORDER BY ") + CAMPO
                              : !FComandoSQLBase.contains(QStringLiteral("order by"), Qt::CaseInsensitive)
                                  ? QStringLiteral(" ORDER BY 2")
                                  : QString();
        // A code of dots and blanks alone counts as no code.
        const QString semPontos = QString(codigo).remove(u'.');
        // The name wins when both texts are given; the code is then ignored.
        if (!nome.isEmpty()) {
            sql = comCondicao(sql, QStringLiteral("UPPER(") + CAMPO + QStringLiteral(") LIKE :NOME")) + ordem;
            params.push_back({QStringLiteral("NOME"), orb::Value(u'%' + nome.toUpper() + u'%')});
        } else if (!semPontos.trimmed().isEmpty()) {
            sql = comCondicao(sql, m_alias + u'.' + tabela + QStringLiteral(" LIKE :CODIGO")) + ordem;
            params.push_back({QStringLiteral("CODIGO"), orb::Value(u'%' + codigo + u'%')});
        }
        abre(sql, params);
        // The marks must be written before the filter reads them, otherwise no row would pass. The
        // filter is switched on after every search in this mode, whatever it was before.
        marcaLinhas();
        AplicaSomenteValidos(true);
        return;
    }
    if (tabela == u"tabunidade") {
        QStringList condicoes;
        const int db = m_cadcli ? m_cadcli->GetDB() : -1;
        // A negative number means there is no client to restrict to.
        if (db >= 0) {
            condicoes << QStringLiteral("DB = :DB");
            params.push_back({QStringLiteral("DB"), orb::Value(db)});
        }
        const QString cod = codigo.trimmed();
        const QString nom = nome.trimmed();
        if (!cod.isEmpty()) {
            params.push_back({QStringLiteral("CODLO"), orb::Value(cod + u'%')});
        }
        if (!nom.isEmpty()) {
            params.push_back({QStringLiteral("NOME"), orb::Value(u'%' + nom + u'%')});
        }
        // The parentheses keep the DB condition on both sides of the OR. Code "01" and name
        // "ESCOLA" give "DB = :DB AND (CODLO LIKE :CODLO OR NOME LIKE :NOME)" with "01%" and
        // "%ESCOLA%".
        if (!cod.isEmpty() && !nom.isEmpty())
            condicoes << QStringLiteral("(CODLO LIKE :CODLO OR NOME LIKE :NOME)");
        else if (!cod.isEmpty())
            condicoes << QStringLiteral("CODLO LIKE :CODLO");
        else if (!nom.isEmpty())
            condicoes << QStringLiteral("NOME LIKE :NOME");
        abre(
            QStringLiteral("SELECT CODLO, PODER, ORGAO, UNIDADE, NOME, CODLO AS CODIGO, NOME AS DESCRICAO FROM "
                           "TABUNIDADE ")
                + (condicoes.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND ")))
                + QStringLiteral(" ORDER BY CODLO"),
            params);
        // The first column is CODLO, which the statement also returns as CODIGO.
        if (query1.fieldCount() > 0)
            query1.field(0).setVisible(false);
        return;
    }
    // Plain mode.
    if (TABELA.isEmpty())
        TABELA = tabelaDoComando(query1.sql());
    if (CAMPO.isEmpty() && query1.active())
        CAMPO = campoNome();
    // Checked again because both names may just have been taken from the statement.
    exigeNome(TABELA);
    exigeNome(CAMPO);
    // Later searches start from this snapshot; starting from the last statement run would pile up
    // the terms of earlier searches.
    if (FirstExec) {
        vSQL = query1.sql();
        FirstExec = false;
    }
    const QString termo = nome.trimmed();
    QString sql;
    if (!termo.isEmpty() && !CAMPO.isEmpty()) {
        // The advanced search of the label: ";"-separated terms, the first at
        // the start of the column, the others anywhere.
        QString origem = !MostraCampos.isEmpty()
                             ? QStringLiteral("select ") + MostraCampos + QStringLiteral(" from ") + TABELA
                             : vSQL;
        if (const qsizetype p = origem.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive); p >= 0)
            origem.truncate(p);
        const bool temWhere = origem.contains(QStringLiteral(" where "), Qt::CaseInsensitive);
        const QString filtro = comCliente(Filtro, QString());
        // "ana" on NOME over "select * from X" gives "select * from X where  (Upper(NOME) like
        // :TERMO1) order by NOME", with Filtro and the client joined by AND before the ordering.
        sql = origem + (temWhere ? QStringLiteral(" AND ") : QStringLiteral(" where "))
              + FiltroLikeParametros(CAMPO, termo, params)
              + (filtro.isEmpty() ? QString() : QStringLiteral(" AND ") + filtro) + QStringLiteral(" order by ")
              + CAMPO;
    } else if (!MostraCampos.isEmpty()) {
        // Without a term the whole list returns, still held to Filtro and the client.
        const QString filtro = comCliente(Filtro, QString());
        sql = QStringLiteral("select ") + MostraCampos + QStringLiteral(" from ") + TABELA
              + (filtro.isEmpty() ? QString() : QStringLiteral(" where ") + filtro);
    } else {
        sql = vSQL;
    }
    abre(sql, params);
}

// Clears the caller's settings so the next use of the object does not inherit them; query1 itself
// is not closed here.
void TPesquisaGenerica::Fecha()
{
    TABELA.clear();
    CAMPO.clear();
    MostraCampos.clear();
    Filtro.clear();
    Tag = 0;
    Titulo = TituloPadrao();
}

} // namespace orb::cadastros
