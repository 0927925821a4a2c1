-- The bank line each receipt of a bank return was posted from, as the bank
-- wrote it, beside the receipt (its key): the cash account credited, the
-- return layout, the our-number the line names, its occurrence, the bank's
-- payment date, the amount paid and the fee, and its place among the equal
-- lines of its file (1 for the first). A file read again is recognised line
-- by line by these, never by amounts recomputed from what is stored now.
-- ORDEMLINHA empty: a receipt of a return read before the lines were kept
-- (what could be told of it filled by step 060), recognised by its
-- document, date and value.
CREATE TABLE LINHARETORNO (
    CODIGOESCRIT       INTEGER        NOT NULL,
    NUMERODCTOCR       VARCHAR(15)    NOT NULL,
    SEQCR              SMALLINT       NOT NULL,
    CODIGOCAIXACONTA   SMALLINT,
    LEIAUTE            SMALLINT,
    NOSSONUMERO        BIGINT,
    OCORRENCIA         VARCHAR(20),
    DATAPAGAMENTO      DATE,
    VALORPAGO          NUMERIC(18,2),
    VALORTARIFA        NUMERIC(18,2),
    ORDEMLINHA         INTEGER,
    PRIMARY KEY (CODIGOESCRIT, NUMERODCTOCR, SEQCR)
);
