-- Items of a protocol of debts handed over (one per debt); an item whose
-- invoice is cancelled or deleted is marked CANCELADO = 1. An invoice keeps
-- the protocol item it was handed over in.
CREATE TABLE PROTOCOLOITEM (
    CODIGOPROTOCOLO  BIGINT    NOT NULL,
    SEQITEMPRO       SMALLINT  NOT NULL,
    CANCELADO        SMALLINT  DEFAULT 0 NOT NULL,
    PRIMARY KEY (CODIGOPROTOCOLO, SEQITEMPRO)
);

ALTER TABLE SERVICONOTA ADD COLUMN CODIGOPROTOCOLO BIGINT;
ALTER TABLE SERVICONOTA ADD COLUMN SEQITEMPRO SMALLINT;
