-- The accounting module's postings (LCTOCTB) that the accounting integration
-- of the transactions module wrote: the company and key of each, and the
-- office and kind of documents it came from (TIPOGERACAO: 0 receivables,
-- 1 payables, 2 receipts, 3 payments, 4 movements). A later integration of
-- the same office and kind replaces those of them dated in its period; a
-- key given to a new posting drops its row here.
CREATE TABLE LCTOCTBINTEGRADODOVRA (
    CODIGOEMPRESA  SMALLINT  NOT NULL,
    CHAVELCTOCTB   INTEGER   NOT NULL,
    CODIGOESCRIT   INTEGER   NOT NULL,
    TIPOGERACAO    SMALLINT  NOT NULL,
    PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB)
);

CREATE INDEX IXLCTOCTBINTEGRADODOVRA ON LCTOCTBINTEGRADODOVRA (CODIGOESCRIT, TIPOGERACAO);
