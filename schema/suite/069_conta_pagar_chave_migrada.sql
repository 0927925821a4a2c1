-- The key of the old payable a converted payable was brought in from (the
-- supplier's person and the old document number; the office is the
-- payable's own), by which the conversion's adjustment finds it again after
-- its document number was corrected in the payables. Null on payables typed
-- by users and on those converted before this step (those are found by
-- their document number, as before).
ALTER TABLE DOVRACONTAPAGARCAB ADD COLUMN CODIGOPESSOAMIGRADA INTEGER;
ALTER TABLE DOVRACONTAPAGARCAB ADD COLUMN DOCUMENTOMIGRADO VARCHAR(15);
CREATE INDEX IXDOVRACONTAPAGARCABMIGRADA ON DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPESSOAMIGRADA, DOCUMENTOMIGRADO);
