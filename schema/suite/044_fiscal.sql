-- The fiscal module's tables that the financial module reads and writes
-- beside it: the natures (CFOP) of an establishment with their fiscal
-- accounting tables, and the fiscal configuration of an establishment.
CREATE TABLE CFOP (
    CODIGOEMPRESA               SMALLINT     NOT NULL,
    CODIGOESTAB                 SMALLINT     NOT NULL,
    CODIGOCFOP                  INTEGER      NOT NULL,
    DESCRCFOP                   VARCHAR(100),
    CODIGOTABCTBFISVLRCONTABIL  INTEGER,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP)
);

CREATE TABLE CFGEMPRESAFIS (
    CODIGOEMPRESA  SMALLINT  NOT NULL,
    CODIGOESTAB    SMALLINT  NOT NULL,
    DATAINICIAL    DATE,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB)
);

-- The situation codes (CST) of each tax kind, offered by the CST picker.
CREATE TABLE CSTIMPOSTO (
    TIPOIMPOSTO  SMALLINT      NOT NULL,
    CODIGOCST    VARCHAR(3)    NOT NULL,
    DESCRCST     VARCHAR(100)  NOT NULL,
    DATAINICIAL  DATE,
    DATAFINAL    DATE,
    PRIMARY KEY (TIPOIMPOSTO, CODIGOCST)
);

-- Incoming postings of a company and their withheld taxes, numbered per
-- company.
CREATE TABLE LCTOFISENT (
    CODIGOEMPRESA    SMALLINT  NOT NULL,
    CHAVELCTOFISENT  INTEGER   NOT NULL,
    PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOFISENT)
);

CREATE TABLE LCTOFISENTRETIDO (
    CODIGOEMPRESA          SMALLINT  NOT NULL,
    CHAVELCTOFISENTRETIDO  BIGINT    NOT NULL,
    CHAVELCTOFISENT        INTEGER,
    PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO)
);
