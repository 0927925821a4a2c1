-- Bank reconciliation: the histories a reconciliation may use, and the links
-- a reconciliation stores between cash entries and statement lines.

-- Standard histories configured for the bank reconciliation.
CREATE TABLE DOVRACBDEFINICAO (
    CODIGOHISTCTB  SMALLINT  NOT NULL,
    PRIMARY KEY (CODIGOHISTCTB)
);

-- One link of a reconciliation: several cash entries against several
-- statement lines of one bank account, with equal sums.
CREATE TABLE DOVRACONCILIACAO (
    CODIGOCONCILIACAO  INTEGER    NOT NULL,
    CODIGOCONTA        INTEGER    NOT NULL,
    CODIGOUSUARIO      SMALLINT,
    DATAHORALCTO       TIMESTAMP  NOT NULL,
    PRIMARY KEY (CODIGOCONCILIACAO)
);

-- The part of a cash entry a link reconciled (an entry is fully reconciled,
-- DOVRACAIXA.LCTOCONCICAIXA = 1, once these parts add up to its value).
CREATE TABLE DOVRACONCILIACAOCX (
    CODIGOCONCILIACAO  INTEGER        NOT NULL,
    CODIGOESCRIT       INTEGER        NOT NULL,
    CODIGOCAIXA        INTEGER        NOT NULL,
    VALORCONCILIADO    NUMERIC(18,2)  NOT NULL,
    PRIMARY KEY (CODIGOCONCILIACAO, CODIGOESCRIT, CODIGOCAIXA)
);

CREATE INDEX IXDOVRACONCILIACAOCXCAIXA ON DOVRACONCILIACAOCX (CODIGOESCRIT, CODIGOCAIXA);

-- The statement lines of a link, by their identity (DOVRAEXTRATO.HASHCODE).
CREATE TABLE DOVRACONCILIACAOEX (
    HASHCODE           VARCHAR(30)    NOT NULL,
    CODIGOCONCILIACAO  INTEGER        NOT NULL,
    DATAEXTRATO        DATE           NOT NULL,
    TIPOMOVEXTRATO     SMALLINT       NOT NULL,
    VALOREXTRATO       NUMERIC(18,2)  NOT NULL,
    DESCREXTRATO       VARCHAR(100),
    NUMERODOC          VARCHAR(40),
    PRIMARY KEY (HASHCODE)
);
