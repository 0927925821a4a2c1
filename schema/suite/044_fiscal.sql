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
