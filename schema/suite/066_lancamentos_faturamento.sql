-- The accounting postings of origin 'FN' that no record holds when this
-- step runs: since the transactions module records each of its own and
-- `057` recorded those of earlier versions, they are the billing module's
-- integration's, written before it recorded its own. Recorded as its own
-- (kind 10, office 0) so that its next integration of an overlapping period
-- finds them by their date as it finds those it records from now on.
INSERT INTO LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, TIPOGERACAO)
SELECT L.CODIGOEMPRESA, L.CHAVELCTOCTB, 0, 10 FROM LCTOCTB L
WHERE L.CODIGOORIGLCTOCTB = 'FN' AND NOT EXISTS (
    SELECT 1 FROM LCTOCTBINTEGRADODOVRA I
    WHERE I.CODIGOEMPRESA = L.CODIGOEMPRESA AND I.CHAVELCTOCTB = L.CHAVELCTOCTB);
