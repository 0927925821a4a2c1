-- The accounting module's postings of the transactions module's origin
-- ('FN') that no integration has recorded as its own when this step runs:
-- those an integration of an earlier version wrote, before integrations
-- recorded their postings (and those of the billing module's integration,
-- which keeps no record). Each is recorded as a posting of an earlier
-- version: kind -1, office 0. Only such a posting may be taken by a later
-- integration of the transactions module for one of its own that it did
-- not record; a posting written after this step never is. The billing
-- module's integration still counts them as unrecorded.
INSERT INTO LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, TIPOGERACAO)
SELECT L.CODIGOEMPRESA, L.CHAVELCTOCTB, 0, -1 FROM LCTOCTB L
WHERE L.CODIGOORIGLCTOCTB = 'FN' AND NOT EXISTS (
    SELECT 1 FROM LCTOCTBINTEGRADODOVRA I
    WHERE I.CODIGOEMPRESA = L.CODIGOEMPRESA AND I.CHAVELCTOCTB = L.CHAVELCTOCTB);
