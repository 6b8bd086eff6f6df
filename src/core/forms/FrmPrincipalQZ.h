#pragma once
// The main window: a multiple-document frame with the header band (logo and
// "Sair"), the group bar of commands at the left, the centre (an empty
// background while no child is open) and the status bar (year, client,
// version, user). Its creation re-targets the client context to the client
// handed over at launch; its first display runs the start-up data fixes.
// Commands open the forms registered for their class (Formularios.h); a
// command whose form is not registered stays disabled.

#include "core/Formularios.h"
#include "core/PrincipalQZ.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStackedWidget;
class QToolBox;
class QToolButton;

// Set on a child window that refused to close now but will once its work
// has stopped (its user agreed to that): a close of the main window that the
// child held up then closes the main window after it.
inline constexpr char kFechaAoTerminar[] = "fechaAoTerminar";

class TFrmPrincipalQZ : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipalQZ(int cliente, QWidget *parent = nullptr);
    ~TFrmPrincipalQZ() override; // disconnects the year's database

    QMdiArea *MdiArea() const { return m_mdi; }
    QString TextoPainel(int i) const;

    // Registers the form of a class and enables the commands that open it.
    void RegistraFormulario(const QString &classe, FabricaFormulario fabrica);
    // Enables every command whose form is registered (and those that need
    // none); the others stay disabled.
    void AtualizaComandos();

    // The button of the bar or the header, by component name; null if none.
    QToolButton *Botao(const QString &nome) const;
    // The menu entry, by name; null if none.
    QAction *Acao(const QString &nome) const;
    // Runs a command as its button or menu entry does (nothing when it is
    // disabled or hidden away as designed).
    void Executa(const QString &nome);
    bool Disponivel(const QString &nome) const;

    // The open multiple-document form, null while the centre is empty.
    QWidget *FilhaAtiva() const;

    // The signatories' button: the export modules' signatory check presses
    // it from code (click()).
    QToolButton *SbAssinaturas = nullptr;
    QToolButton *spPortaria = nullptr;
    QWidget *PCenter = nullptr;
    QWidget *PLeft = nullptr;
    QWidget *PRight = nullptr;
    QToolBox *GrupoBarra = nullptr;
    QMenu *popRelacionameto = nullptr;
    QMenu *popUtil = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormShow();
    void montaCabecalho();
    void montaBarra();
    void montaMenus();
    QAction *criaAcao(QMenu *menu, const ComandoPrincipal &c);
    void dispara(const ComandoPrincipal &c, QWidget *origem);
    void abreMdi(const ComandoPrincipal &c);
    void abreModal(const ComandoPrincipal &c, bool comFundo);
    // Closes and frees the children; false when one refuses (a running
    // export), which then stays as it is.
    bool fechaFilhas();
    void mostraCentro();
    bool precisaFormulario(const ComandoPrincipal &c) const;

    QMdiArea *m_mdi = nullptr;
    QStackedWidget *m_pilha = nullptr;
    QLabel *m_paineis[4] = {};
    QHash<QString, const ComandoPrincipal *> m_comandos;
    QHash<QString, QToolButton *> m_botoes;
    QHash<QString, QAction *> m_acoes;
    bool m_mostrada = false;
};

// The main window of the run, null before it exists and after it goes.
extern TFrmPrincipalQZ *FrmPrincipalQZ;
