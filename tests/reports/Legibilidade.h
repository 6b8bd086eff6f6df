#pragma once
// What a reader finds wrong on laid-out pages: a text printed too small (a
// heading well below the size it was drawn with, any text below the floor),
// a text that spills out of its box, two texts that overlap or touch on one
// line.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

namespace legibilidade {

constexpr double kMenorPonto = 6.0;        // no text prints smaller
constexpr double kMenorFracaoTitulo = 0.9; // a heading keeps 90% of its size
constexpr double kFolgaMm = 0.8;           // between two texts of one line

// A label is known by its text and its width.
inline QString chave(const QString &texto, double largura) { return texto + u'|' + QString::number(qRound(largura)); }

inline void tamanhosDosRotulos(const orb::report::Container &c, QHash<QString, double> &out)
{
    for (const auto &e : c.elements()) {
        if (const auto *l = dynamic_cast<const orb::report::Label *>(e.get()))
            out.insert(chave(l->text, l->rect.width() * orb::report::kUnitsPerMm), l->font.pointSize);
        else if (const auto *r = dynamic_cast<const orb::report::Region *>(e.get()))
            tamanhosDosRotulos(*r, out);
    }
}

// One line per fault, naming the page and the text(s).
inline QStringList Problemas(orb::report::Report &r, const orb::report::Document &doc)
{
    using namespace orb::report;
    QHash<QString, double> desenhado; // a label's text -> its design size
    for (Band *b : r.bands())
        tamanhosDosRotulos(*b, desenhado);
    QStringList out;
    const auto nome = [](const QString &t) { return QString(t).replace(u'\n', u'|'); };
    for (int p = 0; p < doc.pageCount(); ++p) {
        struct Texto {
            QRectF tinta;
            const DrawItem *item;
        };
        std::vector<Texto> textos;
        for (const DrawItem &it : doc.pages[std::size_t(p)].items) {
            if (it.kind != DrawItem::Kind::Text || it.text.trimmed().isEmpty())
                continue;
            const QFont &f = doc.fonts[std::size_t(it.font)];
            const QFontMetricsF fm(f);
            const QRectF tinta = fm.boundingRect(it.rect, it.flags, it.text);
            const double pontos = f.pixelSize() / kUnitsPerPoint;
            const QString onde = QStringLiteral("página %1, \"%2\"").arg(p + 1).arg(nome(it.text));
            const auto d = desenhado.constFind(chave(it.text, it.rect.width()));
            if (pontos < kMenorPonto - 0.05)
                out << onde + QStringLiteral(" em %1 pt").arg(pontos, 0, 'f', 1);
            else if (d != desenhado.constEnd() && pontos < *d * kMenorFracaoTitulo - 0.05)
                out << onde + QStringLiteral(" em %1 pt, desenhado em %2 pt").arg(pontos, 0, 'f', 1).arg(*d);
            const bool quebrado = (it.flags & Qt::TextWordWrap) || it.text.contains(u'\n');
            if (tinta.width() > it.rect.width() + 1 || (quebrado && tinta.height() > it.rect.height() + 1))
                out << onde + QStringLiteral(" sai da sua caixa");
            textos.push_back({tinta, &it});
        }
        const double folga = kFolgaMm * kUnitsPerMm;
        for (std::size_t i = 0; i < textos.size(); ++i)
            for (std::size_t j = i + 1; j < textos.size(); ++j) {
                const QRectF &a = textos[i].tinta, &b = textos[j].tinta;
                const bool mesmaLinha = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > 20;
                const bool perto = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) > -folga;
                if (mesmaLinha && perto)
                    out << QStringLiteral("página %1, \"%2\" encosta em \"%3\"")
                               .arg(p + 1)
                               .arg(nome(textos[i].item->text), nome(textos[j].item->text));
            }
    }
    out.removeDuplicates();
    return out;
}

} // namespace legibilidade
