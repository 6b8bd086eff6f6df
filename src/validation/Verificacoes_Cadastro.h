#pragma once
// The register-validation object: its own attachments to the year's
// database, the chart-of-accounts database and (on demand) the previous
// year's; the client's year, state and CNPJ; the client filter; the work
// datasets; and the checks the export asks by state and year.

#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"

#include <QString>
#include <QStringList>
#include <memory>

class TVerificacoesCadastro {
public:
    // AOwner is kept for the callers that ask for it; the object owns what it creates.
    TVerificacoesCadastro(void *AOwner, const QString &CodEmpresa, const QString &StrConn,
                          const QString &StrConnPCASP, bool UtilizaPlanoPadrao, int _DB);
    ~TVerificacoesCadastro();
    TVerificacoesCadastro(const TVerificacoesCadastro &) = delete;
    TVerificacoesCadastro &operator=(const TVerificacoesCadastro &) = delete;

    // Funding-source parts.
    bool VALIDA_GRUPO_FR(const QString &X);
    bool VALIDA_CODIGO_FR(const QString &X);
    bool VALIDA_IDUSO_FR(const QString &X);
    bool VALIDA_FONRO_FR(const QString &X);

    // The court's pairing tables.
    bool VALIDA_VINGRUPO_VIDUDE_QZ(const QString &FONGRUPO, const QString &VINGRUPO, QString &MSG);
    bool VALIDA_COMPL_FONTE_VIDUDE_QZ(const QString &FONGRUPO, const QString &FONRO, QString &MSG,
                                      const QString &TIPO_ENTIDADE);

    // Revenue-source links and source maps.
    QString RetornaFoniduso_SICOMMG(const QString &VINGRUPO);
    QString RetornaFongrupo_SICOMMG(const QString &VINGRUPO);
    QString RetornaFiltroVincReceita(const QString &Codre, const QString &CampoSQL, const QString &CampoFonteRetorno,
                                     const QStringList *Filtros);
    bool ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte, const QString &CampoFonteRetorno,
                                   const QStringList *Filtros);
    QString MontaFiltroVinculoReceitaFonte(const QString &CampoSQL, const QString &Codre,
                                           const QString &CampoFonteRetorno, const QStringList *Filtros);
    bool UtilizaVinculoReceitaFonte();
    QString RETORNA_FONTE_STN(const QString &FONTE_STN);

    // Extra-budget source rules (SP from 2021).
    bool Obriga_fonte_extra_orb();
    bool Existe_Fonte_Extra();
    bool Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte);
    QString Retorna_Fonte_Extra(const QString &AtpFonte);

    QString Erros() const { return VErros; }
    void FechaConexoes();
    // Reattaches a closed year's connection with the client's session value.
    void PreparaConexao();
    QString RetornaFiltroDB(const QString &alias, const QString &conector) const;

    // The exempted MG chamber's CNPJ, a setting (key CNPJ_CAMARA_EXCECAO_MG
    // of section ORBQZ of NUVE.INI); empty: nobody exempted.
    static QString CnpjCamaraExcecaoMG();

    void *_Owner = nullptr;
    orb::TFDConnection Conexao;
    orb::TFDConnection ConexaoPCASP;
    orb::TFDConnection ConexaoAnt;
    orb::TFDQuery Qrx;
    orb::TFDQuery Qra;
    orb::TFDQuery QrxGrava;
    QString Empresa;
    QString Mexer;
    QString UF;
    QString CGC;
    QString CORR_EXTRA;
    QString PCASP;
    QString VErros;
    int FDB = -1;
    bool VUtilizaPlanoPadrao = false;
    orb::TFDQuery QAUX;
    orb::ds::DataSetProvider DSPAUX;
    orb::TClientDataSet CDSAUX;
    orb::TFDQuery QVERIFICA;
    orb::ds::DataSetProvider DSPVERIFICA;
    orb::TClientDataSet CDSVERIFICA;
    orb::TFDQuery QANT;
    orb::ds::DataSetProvider DSPANT;
    orb::TClientDataSet CDSANT;

private:
    bool Verifica_CamaraExcecaoMG();
    // The allowed sources of a revenue code as list parts; none when the
    // link does not apply or an argument is blank.
    QStringList PartesVinculo(const QString &Codre, const QString &outro, const QString &CampoFonteRetorno,
                              const QStringList *Filtros);
    QString RetornaParametroControleExtra(const QString &modulo, const QString &parametro);
    int ano() const;
    void defineContexto();

    QString _PARAMETRO_CONTROLE_EXTRA;
    bool m_contextoPendente = false;
    // The STN table, apart from CDSAUX, which other methods reuse.
    orb::TFDQuery m_fonteStn;
};
