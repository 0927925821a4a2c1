-- How many times the receivable's boleto was issued or deleted: every boleto
-- run that writes an our-number and every boleto deletion adds one. A list of
-- boletos compares it when it writes, so a boleto deleted and issued again
-- with the same our-number (and the same bar code) is not the boleto it
-- listed. Zero on the receivables stored before this step.
ALTER TABLE CONTARECEBER ADD COLUMN EMISSOESBOLETO INTEGER DEFAULT 0 NOT NULL;
