/*
  Year's accounting database ("NUVE" + year + ".FDB"): client and settings.

  Conventions of every script in this folder:
  - character set WIN1252 (the database default), dialect 3;
  - texts that hold codes are VARCHAR (leading zeros and trailing blanks kept);
  - money is NUMERIC(15,2);
  - DB is the client column of the multi-client structure (one CADCLI row per
    client); the staging tables whose columns the export fixes have none;
  - a column named PK_<table> is the table's surrogate key; 90-keys.sql gives
    each such table a generator and a before-insert trigger that fills the key
    when it comes null or negative (the program inserts -1 or a random
    negative key and lets the database number the row).
*/

/* Structure version of the database. Above 15343 the database has the
   multi-client structure (DB columns); the chart checks want 18618 or more. */
CREATE TABLE VERSAO (
  NROSCRIPT INTEGER
);
INSERT INTO VERSAO (NROSCRIPT) VALUES (19000);

/* One row per client. */
CREATE TABLE CADCLI (
  DB                  INTEGER,
  CLNT1               VARCHAR(80),
  ENDERE              VARCHAR(80),
  CID                 VARCHAR(30),
  EST                 VARCHAR(2),
  CGC                 VARCHAR(18),
  CIDADE_IBGE         VARCHAR(7),
  MEXER               VARCHAR(4),
  EMPRESA             INTEGER,
  PCASP               VARCHAR(1),
  CONTROLE_RESERVA    VARCHAR(1),
  SEMXML              VARCHAR(1),
  CARREGA_XML         VARCHAR(1),
  CICLO_PPA           INTEGER,
  ORDCRE              VARCHAR(1),
  CHAVE               VARCHAR(40),
  ORCAMENTO           VARCHAR(20),
  TRAVA               VARCHAR(20),
  TRAVADIARIO         VARCHAR(20),
  TRANSP_WEB          VARCHAR(1),
  BLOQBANCO           VARCHAR(1),
  BLOQNOME            VARCHAR(60),
  BLOQMSG             VARCHAR(250),
  CORR_EXTRA          VARCHAR(1),
  ORBMT_NIVELDETALHA  VARCHAR(1),
  FORMATO_EMP         VARCHAR(1),
  LOGO                BLOB SUB_TYPE BINARY
);

/* Module parameters by MODULO and PARAMETRO. */
CREATE TABLE CONFIG_NUVE (
  PK_CONFIG_NUVE  INTEGER NOT NULL,
  DB              INTEGER,
  MODULO          VARCHAR(30),
  PARAMETRO       VARCHAR(60),
  DESCRICAO       VARCHAR(250),
  VALOR           VARCHAR(250),
  TIPO            VARCHAR(20),
  VALORESVALIDOS  VARCHAR(250),
  DETALHAMENTO    BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_CONFIG_NUVE PRIMARY KEY (PK_CONFIG_NUVE)
);
CREATE INDEX IX_CONFIG_NUVE_PARAM ON CONFIG_NUVE (MODULO, PARAMETRO);

/* Entities of a client (prefeitura, câmara, funds ...). TIPO: 1 prefecture,
   2 chamber, 8 pension fund, others. */
CREATE TABLE TABEMPRESA (
  PK_TABEMPRESA    INTEGER NOT NULL,
  DB               INTEGER,
  EMPRESA          INTEGER NOT NULL,
  NOME             VARCHAR(80),
  TIPO             INTEGER,
  CGC              VARCHAR(18),
  CODAUDESP        INTEGER,
  CODLO_ORB        VARCHAR(7),
  CONTA_MATRIZ     VARCHAR(20),
  MNOME            VARCHAR(1),
  ENDERECO         VARCHAR(80),
  BAIRRO           VARCHAR(40),
  CEP              VARCHAR(10),
  FONE             VARCHAR(20),
  INCORPORADO      VARCHAR(1),
  ABERTURA_DIARIO  VARCHAR(1),
  DATA_EXT         DATE,
  DATA_INICIO      DATE,
  TRAVA            DATE,
  TRAVADIARIO      DATE,
  CPF_CONT         VARCHAR(14),
  CPF_GESTOR       VARCHAR(14),
  NOME_AUTORID     VARCHAR(60),
  CARGO_AUTORID    VARCHAR(60),
  CPF_AUTORID      VARCHAR(14),
  NOME_CONT        VARCHAR(60),
  CARGO_CONTADOR   VARCHAR(60),
  NOME_TESOU       VARCHAR(60),
  CARGO_TESOU      VARCHAR(60),
  CPF_TESOU        VARCHAR(14),
  NOME_ORDENA      VARCHAR(60),
  CARGO_ORDENA     VARCHAR(60),
  CPF_ORDENA       VARCHAR(14),
  NOME_FINAN       VARCHAR(60),
  CARGO_FINAN      VARCHAR(60),
  CPF_FINAN        VARCHAR(14),
  CONSTRAINT PK_TABEMPRESA PRIMARY KEY (PK_TABEMPRESA)
);
CREATE INDEX IX_TABEMPRESA_EMPRESA ON TABEMPRESA (EMPRESA);

/* Users and rights, both scrambled by the family's text scrambler. */
CREATE TABLE SENHA (
  PK_SENHA   INTEGER NOT NULL,
  DB         INTEGER,
  CODIGO     VARCHAR(60),
  PERMISSAO  VARCHAR(250),
  CONSTRAINT PK_SENHA PRIMARY KEY (PK_SENHA)
);

/* Report logo. */
CREATE TABLE LOGO (
  PK_LOGO  INTEGER NOT NULL,
  DB       INTEGER,
  LOGO     BLOB SUB_TYPE BINARY,
  MOSTRA   VARCHAR(1),
  CONSTRAINT PK_LOGO PRIMARY KEY (PK_LOGO)
);

/* Municipal statistics by reference. */
CREATE TABLE ORBQZ_ESTATISTICA (
  PK_ORBQZ_ESTATISTICA INTEGER NOT NULL,
  DB          INTEGER,
  REFERENCIA  VARCHAR(10),
  CAMPO_01 INTEGER, CAMPO_02 INTEGER, CAMPO_03 INTEGER, CAMPO_04 INTEGER,
  CAMPO_05 INTEGER, CAMPO_06 INTEGER, CAMPO_07 INTEGER, CAMPO_08 INTEGER,
  CAMPO_09 INTEGER, CAMPO_10 INTEGER, CAMPO_11 INTEGER, CAMPO_12 INTEGER,
  CAMPO_13 INTEGER, CAMPO_14 INTEGER, CAMPO_15 INTEGER, CAMPO_16 INTEGER,
  CAMPO_17 INTEGER, CAMPO_18 INTEGER, CAMPO_19 INTEGER, CAMPO_20 INTEGER,
  CAMPO_21 INTEGER,
  CONSTRAINT PK_ORBQZ_ESTATISTICA PRIMARY KEY (PK_ORBQZ_ESTATISTICA)
);

/* Log of the journal program per month: REF is the month "mm", the row with
   the highest SEQ is the newest. */
CREATE TABLE PCASP_LOG (
  PK_PCASP_LOG  INTEGER NOT NULL,
  DB            INTEGER,
  REF           VARCHAR(2),
  SEQ           INTEGER,
  VRS_EXE       VARCHAR(20),
  VRS_EVENTO    VARCHAR(20),
  DATAHORA      TIMESTAMP,
  CONSTRAINT PK_PCASP_LOG PRIMARY KEY (PK_PCASP_LOG)
);

/* Digits of the liquidation number per document year (QNT, 5 or more). */
CREATE TABLE ORBQZ_NUM_LIQUIDACAO (
  PK_ORBQZ_NUM_LIQUIDACAO INTEGER NOT NULL,
  DB    INTEGER,
  ANO   INTEGER NOT NULL,
  QNT   INTEGER NOT NULL,
  CONSTRAINT PK_ORBQZ_NUM_LIQUIDACAO PRIMARY KEY (PK_ORBQZ_NUM_LIQUIDACAO)
);

/* Lines written by ADDLOG. No statement of the program reads them. */
CREATE TABLE LOG_NUVE (
  PK_LOG_NUVE  INTEGER NOT NULL,
  DB           INTEGER,
  DATAHORA     TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  USUARIO      VARCHAR(60),
  ACAO         VARCHAR(20),
  TABELA       VARCHAR(63),
  EMPRESA      INTEGER,
  TEXTO        BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_LOG_NUVE PRIMARY KEY (PK_LOG_NUVE)
);

SET TERM ^ ;

/* The session's client: the number stored in _DB. Not set (or not a client
   number): -1 (every row) on a database of one client, and null on a
   database of several, so that the selectable procedures below, which keep
   to that client's rows, give no other client's rows. */
CREATE OR ALTER PROCEDURE CLIENTE_SESSAO
RETURNS (
  DB INTEGER)
AS
DECLARE VARIABLE V VARCHAR(255);
BEGIN
  V = TRIM(RDB$GET_CONTEXT('USER_SESSION', '_DB'));
  IF (V SIMILAR TO '[0-9]{1,9}') THEN
    DB = CAST(V AS INTEGER);
  ELSE IF ((SELECT COUNT(*) FROM CADCLI) > 1) THEN
    DB = NULL;
  ELSE
    DB = -1;
  SUSPEND;
END^

/* SET_CONTEXTO(name, value): keeps a session value of the attachment in the
   USER_SESSION namespace, where RDB$GET_CONTEXT('USER_SESSION', name) reads
   it back. '_DB' is the client number ('-1': no client); the SESSION_* names
   describe the session for the database's own log. */
CREATE OR ALTER PROCEDURE SET_CONTEXTO (
  NOME  VARCHAR(80),
  VALOR VARCHAR(255))
AS
DECLARE VARIABLE R INTEGER;
BEGIN
  R = RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR);
END^

/* ADDLOG(text, action, table, entity): one line in LOG_NUVE, stamped with the
   session's client (_DB) and user (SESSION_USER) when they are set. */
CREATE OR ALTER PROCEDURE ADDLOG (
  TEXTOLOG  BLOB SUB_TYPE TEXT,
  ACAO      VARCHAR(20),
  TABELA    VARCHAR(63),
  EMPRESA   INTEGER)
AS
DECLARE VARIABLE CLIENTE INTEGER;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  INSERT INTO LOG_NUVE (DB, USUARIO, ACAO, TABELA, EMPRESA, TEXTO)
  VALUES (NULLIF(:CLIENTE, -1),
          RDB$GET_CONTEXT('USER_SESSION', 'SESSION_USER'),
          :ACAO, :TABELA, :EMPRESA, :TEXTOLOG);
END^

/* PEGA_NUMERO(text) -> NUMERO: the digits of the text, in order (a CPF or CNPJ
   without its punctuation, a bank account "12.345-6" as "123456"); null for
   null. Callers: creditor identifiers (CONDIA_ORB.FORN_IDENT against
   DESFOR.AUDESP_NUMERO), revenue origin codes, DESCON.CONTA. */
CREATE OR ALTER PROCEDURE PEGA_NUMERO (
  TEXTO VARCHAR(255))
RETURNS (
  NUMERO VARCHAR(255))
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C CHAR(1);
BEGIN
  IF (TEXTO IS NULL) THEN
    NUMERO = NULL;
  ELSE
  BEGIN
    NUMERO = '';
    I = 1;
    WHILE (I <= CHAR_LENGTH(TEXTO)) DO
    BEGIN
      C = SUBSTRING(TEXTO FROM I FOR 1);
      IF (C BETWEEN '0' AND '9') THEN
        NUMERO = NUMERO || C;
      I = I + 1;
    END
  END
  SUSPEND;
END^

SET TERM ; ^
