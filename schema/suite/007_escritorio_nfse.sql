-- The office's NFS-e system (the code its lots are generated, queried and
-- cancelled by; 0: none) and the NFS-e configuration (CFGNFSE) it uses.
ALTER TABLE ESCRITORIO ADD COLUMN SISTEMANFSE SMALLINT DEFAULT 0;
ALTER TABLE ESCRITORIO ADD COLUMN CODIGOCFGNFSE SMALLINT;
