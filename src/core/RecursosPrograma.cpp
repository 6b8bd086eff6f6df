/*
 * Loads Qt's own translations into the application and paints the program's icon in code, so no
 * image file is read for it.
 */
#include "core/RecursosPrograma.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

QTranslator *InstalaTraducoesQt(QCoreApplication &app)
{
    // "qt_pt_BR" brings the base, print-support and help catalogues with it.
    auto *t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qt_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator was given app as parent, so a failed load would otherwise keep it
        // allocated until the application object goes.
        delete t;
        return nullptr;
    }
    app.installTranslator(t);
    return t;
}

QIcon IconePrograma()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64}) {
        QPixmap p(lado, lado);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x1F, 0x4E, 0x79));
        g.drawRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), lado / 6.0, lado / 6.0);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        // Whole-number division: 16 gives 7 pixels and 64 gives 28, so the letters keep about the
        // same share of each size.
        f.setPixelSize(lado * 9 / 20);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("QZ"));
        // The painter lets go of the pixmap before the icon takes it.
        g.end();
        icone.addPixmap(p);
    }
    return icone;
}
