-- The payable a monthly copy of a payable was made from (the first payable
-- of its series: a copy of a copy keeps the first one), so that a month
-- already copied is known by the copy's own record and not by another
-- payable that looks like it. Null on a payable typed by a user and on the
-- copies made before this step.
ALTER TABLE DOVRACONTAPAGARCAB ADD COLUMN CODIGOPAGARCABORIGEM INTEGER;
CREATE INDEX IXDOVRACONTAPAGARCABORIGEM ON DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCABORIGEM);
