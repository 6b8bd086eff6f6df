/*
  Registers: suppliers and creditors, bank and cash accounts, agreements,
  public works, contracts, tenders, stores, vehicles, requisitions and the
  asset register.
*/

/* Suppliers / creditors. INSMF is the CPF ("000.000.000-00", 14 characters)
   or CNPJ ("00.000.000/0000-00", 18) as typed; AUDESP_NUMERO the identifier
   the journal's FORN_IDENT carries; CODTIP the kind ('01', '02' ...). */
CREATE TABLE DESFOR (
  PK_DESFOR      INTEGER NOT NULL,
  DB             INTEGER,
  CODIF          INTEGER NOT NULL,
  NOME           VARCHAR(80),
  INSMF          VARCHAR(18),
  ENDER          VARCHAR(80),
  NUMERO         VARCHAR(10),
  BAIRRO         VARCHAR(40),
  CEP            VARCHAR(10),
  TELEF          VARCHAR(20),
  CEPCI          VARCHAR(40),
  UF             VARCHAR(2),
  CODTIP         VARCHAR(2),
  AUDESP_NUMERO  VARCHAR(20),
  AUDESP_TIPO    VARCHAR(2),
  CONSTRAINT PK_DESFOR PRIMARY KEY (PK_DESFOR)
);
CREATE INDEX IX_DESFOR_CODIF ON DESFOR (CODIF);
CREATE INDEX IX_DESFOR_AUDESP ON DESFOR (AUDESP_NUMERO);
CREATE INDEX IX_DESFOR_INSMF ON DESFOR (INSMF);

/* Bank and cash accounts of the entities. BALCO is the municipality's
   account ('3111...' cash), BALCO_ORB the court's ('111110100...' cash);
   CLASSQZ the court's class ('0' cash, '5' / '6' reported as '1' / '2');
   DT_INSERIR_CORVALIA the first date the account is exported from. */
CREATE TABLE DESCON (
  PK_DESCON            INTEGER NOT NULL,
  DB                   INTEGER,
  CONTA                VARCHAR(12),
  EMPRESA              INTEGER,
  BANCO                VARCHAR(3),
  AGENCIA              VARCHAR(6),
  CONTAC               VARCHAR(20),
  RECUR                VARCHAR(16),
  BALCO                VARCHAR(6),
  BALCO_ORB            VARCHAR(21),
  CLASSQZ              VARCHAR(2),
  TIPO                 VARCHAR(2),
  FUNDO                VARCHAR(10),
  DTLAN                DATE,
  SALDOINICIAL         NUMERIC(15,2),
  DEBIT                NUMERIC(15,2),
  CREDI                NUMERIC(15,2),
  SALDO                NUMERIC(15,2),
  FONINDUSO            VARCHAR(2),
  FONGRUPO             VARCHAR(4),
  FONCODIGO            VARCHAR(4),
  FONRO                VARCHAR(10),
  VINGRUPO             VARCHAR(4),
  VINCODIGO            VARCHAR(6),
  DT_INSERIR           DATE,
  DT_INSERIR_CORVALIA  DATE,
  CONSTRAINT PK_DESCON PRIMARY KEY (PK_DESCON)
);
CREATE INDEX IX_DESCON_CONTA ON DESCON (CONTA);

/* Sources of an account (one row per source detail CONTAD). */
CREATE TABLE DESCON_DETALHE (
  PK_DESCON_DETALHE  INTEGER NOT NULL,
  DB                 INTEGER,
  FK_DESCON          INTEGER,
  CONTA              VARCHAR(12),
  CONTAD             INTEGER,
  CONTADNUM          VARCHAR(20),
  BALCO_ORB          VARCHAR(21),
  BALCO_NUVE         VARCHAR(21),
  ISF                VARCHAR(1),
  FONINDUSO          VARCHAR(2),
  FONGRUPO           VARCHAR(4),
  FONCODIGO          VARCHAR(4),
  FONRO              VARCHAR(10),
  FONTE_STN          VARCHAR(20),
  CONSTRAINT PK_DESCON_DETALHE PRIMARY KEY (PK_DESCON_DETALHE),
  CONSTRAINT UNQ1_DESCON_DETALHE UNIQUE (DB, CONTA, CONTAD)
);

/* Agreements, their amendments and their sources. */
CREATE TABLE CADCONV (
  PK_CADCONV          INTEGER NOT NULL,
  DB                  INTEGER,
  CONVENIO            INTEGER,
  ANO                 INTEGER,
  EMPRESA             INTEGER,
  DATA                TIMESTAMP,
  CODIF_CONC          INTEGER,
  ESPECIF             VARCHAR(254),
  VALOR               NUMERIC(15,2),
  VALORCONTRAPARTIDA  NUMERIC(15,2),
  DATA_ANU            DATE,
  VINGRUPO            VARCHAR(4),
  VINCODIGO           VARCHAR(6),
  CONSTRAINT PK_CADCONV PRIMARY KEY (PK_CADCONV)
);

CREATE TABLE CADCONVADITAMENTO (
  PK_CADCONVADITAMENTO  INTEGER NOT NULL,
  DB                    INTEGER,
  CONVENIO              INTEGER,
  DATA                  DATE,
  VALOR                 NUMERIC(15,2),
  CONSTRAINT PK_CADCONVADITAMENTO PRIMARY KEY (PK_CADCONVADITAMENTO)
);

CREATE TABLE CADCONV_DETALHE (
  PK_CADCONV_DETALHE  INTEGER NOT NULL,
  DB                  INTEGER,
  CONVENIO            INTEGER,
  FONINDUSO           VARCHAR(2),
  FONGRUPO            VARCHAR(4),
  FONCODIGO           VARCHAR(4),
  FONRO               VARCHAR(10),
  FONTE_STN           VARCHAR(20),
  CONSTRAINT PK_CADCONV_DETALHE PRIMARY KEY (PK_CADCONV_DETALHE)
);

/* Public works. SEQUENCIAL is the key the commitments (CODOBRA) and the
   contracts (NUMOBRA) refer to; SITUACAO begins with its status digit. */
CREATE TABLE CADOBRA (
  PK_CADOBRA     INTEGER NOT NULL,
  DB             INTEGER,
  SEQUENCIAL     INTEGER,
  NUMERO         VARCHAR(20),
  ANO            INTEGER,
  NUMEROORB      VARCHAR(20),
  DESCRICAO      VARCHAR(500),
  SITUACAO       VARCHAR(40),
  LAT_INICIAL    NUMERIC(10,6),
  LAT_FINAL      NUMERIC(10,6),
  LONG_INICIAL   NUMERIC(10,6),
  LONG_FINAL     NUMERIC(10,6),
  JUSTIFICATIVA  BLOB SUB_TYPE TEXT,
  DATAINI        DATE,
  DATACON        DATE,
  EMPRESA        INTEGER,
  CONSTRAINT PK_CADOBRA PRIMARY KEY (PK_CADOBRA)
);

/* Contracts; SACOP is the court's contract number. */
CREATE TABLE CONTRATOS (
  PK_CONTRATOS  INTEGER NOT NULL,
  DB            INTEGER,
  CODIGO        INTEGER,
  SACOP         VARCHAR(30),
  NUMOBRA       INTEGER,
  CONSTRAINT PK_CONTRATOS PRIMARY KEY (PK_CONTRATOS)
);
/* A commitment names its contract and tender by code. */
CREATE INDEX IX_CONTRATOS_CODIGO ON CONTRATOS (CODIGO);

CREATE TABLE CADLICITACAO (
  PK_CADLICITACAO  INTEGER NOT NULL,
  DB               INTEGER,
  NLICITACAO       VARCHAR(20),
  PROCLIC          VARCHAR(20),
  CONSTRAINT PK_CADLICITACAO PRIMARY KEY (PK_CADLICITACAO)
);
CREATE INDEX IX_CADLICITACAO_NLICITACAO ON CADLICITACAO (NLICITACAO);

/* Stores: items, destinations (sectors), cost centres, requisitions. */
CREATE TABLE CADEST (
  PK_CADEST  INTEGER NOT NULL,
  DB         INTEGER,
  CADPRO     VARCHAR(11),
  DISC1      VARCHAR(1024),
  UNID1      VARCHAR(5),
  TIPOCOMB   VARCHAR(1),
  CONSTRAINT PK_CADEST PRIMARY KEY (PK_CADEST)
);

CREATE TABLE DESTINO (
  PK_DESTINO  INTEGER NOT NULL,
  DB          INTEGER,
  COD         VARCHAR(9),
  DESTI       VARCHAR(60),
  RESP        VARCHAR(60),
  EMPRESA     INTEGER,
  CONSTRAINT PK_DESTINO PRIMARY KEY (PK_DESTINO)
);

/* Vehicles. VINCULO holds 'PRÓPRIO', 'CEDIDO' or 'LOCADO'. */
CREATE TABLE VEICULO (
  PK_VEICULO             INTEGER NOT NULL,
  DB                     INTEGER,
  CODIF_TERCEIRO         INTEGER,
  DESTINO                VARCHAR(9),
  CADPRO                 VARCHAR(11),
  MODELO                 VARCHAR(60),
  PLACA                  VARCHAR(10),
  RENAVAM                VARCHAR(20),
  ANO                    INTEGER,
  ANOMOD                 INTEGER,
  COMBUSTIVEL            VARCHAR(1),
  TANQUE                 NUMERIC(9,2),
  VINCULO                VARCHAR(20),
  BAIXADO                VARCHAR(1),
  DTBAIXA                DATE,
  INATIVO                INTEGER,
  DTINI_CESSAO_ORB       DATE,
  DTFIM_CESSAO_ORB       DATE,
  VALOR_UNIT_MENSAL_ORB  NUMERIC(15,2),
  MOTORISTA              VARCHAR(60),
  IDENTIFIC_ORB          VARCHAR(20),
  TIPO_ORB               VARCHAR(30),
  CONSTRAINT PK_VEICULO PRIMARY KEY (PK_VEICULO)
);

CREATE TABLE CENTROCUSTO (
  PK_CENTROCUSTO  INTEGER NOT NULL,
  DB              INTEGER,
  CODCCUSTO       VARCHAR(10),
  DESCR           VARCHAR(60),
  DESTINO         VARCHAR(9),
  EMPRESA         INTEGER,
  FK_VEICULO      INTEGER,
  PLACA           VARCHAR(10),
  CONSTRAINT PK_CENTROCUSTO PRIMARY KEY (PK_CENTROCUSTO)
);

/* A requisition names its cost centre; its items do not (the stores annex
   joins the cost centre by CODCCUSTO unqualified). */
CREATE TABLE REQUI (
  PK_REQUI        INTEGER NOT NULL,
  DB              INTEGER,
  REQUI           INTEGER,
  DATAE           DATE,
  DTPAG           DATE,
  ENTR            VARCHAR(1),
  SAID            VARCHAR(1),
  FK_CENTROCUSTO  INTEGER,
  CODCCUSTO       VARCHAR(10),
  CONSTRAINT PK_REQUI PRIMARY KEY (PK_REQUI)
);

CREATE TABLE ICADREQ (
  PK_ICADREQ  INTEGER NOT NULL,
  DB          INTEGER,
  REQUI       INTEGER,
  CADPRO      VARCHAR(11),
  QUAN1       NUMERIC(15,3),
  QUAN2       NUMERIC(15,3),
  VATO1       NUMERIC(15,2),
  KM          NUMERIC(15,1),
  CONSTRAINT PK_ICADREQ PRIMARY KEY (PK_ICADREQ)
);

/* Asset register: goods, sectors, destinations, movements. A movement's
   account CODIGO_CPL_MOV begins '1231' (movable) or '1232' (immovable);
   TIPO_MOV 'A' / 'R' registrations, 'B' write-offs (negative VALOR_MOV). */
CREATE TABLE PT_CADPAT (
  PK_PT_CADPAT  INTEGER NOT NULL,
  DB            INTEGER,
  CODIGO_PAT    INTEGER,
  EMPRESA_PAT   INTEGER,
  CONSTRAINT PK_PT_CADPAT PRIMARY KEY (PK_PT_CADPAT)
);

CREATE TABLE PT_CADPATS (
  PK_PT_CADPATS   INTEGER NOT NULL,
  DB              INTEGER,
  CODIGO_SET      INTEGER,
  CODIGO_DES_SET  INTEGER,
  CONSTRAINT PK_PT_CADPATS PRIMARY KEY (PK_PT_CADPATS)
);

CREATE TABLE PT_CADPATD (
  PK_PT_CADPATD  INTEGER NOT NULL,
  DB             INTEGER,
  CODIGO_DES     INTEGER,
  CONSTRAINT PK_PT_CADPATD PRIMARY KEY (PK_PT_CADPATD)
);

CREATE TABLE PT_MOVBEM (
  PK_PT_MOVBEM    INTEGER NOT NULL,
  DB              INTEGER,
  CODIGO_PAT_MOV  INTEGER,
  CODIGO_SET_MOV  INTEGER,
  CODIGO_CPL_MOV  VARCHAR(21),
  TIPO_MOV        VARCHAR(1),
  DATA_MOV        DATE,
  VALOR_MOV       NUMERIC(15,2),
  CONSTRAINT PK_PT_MOVBEM PRIMARY KEY (PK_PT_MOVBEM)
);
