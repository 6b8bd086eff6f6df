#pragma once
// The program's application object. Qt has no application-wide exception
// event, so every event goes through notify(), which hands what an event
// handler raises to the exception handler in force and lets the loop go on.

#include <QApplication>

class OrbApplication : public QApplication {
public:
    OrbApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The delivery notify() guards: false, after the handler ran, when the
    // delivery raised.
    template <class Deliver> static bool guarded(QObject *receiver, Deliver &&deliver);

private:
    static void route(QObject *receiver);
};

template <class Deliver> bool OrbApplication::guarded(QObject *receiver, Deliver &&deliver)
{
    try {
        return deliver();
    } catch (...) {
        route(receiver);
        return false;
    }
}
