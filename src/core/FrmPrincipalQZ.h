#pragma once
// The main window: a multiple-document frame; its creation re-targets the
// client context to the client handed over at launch and fills the status
// bar with the fiscal year, the client and the user.

#include <QMainWindow>

class QMdiArea;
class QLabel;

class TFrmPrincipalQZ : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipalQZ(int cliente, QWidget *parent = nullptr);

    QMdiArea *MdiArea() const { return m_mdi; }
    QString TextoPainel(int i) const;

private:
    QMdiArea *m_mdi;
    QLabel *m_paineis[4];
};
