#pragma once
// Modal display over a full-screen translucent backdrop that covers the work
// area, so the form stands out and the rest of the program is out of reach.
// Five levels allow nesting: a form shown this way may show another one.

#include <QDialog>
#include <QTimer>

// One backdrop level: dark grey, no border, 200 of 255 opaque, sized to the
// work area. Its timer shows the form X modally once the backdrop is up; the
// form's result ends the backdrop's own loop. The backdrop never frees X.
class TFrmFundo : public QDialog {
    Q_OBJECT
public:
    TFrmFundo(int nivel, QDialog *form);
    ~TFrmFundo() override;

    int Nivel() const { return m_nivel; }
    QDialog *X = nullptr;
    QTimer Timer1;

public slots:
    void reject() override; // Esc does not close the backdrop itself

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Timer1Timer();
    int m_nivel;
    bool m_mostrou = false;
    bool m_encerrando = false;
};

// Shows the form modally over the first free level and answers its result;
// the caller creates the form before and frees it after. With all five
// levels in use the form is shown modally without a backdrop.
int ShowModalComFundo(QDialog *form);
// The backdrop of a level (1 to 5) while it is in use, else null.
TFrmFundo *FundoDoNivel(int nivel);
inline constexpr int kNiveisFundo = 5;
