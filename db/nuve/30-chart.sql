/*
  Charts of accounts and classifications: the court's chart (CONPLA_ORB), the
  municipality's chart (CONPLA), the classification tables of expense
  (TABCATEC) and revenue (RECTAB), functions and subfunctions.
*/

/* The court's chart. ESPECIFIC begins with the current-account (information
   complement) type "(0)" .. "(21)"; empty or null means "(0)".
   IDENTIFICADOR_SUP_FINAN is the default surplus attribute ('F', 'P', 'X'). */
CREATE TABLE CONPLA_ORB (
  PK_CONPLA_ORB            INTEGER NOT NULL,
  DB                       INTEGER,
  BALCO                    VARCHAR(21) NOT NULL,
  TITCO                    VARCHAR(90),
  D_C                      VARCHAR(1),
  TIPO                     VARCHAR(1),
  GRUPO                    VARCHAR(1),
  ESPECIFIC                VARCHAR(50),
  FUNCAO                   VARCHAR(1024),
  IDENTIFICADOR_SUP_FINAN  VARCHAR(1),
  CONTA_MATRIZ             VARCHAR(20),
  DEBIT                    NUMERIC(15,2),
  CREDIT                   NUMERIC(15,2),
  SALDO                    NUMERIC(15,2),
  USUARIO                  VARCHAR(30),
  FILTRO_ORB               VARCHAR(250),
  DETALHA_ABERTURA         VARCHAR(1),
  DETALHA_14               VARCHAR(1),
  N2                       VARCHAR(21),
  ENCERRA                  INTEGER,
  ISF_T                    VARCHAR(1),
  CONSTRAINT PK_CONPLA_ORB PRIMARY KEY (PK_CONPLA_ORB)
);
CREATE INDEX IX_CONPLA_ORB_BALCO ON CONPLA_ORB (BALCO);

/* The municipality's own chart ('3111...' cash, '3211...' carried-over
   commitments); only its insertion date is kept up by this module. */
CREATE TABLE CONPLA (
  PK_CONPLA   INTEGER NOT NULL,
  DB          INTEGER,
  BALCO       VARCHAR(21),
  TITCO       VARCHAR(90),
  DT_INSERIR  DATE,
  CONSTRAINT PK_CONPLA PRIMARY KEY (PK_CONPLA)
);

/* Accounts of the fiscal-report annexes (RGF02 items ...). */
CREATE TABLE STN_SQL (
  PK_STN_SQL  INTEGER NOT NULL,
  DB          INTEGER,
  ANEXO       VARCHAR(10),
  ITEM        INTEGER,
  BALCO       VARCHAR(21),
  EXERCICIO   VARCHAR(4),
  CONSTRAINT PK_STN_SQL PRIMARY KEY (PK_STN_SQL)
);

/* Expense classifications "3.3.90.30.01" with their parts; COD_ORB is the
   court's code with the dots kept (characters 11-12: sub-element). */
CREATE TABLE TABCATEC (
  PK_TABCATEC   INTEGER NOT NULL,
  DB            INTEGER,
  CATEC         VARCHAR(12),
  NOME          VARCHAR(60),
  TIPO_CAT      VARCHAR(1),
  VALIDO        VARCHAR(1),
  EXCLUIDO      VARCHAR(1),
  CATEGORIA     VARCHAR(1),
  GRUPO         VARCHAR(1),
  MODALIDADE    VARCHAR(2),
  ELEMENTO      VARCHAR(2),
  DESDOBRO      VARCHAR(2),
  COD_ORB       VARCHAR(14),
  CONTA_MATRIZ  VARCHAR(20),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (PK_TABCATEC)
);
CREATE INDEX IX_TABCATEC_CATEC ON TABCATEC (CATEC);

/* Sub-classifications (state RS): the same filter columns as the chart
   database's TABCATEC, one row per classification as the caller passes it. */
CREATE TABLE TABCATEC_SUB (
  PK_TABCATEC_SUB  INTEGER NOT NULL,
  DB               INTEGER,
  CATECSUB         VARCHAR(14),
  VALIDO           VARCHAR(1),
  IMPORTADO        VARCHAR(1),
  EMPENHO_DEBITO   VARCHAR(1024),
  EMPENHO_CREDITO  VARCHAR(1024),
  CONTA_VARIACAO   VARCHAR(250),
  CONTA_COMPETEN   VARCHAR(250),
  CONSTRAINT PK_TABCATEC_SUB PRIMARY KEY (PK_TABCATEC_SUB)
);

/* Expense elements "30", "39" ... */
CREATE TABLE TABELEMENTO (
  PK_TABELEMENTO  INTEGER NOT NULL,
  DB              INTEGER,
  ELEMENTO        VARCHAR(2),
  NOME            VARCHAR(60),
  CONSTRAINT PK_TABELEMENTO PRIMARY KEY (PK_TABELEMENTO)
);

/* Revenue codes with dots "1.1.1.2.50.0.1"; CODRENUMERO the digits,
   CODRE_ORIGEM the origin code. */
CREATE TABLE RECTAB (
  PK_RECTAB     INTEGER NOT NULL,
  DB            INTEGER,
  CODRE         VARCHAR(25),
  NOMRE         VARCHAR(60),
  VALIDO        VARCHAR(1),
  CODRENUMERO   VARCHAR(25),
  CODRE_ORIGEM  VARCHAR(25),
  CONTA_MATRIZ  VARCHAR(20),
  CONSTRAINT PK_RECTAB PRIMARY KEY (PK_RECTAB)
);
CREATE INDEX IX_RECTAB_CODRE ON RECTAB (CODRE);

/* Function / subfunction pairs with their balance-matrix code. */
CREATE TABLE TABFUNCAOSUBFUNCAO (
  PK_TABFUNCAOSUBFUNCAO  INTEGER NOT NULL,
  DB                     INTEGER,
  FUNCAO                 VARCHAR(2),
  SUBFUNCAO              VARCHAR(3),
  CONTA_MATRIZ           VARCHAR(20),
  CONSTRAINT PK_TABFUNCAOSUBFUNCAO PRIMARY KEY (PK_TABFUNCAOSUBFUNCAO)
);
