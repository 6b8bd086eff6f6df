/*
  Surrogate keys. Every table that has a column named PK_<table> gets a
  generator GEN_<table> and a before-insert trigger <table>_BI that fills
  the key from it when the row comes with a null or negative key (the
  program inserts -1, or a random negative number, and lets the database
  number the row). This script runs last and covers every table the earlier
  scripts created, so a new table only needs its PK_ column.
*/

COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE TABELA VARCHAR(63);
DECLARE VARIABLE GERADOR VARCHAR(63);
BEGIN
  FOR SELECT TRIM(R.RDB$RELATION_NAME)
        FROM RDB$RELATIONS R
        JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME
       WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
         AND R.RDB$VIEW_BLR IS NULL
         AND TRIM(F.RDB$FIELD_NAME) = 'PK_' || TRIM(R.RDB$RELATION_NAME)
        INTO :TABELA
  DO
  BEGIN
    GERADOR = 'GEN_' || TABELA;
    IF (NOT EXISTS (SELECT 1 FROM RDB$GENERATORS G
                     WHERE TRIM(G.RDB$GENERATOR_NAME) = :GERADOR)) THEN
      EXECUTE STATEMENT 'CREATE SEQUENCE ' || GERADOR;
  END
END^

SET TERM ; ^

COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE TABELA VARCHAR(63);
BEGIN
  FOR SELECT TRIM(R.RDB$RELATION_NAME)
        FROM RDB$RELATIONS R
        JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME
       WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
         AND R.RDB$VIEW_BLR IS NULL
         AND TRIM(F.RDB$FIELD_NAME) = 'PK_' || TRIM(R.RDB$RELATION_NAME)
        INTO :TABELA
  DO
    EXECUTE STATEMENT
      'CREATE OR ALTER TRIGGER ' || TABELA || '_BI FOR ' || TABELA ||
      ' ACTIVE BEFORE INSERT POSITION 0 AS BEGIN' ||
      ' IF (NEW.PK_' || TABELA || ' IS NULL OR NEW.PK_' || TABELA || ' < 0) THEN' ||
      ' NEW.PK_' || TABELA || ' = GEN_ID(GEN_' || TABELA || ', 1); END';
END^

SET TERM ; ^

COMMIT;
