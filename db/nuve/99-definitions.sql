/* The numbered steps of these definitions. Row 0 is the database's own
   row, which a program bringing the database up to date holds locked while
   it works, so that a second one waits its turn; rows 1.. are the steps the
   database has. A change to the objects of these scripts adds a step here:
   opening a database of an older step creates what it lacks (tables,
   columns, indexes, sequences), replaces the procedures, triggers and views
   by their bodies here, measures the indexes and records the steps, never
   touching a row of the user's data. A step that also fills the program's
   own rows (step 3: the staging's client) is done by the program after the
   structure's commit and recorded with it. A step once released never
   changes, its description included: a change to any script is a new step
   (tests/core keeps each step's checksum). */
CREATE TABLE VIDUDE_DEFINICOES (
  PASSO      INTEGER NOT NULL,
  DESCRICAO  VARCHAR(250),
  APLICADO   TIMESTAMP,
  CONSTRAINT PK_VIDUDE_DEFINICOES PRIMARY KEY (PASSO)
);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (0, 'Base de dados criada por estas definições', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (1, 'Tabelas, índices, procedimentos e gatilhos do módulo', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (2, 'Vez das exportações (VIDUDE_EXPORTACAO); índices das exportações e dos anexos; CONCILIA_ITENS e os novos SALDO_CONTA, CONCILIA, CONCILIACAO e RECEITA_NIVEL', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (3, 'Cliente nas tabelas preparadas pelas exportações (coluna DB e chaves com DB em VIDUDE_CONCILIA e VIDUDE_FORNECEDOR); os registros já preparados de uma base de um cliente recebem o seu número', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (4, 'Metas dos Objetivos de Desenvolvimento Sustentável de cada cliente (META_ODS única por cliente e meta: restrição UNQ1_META_ODS com DB)', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (5, 'Os procedimentos que seguem o cliente da sessão (CLIENTE_SESSAO) não dão linhas de outro cliente quando a sessão não o nomeia', CURRENT_TIMESTAMP);
INSERT INTO VIDUDE_DEFINICOES (PASSO, DESCRICAO, APLICADO) VALUES (6, 'Índices dos pagamentos por data (ORDPAG), do orçamento por ficha (DESORC) e dos fornecedores por CPF/CNPJ (DESFOR)', CURRENT_TIMESTAMP);
