/*
  Budget: organisation (powers, organs, units), programmes and actions, the
  budget law's parameters and decrees, expense and revenue records (fichas),
  extra-budget records, and the plans (PPA, LDO) with their goals.

  Funding source of a record: FONINDUSO (use) . FONGRUPO (group) .
  FONCODIGO (code) . FONRO (detail), plus the national source FONTE_STN and
  the application code VINGRUPO / VINCODIGO.
*/

CREATE TABLE TABPODER (
  PK_TABPODER  INTEGER NOT NULL,
  DB           INTEGER,
  PODER        VARCHAR(2),
  NOME         VARCHAR(60),
  CONSTRAINT PK_TABPODER PRIMARY KEY (PK_TABPODER)
);

CREATE TABLE TABORGAO (
  PK_TABORGAO  INTEGER NOT NULL,
  DB           INTEGER,
  PODER        VARCHAR(2),
  ORGAO        VARCHAR(3),
  NOME         VARCHAR(60),
  CONSTRAINT PK_TABORGAO PRIMARY KEY (PK_TABORGAO)
);

/* Budget units. CODLO is the unit code ("02.01", "020100"); CODORB the
   court's unit class '1' .. '9'; CODAUDESP the court's code. */
CREATE TABLE TABUNIDADE (
  PK_TABUNIDADE  INTEGER NOT NULL,
  DB             INTEGER,
  PODER          VARCHAR(2),
  ORGAO          VARCHAR(3),
  UNIDADE        VARCHAR(2),
  CODLO          VARCHAR(8),
  NOME           VARCHAR(80),
  CODORB         VARCHAR(1),
  CODAUDESP      VARCHAR(10),
  DT_INSERIR     DATE,
  CONSTRAINT PK_TABUNIDADE PRIMARY KEY (PK_TABUNIDADE)
);
CREATE INDEX IX_TABUNIDADE_CODLO ON TABUNIDADE (CODLO);

/* Programmes ("0001") and actions (projects/activities "2001"). TIPO of an
   action: '1' project, '2' activity, '3' special operation, '4' other. */
CREATE TABLE TABPROGRAMA (
  PK_TABPROGRAMA  INTEGER NOT NULL,
  DB              INTEGER,
  PROGRAMA        VARCHAR(4),
  NOME            VARCHAR(100),
  CLASSIF         VARCHAR(1),
  OBJETIVO        VARCHAR(500),
  PUBLICO         VARCHAR(500),
  DT_INSERIR      DATE,
  CONSTRAINT PK_TABPROGRAMA PRIMARY KEY (PK_TABPROGRAMA)
);

CREATE TABLE TABPROJATIV (
  PK_TABPROJATIV  INTEGER NOT NULL,
  DB              INTEGER,
  PROJATIV        VARCHAR(4),
  NOME            VARCHAR(100),
  TIPO            VARCHAR(1),
  UNIDADE         VARCHAR(20),
  DT_INSERIR      DATE,
  CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PK_TABPROJATIV)
);

/* Budget law of the year (one row): publication, law number, percentage of
   supplementation the law authorises. */
CREATE TABLE PARAMORC (
  PK_PARAMORC   INTEGER NOT NULL,
  DB            INTEGER,
  LEI           VARCHAR(20),
  DTLEI         DATE,
  DTPUBLICACAO  DATE,
  PERCE         NUMERIC(9,4),
  CONSTRAINT PK_PARAMORC PRIMARY KEY (PK_PARAMORC)
);

/* Laws of the plans ('PPA', 'LDO', ...) as the budget module authorises them. */
CREATE TABLE AUTORCAM (
  PK_AUTORCAM  INTEGER NOT NULL,
  DB           INTEGER,
  LEI          VARCHAR(20),
  TIPOLEI      VARCHAR(3),
  CONSTRAINT PK_AUTORCAM PRIMARY KEY (PK_AUTORCAM)
);

/* Credit decrees. DECRETO is the decree's key in DESALD, DECRETONUM its
   number; LEI null means the budget law (PARAMORC.LEI). */
CREATE TABLE CADDECRETO (
  PK_CADDECRETO  INTEGER NOT NULL,
  DB             INTEGER,
  DECRETO        INTEGER,
  DECRETONUM     INTEGER,
  LEI            VARCHAR(20),
  DTLAN          DATE,
  DTLEI          TIMESTAMP,
  DATAPUB        DATE,
  VEICPUB        VARCHAR(60),
  NUMPUB         VARCHAR(30),
  CONSTRAINT PK_CADDECRETO PRIMARY KEY (PK_CADDECRETO)
);

CREATE TABLE DESALD_EXCECAO_JUST (
  PK_DESALD_EXCECAO_JUST  INTEGER NOT NULL,
  DB                      INTEGER,
  ARTIGO                  VARCHAR(250),
  CONSTRAINT PK_DESALD_EXCECAO_JUST PRIMARY KEY (PK_DESALD_EXCECAO_JUST)
);

/* Expense records (fichas): budget lines (EXTRA 'N') and extra-budget fichas
   ('S'). BALCO is the municipality's account ('3211...' carried-over
   commitments), BALCO_ORB the court's; CFPRO "ff.sss.pppp.aaaa";
   CREDITO 'OR' original, 'ES' special credit ...; FICHA_EXTRA the
   extra-budget record (EXTRA.EXTRA) a ficha feeds. */
CREATE TABLE DESDIS (
  PK_DESDIS    INTEGER NOT NULL,
  DB           INTEGER,
  FICHA        INTEGER NOT NULL,
  EMPRESA      INTEGER,
  EXTRA        VARCHAR(1),
  PODER        VARCHAR(2),
  ORGAO        VARCHAR(3),
  UNIDADE      VARCHAR(2),
  CODLO        VARCHAR(8),
  FUNCAO       VARCHAR(2),
  SUBFUNCAO    VARCHAR(3),
  PROGRAMA     VARCHAR(4),
  PROJATIV     VARCHAR(4),
  ACAO         VARCHAR(4),
  CFPRO        VARCHAR(21),
  CATEC        VARCHAR(12),
  CATEGORIA    VARCHAR(1),
  FUNDO        VARCHAR(10),
  BALCO        VARCHAR(21),
  BALCO_ORB    VARCHAR(21),
  COD_ORB      VARCHAR(18),
  EXP_ORB      VARCHAR(1),
  DOTAC        NUMERIC(15,2),
  SATUA        NUMERIC(15,2),
  CREDITO      VARCHAR(2),
  FONINDUSO    VARCHAR(2),
  FONGRUPO     VARCHAR(4),
  FONCODIGO    VARCHAR(4),
  FONRO        VARCHAR(10),
  FONTE_STN    VARCHAR(20),
  VINGRUPO     VARCHAR(4),
  VINCODIGO    VARCHAR(6),
  RPROC        VARCHAR(1),
  FICHA_EXTRA  INTEGER,
  DT_INSERIR   DATE,
  CONSTRAINT PK_DESDIS PRIMARY KEY (PK_DESDIS)
);
CREATE INDEX IX_DESDIS_FICHA ON DESDIS (FICHA);
/* The expense execution annex sums, per classification and source, the
   rows of the records that share them. */
CREATE INDEX IX_DESDIS_CLASSE ON DESDIS (CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, FONINDUSO, FONGRUPO);

/* The budget's expense rows (the appropriation as the law approved it). */
CREATE TABLE DESORC (
  PK_DESORC       INTEGER NOT NULL,
  DB              INTEGER,
  FK_TABPROGRAMA  INTEGER,
  FICHA           INTEGER,
  EMPRESA         INTEGER,
  CODLO           VARCHAR(8),
  FUNCAO          VARCHAR(2),
  SUBFUNCAO       VARCHAR(3),
  PROGRAMA        VARCHAR(4),
  PROJATIV        VARCHAR(4),
  CATEC           VARCHAR(12),
  FONINDUSO       VARCHAR(2),
  FONGRUPO        VARCHAR(4),
  FONCODIGO       VARCHAR(4),
  FONRO           VARCHAR(10),
  FONTE_STN       VARCHAR(20),
  VINGRUPO        VARCHAR(4),
  VINCODIGO       VARCHAR(6),
  DOTAC           NUMERIC(15,2),
  CONSTRAINT PK_DESORC PRIMARY KEY (PK_DESORC)
);
CREATE INDEX IX_DESORC_FICHA ON DESORC (FICHA);

/* Appropriation changes. IE: 1 cancellation, 2 excess of collection,
   3 and 5 surplus, 4 credit operation. */
CREATE TABLE DESALD (
  PK_DESALD               INTEGER NOT NULL,
  DB                      INTEGER,
  FICHA                   INTEGER,
  FK_DESDIS               INTEGER,
  DECRETO                 INTEGER,
  FK_DECRETO              INTEGER,
  DTLAN                   DATE,
  VALOR                   NUMERIC(15,2),
  IE                      INTEGER,
  EXCECAO                 VARCHAR(1),
  FK_DESALD_EXCECAO_JUST  INTEGER,
  CONSTRAINT PK_DESALD PRIMARY KEY (PK_DESALD)
);
CREATE INDEX IX_DESALD_FICHA ON DESALD (FICHA, DTLAN);

/* Revenue records (fichas). CODRE with dots; COD_ORB the court's code,
   EXP_ORB its export flag; TOTOR the forecast; CODFOR the paying supplier. */
CREATE TABLE RECDIS (
  PK_RECDIS       INTEGER NOT NULL,
  DB              INTEGER,
  FICHA           INTEGER NOT NULL,
  EMPRESA         INTEGER,
  EXTRA           VARCHAR(1),
  CODRE           VARCHAR(25),
  COD_ORB         VARCHAR(21),
  EXP_ORB         VARCHAR(1),
  BALCO           VARCHAR(21),
  BALCO_ORB       VARCHAR(21),
  TOTOR           NUMERIC(15,2),
  CONTR_VARIACAO  VARCHAR(1),
  FUNDO           VARCHAR(10),
  FONINDUSO       VARCHAR(2),
  FONGRUPO        VARCHAR(4),
  FONCODIGO       VARCHAR(4),
  FONRO           VARCHAR(10),
  FONTE_STN       VARCHAR(20),
  VINGRUPO        VARCHAR(4),
  VINCODIGO       VARCHAR(6),
  FICHA_EXTRA     INTEGER,
  CODFOR          INTEGER,
  CONSTRAINT PK_RECDIS PRIMARY KEY (PK_RECDIS)
);
CREATE INDEX IX_RECDIS_FICHA ON RECDIS (FICHA);

/* The budget's revenue rows. */
CREATE TABLE RECORC (
  PK_RECORC       INTEGER NOT NULL,
  DB              INTEGER,
  FICHA           INTEGER,
  CODRE           VARCHAR(25),
  CONTR_VARIACAO  VARCHAR(1),
  FONINDUSO       VARCHAR(2),
  FONGRUPO        VARCHAR(4),
  FONCODIGO       VARCHAR(4),
  FONRO           VARCHAR(10),
  FONTE_STN       VARCHAR(20),
  VINGRUPO        VARCHAR(4),
  VINCODIGO       VARCHAR(6),
  CONSTRAINT PK_RECORC PRIMARY KEY (PK_RECORC)
);

/* Deductions of a revenue record (CODRE_REF '9510...' FUNDEB ...). */
CREATE TABLE RECORC_DEDUCOES (
  PK_RECORC_DEDUCOES  INTEGER NOT NULL,
  DB                  INTEGER,
  FICHA               INTEGER,
  CODRE               VARCHAR(25),
  CODRE_REF           VARCHAR(25),
  COD_ORB             VARCHAR(25),
  CONSTRAINT PK_RECORC_DEDUCOES PRIMARY KEY (PK_RECORC_DEDUCOES)
);

/* Extra-budget records (withholdings, deposits) by entity and number.
   BALCO_ORB '2188_01...' / '2288_01...' are the withholding accounts,
   TIPO_ORB the court's withholding kind (null counts as 5). */
CREATE TABLE EXTRA (
  PK_EXTRA    INTEGER NOT NULL,
  DB          INTEGER,
  EMPRESA     INTEGER,
  EXTRA       INTEGER,
  EXTRA_ANT   INTEGER,
  DESCRICAO   VARCHAR(80),
  BALCO       VARCHAR(21),
  BALCO_ORB   VARCHAR(21),
  TIPO_ORB    INTEGER,
  CODIF       INTEGER,
  RPROC       VARCHAR(1),
  FONINDUSO   VARCHAR(2),
  FONGRUPO    VARCHAR(4),
  FONCODIGO   VARCHAR(4),
  FONRO       VARCHAR(10),
  FONTE_STN   VARCHAR(20),
  VINGRUPO    VARCHAR(4),
  VINCODIGO   VARCHAR(6),
  CONSTRAINT PK_EXTRA PRIMARY KEY (PK_EXTRA)
);
CREATE INDEX IX_EXTRA_EXTRA ON EXTRA (EMPRESA, EXTRA);

/* Special funds. */
CREATE TABLE CADFUNDO (
  PK_CADFUNDO    INTEGER NOT NULL,
  DB             INTEGER,
  FUNDO          VARCHAR(10),
  NOMEABREVIADO  VARCHAR(30),
  CONSTRAINT PK_CADFUNDO PRIMARY KEY (PK_CADFUNDO)
);

/* Plans: laws (MODULO 'PPA', 'LDO', 'ALT'; TIPO_LANC 'NV' new, 'AL'
   amendment), programmes, actions with their yearly amounts, goals. */
CREATE TABLE PPA_CADASTRO (
  PK_PPA_CADASTRO  INTEGER NOT NULL,
  DB               INTEGER,
  CODLEI           INTEGER,
  MODULO           VARCHAR(3),
  TIPO_LANC        VARCHAR(2),
  LEI              VARCHAR(20),
  DTLEI            DATE,
  DTPUBL           DATE,
  ANOINI           INTEGER,
  ANOFIM           INTEGER,
  CONSTRAINT PK_PPA_CADASTRO PRIMARY KEY (PK_PPA_CADASTRO)
);

CREATE TABLE PPA_PROGRAMA (
  PK_PPA_PROGRAMA  INTEGER NOT NULL,
  DB               INTEGER,
  CODPROG          INTEGER,
  PROGRAMA         VARCHAR(4),
  CODLEI           INTEGER,
  CONSTRAINT PK_PPA_PROGRAMA PRIMARY KEY (PK_PPA_PROGRAMA)
);

CREATE TABLE PPATABPROGRAMAS (
  PK_PPATABPROGRAMAS  INTEGER NOT NULL,
  DB                  INTEGER,
  PROGRAMA            VARCHAR(4),
  NOME                VARCHAR(100),
  OBJETIVOS           VARCHAR(2000),
  CONSTRAINT PK_PPATABPROGRAMAS PRIMARY KEY (PK_PPATABPROGRAMAS)
);

/* CATEGORIA 3 current, 4 capital; ANO1 .. ANO4 the plan's four years. */
CREATE TABLE PPA_ACOES (
  PK_PPA_ACOES  INTEGER NOT NULL,
  DB            INTEGER,
  CODACAO       INTEGER,
  CODPROG       INTEGER,
  CODLEI        INTEGER,
  EMPRESA       INTEGER,
  PODER         VARCHAR(2),
  ORGAO         VARCHAR(3),
  UNIDADE       VARCHAR(2),
  PROJATIV      VARCHAR(4),
  CATEGORIA     INTEGER,
  FONINDUSO     VARCHAR(2),
  FONGRUPO      VARCHAR(4),
  FONCODIGO     VARCHAR(4),
  FONTE_STN     VARCHAR(20),
  ANO1          NUMERIC(15,2),
  ANO2          NUMERIC(15,2),
  ANO3          NUMERIC(15,2),
  ANO4          NUMERIC(15,2),
  META2         NUMERIC(15,2),
  CONSTRAINT PK_PPA_ACOES PRIMARY KEY (PK_PPA_ACOES)
);

/* Execution of an action: the physical goals and the final appropriation of
   each plan year (the CSV export reads them unqualified, so only this table
   carries them). */
CREATE TABLE PPA_ACOES_EXEC (
  PK_PPA_ACOES_EXEC  INTEGER NOT NULL,
  DB                 INTEGER,
  CODACAO            INTEGER,
  META1_INICIAL NUMERIC(15,2), META2_INICIAL NUMERIC(15,2),
  META3_INICIAL NUMERIC(15,2), META4_INICIAL NUMERIC(15,2),
  META1_FINAL   NUMERIC(15,2), META2_FINAL   NUMERIC(15,2),
  META3_FINAL   NUMERIC(15,2), META4_FINAL   NUMERIC(15,2),
  ANO1_FINAL    NUMERIC(15,2), ANO2_FINAL    NUMERIC(15,2),
  ANO3_FINAL    NUMERIC(15,2), ANO4_FINAL    NUMERIC(15,2),
  CONSTRAINT PK_PPA_ACOES_EXEC PRIMARY KEY (PK_PPA_ACOES_EXEC)
);

CREATE TABLE PPA_CADUNIMEDIDA (
  PK_PPA_CADUNIMEDIDA  INTEGER NOT NULL,
  DB                   INTEGER,
  CODIGO               INTEGER,
  DESCRICAO            VARCHAR(60),
  CONSTRAINT PK_PPA_CADUNIMEDIDA PRIMARY KEY (PK_PPA_CADUNIMEDIDA)
);

/* Indicators of a programme: the expected (INDICER) and reached (INDICEF)
   values, measured in a unit of PPA_CADUNIMEDIDA. */
CREATE TABLE PPA_METAS (
  PK_PPA_METAS     INTEGER NOT NULL,
  DB               INTEGER,
  CODMETA          INTEGER,
  CODPROG          INTEGER,
  CODCADUNIMEDIDA  INTEGER,
  DESCRICAO        VARCHAR(250),
  INDICER          NUMERIC(15,2),
  CONSTRAINT PK_PPA_METAS PRIMARY KEY (PK_PPA_METAS)
);

CREATE TABLE PPA_METAS_EXEC (
  PK_PPA_METAS_EXEC  INTEGER NOT NULL,
  DB                 INTEGER,
  CODMETA            INTEGER,
  INDICEF            NUMERIC(15,2),
  DATA_EXEC          DATE,
  CONSTRAINT PK_PPA_METAS_EXEC PRIMARY KEY (PK_PPA_METAS_EXEC)
);

/* Fiscal targets of the guidelines law by code (1 primary result, 3, 5 ...)
   and first year of the plan (ANO = PPA_CADASTRO.ANOINI). No TIPO_LANC here:
   the readers name that column of PPA_CADASTRO unqualified. */
CREATE TABLE LDO_META (
  PK_LDO_META  INTEGER NOT NULL,
  DB           INTEGER,
  COD          INTEGER,
  VCRRA        NUMERIC(15,2),
  ANO          INTEGER,
  CONSTRAINT PK_LDO_META PRIMARY KEY (PK_LDO_META)
);

/* Lines of the fiscal report's annex 6 (primary and nominal results). */
CREATE TABLE ANEXO_RREO_06 (
  PK_ANEXO_RREO_06  INTEGER NOT NULL,
  DB                INTEGER,
  BIMESTRE          INTEGER,
  CODIGO            INTEGER,
  DESCRICAO         VARCHAR(250),
  VALOR             NUMERIC(15,2),
  CONSTRAINT PK_ANEXO_RREO_06 PRIMARY KEY (PK_ANEXO_RREO_06)
);

SET TERM ^ ;

/* PPA_LISTA_METAS(kind, date) -> the indicators of the plan's programmes at
   the date: CODMETA, CODCADUNIMEDIDA, DESCRICAO, UNIDADE (the unit's name),
   INDICER_FINAL (expected value) and INDICEF_FINAL (the last reached value
   recorded up to the date). The kind ('A' all) is not used. */
CREATE OR ALTER PROCEDURE PPA_LISTA_METAS (
  TIPO  VARCHAR(1),
  DATA  DATE)
RETURNS (
  CODMETA          INTEGER,
  CODCADUNIMEDIDA  INTEGER,
  DESCRICAO        VARCHAR(250),
  UNIDADE          VARCHAR(60),
  INDICER_FINAL    NUMERIC(15,2),
  INDICEF_FINAL    NUMERIC(15,2))
AS
DECLARE VARIABLE CLIENTE INTEGER;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT M.CODMETA, M.CODCADUNIMEDIDA, M.DESCRICAO, U.DESCRICAO, M.INDICER,
             (SELECT FIRST 1 E.INDICEF FROM PPA_METAS_EXEC E
               WHERE E.CODMETA = M.CODMETA AND E.DB IS NOT DISTINCT FROM M.DB
                 AND (E.DATA_EXEC IS NULL OR E.DATA_EXEC <= :DATA)
               ORDER BY E.DATA_EXEC DESC NULLS LAST)
        FROM PPA_METAS M
        LEFT JOIN PPA_CADUNIMEDIDA U ON U.CODIGO = M.CODCADUNIMEDIDA AND U.DB IS NOT DISTINCT FROM M.DB
       WHERE :CLIENTE < 0 OR M.DB = :CLIENTE
        INTO :CODMETA, :CODCADUNIMEDIDA, :DESCRICAO, :UNIDADE, :INDICER_FINAL, :INDICEF_FINAL
  DO
    SUSPEND;
END^

/* PPA_LISTA_ACOES(kind, date) -> the plan's actions: CODACAO, PROJATIV and
   the action's name NOMEPROJATIV. The goals and final amounts stay in
   PPA_ACOES_EXEC, which the callers join. */
CREATE OR ALTER PROCEDURE PPA_LISTA_ACOES (
  TIPO  VARCHAR(1),
  DATA  DATE)
RETURNS (
  CODACAO       INTEGER,
  PROJATIV      VARCHAR(4),
  NOMEPROJATIV  VARCHAR(100))
AS
DECLARE VARIABLE CLIENTE INTEGER;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT A.CODACAO, A.PROJATIV,
             (SELECT FIRST 1 T.NOME FROM TABPROJATIV T
               WHERE T.PROJATIV = A.PROJATIV AND T.DB IS NOT DISTINCT FROM A.DB)
        FROM PPA_ACOES A
       WHERE :CLIENTE < 0 OR A.DB = :CLIENTE
        INTO :CODACAO, :PROJATIV, :NOMEPROJATIV
  DO
    SUSPEND;
END^

SET TERM ; ^
