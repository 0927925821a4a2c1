-- Time sheets of the offices' work: quantities typed, imported and counted
-- automatically per company, establishment, service and day, read by the
-- time-sheet calculation that the billing-data fetch runs.
CREATE TABLE APONTAMENTO (
    CODIGOCFGAPONT       SMALLINT   NOT NULL,
    CODIGOEMPRESA        SMALLINT   NOT NULL,
    CODIGOESTAB          SMALLINT   NOT NULL,
    CODIGOSERVICOESCRIT  SMALLINT   NOT NULL,
    DATAAPONT            DATE       NOT NULL,
    SEQAPONT             INTEGER    NOT NULL,
    CODIGOUSUARIO        SMALLINT,
    CODIGOMODULO         SMALLINT,
    QTDADEDIGIT          INTEGER    DEFAULT 0 NOT NULL,
    QTDADEIMPORT         INTEGER    DEFAULT 0 NOT NULL,
    QTDADEAUTOM          INTEGER    DEFAULT 0 NOT NULL,
    PRIMARY KEY (CODIGOCFGAPONT, CODIGOEMPRESA, CODIGOESTAB, CODIGOSERVICOESCRIT, DATAAPONT, SEQAPONT)
);
