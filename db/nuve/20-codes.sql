/*
  Standard code tables: funding sources and their parts, the national (STN)
  sources, application codes, sustainable-development goals, banks and
  municipalities. The maintenance writers keep them by state and year; every
  code is text except FONRO.FONRO, which the writers store and locate as a
  whole number of up to ten digits.
*/

/* Use identifier of a funding source ("0" .. "9", "15", ...). */
CREATE TABLE FONINDUSO (
  PK_FONINDUSO  INTEGER NOT NULL,
  DB            INTEGER,
  FONINDUSO     VARCHAR(2),
  DESCRICAO     VARCHAR(120),
  CONSTRAINT PK_FONINDUSO PRIMARY KEY (PK_FONINDUSO)
);

/* Source group ("1", "01", "500" ...); FONGRUPOORB is the court's group. */
CREATE TABLE FONGRUPO (
  PK_FONGRUPO   INTEGER NOT NULL,
  DB            INTEGER,
  FONGRUPO      VARCHAR(4),
  FONTIPO       VARCHAR(2),
  FONGRUPODESC  VARCHAR(250),
  FONGRUPOORB   VARCHAR(4),
  CONSTRAINT PK_FONGRUPO PRIMARY KEY (PK_FONGRUPO)
);

/* Source code ("01", "001", "7407" ...). */
CREATE TABLE FONCODIGO (
  PK_FONCODIGO   INTEGER NOT NULL,
  DB             INTEGER,
  FONCODIGO      VARCHAR(4),
  TIPO           VARCHAR(1),
  FONCODIGODESC  VARCHAR(250),
  VINCULADO      VARCHAR(1),
  CONSTRAINT PK_FONCODIGO PRIMARY KEY (PK_FONCODIGO)
);

/* Detailed source: a number of up to ten digits (1990000003). The register
   tables keep their FONRO as text. */
CREATE TABLE FONRO (
  PK_FONRO      INTEGER NOT NULL,
  DB            INTEGER,
  FONRO         BIGINT,
  DESCRICAO     VARCHAR(255),
  FILTROPADRAO  VARCHAR(20),
  CONSTRAINT PK_FONRO PRIMARY KEY (PK_FONRO)
);

/* National funding source "1.500" / "1.214.2100". */
CREATE TABLE FONTE_STN (
  PK_FONTE_STN  INTEGER NOT NULL,
  DB            INTEGER,
  FONTE_STN     VARCHAR(20),
  NOME          VARCHAR(255),
  FUNCAO        VARCHAR(1024),
  VALIDO        VARCHAR(1),
  CONSTRAINT PK_FONTE_STN PRIMARY KEY (PK_FONTE_STN)
);

/* Application group and code ("001" / "0000"); VINCODIGO_ORB is the court's
   code. The codes reach four characters in some states ("7001"). */
CREATE TABLE VINGRUPO (
  PK_VINGRUPO   INTEGER NOT NULL,
  DB            INTEGER,
  VINGRUPO      VARCHAR(4),
  VINGRUPONOME  VARCHAR(255),
  NOME_ANT      VARCHAR(255),
  CONSTRAINT PK_VINGRUPO PRIMARY KEY (PK_VINGRUPO)
);

CREATE TABLE VINCODIGO (
  PK_VINCODIGO   INTEGER NOT NULL,
  DB             INTEGER,
  VINGRUPO       VARCHAR(4),
  VINCODIGO      VARCHAR(6),
  VINCODIGONOME  VARCHAR(255),
  DETALHAMENTO   VARCHAR(255),
  PADRAO         VARCHAR(1),
  NOME_ANT       VARCHAR(255),
  VINCODIGO_ORB  VARCHAR(4),
  FILTROPADRAO   VARCHAR(20),
  CONSTRAINT PK_VINCODIGO PRIMARY KEY (PK_VINCODIGO)
);
CREATE INDEX IX_VINCODIGO_CODIGO ON VINCODIGO (VINGRUPO, VINCODIGO);

/* Sustainable-development goals (1 .. 17) and their targets (101 .. 269),
   each client's own: a target's number is unique within its client. */
CREATE TABLE OBJETIVO_ODS (
  PK_OBJETIVO_ODS  BIGINT NOT NULL,
  DB               INTEGER,
  OBJETIVOODS      INTEGER,
  OBJETIVOODSNOME  VARCHAR(250),
  CONSTRAINT PK_OBJETIVO_ODS PRIMARY KEY (PK_OBJETIVO_ODS)
);

CREATE TABLE META_ODS (
  PK_META_ODS      BIGINT NOT NULL,
  DB               INTEGER,
  FK_OBJETIVO_ODS  BIGINT,
  METAODS          INTEGER,
  METAODSNOME      VARCHAR(700),
  CONSTRAINT PK_META_ODS PRIMARY KEY (PK_META_ODS),
  CONSTRAINT UNQ1_META_ODS UNIQUE (DB, METAODS)
);

/* Banks by their three-digit code. */
CREATE TABLE BANCOS (
  PK_BANCOS  INTEGER NOT NULL,
  DB         INTEGER,
  BANCO      VARCHAR(3),
  NOME       VARCHAR(40),
  CONSTRAINT PK_BANCOS PRIMARY KEY (PK_BANCOS)
);

/* Municipalities by IBGE code with their bounding box in decimal degrees. */
CREATE TABLE TABMUNICIPIO (
  PK_TABMUNICIPIO   INTEGER NOT NULL,
  DB                INTEGER,
  CODIGO            VARCHAR(7),
  LATITUDE_MINIMA   NUMERIC(10,6),
  LATITUDE_MAXIMA   NUMERIC(10,6),
  LONGITUDE_MINIMA  NUMERIC(10,6),
  LONGITUDE_MAXIMA  NUMERIC(10,6),
  CONSTRAINT PK_TABMUNICIPIO PRIMARY KEY (PK_TABMUNICIPIO)
);

/* Accounting event codes; FILTROPADRAO marks special groups ('COVID19'). */
CREATE TABLE EVCODIGO (
  PK_EVCODIGO   INTEGER NOT NULL,
  DB            INTEGER,
  EVGRUPO       VARCHAR(4),
  EVCODIGO      VARCHAR(6),
  FILTROPADRAO  VARCHAR(20),
  CONSTRAINT PK_EVCODIGO PRIMARY KEY (PK_EVCODIGO)
);
