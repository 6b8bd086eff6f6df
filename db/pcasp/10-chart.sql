/*
  Chart-of-accounts database ("ORB_PCASP.FDB"): the states' chart variants
  and the classification and revenue tables by state and year, read only by
  the program. Character set WIN1252, dialect 3; no client column.
*/

/* Versions: NROVERSAO of the tables (2623 or more expected), NROVERSAOEVENTO
   of the accounting events. */
CREATE TABLE VERSAO (
  NROVERSAO        INTEGER,
  NROVERSAOEVENTO  INTEGER
);
INSERT INTO VERSAO (NROVERSAO, NROVERSAOEVENTO) VALUES (2700, 1);

/* One row per state: whether it uses the national standard revenue table,
   expense table and chart ('S'), and the first year of its chart. */
CREATE TABLE ESTADOS_PCASP (
  UF                      VARCHAR(2) NOT NULL,
  UTILIZA_RECEITA_PADRAO  VARCHAR(1),
  UTILIZA_DESPESA_PADRAO  VARCHAR(1),
  UTILIZA_PLANO_PADRAO    VARCHAR(1),
  EXERC_INICIAL           VARCHAR(4),
  CONSTRAINT PK_ESTADOS_PCASP PRIMARY KEY (UF)
);

/* Accounting events: the accounts (CONTA, D_C) each event EVENTO posts, by
   year and state. */
CREATE TABLE GRUPO (
  GRUPO   INTEGER NOT NULL,
  EVENTO  VARCHAR(10),
  CONTA   VARCHAR(21),
  D_C     VARCHAR(1),
  ANO     VARCHAR(4),
  UF      VARCHAR(2),
  CONSTRAINT PK_GRUPO PRIMARY KEY (GRUPO)
);

/* Expense classifications by state ('ZZ' national rows) and year, CATEC
   without points ("3390300100"); EMPENHO_DEBITO / EMPENHO_CREDITO are SQL
   filter templates in which the word CONTA, between comment marks, stands
   for the account column the caller puts in. */
CREATE TABLE TABCATEC (
  CATEC            VARCHAR(20) NOT NULL,
  UF               VARCHAR(2) NOT NULL,
  ANO              VARCHAR(4) NOT NULL,
  TIPO             VARCHAR(1),
  CATEGORIA        VARCHAR(1),
  GRUPO            VARCHAR(1),
  MODALIDADE       VARCHAR(2),
  ELEMENTO         VARCHAR(2),
  DESDOBRO         VARCHAR(2),
  DESCRICAO        VARCHAR(250),
  EMPENHO_DEBITO   VARCHAR(1024),
  EMPENHO_CREDITO  VARCHAR(1024),
  CONTA_VARIACAO   VARCHAR(250),
  CONTA_COMPETEN   VARCHAR(250),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC, UF, ANO)
);

/* Revenue codes (digits, 8 to 16 of them) by state and year with their
   variation and accrual filters. */
CREATE TABLE TABRECEITA (
  CODRE            VARCHAR(16) NOT NULL,
  UF               VARCHAR(2) NOT NULL,
  ANO              VARCHAR(4) NOT NULL,
  FILTRO_VARIACAO  VARCHAR(1024),
  CONTA_VARIACAO   VARCHAR(250),
  FILTRO_COMPETEN  VARCHAR(1024),
  CONTA_COMPETEN   VARCHAR(250),
  CONSTRAINT PK_TABRECEITA PRIMARY KEY (CODRE, UF, ANO)
);

/* Funding sources a revenue code may carry (MG, GO); FONTE_ORIGEM 'S' rows
   are left out of every lookup. */
CREATE TABLE TABRECEITA_FONTE (
  CODRE         VARCHAR(25),
  EXERCICIO     VARCHAR(4),
  UF            VARCHAR(2),
  FONTE_ORIGEM  VARCHAR(1),
  FRG           VARCHAR(4),
  FRC           VARCHAR(4),
  VINGRUPO      VARCHAR(4)
);

/* Auxiliary files by name. */
CREATE TABLE ARQ_AUX (
  CODIGO   INTEGER NOT NULL,
  NOMEARQ  VARCHAR(100),
  DADOS    BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_ARQ_AUX PRIMARY KEY (CODIGO)
);
