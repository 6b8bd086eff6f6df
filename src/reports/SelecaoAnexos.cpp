/*
 * Drives the annex lists from the JSON resource selecao.json: Mostra loads the year's entries and
 * norm, DefineMes and DefineEmpresa record the period and the entity, and Clique turns an entry's
 * action object into a message, a form or a printed module. Clique makes the checks that differ
 * between the two lists and then hands the action to executa, which copies the selection into a
 * ParametrosAnexo, adjusts it by the action's "tipo" and passes it on. Mostra has to run before a
 * click, since until then the entries are empty and every index is ignored.
 */
#include "reports/SelecaoAnexos.h"

#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "core/EsperaRelatorio.h"
#include "export/Formatacao.h"
#include "export/UdmGeral.h"
#include "reports/Assinaturas.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using orb::exporta::UltimoDiaMes;

namespace {

const QJsonObject &dados()
{
    // Parsed once, on first use, and kept for the life of the program. A throw leaves the static
    // uninitialised, so the next call tries again; text that is not valid JSON gives an empty
    // object, and with it empty lists and norms.
    static const QJsonObject o = [] {
        (void)TabelaAnexos(); // loads the resources of this folder
        QFile f(QStringLiteral(":/reports/selecao.json"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("selecao.json missing from the resources");
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return o;
}

// An absent key gives an empty list, and a field missing from an entry falls back to an empty
// text, 0 or an empty object, so a gap in the JSON raises no error here.
QList<EntradaAnexo> entradasDe(const QString &chave)
{
    QList<EntradaAnexo> r;
    for (const QJsonValue &v : dados().value(chave).toArray()) {
        const QJsonObject o = v.toObject();
        r << EntradaAnexo{o.value(QStringLiteral("anexo")).toString(), o.value(QStringLiteral("descricao")).toString(),
                          o.value(QStringLiteral("imagem")).toInt(), o.value(QStringLiteral("acao")).toObject()};
    }
    return r;
}

void informa(const QString &texto, const QString &legenda)
{
    DialogMessage m;
    m.caption = legenda;
    m.icon = MsgIcon::Information;
    m.text = texto;
    dialogs().show(m);
}

bool flag(const QJsonObject &o, const char *chave) { return o.value(QLatin1String(chave)).toBool(); }

QString dataSQL(const QDate &d) { return u'\'' + d.toString(QStringLiteral("dd.MM.yyyy")) + u'\''; }

} // namespace

TSelecaoAnexos::TSelecaoAnexos(Lista l, int ano) : lista(l), exercicio(ano) {}

QString TSelecaoAnexos::NormaDoAno(Lista l, int ano)
{
    const QJsonObject n = dados().value(QStringLiteral("normas")).toObject();
    return n.value(l == Lista::Portaria ? QStringLiteral("portaria") : QStringLiteral("resolucao"))
        .toObject()
        .value(QString::number(ano))
        .toString();
}

QStringList TSelecaoAnexos::Meses()
{
    QStringList r;
    for (int m = 1; m <= 12; ++m)
        r << TudmGeral::NomeMes(m);
    return r;
}

void TSelecaoAnexos::Mostra()
{
    norma = NormaDoAno(lista, exercicio);
    DefineTituloAnexos(norma);
    CodEmp = QStringLiteral("00");
    cboent = QStringLiteral("00 - CONSOLIDADO");
    if (lista == Lista::Portaria) {
        // Years after 2025 keep the last ordinance's list and routing.
        entradas = entradasDe(exercicio >= 2025 ? QStringLiteral("portaria2025") : QStringLiteral("portaria2024"));
        return;
    }
    entradas = entradasDe(QStringLiteral("resolucao"));
    const QJsonArray remover =
        dados()
            .value(exercicio < 2022 ? QStringLiteral("antesDe2022Remove") : QStringLiteral("aPartirDe2022Remove"))
            .toArray();
    // Runs from the end so that removeAt does not shift entries still to be visited; duplicates of
    // a name all go. Later entries move up, and the positions Clique compares and marks are those
    // of the shortened list.
    for (const QJsonValue &v : remover)
        for (int i = int(entradas.size()) - 1; i >= 0; --i)
            if (entradas[i].anexo == v.toString())
                entradas.removeAt(i);
}

void TSelecaoAnexos::DefineMes(int mes)
{
    cbmes = TudmGeral::NomeMes(mes);
    // For month 3 of 2024 the period is 01/03/2024 to 31/03/2024 and the texts are '01.03.2024'
    // and '31.03.2024'; UltimoDiaMes takes the year because February's length depends on it.
    DtIni = QDate(exercicio, mes, mes == 1 ? 2 : 1);
    DtFim = QDate(exercicio, mes, UltimoDiaMes(mes, exercicio));
    const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
    sDtIni = QStringLiteral("'01.") + mm + u'.' + QString::number(exercicio) + u'\'';
    sDtFim = dataSQL(DtFim);
}

void TSelecaoAnexos::DefineEmpresa(int empresa, const QString &texto)
{
    // Pads to at least two digits, so 5 becomes "05" and 0 gives "00", the consolidated code.
    CodEmp = QStringLiteral("%1").arg(empresa, 2, 10, QLatin1Char('0'));
    cboent = texto;
}

ParametrosAnexo TSelecaoAnexos::Parametros(int tag) const
{
    ParametrosAnexo p;
    p.cbmes = cbmes;
    p.vGrupo = vGrupo;
    p.vCodigo = vCodigo;
    p.vFundo = vFundo;
    p.cboent = cboent;
    p.codemp = CodEmp;
    p.dtIni = DtIni;
    p.dtFim = DtFim;
    p.tag = tag;
    return p;
}

void TSelecaoAnexos::mensagemModulo(const QJsonObject &acao)
{
    QString texto = acao.value(QStringLiteral("texto")).toString();
    if (texto.isEmpty()) {
        texto = QStringLiteral("Emitir Relatório pelo Módulo ") + acao.value(QStringLiteral("modulo")).toString();
        const QString menu = acao.value(QStringLiteral("menu")).toString();
        if (!menu.isEmpty())
            texto += QStringLiteral("\r") + QStringLiteral("Menu: ") + menu;
    }
    informa(texto, QStringLiteral("Relatórios"));
}

// Creates the module of that class, gives it the values and prints it. False means only that no
// such module exists; a refused signature check also returns true, with nothing printed. The
// spreadsheet leaves before that check.
bool TSelecaoAnexos::imprimeModulo(const QString &classe, const ParametrosAnexo &p, bool planilha)
{
    std::unique_ptr<TModuloAnexo> m = CriaAnexo(classe);
    if (!m) {
        informa(QStringLiteral("Relatório não disponível nesta versão do programa."), QStringLiteral("Relatórios"));
        return false;
    }
    m->DefineParametros(p);
    if (planilha) {
        m->Planilha();
        return true;
    }
    const QString codigo = m->CodigoAssinatura();
    if (!codigo.isEmpty() && !ConfereAssinaturas(p.codemp, codigo))
        return true;
    m->Imprime();
    return true;
}

bool TSelecaoAnexos::executa(const QJsonObject &acao, JanelaAnexos &janela)
{
    const QString tipo = acao.value(QStringLiteral("tipo")).toString();
    const QString classe = acao.value(QStringLiteral("classe")).toString();
    // A copy of the selection: the dates changed below reach this run only and leave DtIni and
    // DtFim as the month set them.
    ParametrosAnexo p = Parametros(Tag());
    if (tipo == u"mensagem") {
        mensagemModulo(acao);
        return true;
    }
    if (tipo == u"receita") {
        p.TagRelatorio = janela.EscolheLayoutReceita();
        if (p.TagRelatorio < 0)
            return false;
    }
    if (tipo == u"planilha") {
        const QString arquivo =
            janela.EscolheArquivoPlanilha(QStringLiteral("Relacao-das-obras-realizadas-exercicio-com-Localizacao_DFAM_")
                                          + QString::number(exercicio));
        if (arquivo.isEmpty())
            return false;
        QString pasta = QFileInfo(arquivo).absolutePath();
        // absolutePath has no trailing slash except at a root, so one is added only when missing:
        // C:/obras/lista.xls gives Caminho C:/obras/ and Arquivo lista.xls.
        if (!pasta.endsWith(u'/'))
            pasta += u'/';
        p.Caminho = pasta;
        p.Arquivo = QFileInfo(arquivo).fileName(); // the name typed, not only its folder
        sDtIni = QStringLiteral("01.01.") + QString::number(exercicio);
        sDtFim = QStringLiteral("31.12.") + QString::number(exercicio);
        p.dtIni = QDate(exercicio, 1, 1);
        p.dtFim = QDate(exercicio, 12, 31);
    }
    if (tipo == u"ativo") {
        p.dtIni = QDate(exercicio, 1, 1);
        p.dtFim = QDate(exercicio, 12, 31);
    }
    // Works run from January to the end of the chosen month: March gives 01/01 to 31/03.
    if (tipo == u"obras")
        p.dtIni = QDate(exercicio, 1, 1);
    // The wait window at once where the entry asks for it, else once the
    // work passes a second; either shows the progress and stops on Cancelar.
    EsperaRelatorio espera(flag(acao, "aguarde") ? 0 : 1000);
    // Reopened so that the report reads the client record as it now stands in the database, not as
    // first loaded.
    if (flag(acao, "cliente") && dm) {
        dm->cdsCadCli.cds.close();
        dm->cdsCadCli.cds.open();
    }
    if (tipo == u"formulario") {
        if (!janela.AbreFormulario(classe, p))
            informa(QStringLiteral("Relatório não disponível nesta versão do programa."), QStringLiteral("Relatórios"));
        return true;
    }
    return imprimeModulo(classe, p, tipo == u"planilha");
}

void TSelecaoAnexos::Clique(int indice, JanelaAnexos &janela)
{
    if (indice < 0 || indice >= entradas.size())
        return;
    const QJsonObject acao = entradas[indice].acao;
    if (lista == Lista::Resolucao) {
        if (cbmes.isEmpty() && !flag(acao, "semMes")) {
            informa(QStringLiteral("Escolha o Mês de Referência !"), QStringLiteral("Atenção"));
            janela.FocaMes();
            return;
        }
        // A year with no rule yields an empty object, so no index is blocked and the entry runs as
        // usual.
        const QJsonObject regra =
            dados().value(QStringLiteral("portariaPorAno")).toObject().value(QString::number(exercicio)).toObject();
        bool bloqueada = false;
        for (const QJsonValue &v : regra.value(QStringLiteral("indices")).toArray())
            bloqueada = bloqueada || v.toInt() == indice;
        if (bloqueada) {
            DialogMessage m;
            m.caption = QStringLiteral("Aviso");
            m.icon = MsgIcon::Information;
            m.text = QStringLiteral("A partir do exercício de 2024, os relatórios de Prestação de Dazaru ao ORB-QZ, "
                                    "devem ser emitidos a partir do menu Portaria nº ")
                     + regra.value(QStringLiteral("portaria")).toString();
            dialogs().show(m);
            // After the notice, only an entry also listed under "continua" goes on to run.
            bool continua = false;
            for (const QJsonValue &v : regra.value(QStringLiteral("continua")).toArray())
                continua = continua || v.toInt() == indice;
            if (!continua)
                return;
        }
        // Hidden before the run and shown again only after it, for entries that carry the flag, so
        // what one entry showed does not linger over another.
        janela.MostraVinculo(false);
        executa(acao, janela);
        if (flag(acao, "vinculo"))
            janela.MostraVinculo(true);
        if (indice <= 17)
            janela.MarcaEntrada(indice);
        return;
    }
    if (cbmes.isEmpty()) {
        informa(QStringLiteral("Escolha o Mês de Referência !"), QStringLiteral("Atenção"));
        janela.FocaMes();
        return;
    }
    // The month text starts with its number: "03 - Março" gives 3, odd, and is refused, while "04"
    // passes as the close of a two-month period.
    if (flag(acao, "bimestral") && cbmes.left(2).toInt() % 2 == 1) {
        informa(QStringLiteral("Período Inválido !\nO %1 é bimestral: escolha Fevereiro, Abril, Junho, Agosto, "
                               "Outubro ou Dezembro.")
                    .arg(entradas[indice].anexo),
                QStringLiteral("Atenção"));
        janela.FocaMes();
        return;
    }
    executa(acao, janela);
}
