/*
  Commitments and their execution: commitments (DESPES), liquidations (the
  view VIEWLIQ over DESLIQ), payment instalments (DESSUB, the view VIEWVAPAG),
  payment orders (ORDPAG, SUBORD, RATEIO_PAGAMENTO), withholding balances,
  and the procedures that compute what is still to pay.

  How the rows hang together:
  - a commitment is a DESPES row keyed by PKEMP; TPEM 'OR' ordinary,
    'ES' estimate, 'GL' global, 'AD' advance, 'RD' ..., 'EX' extra-budget,
    'AN' an annulment: a row with a negative VADEM whose PKEMPA names the
    commitment it annuls (ANULA on the commitment repeats their total);
  - a commitment carried over from an earlier year (restos a pagar) lies on
    an extra-budget ficha whose BALCO begins '3211'; PKEMPE is its key in the
    previous year's database, CODLO_ANT / CFPRO_ANT / CATEC_ANT its original
    classification, ANO_RESTO its year; its earlier liquidations are DESLIQ
    rows dated in their own year;
  - a liquidation is a DESLIQ row (NUMSUB its number within the commitment);
    the annulment of a liquidation is a row with a negative VADEM whose
    NUMSUBA names the liquidation annulled;
  - a payment instalment is a DESSUB row (NUMSUB its number within the
    commitment, NUMLIQ the liquidation it pays): VAPAG the gross amount paid
    on DTPAG, DESCO the part withheld (received as revenue, RECEIT with the
    same PKEMP and NUMSUB); SUBORD puts it on a payment order ORDPAG.
*/

CREATE TABLE DESPES (
  PK_DESPES     INTEGER NOT NULL,
  DB            INTEGER,
  PKEMP         INTEGER NOT NULL,
  PKEMPA        INTEGER,
  PKEMPE        INTEGER,
  FK_DESDIS     INTEGER,
  FICHA         INTEGER,
  NEMPG         VARCHAR(10),
  TPEM          VARCHAR(2),
  DATAE         DATE,
  VADEM         NUMERIC(15,2),
  VAPAG         NUMERIC(15,2),
  ANULA         NUMERIC(15,2),
  CODIF         INTEGER,
  CATEGORIA     VARCHAR(1),
  GRUPO         VARCHAR(1),
  MODALIDADE    VARCHAR(2),
  ELEMENTO      VARCHAR(2),
  DESDOBRO      VARCHAR(2),
  CATEC         VARCHAR(12),
  CATEC_ANT     VARCHAR(12),
  CODLO_ANT     VARCHAR(8),
  CFPRO_ANT     VARCHAR(21),
  ANO_RESTO     VARCHAR(4),
  FUNDO_RP      VARCHAR(10),
  BALCO_DEBITO  VARCHAR(21),
  LICIT         VARCHAR(40),
  PROCLIC       VARCHAR(20),
  NUMLIC        VARCHAR(20),
  PROC          VARCHAR(20),
  PRODU         BLOB SUB_TYPE TEXT,
  REFORCO       VARCHAR(1),
  FONRO         VARCHAR(10),
  FRI           VARCHAR(2),
  FRG           VARCHAR(4),
  VINGRUPO      VARCHAR(4),
  VINCODIGO     VARCHAR(6),
  FONTE_STN     VARCHAR(20),
  CODOBRA       INTEGER,
  CONTRATO      INTEGER,
  CONSTRAINT PK_DESPES PRIMARY KEY (PK_DESPES)
);
CREATE INDEX IX_DESPES_PKEMP ON DESPES (PKEMP);
CREATE INDEX IX_DESPES_PKEMPA ON DESPES (PKEMPA);
CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA);
/* The suppliers' staging asks, for each supplier, for its commitments. */
CREATE INDEX IX_DESPES_CODIF ON DESPES (CODIF);
/* The commitments file reads the period's commitments. */
CREATE INDEX IX_DESPES_DATAE ON DESPES (DATAE);

/* Liquidations, read through VIEWLIQ. */
CREATE TABLE DESLIQ (
  PK_DESLIQ  INTEGER NOT NULL,
  DB         INTEGER,
  FK_DESPES  INTEGER,
  PKEMP      INTEGER NOT NULL,
  NUMSUB     INTEGER,
  NUMSUBA    INTEGER,
  DATAE      DATE,
  VADEM      NUMERIC(15,2),
  CONSTRAINT PK_DESLIQ PRIMARY KEY (PK_DESLIQ)
);
CREATE INDEX IX_DESLIQ_PKEMP ON DESLIQ (PKEMP, NUMSUB);

/* VIEWLIQ: one row per liquidation (or annulment of one) with its
   commitment PKEMP, number NUMSUB, annulled number NUMSUBA, date DATAE and
   value VADEM (negative for an annulment). */
CREATE VIEW VIEWLIQ (PK_VIEWLIQ, DB, FK_DESPES, PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) AS
  SELECT PK_DESLIQ, DB, FK_DESPES, PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM
    FROM DESLIQ;

CREATE TABLE DESSUB (
  PK_DESSUB   INTEGER NOT NULL,
  DB          INTEGER,
  FK_VIEWLIQ  INTEGER,
  PKEMP       INTEGER NOT NULL,
  NUMSUB      INTEGER,
  NUMSUBA     INTEGER,
  NUMLIQ      INTEGER,
  DTPAG       DATE,
  VAPAG       NUMERIC(15,2),
  DESCO       NUMERIC(15,2),
  CONSTRAINT PK_DESSUB PRIMARY KEY (PK_DESSUB)
);
CREATE INDEX IX_DESSUB_PKEMP ON DESSUB (PKEMP, NUMSUB);

/* VIEWVAPAG: the payments, one row per paid instalment: PKEMP, DTPAG and
   the amount paid VAPAG. */
CREATE VIEW VIEWVAPAG (DB, PKEMP, NUMSUB, DTPAG, VAPAG) AS
  SELECT DB, PKEMP, NUMSUB, DTPAG, VAPAG
    FROM DESSUB
   WHERE DTPAG IS NOT NULL;

/* Withholdings carried to an instalment. */
CREATE TABLE DESCSUB (
  PK_DESCSUB  INTEGER NOT NULL,
  DB          INTEGER,
  FK_DESSUB   INTEGER,
  CONSTRAINT PK_DESCSUB PRIMARY KEY (PK_DESCSUB)
);

/* Payment orders; COMP 'S' = paid. */
CREATE TABLE ORDPAG (
  PK_ORDPAG      INTEGER NOT NULL,
  DB             INTEGER,
  ORDPG          INTEGER NOT NULL,
  ORDPGSEQ       VARCHAR(20),
  EMPRESA        INTEGER,
  DTPAG          DATE,
  VALOR          NUMERIC(15,2),
  COMP           VARCHAR(1),
  JUSTIFICATIVA  VARCHAR(500),
  CONSTRAINT PK_ORDPAG PRIMARY KEY (PK_ORDPAG)
);
CREATE INDEX IX_ORDPAG_ORDPG ON ORDPAG (ORDPG);
CREATE INDEX IX_ORDPAG_DTPAG ON ORDPAG (DTPAG);

/* The instalments of a payment order. */
CREATE TABLE SUBORD (
  PK_SUBORD  INTEGER NOT NULL,
  DB         INTEGER,
  ORDPG      INTEGER,
  PKEMP      INTEGER,
  NUMSUB     INTEGER,
  NUMLIQ     INTEGER,
  CONSTRAINT PK_SUBORD PRIMARY KEY (PK_SUBORD)
);
CREATE INDEX IX_SUBORD_PKEMP ON SUBORD (PKEMP, NUMSUB);

/* Split of a payment order over its commitments and accounts
   (ITEM '99999' is the order's own total line). */
CREATE TABLE RATEIO_PAGAMENTO (
  PK_RATEIO_PAGAMENTO  INTEGER NOT NULL,
  DB                   INTEGER,
  ORDPG                INTEGER,
  ID                   INTEGER,
  ITEM                 VARCHAR(5),
  NEMPG                VARCHAR(10),
  PKEMP                INTEGER,
  NUMSUB               INTEGER,
  DTLAN                DATE,
  CONTA                VARCHAR(12),
  CHEQN                VARCHAR(6),
  VALOR                NUMERIC(15,2),
  DESCO                NUMERIC(15,2),
  CONSTRAINT PK_RATEIO_PAGAMENTO PRIMARY KEY (PK_RATEIO_PAGAMENTO)
);
/* The payment checks join the split to its order, commitment and day. */
CREATE INDEX IX_RATEIO_PAGAMENTO_ORDPG ON RATEIO_PAGAMENTO (ORDPG);
CREATE INDEX IX_RATEIO_PAGAMENTO_PKEMP ON RATEIO_PAGAMENTO (PKEMP);
CREATE INDEX IX_RATEIO_PAGAMENTO_DTLAN ON RATEIO_PAGAMENTO (DTLAN);

/* Open withholding balances of earlier years (commitment years above 2018). */
CREATE TABLE DESPES_RETENCAO_SALDO (
  PK_DESPES_RETENCAO_SALDO  INTEGER NOT NULL,
  DB                        INTEGER,
  EMPRESA                   INTEGER,
  CODLO                     VARCHAR(8),
  NEMPG                     VARCHAR(10),
  ANO_EMPENHO               INTEGER,
  NUMLIQ                    VARCHAR(20),
  FICHA_EXTRA               INTEGER,
  CODRETENCAO_ANT           VARCHAR(10),
  SALDO                     NUMERIC(15,2),
  CONSTRAINT PK_DESPES_RETENCAO_SALDO PRIMARY KEY (PK_DESPES_RETENCAO_SALDO)
);

SET TERM ^ ;

/* CALCULA_APAGAR(date) -> one row per commitment (not an annulment row)
   dated up to the date that still has something to pay at that date:
     committed   = VADEM + the annulments (TPEM 'AN', PKEMPA) dated up to it
     liquidated  = the liquidations (DESLIQ) dated up to it
     paid        = the instalments (DESSUB.VAPAG) paid up to it
     APAGAR = VADEM = committed - paid (above 0),
     PROCESSADO = liquidated - paid, NPROCESSADO = committed - liquidated;
   with the commitment's PKEMP, FICHA, CODIF, NEMPG, CATEC and DB. Only the
   session's client (SET_CONTEXTO '_DB') when one is set. */
CREATE OR ALTER PROCEDURE CALCULA_APAGAR (
  DATA DATE)
RETURNS (
  PKEMP        INTEGER,
  FICHA        INTEGER,
  CODIF        INTEGER,
  NEMPG        VARCHAR(10),
  CATEC        VARCHAR(12),
  VADEM        NUMERIC(15,2),
  APAGAR       NUMERIC(15,2),
  PROCESSADO   NUMERIC(15,2),
  NPROCESSADO  NUMERIC(15,2),
  DB           INTEGER)
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE EMPENHADO NUMERIC(15,2);
DECLARE VARIABLE LIQUIDADO NUMERIC(15,2);
DECLARE VARIABLE PAGO NUMERIC(15,2);
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT E.PKEMP, E.FICHA, E.CODIF, E.NEMPG, E.CATEC, E.DB,
             E.VADEM + COALESCE((SELECT SUM(A.VADEM) FROM DESPES A
                                  WHERE A.PKEMPA = E.PKEMP AND A.DB IS NOT DISTINCT FROM E.DB AND A.TPEM = 'AN'
                                    AND A.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(L.VADEM) FROM DESLIQ L
                        WHERE L.PKEMP = E.PKEMP AND L.DB IS NOT DISTINCT FROM E.DB AND L.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(S.VAPAG) FROM DESSUB S
                        WHERE S.PKEMP = E.PKEMP AND S.DB IS NOT DISTINCT FROM E.DB AND S.DTPAG <= :DATA), 0)
        FROM DESPES E
       WHERE E.DATAE <= :DATA
         AND COALESCE(E.TPEM, '') <> 'AN'
         AND (:CLIENTE < 0 OR E.DB = :CLIENTE)
        INTO :PKEMP, :FICHA, :CODIF, :NEMPG, :CATEC, :DB, :EMPENHADO, :LIQUIDADO, :PAGO
  DO
  BEGIN
    APAGAR = EMPENHADO - PAGO;
    IF (APAGAR > 0) THEN
    BEGIN
      VADEM = APAGAR;
      PROCESSADO = LIQUIDADO - PAGO;
      NPROCESSADO = EMPENHADO - LIQUIDADO;
      SUSPEND;
    END
  END
END^

/* CALCULA_SITUACAO(date) -> the situation of every commitment (not an
   annulment row) dated up to the date: VADEM committed (annulments
   deducted), VALIQ liquidated, VAPAG paid, all up to the date; with PKEMP,
   NEMPG, TPEM, FICHA and DB. Only the session's client when one is set. */
CREATE OR ALTER PROCEDURE CALCULA_SITUACAO (
  DATA DATE)
RETURNS (
  PKEMP  INTEGER,
  NEMPG  VARCHAR(10),
  TPEM   VARCHAR(2),
  FICHA  INTEGER,
  DB     INTEGER,
  VADEM  NUMERIC(15,2),
  VALIQ  NUMERIC(15,2),
  VAPAG  NUMERIC(15,2))
AS
DECLARE VARIABLE CLIENTE INTEGER;
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT E.PKEMP, E.NEMPG, E.TPEM, E.FICHA, E.DB,
             E.VADEM + COALESCE((SELECT SUM(A.VADEM) FROM DESPES A
                                  WHERE A.PKEMPA = E.PKEMP AND A.DB IS NOT DISTINCT FROM E.DB AND A.TPEM = 'AN'
                                    AND A.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(L.VADEM) FROM DESLIQ L
                        WHERE L.PKEMP = E.PKEMP AND L.DB IS NOT DISTINCT FROM E.DB AND L.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(S.VAPAG) FROM DESSUB S
                        WHERE S.PKEMP = E.PKEMP AND S.DB IS NOT DISTINCT FROM E.DB AND S.DTPAG <= :DATA), 0)
        FROM DESPES E
       WHERE E.DATAE <= :DATA
         AND COALESCE(E.TPEM, '') <> 'AN'
         AND (:CLIENTE < 0 OR E.DB = :CLIENTE)
        INTO :PKEMP, :NEMPG, :TPEM, :FICHA, :DB, :VADEM, :VALIQ, :VAPAG
  DO
    SUSPEND;
END^

/* SUMARIO_INVESTIMENTOS(end date) -> the investment commitments (category 4,
   group 4) of the end date's year up to that date: VADEM committed (after
   annulments), APAGAR still to pay at the date, split by kind of good:
   USOCOMUM for works (element 51), INCORPORAVEL for the others (equipment
   and permanent material, element 52 ...); with CATEC, CFPRO and CODLO of
   the ficha, NEMPG, DATAE, PRODU, EMPRESA, VINGRUPO and VINCODIGO. */
CREATE OR ALTER PROCEDURE SUMARIO_INVESTIMENTOS (
  DATA DATE)
RETURNS (
  CATEC         VARCHAR(12),
  CFPRO         VARCHAR(21),
  CODLO         VARCHAR(8),
  NEMPG         VARCHAR(10),
  DATAE         DATE,
  INCORPORAVEL  NUMERIC(15,2),
  USOCOMUM      NUMERIC(15,2),
  VADEM         NUMERIC(15,2),
  APAGAR        NUMERIC(15,2),
  PRODU         BLOB SUB_TYPE TEXT,
  EMPRESA       INTEGER,
  VINGRUPO      VARCHAR(4),
  VINCODIGO     VARCHAR(6))
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE ELEMENTO VARCHAR(2);
DECLARE VARIABLE PAGO NUMERIC(15,2);
BEGIN
  SELECT DB FROM CLIENTE_SESSAO INTO :CLIENTE;
  FOR SELECT E.CATEC, D.CFPRO, D.CODLO, E.NEMPG, E.DATAE, E.PRODU, D.EMPRESA,
             E.VINGRUPO, E.VINCODIGO, E.ELEMENTO,
             E.VADEM + COALESCE((SELECT SUM(A.VADEM) FROM DESPES A
                                  WHERE A.PKEMPA = E.PKEMP AND A.DB IS NOT DISTINCT FROM E.DB AND A.TPEM = 'AN'
                                    AND A.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(S.VAPAG) FROM DESSUB S
                        WHERE S.PKEMP = E.PKEMP AND S.DB IS NOT DISTINCT FROM E.DB AND S.DTPAG <= :DATA), 0)
        FROM DESPES E
        INNER JOIN DESDIS D ON D.FICHA = E.FICHA AND D.DB IS NOT DISTINCT FROM E.DB
       WHERE E.CATEGORIA = '4' AND E.GRUPO = '4'
         AND COALESCE(E.TPEM, '') <> 'AN'
         AND E.DATAE <= :DATA
         AND EXTRACT(YEAR FROM E.DATAE) = EXTRACT(YEAR FROM :DATA)
         AND (:CLIENTE < 0 OR E.DB = :CLIENTE)
        INTO :CATEC, :CFPRO, :CODLO, :NEMPG, :DATAE, :PRODU, :EMPRESA,
             :VINGRUPO, :VINCODIGO, :ELEMENTO, :VADEM, :PAGO
  DO
  BEGIN
    APAGAR = VADEM - PAGO;
    IF (ELEMENTO = '51') THEN
    BEGIN
      USOCOMUM = VADEM;
      INCORPORAVEL = 0;
    END
    ELSE
    BEGIN
      USOCOMUM = 0;
      INCORPORAVEL = VADEM;
    END
    SUSPEND;
  END
END^

SET TERM ; ^
