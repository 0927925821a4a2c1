-- The key of the old payable a converted payable was brought in from (the
-- supplier's person and the old document number; the office is the
-- payable's own), by which the conversion's adjustment finds it again after
-- its document number was corrected in the payables. Null on payables typed
-- by users and on those converted before this step (those are found by
-- their document number, as before).
ALTER TABLE DOVRACONTAPAGARCAB ADD COLUMN CODIGOPESSOAMIGRADA INTEGER;
ALTER TABLE DOVRACONTAPAGARCAB ADD COLUMN DOCUMENTOMIGRADO VARCHAR(15);
CREATE INDEX IXDOVRACONTAPAGARCABMIGRADA ON DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPESSOAMIGRADA, DOCUMENTOMIGRADO);

-- The variable service a copy (origin 4) was made from (office, client,
-- service, date and sequence of the source), by which the copy process knows
-- a copy already saved; null on services not made by a copy and on copies
-- made before this step (those are known by their values, as before).
ALTER TABLE SERVICOVARIAVEL ADD COLUMN CODIGOESCRITORIGEM INTEGER;
ALTER TABLE SERVICOVARIAVEL ADD COLUMN CODIGOCLIENTEORIGEM INTEGER;
ALTER TABLE SERVICOVARIAVEL ADD COLUMN CODIGOSERVICOORIGEM INTEGER;
ALTER TABLE SERVICOVARIAVEL ADD COLUMN DATASERVVARORIGEM DATE;
ALTER TABLE SERVICOVARIAVEL ADD COLUMN SEQSERVVARORIGEM INTEGER;
CREATE INDEX IXSERVICOVARIAVELORIGEM ON SERVICOVARIAVEL (CODIGOESCRITORIGEM, CODIGOCLIENTEORIGEM, CODIGOSERVICOORIGEM,
    DATASERVVARORIGEM, SEQSERVVARORIGEM);
