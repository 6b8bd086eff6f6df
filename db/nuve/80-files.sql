/*
  Files kept in the database: small files and XML data packets by name
  (XMLFORFILES), and the annex PDFs published to the transparency portal
  (TAB_TRANSP_WEB).
*/

/* NOMEARQUIVO is the upper-case file name without folder; ARQUIVO the
   bytes (an XML data packet, or an imported file as it was). */
CREATE TABLE XMLFORFILES (
  PK_XMLFORFILES  INTEGER NOT NULL,
  DB              INTEGER,
  NOMEARQUIVO     VARCHAR(100),
  ARQUIVO         BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_XMLFORFILES PRIMARY KEY (PK_XMLFORFILES)
);
CREATE INDEX IX_XMLFORFILES_NOME ON XMLFORFILES (NOMEARQUIVO);

/* A published report is identified by year, entity, group ("PRESTACAO"),
   subgroup, report code and period (null: any period) within the client. */
CREATE TABLE TAB_TRANSP_WEB (
  PK_TAB_TRANSP_WEB  BIGINT NOT NULL,
  DB                 INTEGER,
  CODIGO             INTEGER,
  EXERCICIO          VARCHAR(4),
  ENTIDADE           VARCHAR(10),
  GRUPO              VARCHAR(30),
  SUBGRUPO           VARCHAR(30),
  CODIGOREL          VARCHAR(20),
  RELATORIO          VARCHAR(200),
  PERIODO            VARCHAR(30),
  ITEM               VARCHAR(30),
  PDF                BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_TAB_TRANSP_WEB PRIMARY KEY (PK_TAB_TRANSP_WEB)
);
