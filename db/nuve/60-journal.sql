/*
  Journal and treasury: the month's journal prepared for the court
  (CONDIA_ORB), the treasury's cash and bank journal (ORDCAI) with its
  receipt orders, cheque orders and transfers, revenue receipts (RECEIT) and
  forecast changes (RECALP), and the procedures over them.
*/

/* One row per account movement. SEQUENCIA numbers the rows; SEQ_VIDUDE
   groups the rows of one accounting entry (numbered from
   GEN_CONPLA_VIDUDE_ID; rows without it are not exported). DEBIT or CREDI
   holds the amount. IE is the movement type: 1 opening, below 4 opening
   movements, 4 .. 31 the year's, 32 and 33 closing (month 13), 34 closing
   of the closing (month 14). BALCO is the court's account (CONPLA_ORB), UG
   the entity (TABEMPRESA.EMPRESA); the other columns are the current-account
   complements of the account's type "(n)". */
CREATE TABLE CONDIA_ORB (
  SEQUENCIA           INTEGER NOT NULL,
  DB                  INTEGER,
  SEQ_VIDUDE          INTEGER,
  DATAE               DATE,
  MES                 INTEGER,
  UG                  INTEGER,
  BALCO               VARCHAR(21),
  IE                  INTEGER,
  ESTORNO             VARCHAR(1),
  EVENTO              VARCHAR(10),
  CHAVE               VARCHAR(20),
  DISCRI              VARCHAR(180),
  DEBIT               NUMERIC(15,2),
  CREDI               NUMERIC(15,2),
  ISF                 VARCHAR(1),
  TIPO                VARCHAR(2),
  TIPO_MSC            VARCHAR(2),
  TIPO_NUVE           VARCHAR(2),
  GRUPO               VARCHAR(10),
  CODLO               VARCHAR(8),
  UO                  VARCHAR(8),
  UE                  VARCHAR(8),
  FONINDUSO           VARCHAR(2),
  FONGRUPO            VARCHAR(4),
  FONCODIGO           VARCHAR(4),
  FONRO               VARCHAR(10),
  FONTE_STN           VARCHAR(20),
  COMPFR_STN          VARCHAR(10),
  VINGRUPO            VARCHAR(4),
  VINCODIGO           VARCHAR(6),
  CODRE               VARCHAR(25),
  CDCATEC             VARCHAR(12),
  SUBDESDOBRO         VARCHAR(2),
  CDFUNCAO            VARCHAR(2),
  CDSUBFUNCAO         VARCHAR(3),
  CDPROGRAMA          VARCHAR(4),
  CDPROJATIV          VARCHAR(4),
  CDACAO              VARCHAR(4),
  FICHA_DES           INTEGER,
  NUMEROATO           VARCHAR(20),
  ATO_ANO             VARCHAR(4),
  ATO_DATA            DATE,
  TIPOATO             VARCHAR(4),
  DECRETO             VARCHAR(20),
  DECRETO_TIPOALT     VARCHAR(2),
  DECRETO_DATA        DATE,
  TIPO_ALTERACAO_LOA  VARCHAR(2),
  PKEMP               INTEGER,
  NDOC                VARCHAR(20),
  NDOCA               VARCHAR(20),
  ANO_DOC             VARCHAR(4),
  NDOC_TIPO           VARCHAR(2),
  TPEM_NDOC           VARCHAR(2),
  NUMLIQ              VARCHAR(20),
  ORDPGSEQ            VARCHAR(20),
  DATA_XML            DATE,
  DTREF               DATE,
  EXERC_COMPET        VARCHAR(4),
  VENCIMENTO          DATE,
  DOC_FIN             VARCHAR(20),
  DOC_FIN_TIPO        VARCHAR(2),
  REGIMEDESPESA       VARCHAR(2),
  AD_PERIODO          VARCHAR(10),
  PROCESSO            VARCHAR(20),
  CA_COMPLETO         VARCHAR(60),
  BANCO               VARCHAR(3),
  AGENCIA             VARCHAR(6),
  DVAGENCIA           VARCHAR(2),
  CONTA               VARCHAR(12),
  CONTA_XML           VARCHAR(20),
  DVCONTA_XML         VARCHAR(2),
  CONTA_TIPO          VARCHAR(2),
  TIPO_MOV            VARCHAR(2),
  TIPO_RECURSO        VARCHAR(4),
  FORN_TIPO           VARCHAR(2),
  FORN_IDENT          VARCHAR(20),
  CODIF               INTEGER,
  ORGAORECEBEDOR      VARCHAR(8),
  ORGAOCONCESSOR      VARCHAR(8),
  ORGAO_TIPO          VARCHAR(2),
  CONTRATO            VARCHAR(20),
  NUMCONTRATO         VARCHAR(20),
  ANO_CONTRATO        VARCHAR(4),
  CONTRATO_TIPO       VARCHAR(2),
  CONTRATO_XML        VARCHAR(20),
  CONTRATO_ADIT       VARCHAR(20),
  CONTRATO_ADIT_ANO   VARCHAR(4),
  CONTRATO_PNCP       VARCHAR(60),
  CONVENIO            VARCHAR(20),
  NUMCONV             VARCHAR(20),
  ANO_CONV            VARCHAR(4),
  CONVENIO_TIPO       VARCHAR(2),
  CONVENIO_ADIT       VARCHAR(20),
  CONVENIO_ADIT_ANO   VARCHAR(4),
  CONTR_GESTAO        VARCHAR(20),
  ANO_CONTR_GESTAO    VARCHAR(4),
  LICIT               VARCHAR(40),
  NUMLIC              VARCHAR(20),
  DIVIDACONSOLIDADA   VARCHAR(20),
  CODDIVIDA_FUNDADA   VARCHAR(20),
  DIVIDA              VARCHAR(20),
  DIVIDA_ANO          VARCHAR(4),
  ORIGEM              VARCHAR(10),
  NATUREZA            VARCHAR(10),
  CODCONTRIBUICAO     VARCHAR(10),
  NATCONTRAPARTIDA    VARCHAR(2),
  BALCOC              VARCHAR(21),
  DESALD              VARCHAR(20),
  GRUPO_PAT           VARCHAR(10),
  CHAPA_PAT           VARCHAR(20),
  OBRA_NUMERO         VARCHAR(20),
  OBRA_ANO            VARCHAR(4),
  GRUPO_DES           VARCHAR(10),
  EVORB               VARCHAR(20),
  HISTOORB            VARCHAR(20),
  CONSTRAINT PK_CONDIA_ORB PRIMARY KEY (SEQUENCIA)
);
CREATE INDEX IX_CONDIA_ORB_SEQ ON CONDIA_ORB (SEQ_VIDUDE);
CREATE INDEX IX_CONDIA_ORB_DATAE ON CONDIA_ORB (DATAE);
CREATE INDEX IX_CONDIA_ORB_BALCO ON CONDIA_ORB (BALCO);
/* The export's opening-balance check reads the opening rows (IE 2) of the
   whole year. */
CREATE INDEX IX_CONDIA_ORB_IE ON CONDIA_ORB (IE);
/* The suppliers' staging asks, for each supplier, whether the month's
   journal names it. */
CREATE INDEX IX_CONDIA_ORB_FORN ON CONDIA_ORB (FORN_IDENT, DATAE);

CREATE SEQUENCE GEN_CONDIA_ORB_SEQUENCIA;
CREATE SEQUENCE GEN_CONPLA_VIDUDE_ID;

/* Cash and bank journal of the treasury: CREDI enters the account, DEBIT
   leaves it (a balance is CREDI - DEBIT, as the cash book sums it); the
   year opens with each account's balance as its line of 1 January.
   ORDCRE / CHEQORD / NTRANSF name the receipt order, cheque order or
   transfer behind the line; CHEQN the cheque ('DESCON' a discount). */
CREATE TABLE ORDCAI (
  PK_ORDCAI  INTEGER NOT NULL,
  DB         INTEGER,
  EMPRESA    INTEGER,
  CONTA      VARCHAR(12),
  CONTAD     INTEGER,
  DTLAN      DATE,
  ORDCRE     INTEGER,
  CHEQORD    INTEGER,
  NTRANSF    INTEGER,
  CHEQN      VARCHAR(6),
  NOME       VARCHAR(50),
  DEBIT      NUMERIC(15,2),
  CREDI      NUMERIC(15,2),
  CONSTRAINT PK_ORDCAI PRIMARY KEY (PK_ORDCAI)
);
CREATE INDEX IX_ORDCAI_CONTA ON ORDCAI (CONTA, DTLAN);
/* The cash book reads the period's lines and the balances before and after. */
CREATE INDEX IX_ORDCAI_DTLAN ON ORDCAI (DTLAN);

/* Receipt orders; ORDPG names the payment order a receipt offsets
   (a withholding), null for plain receipts. */
CREATE TABLE ORDCRE (
  PK_ORDCRE  INTEGER NOT NULL,
  DB         INTEGER,
  ORDCRE     INTEGER,
  ORDPG      INTEGER,
  CONSTRAINT PK_ORDCRE PRIMARY KEY (PK_ORDCRE)
);
/* Every treasury line is joined to its receipt and cheque order. */
CREATE INDEX IX_ORDCRE_ORDCRE ON ORDCRE (ORDCRE);

CREATE TABLE CHEQORD (
  PK_CHEQORD  INTEGER NOT NULL,
  DB          INTEGER,
  CHEQORD     INTEGER,
  ORDPG       INTEGER,
  CONTA       VARCHAR(12),
  CONSTRAINT PK_CHEQORD PRIMARY KEY (PK_CHEQORD)
);
CREATE INDEX IX_CHEQORD_CHEQORD ON CHEQORD (CHEQORD);
/* Payment orders' cheques, looked up from the commitments they pay. */
CREATE INDEX IX_CHEQORD_ORDPG ON CHEQORD (ORDPG);

CREATE TABLE TRANSFERENCIA (
  PK_TRANSFERENCIA  INTEGER NOT NULL,
  DB                INTEGER,
  NTRANSF           INTEGER,
  CONTAORIGEM       VARCHAR(12),
  CONTADESTINO      VARCHAR(12),
  CONSTRAINT PK_TRANSFERENCIA PRIMARY KEY (PK_TRANSFERENCIA)
);
CREATE INDEX IX_TRANSFERENCIA_NTRANSF ON TRANSFERENCIA (NTRANSF);

/* Revenue receipts: VAREC collected on DTLAN into the account CONTA, by the
   payer CODIF. A withholding names the commitment and instalment it came
   from (PKEMP, NUMSUB). FICHADEDUZ is the revenue record a deduction
   reduces; CONVENIO the agreement (CADCONV) a transfer was received under. */
CREATE TABLE RECEIT (
  PK_RECEIT   INTEGER NOT NULL,
  DB          INTEGER,
  NLANC       INTEGER,
  FICHA       INTEGER,
  FICHADEDUZ  INTEGER,
  CODIF       INTEGER,
  DTREC       TIMESTAMP,
  DTLAN       DATE,
  VAREC       NUMERIC(15,2),
  CONTA       VARCHAR(12),
  PKEMP       INTEGER,
  NUMSUB      INTEGER,
  CONVENIO    INTEGER,
  CONSTRAINT PK_RECEIT PRIMARY KEY (PK_RECEIT)
);
CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA, DTLAN);
/* The withholdings of the commitments file are the period's receipts. */
CREATE INDEX IX_RECEIT_DTLAN ON RECEIT (DTLAN);

/* Changes of a revenue record's forecast. */
CREATE TABLE RECALP (
  PK_RECALP  INTEGER NOT NULL,
  DB         INTEGER,
  FICHA      INTEGER,
  DTLAN      DATE,
  VALOR      NUMERIC(15,2),
  CONSTRAINT PK_RECALP PRIMARY KEY (PK_RECALP)
);

SET TERM ^ ;

CREATE OR ALTER TRIGGER CONDIA_ORB_BI FOR CONDIA_ORB
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.SEQUENCIA IS NULL OR NEW.SEQUENCIA <= 0) THEN
    NEW.SEQUENCIA = GEN_ID(GEN_CONDIA_ORB_SEQUENCIA, 1);
END^

/* The book balance of an account at a date: its treasury lines dated up to
   the date, CREDI entering the account and DEBIT leaving it, as the cash
   book and the bank-movement demonstrative read them. The year's opening
   balance is the treasury line of 1 January; DESCON.SALDOINICIAL repeats
   it in the register and is not added again. */
CREATE OR ALTER PROCEDURE SALDO_CONTA (
  CONTA VARCHAR(12),
  DB    INTEGER,
  DATA  DATE)
RETURNS (
  SALDO NUMERIC(15,2))
AS
BEGIN
  SALDO = COALESCE((SELECT SUM(COALESCE(O.CREDI, 0) - COALESCE(O.DEBIT, 0))
                      FROM ORDCAI O
                     WHERE O.CONTA = :CONTA AND O.DB IS NOT DISTINCT FROM :DB
                       AND O.DTLAN <= :DATA), 0);
  SUSPEND;
END^

/* CONCILIA_ITENS(account, client, date) -> one account's items of CONCILIA
   at the date: GRUPO 1 the cheques of the last three days not yet debited
   (CREDI = the treasury line's DEBIT), GRUPO 2 the receipts of the date not
   yet credited (DEBIT = the line's CREDI). The reconciliation annex reads
   them per account without going through every other account. */
CREATE OR ALTER PROCEDURE CONCILIA_ITENS (
  CONTA VARCHAR(12),
  DB    INTEGER,
  DATA  DATE)
RETURNS (
  GRUPO  INTEGER,
  NOME   VARCHAR(50),
  DTLAN  DATE,
  CHEQN  VARCHAR(6),
  CREDI  NUMERIC(15,2),
  DEBIT  NUMERIC(15,2))
AS
BEGIN
  FOR SELECT O.NOME, O.DTLAN, O.CHEQN, O.DEBIT FROM ORDCAI O
       WHERE O.CONTA = :CONTA AND O.DB IS NOT DISTINCT FROM :DB
         AND O.DTLAN > :DATA - 3 AND O.DTLAN <= :DATA
         AND O.CHEQN IS NOT NULL AND O.CHEQN <> 'DESCON'
         AND COALESCE(O.DEBIT, 0) > 0
        INTO :NOME, :DTLAN, :CHEQN, :CREDI
  DO
  BEGIN
    GRUPO = 1; DEBIT = 0;
    SUSPEND;
  END
  FOR SELECT O.NOME, O.DTLAN, O.CREDI FROM ORDCAI O
       WHERE O.CONTA = :CONTA AND O.DB IS NOT DISTINCT FROM :DB
         AND O.DTLAN = :DATA AND O.ORDCRE IS NOT NULL
         AND COALESCE(O.CREDI, 0) > 0
        INTO :NOME, :DTLAN, :DEBIT
  DO
  BEGIN
    GRUPO = 2; CREDI = 0; CHEQN = NULL;
    SUSPEND;
  END
END^

/* CONCILIA(date) -> the reconciliation of every bank and cash account at the
   date (the last day of a month):
     GRUPO 0  the book balance: DEBIT = SALDO = the balance, dated the date;
     GRUPO 1  cheques issued in the last three days of the date's month, not
              yet debited by the bank (CREDI = the cheque's amount, the
              treasury line's DEBIT);
     GRUPO 2  receipts of the date itself, not yet credited (DEBIT = amount,
              the treasury line's CREDI).
   Groups 3 and 4 (bank debits and credits not booked) come empty from the
   books. Every row carries the account's CONTA, NOME, DTLAN, CHEQN and the
   book balance SALDO. Only the session's client when one is set. */
CREATE OR ALTER PROCEDURE CONCILIA (
  DATA DATE)
RETURNS (
  CONTA  VARCHAR(12),
  GRUPO  INTEGER,
  NOME   VARCHAR(50),
  DTLAN  DATE,
  CHEQN  VARCHAR(6),
  CREDI  NUMERIC(15,2),
  DEBIT  NUMERIC(15,2),
  SALDO  NUMERIC(15,2))
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE CDB INTEGER;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT C.CONTA, C.DB FROM DESCON C
       WHERE (:CLIENTE < 0 OR C.DB = :CLIENTE)
       ORDER BY C.CONTA
        INTO :CONTA, :CDB
  DO
  BEGIN
    SELECT SALDO FROM SALDO_CONTA(:CONTA, :CDB, :DATA) INTO :SALDO;
    GRUPO = 0; NOME = 'SALDO CONTABIL'; DTLAN = DATA; CHEQN = NULL;
    DEBIT = SALDO; CREDI = 0;
    SUSPEND;
    FOR SELECT GRUPO, NOME, DTLAN, CHEQN, CREDI, DEBIT
          FROM CONCILIA_ITENS(:CONTA, :CDB, :DATA)
          INTO :GRUPO, :NOME, :DTLAN, :CHEQN, :CREDI, :DEBIT
    DO
      SUSPEND;
  END
END^

/* CONCILIACAO(date) -> the reconciliation annex's lines of every account at
   the date, in the annex's groups:
     1 the bank's balance (DEBIT): the book balance less the receipts not
       yet credited plus the cheques not yet debited;
     2 receipts not yet credited by the bank (CREDIT), as CONCILIA's group 2;
     3 cheques not yet debited by the bank (DEBIT), as CONCILIA's group 1;
     4 bank debits not booked and 5 positive yield: none from the books;
     6 the book balance (SALDO).
   Every line carries the account's book balance at the date in SALDO, the
   bank line too: a line's SALDO of the month before is the account's
   opening, so a month opens where the month before closed. DATA and CHEQUE
   are the item line's date and cheque (null on the two balance lines, so
   that the lines of two dates pair by account, kind, date, cheque and
   text). Only the session's client when one is set. */
CREATE OR ALTER PROCEDURE CONCILIACAO (
  DATAREF DATE)
RETURNS (
  CONTA   VARCHAR(12),
  GRUPO   INTEGER,
  DATA    DATE,
  CHEQUE  VARCHAR(30),
  NOME    VARCHAR(50),
  CREDIT  NUMERIC(15,2),
  DEBIT   NUMERIC(15,2),
  SALDO   NUMERIC(15,2))
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE CDB INTEGER;
DECLARE VARIABLE LIVRO NUMERIC(15,2);
DECLARE VARIABLE GR INTEGER;
DECLARE VARIABLE VC NUMERIC(15,2);
DECLARE VARIABLE VD NUMERIC(15,2);
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT C.CONTA, C.DB FROM DESCON C
       WHERE (:CLIENTE < 0 OR C.DB = :CLIENTE)
       ORDER BY C.CONTA
        INTO :CONTA, :CDB
  DO
  BEGIN
    SELECT SALDO FROM SALDO_CONTA(:CONTA, :CDB, :DATAREF) INTO :LIVRO;
    DEBIT = LIVRO;
    FOR SELECT A.GRUPO, COALESCE(A.CREDI, 0), COALESCE(A.DEBIT, 0)
          FROM CONCILIA_ITENS(:CONTA, :CDB, :DATAREF) A
          INTO :GR, :VC, :VD
    DO
      IF (GR = 1) THEN DEBIT = DEBIT + VC; ELSE DEBIT = DEBIT - VD;
    GRUPO = 1; DATA = NULL; CHEQUE = NULL; NOME = 'SALDO BANCO';
    CREDIT = 0; SALDO = LIVRO;
    SUSPEND;
    FOR SELECT A.GRUPO, A.DTLAN, A.CHEQN, A.NOME, COALESCE(A.CREDI, 0), COALESCE(A.DEBIT, 0)
          FROM CONCILIA_ITENS(:CONTA, :CDB, :DATAREF) A
         ORDER BY A.GRUPO DESC, A.DTLAN
          INTO :GR, :DATA, :CHEQUE, :NOME, :VC, :VD
    DO
    BEGIN
      IF (GR = 2) THEN
      BEGIN
        GRUPO = 2; CREDIT = VD; DEBIT = 0;
      END
      ELSE
      BEGIN
        GRUPO = 3; CREDIT = 0; DEBIT = VC;
      END
      SUSPEND;
    END
    GRUPO = 6; DATA = NULL; CHEQUE = NULL; NOME = 'SALDO CONTABIL';
    CREDIT = 0; DEBIT = 0; SALDO = LIVRO;
    SUSPEND;
  END
END^

/* LIVRO_CAIXA(first day, last day) -> the treasury lines of the period, one
   per ORDCAI row: CONTA, DB, DATA, NTRANSF, CREDIT and DEBIT (the line's
   CREDI and DEBIT, 0 for null: the bank-movement demonstrative takes
   CREDIT - DEBIT as the line's value, as its opening balance sums
   CREDI - DEBIT), HISTO (the line's text) and NLANC (its number, ascending
   in the order of entry). Only the session's client when one is set. */
CREATE OR ALTER PROCEDURE LIVRO_CAIXA (
  DATAINI DATE,
  DATAFIM DATE)
RETURNS (
  CONTA    VARCHAR(12),
  DB       INTEGER,
  DATA     DATE,
  NTRANSF  INTEGER,
  CREDIT   NUMERIC(15,2),
  DEBIT    NUMERIC(15,2),
  HISTO    VARCHAR(50),
  NLANC    INTEGER)
AS
DECLARE VARIABLE CLIENTE INTEGER;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT O.CONTA, O.DB, O.DTLAN, O.NTRANSF, COALESCE(O.CREDI, 0),
             COALESCE(O.DEBIT, 0), O.NOME, O.PK_ORDCAI
        FROM ORDCAI O
       WHERE O.DTLAN BETWEEN :DATAINI AND :DATAFIM
         AND (:CLIENTE < 0 OR O.DB = :CLIENTE)
       ORDER BY O.PK_ORDCAI
        INTO :CONTA, :DB, :DATA, :NTRANSF, :CREDIT, :DEBIT, :HISTO, :NLANC
  DO
    SUSPEND;
END^

/* RECEITA_NIVEL(start, end) -> one row per revenue record (RECDIS) with the
   levels of its dotted code: Nk is the code cut after its k-th part ("1",
   "1.1", "1.1.1" ... up to 7 parts; null past the code's last part) and
   NOMEk the name RECTAB gives that code; ORCADA_ATUAL the forecast TOTOR
   plus its changes (RECALP) up to the end date; MES the receipts (RECEIT)
   from the start to the end date; ATUAL the receipts from 1 January of the
   end date's year up to the end date; DIF_MAIS / DIF_MENOS what ATUAL lies
   above / below the forecast. Budget revenue only: the extra-budget records
   (EXTRA = 'S', the withholdings) are no revenue of the budget and their
   codes would fall under capital revenue. Only the session's client when
   one is set. */
CREATE OR ALTER PROCEDURE RECEITA_NIVEL (
  DATAINI DATE,
  DATAFIM DATE)
RETURNS (
  FICHA         INTEGER,
  N1 VARCHAR(25), N2 VARCHAR(25), N3 VARCHAR(25), N4 VARCHAR(25),
  N5 VARCHAR(25), N6 VARCHAR(25), N7 VARCHAR(25),
  NOME1 VARCHAR(60), NOME2 VARCHAR(60), NOME3 VARCHAR(60), NOME4 VARCHAR(60),
  NOME5 VARCHAR(60), NOME6 VARCHAR(60), NOME7 VARCHAR(60),
  ORCADA_ATUAL  NUMERIC(15,2),
  MES           NUMERIC(15,2),
  ATUAL         NUMERIC(15,2),
  DIF_MAIS      NUMERIC(15,2),
  DIF_MENOS     NUMERIC(15,2))
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE RDB INTEGER;
DECLARE VARIABLE CODIGO VARCHAR(25);
DECLARE VARIABLE NIVEL VARCHAR(25);
DECLARE VARIABLE NOME VARCHAR(60);
DECLARE VARIABLE K INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE INICIO_ANO DATE;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  INICIO_ANO = CAST('01.01.' || EXTRACT(YEAR FROM :DATAFIM) AS DATE);
  FOR SELECT R.FICHA, R.DB, R.CODRE, COALESCE(R.TOTOR, 0)
        FROM RECDIS R
       WHERE (:CLIENTE < 0 OR R.DB = :CLIENTE)
         AND R.EXTRA IS DISTINCT FROM 'S'
        INTO :FICHA, :RDB, :CODIGO, :ORCADA_ATUAL
  DO
  BEGIN
    N1 = NULL; N2 = NULL; N3 = NULL; N4 = NULL; N5 = NULL; N6 = NULL; N7 = NULL;
    NOME1 = NULL; NOME2 = NULL; NOME3 = NULL; NOME4 = NULL; NOME5 = NULL;
    NOME6 = NULL; NOME7 = NULL;
    K = 0;
    I = 1;
    CODIGO = TRIM(COALESCE(CODIGO, ''));
    WHILE (I <= CHAR_LENGTH(CODIGO) + 1 AND K < 7) DO
    BEGIN
      IF (I > CHAR_LENGTH(CODIGO) OR SUBSTRING(CODIGO FROM I FOR 1) = '.') THEN
      BEGIN
        K = K + 1;
        NIVEL = SUBSTRING(CODIGO FROM 1 FOR I - 1);
        NOME = NULL;
        SELECT FIRST 1 T.NOMRE FROM RECTAB T
         WHERE T.CODRE = :NIVEL AND T.DB IS NOT DISTINCT FROM :RDB
          INTO :NOME;
        IF (K = 1) THEN BEGIN N1 = NIVEL; NOME1 = NOME; END
        IF (K = 2) THEN BEGIN N2 = NIVEL; NOME2 = NOME; END
        IF (K = 3) THEN BEGIN N3 = NIVEL; NOME3 = NOME; END
        IF (K = 4) THEN BEGIN N4 = NIVEL; NOME4 = NOME; END
        IF (K = 5) THEN BEGIN N5 = NIVEL; NOME5 = NOME; END
        IF (K = 6) THEN BEGIN N6 = NIVEL; NOME6 = NOME; END
        IF (K = 7) THEN BEGIN N7 = NIVEL; NOME7 = NOME; END
      END
      I = I + 1;
    END
    ORCADA_ATUAL = ORCADA_ATUAL
      + COALESCE((SELECT SUM(A.VALOR) FROM RECALP A
                   WHERE A.FICHA = :FICHA AND A.DB IS NOT DISTINCT FROM :RDB
                     AND A.DTLAN <= :DATAFIM), 0);
    MES = COALESCE((SELECT SUM(E.VAREC) FROM RECEIT E
                     WHERE E.FICHA = :FICHA AND E.DB IS NOT DISTINCT FROM :RDB
                       AND E.DTLAN BETWEEN :DATAINI AND :DATAFIM), 0);
    ATUAL = COALESCE((SELECT SUM(E.VAREC) FROM RECEIT E
                       WHERE E.FICHA = :FICHA AND E.DB IS NOT DISTINCT FROM :RDB
                         AND E.DTLAN BETWEEN :INICIO_ANO AND :DATAFIM), 0);
    IF (ATUAL > ORCADA_ATUAL) THEN
    BEGIN
      DIF_MAIS = ATUAL - ORCADA_ATUAL;
      DIF_MENOS = 0;
    END
    ELSE
    BEGIN
      DIF_MAIS = 0;
      DIF_MENOS = ORCADA_ATUAL - ATUAL;
    END
    SUSPEND;
  END
END^

SET TERM ; ^
