/* The numbered steps of these definitions, as in the accounting database:
   row 0 is the row an update holds locked, rows 1.. the steps the database
   has. */
CREATE TABLE VIDUDE_DEFINICOES (
  PASSO      INTEGER NOT NULL,
  DESCRICAO  VARCHAR(250),
  APLICADO   TIMESTAMP,
  CONSTRAINT PK_VIDUDE_DEFINICOES PRIMARY KEY (PASSO)
);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (0, 'Base de dados criada por estas definições', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (1, 'Tabelas do plano de contas e das tabelas do tribunal', CURRENT_TIMESTAMP);
