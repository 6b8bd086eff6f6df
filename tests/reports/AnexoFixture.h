#pragma once
// The central module over a test database (client 1, fiscal year 2025, the
// outputs folder the program folder), the shared export module for the
// signatories, and a preview that lays the report out instead of showing
// it, keeping the texts of its first page.

#include "core/BaseDadosFixture.h"
#include "export/UdmGeral.h"
#include "platform/report/ReportEngine.h"
#include "reports/ModuloAnexo.h"

#include "components/TEvCriptografa.h"

#include <QStringList>

class AnexoFixture : public BaseDadosFixture {
protected:
    AnexoFixture() = default;
    // noServidor: the year's database on the run's Firebird server, as
    // BaseDadosFixture opens it.
    explicit AnexoFixture(bool noServidor) : BaseDadosFixture(noServidor) {}
    void SetUp() override
    {
        BaseDadosFixture::SetUp();
        dm = d.get();
        geral = std::make_unique<TudmGeral>(QString(), &d->Conexao);
        geral->DefineCliente(d->Cadcli->GetDB()); // as the program's start does
        udmGeral = geral.get();
        TModuloAnexo::Visualizador = [this](orb::report::Report &r) {
            ++previas;
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            const orb::report::Document doc = orb::report::layoutReport(r);
            pagina = doc.pageCount() > 0 ? doc.pageTexts(0) : QStringList();
            // The print's date and time is the one thing a reprint changes.
            pagina.removeIf([](const QString &t) { return t.startsWith(QStringLiteral("Impresso em ")); });
        };
    }
    void TearDown() override
    {
        TModuloAnexo::Visualizador = {};
        udmGeral = nullptr;
        geral.reset();
        dm = nullptr;
        BaseDadosFixture::TearDown();
    }

    // The signatories file holding only (entity, annex) with these show flags.
    void assinaturas(const QString &empresa, const QString &anexo, bool esq, bool cen, bool dir)
    {
        const QString arquivo = RetornaCaminho(QStringLiteral("D")) + QStringLiteral("ASSINATURA_RELATORIO_ORBQZ.XML");
        scripted.answer(mbNo);
        geral->VerificaAssinatura(QStringLiteral("999"), QStringLiteral("-")); // makes the stored file
        scripted.clear();
        orb::ds::ClientDataSet &a = geral->CdsAssinatura;
        a.setFiltered(false);
        a.emptyDataSet(); // one record per test
        a.append();
        a.fieldByName(QStringLiteral("COD_EMPRESA")).setAsString(empresa);
        a.fieldByName(QStringLiteral("ANEXO")).setAsString(anexo);
        const bool faz[3] = {esq, cen, dir};
        const char *lados[3] = {"ESQUERDA", "CENTRO", "DIREITA"};
        for (int i = 0; i < 3; ++i) {
            const QString l = QString::fromLatin1(lados[i]);
            a.fieldByName(QStringLiteral("FAZ_") + l).setAsBoolean(faz[i]);
            a.fieldByName(QStringLiteral("NOME_") + l).setAsString(QStringLiteral("NOME ") + l);
            a.fieldByName(QStringLiteral("CARGO_") + l).setAsString(QStringLiteral("CARGO ") + l);
        }
        a.post();
        a.mergeChangeLog();
        d->SAVE_XML_DB(a, arquivo);
    }

    // A user of client 1 whose 20th right is publicar, as program argument 2.
    void usuario(const QString &codigo, QChar publicar)
    {
        auto bin = [](const QString &t) {
            orb::TEvCriptografa c;
            c.setText(t);
            return c.CriptoBin();
        };
        QString direitos(25, u'N');
        direitos[19] = publicar;
        conn().execute(
            QStringLiteral("INSERT INTO SENHA (PK_SENHA, DB, CODIGO, PERMISSAO) VALUES (-1, 1, :C, :P)"),
            {{QStringLiteral("C"), orb::Value(bin(codigo))}, {QStringLiteral("P"), orb::Value(bin(direitos))}});
        DefineArgumentos({QStringLiteral("orbqz"), QString(), codigo, QStringLiteral("Nome")});
    }

    // A row of a table whose key PK_<table> its trigger numbers; client 1's
    // unless the row names its client.
    void insere(const QString &tabela, std::initializer_list<std::pair<const char *, orb::Value>> campos)
    {
        QStringList nomes{QStringLiteral("PK_") + tabela}, valores{QStringLiteral("-1")};
        orb::db::Params p;
        for (const auto &c : campos) {
            nomes << QString::fromLatin1(c.first);
            valores << u':' + QString::fromLatin1(c.first);
            p.push_back({QString::fromLatin1(c.first), c.second});
        }
        if (!nomes.contains(QStringLiteral("DB"))) {
            nomes << QStringLiteral("DB");
            valores << QStringLiteral("1");
        }
        conn().execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(u','), valores.join(u',')), p);
    }

    std::unique_ptr<TudmGeral> geral;
    int previas = 0;
    QStringList pagina;
};
