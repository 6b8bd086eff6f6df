#pragma once
// A modal window opened by the window under test (a search, a list, a
// menu) answered as the user would: f runs on the first visible top-level
// widget of type T once it shows.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class T> void QuandoAparecer(std::function<void(T *)> f)
{
    auto *t = new QTimer;
    QObject::connect(t, &QTimer::timeout, t, [t, f] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                t->stop();
                t->deleteLater();
                f(d);
                return;
            }
    });
    t->start(20);
}
