/*
  The court's registers and staging: political agents, unit managers and
  expenditure authorizers, and the two staging tables the monthly export
  fills before writing their sections. The staging's columns are the
  export's own; its DB column keeps each client's rows apart (-1 on a
  database of one client), and each client numbers its own items.
*/

/* Political agents. CODIGO is the register's number: the program writes 0
   and the database numbers the row. TIPO '0' .. '8'; DATA the registration
   date. */
CREATE TABLE ORBQZ_AGENTEPOLITICO (
  PK_ORBQZ_AGENTEPOLITICO  INTEGER NOT NULL,
  DB                       INTEGER,
  CODIGO                   INTEGER NOT NULL,
  CPF                      VARCHAR(15),
  RG                       VARCHAR(10),
  ORGAO                    VARCHAR(10),
  NOME                     VARCHAR(60),
  MUNICIPIO                VARCHAR(60),
  UF                       VARCHAR(2),
  EMAIL                    VARCHAR(50),
  TIPO                     VARCHAR(1),
  DATA                     DATE,
  CONSTRAINT PK_ORBQZ_AGENTEPOLITICO PRIMARY KEY (PK_ORBQZ_AGENTEPOLITICO)
);
CREATE UNIQUE INDEX UNQ_ORBQZ_AGENTEPOLITICO_COD ON ORBQZ_AGENTEPOLITICO (CODIGO);

/* Managers of a budget unit (UNIDADE = TABUNIDADE.CODLO) over a term. */
CREATE TABLE ORBQZ_GESTOR (
  PK_ORBQZ_GESTOR          INTEGER NOT NULL,
  DB                       INTEGER,
  CODIGO                   INTEGER NOT NULL,
  CODIGO_AG                INTEGER,
  FK_ORBQZ_AGENTEPOLITICO  INTEGER,
  UNIDADE                  VARCHAR(10),
  DTINI                    DATE,
  DTFIM                    DATE,
  TIPO                     VARCHAR(2),
  CONSTRAINT PK_ORBQZ_GESTOR PRIMARY KEY (PK_ORBQZ_GESTOR)
);
CREATE UNIQUE INDEX UNQ_ORBQZ_GESTOR_COD ON ORBQZ_GESTOR (CODIGO);

/* Expenditure authorizers of a budget unit over a term. */
CREATE TABLE ORBQZ_ORDENADOR (
  PK_ORBQZ_ORDENADOR  INTEGER NOT NULL,
  DB                  INTEGER,
  CODIGO              INTEGER NOT NULL,
  CODIGO_AG           INTEGER,
  UNIDADE             VARCHAR(10),
  DTINI               DATE,
  DTFIM               DATE,
  CONSTRAINT PK_ORBQZ_ORDENADOR PRIMARY KEY (PK_ORBQZ_ORDENADOR)
);
CREATE UNIQUE INDEX UNQ_ORBQZ_ORDENADOR_COD ON ORBQZ_ORDENADOR (CODIGO);

CREATE SEQUENCE GEN_ORBQZ_AGENTEPOLITICO_COD;
CREATE SEQUENCE GEN_ORBQZ_GESTOR_COD;
CREATE SEQUENCE GEN_ORBQZ_ORDENADOR_COD;

/* Staged bank reconciliation, one set of rows per reference "mm.yyyy". ID is
   written as 0 and numbered from GEN_VIDUDE_CONCILIA_ID. */
CREATE TABLE VIDUDE_CONCILIA (
  DB            INTEGER DEFAULT -1 NOT NULL,
  ID            INTEGER NOT NULL,
  EMPRESA       INTEGER NOT NULL,
  REF           VARCHAR(10) NOT NULL,
  BANCO         VARCHAR(3) NOT NULL,
  AGENCIA       VARCHAR(6) NOT NULL,
  CONTA         VARCHAR(12) NOT NULL,
  TIPOCONTA     VARCHAR(10) NOT NULL,
  TIPOCONCILIA  VARCHAR(10),
  DESCRICAO     VARCHAR(80),
  DATAFATO      DATE,
  CHEQUE        VARCHAR(30),
  DOC           VARCHAR(11),
  VALOR         NUMERIC(15,2),
  SALDO         NUMERIC(15,2),
  SALDOBAN      NUMERIC(15,2),
  SALDOCON      NUMERIC(15,2),
  CONSTRAINT PK_VIDUDE_CONCILIA PRIMARY KEY (DB, ID)
);
CREATE INDEX IX_VIDUDE_CONCILIA_REF ON VIDUDE_CONCILIA (REF, EMPRESA, DB);

CREATE SEQUENCE GEN_VIDUDE_CONCILIA_ID;

/* Staged suppliers: one row per entity and document over the whole year,
   under the reference of the export that first met it. Each entity (managing
   unit) sends its own suppliers, so its staging is kept apart. */
CREATE TABLE VIDUDE_FORNECEDOR (
  DB        INTEGER DEFAULT -1 NOT NULL,
  EMPRESA   INTEGER DEFAULT 0 NOT NULL,
  CPFCNPJ   VARCHAR(20) NOT NULL,
  REF       VARCHAR(10) NOT NULL,
  NOME      VARCHAR(80),
  ENDERECO  VARCHAR(120),
  NUMERO    VARCHAR(10),
  BAIRRO    VARCHAR(80),
  CEP       VARCHAR(20),
  FONE      VARCHAR(20),
  TIPO      VARCHAR(10),
  UF        VARCHAR(2),
  CIDADE    VARCHAR(80),
  CONSTRAINT PK_VIDUDE_FORNECEDOR PRIMARY KEY (DB, EMPRESA, CPFCNPJ)
);
CREATE INDEX IX_VIDUDE_FORNECEDOR_REF ON VIDUDE_FORNECEDOR (REF, EMPRESA, DB);

/* One row per client (DB, -1 on a database of one client): a month's export
   holds its client's row locked for its whole transaction, so a second export
   of the same client is refused at once while others go on. */
CREATE TABLE VIDUDE_EXPORTACAO (
  CLIENTE   INTEGER NOT NULL,
  INICIO    TIMESTAMP,
  CONSTRAINT PK_VIDUDE_EXPORTACAO PRIMARY KEY (CLIENTE)
);

SET TERM ^ ;

CREATE OR ALTER TRIGGER ORBQZ_AGENTEPOLITICO_COD_BI FOR ORBQZ_AGENTEPOLITICO
ACTIVE BEFORE INSERT POSITION 1
AS
BEGIN
  IF (NEW.CODIGO IS NULL OR NEW.CODIGO <= 0) THEN
    NEW.CODIGO = GEN_ID(GEN_ORBQZ_AGENTEPOLITICO_COD, 1);
END^

CREATE OR ALTER TRIGGER ORBQZ_GESTOR_COD_BI FOR ORBQZ_GESTOR
ACTIVE BEFORE INSERT POSITION 1
AS
BEGIN
  IF (NEW.CODIGO IS NULL OR NEW.CODIGO <= 0) THEN
    NEW.CODIGO = GEN_ID(GEN_ORBQZ_GESTOR_COD, 1);
END^

CREATE OR ALTER TRIGGER ORBQZ_ORDENADOR_COD_BI FOR ORBQZ_ORDENADOR
ACTIVE BEFORE INSERT POSITION 1
AS
BEGIN
  IF (NEW.CODIGO IS NULL OR NEW.CODIGO <= 0) THEN
    NEW.CODIGO = GEN_ID(GEN_ORBQZ_ORDENADOR_COD, 1);
END^

CREATE OR ALTER TRIGGER VIDUDE_CONCILIA_BI FOR VIDUDE_CONCILIA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN
    NEW.ID = GEN_ID(GEN_VIDUDE_CONCILIA_ID, 1);
END^

SET TERM ; ^
