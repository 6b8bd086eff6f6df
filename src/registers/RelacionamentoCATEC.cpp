#include "registers/RelacionamentoCATEC.h"

#include "core/Dialogs.h"
#include "core/Processos.h"
#include "platform/db/Transacoes.h"
#include "registers/CondicoesSQL.h"

#include <QFile>

namespace orb::cadastros {

namespace {

const char *const kArquivoAusente = "Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos Auxiliares "
                                    "(Durede)\r\rInstale a Atualização ";

QString sub(const QString &codOrb) { return codOrb.mid(10, 3); }

// An element or sub-element as a number when it is one, so the court's
// "00" and the mask's "000" meet.
QString parte(const QString &texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

QString chave(const QString &elemento, const QString &subelemento)
{
    return parte(elemento) + u'|' + parte(subelemento);
}

} // namespace

TRelacionamentoCATEC::TRelacionamentoCATEC(orb::db::Connection &conexao, const QString &arquivoSubelementos)
    : cdsCategoria(orb::DataSetTrio::Kind{QStringLiteral("Categoria")}, &conexao),
      cdsSubelemento(QStringLiteral("cdsSubelemento"), QStringLiteral("ELEMENTO;SUB")),
      m_conexao(conexao),
      m_arquivo(arquivoSubelementos)
{
    RecusaInclusao(cdsCategoria.cds);
    cdsCategoria.cds.afterOpen = [this](orb::ds::DataSet &ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setReadOnly(ds.field(i).fieldName() != u"COD_ORB");
        ds.fieldByName(QStringLiteral("NDESDO_ORB")).onGetText = [this, &ds](const orb::ds::Field &) {
            return Descricao(ds.fieldByName(QStringLiteral("ELEMENTO")).asString(),
                             ds.fieldByName(QStringLiteral("COD_ORB")).asString());
        };
        // A typed code the court's table does not hold is kept, with a warning.
        ds.fieldByName(QStringLiteral("COD_ORB")).onChange = [this, &ds](orb::ds::Field &f) {
            if (m_escolhendo || !cdsSubelemento.Carregada() || CodigoVazio(f.asString()))
                return;
            if (!descricaoTribunal(ds.fieldByName(QStringLiteral("ELEMENTO")).asString(), f.asString()))
                MessageBox(QStringLiteral("Categorias Econômicas não encontrada na tabela do ORB-QZ!"),
                           QStringLiteral("Atenção"), MB_ICONINFORMATION | MB_OK);
        };
    };
}

bool TRelacionamentoCATEC::arquivoExiste() const { return !m_arquivo.isEmpty() && QFile::exists(m_arquivo); }

bool TRelacionamentoCATEC::CodigoVazio(const QString &codOrb)
{
    QString s = codOrb;
    s.remove(u'.');
    return s.trimmed().isEmpty();
}

std::optional<QString> TRelacionamentoCATEC::descricaoTribunal(const QString &elemento, const QString &codOrb) const
{
    const auto d = m_tribunal.constFind(chave(elemento, sub(codOrb)));
    if (d == m_tribunal.constEnd())
        return std::nullopt;
    return *d;
}

void TRelacionamentoCATEC::Mostra()
{
    m_tribunal.clear();
    if (cdsSubelemento.Carrega(m_arquivo)) {
        orb::ds::ClientDataSet &t = cdsSubelemento.dados();
        for (t.first(); !t.eof(); t.next()) {
            const QString k = chave(t.fieldByName(QStringLiteral("ELEMENTO")).asString(),
                                    t.fieldByName(QStringLiteral("SUB")).asString());
            if (!m_tribunal.contains(k))
                m_tribunal.insert(k, t.fieldByName(QStringLiteral("DESCRICAO")).asString());
        }
    }
    const QString campos = QStringLiteral("SELECT T.CATEC, T.ELEMENTO, T.DESDOBRO, T.NOME, T.COD_ORB, "
                                          "CAST('' AS VARCHAR(256)) AS NDESDO_ORB FROM TABCATEC T ");
    // The client's categories that its commitments use.
    const QString juncoes = DoCliente("A") + QStringLiteral(" INNER JOIN DESDIS B ON B.FICHA = A.FICHA") + DoCliente("B");
    cdsCategoria.Abre(campos + QStringLiteral("INNER JOIN DESPES A ON A.CATEC = T.CATEC") + juncoes
                      + QStringLiteral(" WHERE B.EXTRA = 'N'") + DoCliente("T") + QStringLiteral(" UNION ") + campos
                      + QStringLiteral("INNER JOIN DESPES A ON A.CATEC_ANT = T.CATEC") + juncoes + DoCliente("T", "WHERE")
                      + QStringLiteral(" ORDER BY 1, 2"));
}

QString TRelacionamentoCATEC::Descricao(const QString &elemento, const QString &codOrb)
{
    if (!cdsSubelemento.Carregada() || CodigoVazio(codOrb))
        return {};
    return descricaoTribunal(elemento, codOrb).value_or(QString());
}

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

void TRelacionamentoCATEC::defineCodigo(const QString &codigo)
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    // Codes set by a pick, the correlation or a clearing are not typed ones.
    m_escolhendo = true;
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_escolhendo};
    ds.edit();
    orb::ds::Field &f = ds.fieldByName(QStringLiteral("COD_ORB"));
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
    defineCodigo(ds.fieldByName(QStringLiteral("CATEC")).asString().left(10) + subPicked);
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
    auto espera = dialogs().pleaseWait(QString());
    orb::ds::ClientDataSet tribunal(QStringLiteral("cdsTrabalho"));
    tribunal.loadFromFile(m_arquivo);
    ds.disableControls();
    struct Libera {
        orb::ds::DataSet &ds;
        ~Libera() { ds.enableControls(); }
    } libera{ds};
    for (ds.first(); !ds.eof(); ds.next()) {
        bool ok = false;
        const int elemento = ds.fieldByName(QStringLiteral("ELEMENTO")).asString().trimmed().toInt(&ok);
        if (!ok)
            continue;
        const QString desdobro = ds.fieldByName(QStringLiteral("DESDOBRO")).asString();
        if (!tribunal.locate(QStringLiteral("ELEMENTO;SUB"), {orb::Value(QString::number(elemento)), orb::Value(desdobro)}))
            continue;
        defineCodigo(ds.fieldByName(QStringLiteral("CATEC")).asString().left(7)
                     + tribunal.fieldByName(QStringLiteral("ELEMENTO")).asString() + u'.'
                     + tribunal.fieldByName(QStringLiteral("SUB")).asString());
    }
    ds.first();
}

void TRelacionamentoCATEC::LimpaAtual()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (ds.active() && !ds.isEmpty())
        defineCodigo({});
}

void TRelacionamentoCATEC::LimpaTodos()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active())
        return;
    auto espera = dialogs().pleaseWait(QString());
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next())
        defineCodigo({});
    ds.first();
    ds.enableControls();
}

bool TRelacionamentoCATEC::Alterado()
{
    orb::ds::ClientDataSet &ds = cdsCategoria.cds;
    if (!ds.active())
        return false;
    ds.checkBrowseMode();
    return ds.changeCount() > 0;
}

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
        if (ds.updateStatus() == orb::ds::UpdateStatus::Modified && CodigoVazio(f.asString())
            && !CodigoVazio(f.oldValue().toString()))
            esvaziados << ds.fieldByName(QStringLiteral("CATEC")).asString().trimmed() + QStringLiteral(" (era ")
                              + f.oldValue().toString().trimmed() + u')';
    }
    ds.first();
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
                               [](const orb::Value &v) { return CodigoVazio(v.toString()) ? orb::Value() : v; }}}});
    } catch (const orb::ds::EAbort &) {
        ds.first();
        return false;
    } catch (const std::exception &e) {
        ds.first();
        MessageDlg(QStringLiteral("Não foi possível salvar as categorias:\r") + MensagemDe(e), mtError, mbOK);
        return false;
    }
    ds.first();
    ShowMessage(QStringLiteral("Arquivos alterados com sucesso!"));
    Mostra();
    return true;
}

} // namespace orb::cadastros
