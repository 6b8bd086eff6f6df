/*
 * Relates each economic category in use to a sub-element of the court's table and saves the
 * result. Mostra comes first: it fills two lookup maps from the court's file and opens the
 * categories. Codes then change either by typing, which the COD_ORB change handler checks, or
 * through defineCodigo, which picks, correlation and clearing share; m_escolhendo tells the two
 * apart. Changes stay in the dataset until Salva writes them and calls Mostra again. Lookups go
 * through chave, so differently padded numbers meet.
 */
#include "registers/RelacionamentoCATEC.h"

#include "registers/ConflitoGravacao.h"

#include "core/Dialogs.h"
#include "core/Processos.h"
#include "platform/db/Transacoes.h"
#include "registers/CondicoesSQL.h"

#include <QFile>
#include <QSet>

namespace orb::cadastros {

namespace {

const char *const kArquivoAusente = "Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos Auxiliares "
                                    "(Durede)\r\rInstale a Atualização ";

// The sub-element starts at the eleventh character: "3.1.90.11.01" gives "01". Up to three
// characters are taken, which leaves room for forms like "000"; a code of ten characters or fewer
// gives an empty text.
QString sub(const QString &codOrb) { return codOrb.mid(10, 3); }

// An element or sub-element as a number when it is one, so the court's
// "00" and the mask's "000" meet.
QString parte(const QString &texto)
{
    // "01" becomes "1" and "000" becomes "0". Text that is no number is compared trimmed, as it
    // stands; an empty text stays empty and so does not meet "0".
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

// Element "11" with sub-element "01" gives "11|1". The bar keeps pairs apart that would otherwise
// join to the same digits, such as 1 with 11 and 11 with 1.
QString chave(const QString &elemento, const QString &subelemento)
{
    return parte(elemento) + u'|' + parte(subelemento);
}

} // namespace

TRelacionamentoCATEC::TRelacionamentoCATEC(orb::db::Connection &conexao, const QString &arquivoSubelementos)
    : cdsCategoria(orb::DataSetTrio::Kind{QStringLiteral("Categoria")}, &conexao),
      cdsSubelemento(QStringLiteral("cdsSubelemento"), QStringLiteral("ELEMENTO;SUB")), m_conexao(conexao),
      m_arquivo(arquivoSubelementos)
{
    RecusaInclusao(cdsCategoria.cds);
    // Field settings and handlers are attached after each open, so they are in place again when
    // Mostra reopens the dataset. The lambdas hold this object's address, so it must stay where it
    // was built while the dataset is in use.
    cdsCategoria.cds.afterOpen = [this](orb::ds::DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setReadOnly(ds.field(i).fieldName() != u"COD_ORB");
        // The query selects this column as an empty text. What is shown is worked out from the
        // row's element and code whenever the text is asked for, so it follows an edit and nothing
        // has to be stored.
        ds.fieldByName(QStringLiteral("NDESDO_ORB")).onGetText = [this, &ds](const orb::ds::Field &) {
            return Descricao(ds.fieldByName(QStringLiteral("ELEMENTO")).asString(),
                             ds.fieldByName(QStringLiteral("COD_ORB")).asString());
        };
        // A typed code the court's table does not hold is kept, with a
        // warning; one it holds is stored as the court writes it, as a pick
        // stores it.
        ds.fieldByName(QStringLiteral("COD_ORB")).onChange = [this, &ds](orb::ds::Field &f) {
            // No check for codes set by the program, when there is no court table to compare with,
            // or when the user blanked the field.
            if (m_escolhendo || !cdsSubelemento.Carregada() || CodigoVazio(f.asString()))
                return;
            const QString elemento = ds.fieldByName(QStringLiteral("ELEMENTO")).asString();
            if (!descricaoTribunal(elemento, f.asString())) {
                MessageBox(QStringLiteral("Categorias Econômicas não encontrada na tabela do ORB-QZ!"),
                           QStringLiteral("Atenção"), MB_ICONINFORMATION | MB_OK);
                return;
            }
            if (const QString forma = FormaDoTribunal(elemento, f.asString()); forma != f.asString()) {
                // Setting the text inside the field's own change handler fires it again, and the
                // flag ends that second call at once. Example: typed "3.1.90.11.1", with the court
                // writing "01", is stored as "3.1.90.11.01".
                m_escolhendo = true;
                f.setAsString(forma);
                m_escolhendo = false;
            }
        };
    };
}

bool TRelacionamentoCATEC::arquivoExiste() const { return !m_arquivo.isEmpty() && QFile::exists(m_arquivo); }

// Dots and spaces alone, as an edit mask leaves them, count as no code.
bool TRelacionamentoCATEC::CodigoVazio(const QString &codOrb)
{
    QString s = codOrb;
    s.remove(u'.');
    return s.trimmed().isEmpty();
}

// No value means the pair is not in the table, which differs from a row found with an empty
// description; Situacao and the change handler rely on that difference.
std::optional<QString> TRelacionamentoCATEC::descricaoTribunal(const QString &elemento, const QString &codOrb) const
{
    const auto d = m_tribunal.constFind(chave(elemento, sub(codOrb)));
    if (d == m_tribunal.constEnd())
        return std::nullopt;
    return *d;
}

void TRelacionamentoCATEC::Mostra()
{
    // Emptied before loading, so that a failed load leaves no rows of an earlier one to be
    // matched.
    m_tribunal.clear();
    m_subTribunal.clear();
    if (cdsSubelemento.Carrega(m_arquivo)) {
        orb::ds::ClientDataSet &t = cdsSubelemento.dados();
        for (t.first(); !t.eof(); t.next()) {
            const QString sub = t.fieldByName(QStringLiteral("SUB")).asString();
            const QString k = chave(t.fieldByName(QStringLiteral("ELEMENTO")).asString(), sub);
            // When the file repeats a pair, the first row wins. Both maps are filled together and
            // so hold the same keys; CorrelacionaAutomaticamente applies the same rule to its own
            // copy.
            if (!m_tribunal.contains(k)) {
                m_tribunal.insert(k, t.fieldByName(QStringLiteral("DESCRICAO")).asString());
                m_subTribunal.insert(k, sub.trimmed());
            }
        }
    }
    // NDESDO_ORB is only a placeholder that gives the dataset a field for the description.
    const QString campos = QStringLiteral("SELECT T.CATEC, T.ELEMENTO, T.DESDOBRO, T.NOME, T.COD_ORB, "
                                          "CAST('' AS VARCHAR(256)) AS NDESDO_ORB FROM TABCATEC T ");
    // The client's categories that its commitments use.
    const QString juncoes =
        DoCliente("A") + QStringLiteral(" INNER JOIN DESDIS B ON B.FICHA = A.FICHA") + DoCliente("B");
    // One branch follows CATEC and the other CATEC_ANT, and only the first asks for EXTRA = 'N'.
    // UNION leaves one row for a category used by many commitments. The second branch has no
    // condition yet, hence the "WHERE" given to DoCliente.
    cdsCategoria.Abre(campos + QStringLiteral("INNER JOIN DESPES A ON A.CATEC = T.CATEC") + juncoes
                      + QStringLiteral(" WHERE B.EXTRA = 'N'") + DoCliente("T") + QStringLiteral(" UNION ") + campos
                      + QStringLiteral("INNER JOIN DESPES A ON A.CATEC_ANT = T.CATEC") + juncoes
                      + DoCliente("T", "WHERE") + QStringLiteral(" ORDER BY 1, 2"));
}

QString TRelacionamentoCATEC::Descricao(const QString &elemento, const QString &codOrb)
{
    if (!cdsSubelemento.Carregada() || CodigoVazio(codOrb))
        return {};
    return descricaoTribunal(elemento, codOrb).value_or(QString());
}

// The blank test comes first, so a row without a code is Vazio even when no table is loaded.
SituacaoCodigo TRelacionamentoCATEC::Situacao(const QString &elemento, const QString &codOrb)
{
    if (CodigoVazio(codOrb))
        return SituacaoCodigo::Vazio;
    if (!cdsSubelemento.Carregada())
        return SituacaoCodigo::SemTabela;
    return descricaoTribunal(elemento, codOrb) ? SituacaoCodigo::Encontrado : SituacaoCodigo::NaoEncontrado;
}

PedidoListaCATEC TRelacionamentoCATEC::Pedido()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active() || ds.isEmpty())
        return {QStringLiteral(" Relação de Categorias Econômicas"), {}, {}, {}};
    auto c = [&](const char *n) { return ds.fieldByName(QString::fromLatin1(n)).asString(); };
    return {QStringLiteral(" Relação de Categorias Econômicas"), c("ELEMENTO"), c("DESDOBRO"),
            c("CATEC") + QStringLiteral(" - ELEMENTO (") + c("ELEMENTO") + QStringLiteral(")  ") + c("NOME")};
}

// Works on the current row, so callers make sure the dataset is open and has rows. The row is
// posted at once, which lets the loops move on with no edit pending.
void TRelacionamentoCATEC::defineCodigo(const QString &codigo)
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    // Codes set by a pick, the correlation or a clearing are not typed ones.
    m_escolhendo = true;
    // Resets the flag on every way out, including an exception from edit or post; if it stayed
    // set, later typed codes would go unchecked.
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_escolhendo};
    ds.edit();
    orb::ds::Field &f = ds.fieldByName(QStringLiteral("COD_ORB"));
    // An empty code is stored as null and not as an empty text.
    if (codigo.isEmpty())
        f.clear();
    else
        f.setAsString(codigo);
    ds.post();
}

void TRelacionamentoCATEC::AplicaEscolha(const QString &subPicked)
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active() || ds.isEmpty())
        return;
    // CATEC "3.1.90.11.00" with "01" picked gives "3.1.90.11.01".
    defineCodigo(ds.fieldByName(QStringLiteral("CATEC")).asString().left(10) + subPicked);
}

QString TRelacionamentoCATEC::FormaDoTribunal(const QString &elemento, const QString &codOrb) const
{
    if (CodigoVazio(codOrb))
        return codOrb;
    const auto s = m_subTribunal.constFind(chave(elemento, sub(codOrb)));
    return s == m_subTribunal.constEnd() ? codOrb : codOrb.left(10) + *s;
}

void TRelacionamentoCATEC::CorrelacionaAutomaticamente()
{
    if (MessageBox(QStringLiteral("Deseja realmente executar a correlação automática?"), QStringLiteral(" Aviso"),
                   MB_ICONQUESTION | MB_YESNO)
        != IDYES)
        return;
    if (!arquivoExiste()) {
        MessageBox(QString::fromUtf8(kArquivoAusente), QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_OK);
        return;
    }
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active())
        return;
    int correlacionadas = 0, mantidas = 0;
    QStringList puladas;
    {
        // The block ends before the closing message, so the wait notice and the disabled controls
        // are released by the time the user has to answer it.
        auto espera = dialogs().pleaseWait(QString());
        // A separate copy of the court's table is read here, so the cursor of cdsSubelemento does
        // not move. If it cannot be loaded, the method ends before any row is changed.
        orb::ds::ClientDataSet tribunal(QStringLiteral("cdsTrabalho"));
        if (!CarregaTabelaTribunal(tribunal, m_arquivo, {QStringLiteral("ELEMENTO"), QStringLiteral("SUB")}))
            return;
        // The court's rows by element and sub-element as numbers: "01" and "1" are one element.
        QHash<QString, std::pair<QString, QString>> linhas;
        // Kept apart from the pairs so that a skipped row can say whether the whole element is
        // unknown or only its sub-element.
        QSet<QString> elementos;
        for (tribunal.first(); !tribunal.eof(); tribunal.next()) {
            const QString e = tribunal.fieldByName(QStringLiteral("ELEMENTO")).asString().trimmed();
            const QString s = tribunal.fieldByName(QStringLiteral("SUB")).asString().trimmed();
            elementos.insert(parte(e));
            if (!linhas.contains(chave(e, s)))
                linhas.insert(chave(e, s), {e, s});
        }
        const orb::ds::ControlsDisabled parado(ds);
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString catec = ds.fieldByName(QStringLiteral("CATEC")).asString().trimmed();
            const QString elemento = ds.fieldByName(QStringLiteral("ELEMENTO")).asString().trimmed();
            const QString desdobro = ds.fieldByName(QStringLiteral("DESDOBRO")).asString().trimmed();
            // Not trimmed, unlike the others, because the sub-element is found by its position in
            // the code.
            const QString atual = ds.fieldByName(QStringLiteral("COD_ORB")).asString();
            // A code the court's table holds was chosen: it stays, in the court's form.
            if (!CodigoVazio(atual) && linhas.contains(chave(elemento, sub(atual)))) {
                const QString forma = atual.left(10) + linhas.value(chave(elemento, sub(atual))).second;
                if (forma != atual)
                    defineCodigo(forma);
                // Rows that were only rewritten in the court's form count as kept too.
                ++mantidas;
                continue;
            }
            // The category's own DESDOBRO is looked up as the court's SUB, so "000" here finds
            // "00" there.
            const auto l = linhas.constFind(chave(elemento, desdobro));
            if (l == linhas.constEnd()) {
                puladas << catec
                               + (elementos.contains(parte(elemento))
                                      ? QStringLiteral(
                                            ": desdobramento %1 do elemento %2 não consta da tabela do ORB-QZ")
                                            .arg(desdobro, elemento)
                                      : QStringLiteral(": elemento %1 não consta da tabela do ORB-QZ").arg(elemento));
                continue;
            }
            // Built from the court's spelling: "3.1.90." with element "11" and sub-element "00"
            // gives "3.1.90.11.00". The element must have two characters for the sub-element to
            // start at the eleventh, where sub() looks for it.
            defineCodigo(catec.left(7) + l->first + u'.' + l->second);
            ++correlacionadas;
        }
        ds.first();
    }
    QString texto = QStringLiteral("Correlação automática concluída.\r\rCategorias correlacionadas: %1\r"
                                   "Categorias que já tinham um código da tabela do ORB-QZ (mantido): %2")
                        .arg(correlacionadas)
                        .arg(mantidas);
    if (!puladas.isEmpty())
        texto += QStringLiteral("\r\rCategorias não correlacionadas (%1):\r").arg(puladas.size()) + puladas.join(u'\r');
    MessageBox(texto, QStringLiteral("Correlação Automática"), MB_ICONINFORMATION | MB_OK);
}

void TRelacionamentoCATEC::LimpaAtual()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (ds.active() && !ds.isEmpty())
        defineCodigo({});
}

// Nothing is asked here and nothing is written yet: the emptied codes are pending changes, and
// Salva lists them for confirmation.
void TRelacionamentoCATEC::LimpaTodos()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active())
        return;
    auto espera = dialogs().pleaseWait(QString());
    const orb::ds::ControlsDisabled parado(ds);
    for (ds.first(); !ds.eof(); ds.next())
        defineCodigo({});
    ds.first();
}

bool TRelacionamentoCATEC::Alterado()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active())
        return false;
    // Settles an edit still open on the current row, so that a code just typed is counted. Asking
    // therefore may post the row.
    ds.checkBrowseMode();
    return ds.changeCount() > 0;
}

// Answers true only after a completed write. Without rows, on a refusal or on a failure it answers
// false, and the reload at the end is not reached, so the edits are not replaced by stored values.
bool TRelacionamentoCATEC::Salva()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active() || ds.isEmpty())
        return false;
    ds.checkBrowseMode();
    // A code that was there and is now empty is written only when the user
    // says so.
    QStringList esvaziados;
    for (ds.first(); !ds.eof(); ds.next()) {
        const orb::ds::Field &f = ds.fieldByName(QStringLiteral("COD_ORB"));
        // Only rows changed since the load qualify, and only if they had a code before. A row that
        // was blank from the start is not listed, nor is one whose code was replaced by another.
        if (ds.updateStatus() == orb::ds::UpdateStatus::Modified && CodigoVazio(f.asString())
            && !CodigoVazio(f.oldValue().toString()))
            esvaziados << ds.fieldByName(QStringLiteral("CATEC")).asString().trimmed() + QStringLiteral(" (era ")
                              + f.oldValue().toString().trimmed() + u')';
    }
    ds.first();
    // No is the default button, and any answer other than Yes stops before the write.
    if (!esvaziados.isEmpty()
        && MessageDlg(QStringLiteral("As categorias abaixo ficarão sem a Categoria ORB:\r") + esvaziados.join(u'\r')
                          + QStringLiteral("\r\rDeseja salvar assim mesmo?"),
                      mtConfirmation, mbYesNo, mbNo)
               != mrYes)
        return false;
    // Each category by its own key: one code never lands on another
    // category of the same element and sub-element. Only the rows typed in
    // are written, so another user's codes in the others stay; an empty
    // code is written as none.
    try {
        GravaEmUmaTransacao(m_conexao,
                            {{&ds,
                              {QStringLiteral("TABCATEC"),
                               {QStringLiteral("CATEC")},
                               {QStringLiteral("COD_ORB")},
                               [](const orb::Value &v) { return CodigoVazio(v.toString()) ? orb::Value() : v; },
                               NomeDoRegistro({{QStringLiteral("Categoria"), QStringLiteral("CATEC")},
                                               {QStringLiteral("Descrição"), QStringLiteral("NOME")}})}}});
    } catch (const orb::ds::EAbort &) {
        // An abort ends the save without a message from here; other failures are shown below with
        // their text.
        ds.first();
        return false;
    } catch (const std::exception &e) {
        ds.first();
        MessageDlg(QStringLiteral("Não foi possível salvar as categorias:\r") + MensagemDe(e), mtError, mbOK);
        return false;
    }
    ds.first();
    ShowMessage(QStringLiteral("Arquivos alterados com sucesso!"));
    // Reopens the dataset from the database, so the rows show what is stored and later edits are
    // compared with those values.
    Mostra();
    return true;
}

} // namespace orb::cadastros
